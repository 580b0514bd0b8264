#pragma once
// Recording a run and playing it back.
//
// ReplayRecorder (a Subsystem) takes every frame's time and raw input as the InputSystem
// applies it, whoever fed it (SDL in a window, touch, the scripted player), plus application
// pauses and screen size changes, and the state hashes every `hashEvery` frames and after
// the last one. PlayRecording feeds it all back frame by frame into a fresh run and compares
// the hashes; the first hash that differs ends it, naming the frame and the part.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/frame.h"
#include "engine/replay/recording.h"

namespace engine {

class Engine;

class ReplayRecorder : public Subsystem {
 public:
  // `start` carries the header (seed, options, store, clock, screen, interval). Installs
  // itself on the engine and its InputSystem.
  static ReplayRecorder& Install(Engine& engine, Recording start);

  ReplayRecorder(Engine& engine, Recording start);
  ~ReplayRecorder() override;

  void EndFrame() override;
  void OnApplicationPause(bool paused) override;

  // The recording so far, closed with the last frame's hashes; the recorder stops recording.
  Recording Finish();
  uint64_t Frames() const { return recording_.frames.size(); }

 private:
  void OnFrameInput(const std::vector<InputEvent>& events, const AxisOverrides& overrides);

  Engine* engine_;
  Recording recording_;
  std::vector<bool> pendingPauses_;
  AxisOverrides lastOverrides_;
  int lastWidth_, lastHeight_;
  StateHashes last_;  // after the latest frame
  bool finished_ = false;
};

struct ReplayOutcome {
  bool matched = false;
  uint64_t frames = 0;         // frames played
  uint64_t checks = 0;         // state hashes compared
  uint64_t divergedFrame = 0;  // 0 when it matched
  std::string part;            // the first part that differs
  std::string message;         // one line
};

// Plays `recording` on `engine`, which was set up from the same header (see the app). Stops
// early when `shouldStop` says so (a signal).
ReplayOutcome PlayRecording(Engine& engine, const Recording& recording,
                            const std::function<bool()>& shouldStop = {});

// The store's contents as a recording carries them, loaded into `settings` before the first
// frame.
void LoadRecordedStore(Settings& settings, const Recording& recording);

}  // namespace engine
