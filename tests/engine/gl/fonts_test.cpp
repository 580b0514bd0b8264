// The UI font from --font: a file that is not a font, or is missing, is reported in one line
// and the default font takes its place; the atlas always builds (no window needed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <imgui.h>

#include "engine/core/log.h"
#include "engine/gl/fonts.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Both fixture tests skip when this file is absent, and the plain test leaves out its last check.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The ImGui context has to exist before a FontSet loads, because the tests build the atlas from
// the current context's IO. The process id in the directory name keeps runs in parallel processes
// apart.
class FontSetTest : public ::testing::Test {
 protected:
  FontSetTest() : dir(fs::temp_directory_path() / ("sortyard_fonts_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
    ImGui::CreateContext();
  }
  ~FontSetTest() override {
    ImGui::DestroyContext();
    fs::remove_all(dir);
  }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string p = (dir / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement; the
    // path returned can be read at once.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Gives at most n bytes: gcount cuts the buffer to what was read, so a shorter file comes back
  // whole and an unreadable one gives an empty string.
  static std::string Head(const char* path, size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
  }
  fs::path dir;
};

TEST_F(FontSetTest, AFileThatIsNotAFontIsReportedAndTheDefaultIsUsed) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  struct Case {
    const char* name;
    // The collection header passes its length, 8, because its bytes contain zeros; without it the
    // string would stop after the four letters.
    std::string bytes;  // the file's contents; the missing case writes none
  } cases[] = {
      {"text.ttf", "this is not a font\n"},   {"empty.ttf", ""},   {"truncated.ttf", Head(kDejaVu, 2000)},
      {"header-only.ttf", Head(kDejaVu, 12)},
      {"collection-header.ttc", std::string("ttcf\0\1\0\0", 8)}, {"missing.ttf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty atlas, so the context is replaced; the fixture's destructor frees
    // the last one.
    ImGui::DestroyContext();
    ImGui::CreateContext();
    const std::string path =
        std::string(c.name) == "missing.ttf" ? (dir / c.name).string() : Write(c.name, c.bytes);
    LogCapture log;
    FontSet fonts;
    fonts.Load(path);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);  // builds the atlas
    EXPECT_NE(pixels, nullptr);
    EXPECT_NE(fonts.RegularPath(), path);
    int warnings = 0;
    for (const LogEntry& e : log.Entries()) {
      if (e.level < LogLevel::Warning) continue;
      ++warnings;
      EXPECT_NE(e.message.find(path), std::string::npos) << e.message;
      EXPECT_EQ(e.message.find('\n'), std::string::npos) << e.message;
    }
    // Exactly one entry at Warning or above may come from a bad file, however many steps the
    // fallback takes.
    EXPECT_EQ(warnings, 1);
  }
}

TEST_F(FontSetTest, AGoodFontFileIsTakenWithoutAWord) {
  if (!fs::exists(kDejaVu)) GTEST_SKIP() << "DejaVu Sans is not installed";
  // 10 << 20 is a cap of 10485760 bytes; a font below it is copied whole.
  const std::string copy = Write("Mine.ttf", Head(kDejaVu, 10 << 20));
  LogCapture log;
  FontSet fonts;
  fonts.Load(copy);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  EXPECT_EQ(fonts.RegularPath(), copy);
  EXPECT_FALSE(fonts.UsingFallback());
  // Entries of every level count here, not just warnings.
  EXPECT_TRUE(log.Entries().empty());
}

TEST(FontFileTest, ProblemsAreNamed) {
  const fs::path dir = fs::temp_directory_path() / ("sortyard_fontfile_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "text.ttf") << "hello";
  EXPECT_EQ(FontSet::FontFileProblem((dir / "nope.ttf").string()), "not found");
  EXPECT_EQ(FontSet::FontFileProblem((dir / "text.ttf").string()), "is not a TrueType or OpenType font");
  // A directory exists on disk but is still reported as not found.
  EXPECT_EQ(FontSet::FontFileProblem(dir.string()), "not found");
  if (fs::exists(kDejaVu)) {
    EXPECT_EQ(FontSet::FontFileProblem(kDejaVu), "");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
