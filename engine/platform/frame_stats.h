#pragma once
// Where a windowed run's frames go, summed up when the run ends (bench/window_frame.sh reads
// the line): wall time, the main thread's CPU in the game's own work (the frame minus the
// renderer), in the renderer (our submission plus the GL driver's work on this thread), and
// the CPU of every thread (a software rasteriser's workers included). Start-up frames are left
// out: they pay for uploads and shader builds.
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  explicit FrameStats(int warmupFrames = 60) : warmup_(warmupFrames) {}

  struct Sample {
    double wallMs = 0, logicMs = 0, renderMs = 0, processCpuMs = 0;
  };
  void Add(const Sample& s);
  size_t Count() const { return samples_.size(); }
  // "frames N: wall p50 .. p99 ..; game logic p50 .. p99 ..; ..." (empty with no frames).
  std::string Summary() const;

 private:
  int warmup_;
  int seen_ = 0;
  std::vector<Sample> samples_;
};

}  // namespace engine
