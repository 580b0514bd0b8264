// frame_check: checks a screenshot for a drawing test.
//   frame_check FILE.png WIDTHxHEIGHT
// Fails (exit 1, one line per fault) when the picture is not that size or when a quarter of it
// holds no content: nearly all of its pixels within a few levels of one colour, as an undrawn
// part of the window or a bare clear colour is, or a good part of it pure black (what a window
// shows where nothing was drawn; the game's darkest colours are not black).
#include <stb_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kTolerance = 6;             // levels per channel still counted as the same colour
constexpr double kContentFraction = 0.15;  // of a quarter's pixels that must differ
constexpr double kUndrawnFraction = 0.05;  // of a quarter's pixels that may be pure black

struct Image {
  int w = 0, h = 0;
  const unsigned char* rgb = nullptr;
  const unsigned char* At(int x, int y) const { return rgb + (static_cast<size_t>(y) * w + x) * 3; }
};

// The share of the pixels of [x0,x1)x[y0,y1) that differ from the region's commonest colour.
double ContentShare(const Image& img, int x0, int y0, int x1, int y1) {
  std::map<std::array<int, 3>, long> counts;  // by colour rounded to kTolerance
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = img.At(x, y);
      ++counts[{p[0] / kTolerance, p[1] / kTolerance, p[2] / kTolerance}];
    }
  std::array<int, 3> common{};
  long most = -1;
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, common = colour;
  long differ = 0, total = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++total) {
      const unsigned char* p = img.At(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - (common[static_cast<size_t>(c)] * kTolerance + kTolerance / 2)) > kTolerance) {
          ++differ;
          break;
        }
    }
  return total > 0 ? static_cast<double>(differ) / static_cast<double>(total) : 0.0;
}

double BlackShare(const Image& img, int x0, int y0, int x1, int y1) {
  long black = 0, total = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++total) {
      const unsigned char* p = img.At(x, y);
      black += p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
  return total > 0 ? static_cast<double>(black) / static_cast<double>(total) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  int wantW = 0, wantH = 0;
  if (argc != 3 || std::sscanf(argv[2], "%dx%d", &wantW, &wantH) != 2) {
    std::fprintf(stderr, "usage: frame_check FILE.png WIDTHxHEIGHT\n");
    return 2;
  }
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(argv[1], &img.w, &img.h, &channels, 3);
  if (!data) {
    std::fprintf(stderr, "frame_check: cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  img.rgb = data;
  int faults = 0;
  if (img.w != wantW || img.h != wantH) {
    std::printf("frame_check: %s is %dx%d, expected %dx%d\n", argv[1], img.w, img.h, wantW, wantH);
    ++faults;
  }
  const char* names[4] = {"top left", "top right", "bottom left", "bottom right"};
  for (int q = 0; q < 4; ++q) {
    const int x0 = (q % 2) * img.w / 2, y0 = (q / 2) * img.h / 2;
    const double share = ContentShare(img, x0, y0, x0 + img.w / 2, y0 + img.h / 2);
    const double black = BlackShare(img, x0, y0, x0 + img.w / 2, y0 + img.h / 2);
    std::printf("frame_check: %s quarter: %.1f%% of its pixels differ from its commonest colour, %.1f%% pure black\n",
                names[q], share * 100.0, black * 100.0);
    if (share < kContentFraction || black > kUndrawnFraction) {
      std::printf("frame_check: the %s quarter of %s has no content\n", names[q], argv[1]);
      ++faults;
    }
  }
  stbi_image_free(data);
  return faults == 0 ? 0 : 1;
}
