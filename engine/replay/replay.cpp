/*
 * Captures a running engine into a Recording and drives an engine from one. The input tap calls
 * OnFrameInput, which appends a RecordedFrame; EndFrame then hashes the state that frame led to,
 * and Finish closes the list. PlayRecording applies the same data, runs the frame and compares the
 * hashes. Both sides number frames from 1, so a hash belongs to the state after that many frames.
 */
#include "engine/replay/replay.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// The same 16 digits as in the recording file, so a hash from a message can be searched for there.
std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

ReplayRecorder& ReplayRecorder::Install(Engine& engine, Recording start) {
  return *engine.AddSubsystem(std::make_unique<ReplayRecorder>(engine, std::move(start)));
}

ReplayRecorder::ReplayRecorder(Engine& engine, Recording start)
    : engine_(&engine),
      recording_(std::move(start)),
      lastWidth_(recording_.screenWidth),
      lastHeight_(recording_.screenHeight) {
  recording_.frames.clear();
  recording_.hashes.clear();
  // EndFrame takes the frame number modulo this, so it must not be 0.
  if (recording_.hashEvery < 1) recording_.hashEvery = 1;
  // The tap captures `this`, so the destructor has to remove it.
  InputSystem::Get().SetFrameTap(
      [this](const std::vector<InputEvent>& events, const AxisOverrides& overrides) { OnFrameInput(events, overrides); });
}

ReplayRecorder::~ReplayRecorder() {
  if (InputSystem* input = engine_->GetSubsystem<InputSystem>()) input->SetFrameTap({});
}

void ReplayRecorder::OnApplicationPause(bool paused) {
  // Held until the next OnFrameInput, which files them under the frame they came before.
  if (!finished_) pendingPauses_.push_back(paused);
}

void ReplayRecorder::OnFrameInput(const std::vector<InputEvent>& events, const AxisOverrides& overrides) {
  if (finished_) return;
  RecordedFrame f;
  f.deltaTime = engine_->Clock().unscaledDeltaTime;
  if (Screen::Width() != lastWidth_ || Screen::Height() != lastHeight_) {
    lastWidth_ = Screen::Width();
    lastHeight_ = Screen::Height();
    f.screen = std::make_pair(lastWidth_, lastHeight_);
  }
  f.pauses.swap(pendingPauses_);
  f.events = events;
  // Stored only on a change; going back to no overrides counts as one and is stored as an empty
  // set.
  if (overrides != lastOverrides_) {
    f.overrides = overrides;
    lastOverrides_ = overrides;
  }
  recording_.frames.push_back(std::move(f));
}

void ReplayRecorder::EndFrame() {
  if (finished_ || recording_.frames.empty()) return;
  // Hashed on every frame because Finish may need the latest one. With an interval of 10 and 25
  // frames, 10 and 20 are kept here and Finish adds 25.
  last_ = HashState(*engine_);
  const uint64_t frame = recording_.frames.size();
  if (frame % static_cast<uint64_t>(recording_.hashEvery) == 0) recording_.hashes.push_back({frame, last_});
}

// Call it between frames, as last_ must belong to the newest frame. A second call returns the same
// recording.
Recording ReplayRecorder::Finish() {
  if (!finished_) {
    finished_ = true;
    const uint64_t frame = recording_.frames.size();
    if (frame > 0 && (recording_.hashes.empty() || recording_.hashes.back().frame != frame))
      recording_.hashes.push_back({frame, last_});
  }
  return recording_;
}

void LoadRecordedStore(Settings& settings, const Recording& recording) {
  // Keys left from before would make the run start from another state than the recorded one.
  settings.DeleteAll();
  for (const auto& [key, value] : recording.store) {
    if (auto* i = std::get_if<int>(&value)) settings.SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) settings.SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) settings.SetString(key, *s);
  }
  settings.Commit();
}

ReplayOutcome PlayRecording(Engine& engine, const Recording& recording, const std::function<bool()>& shouldStop) {
  ReplayOutcome out;
  InputSystem& input = InputSystem::Get();
  size_t nextHash = 0;
  for (const RecordedFrame& f : recording.frames) {
    if (shouldStop && shouldStop()) {
      out.message = "replay: stopped at frame " + std::to_string(out.frames);
      return out;
    }
    // Everything recorded for a frame must be in place before engine.Frame runs it.
    if (f.screen) Screen::SetSize(f.screen->first, f.screen->second);
    for (bool p : f.pauses) engine.SendApplicationPause(p);
    for (const InputEvent& e : f.events) input.Queue(e);
    if (f.overrides) input.SetOverrides(*f.overrides);
    engine.Frame(f.deltaTime);
    ++out.frames;
    for (; nextHash < recording.hashes.size() && recording.hashes[nextHash].frame == out.frames; ++nextHash) {
      const StateHashes now = HashState(engine);
      ++out.checks;
      // Parts are matched by name, so their order is free, and a part that only this build has is
      // not compared.
      for (const auto& [name, want] : recording.hashes[nextHash].parts) {
        uint64_t got = 0;
        bool found = false;
        for (const auto& [n, v] : now) {
          if (n == name) {
            got = v;
            found = true;
          }
        }
        if (found && got == want) continue;
        out.divergedFrame = out.frames;
        out.part = name;
        // `checks` already includes this one. With hashes at 10 and 20, a difference at 20 reports
        // 10 as the last match; one at 10 reports 0.
        const uint64_t lastMatch = out.checks > 1 ? recording.hashes[nextHash - 1].frame : 0;
        out.message = "replay: diverged at frame " + std::to_string(out.frames) + " (last match at frame " +
                      std::to_string(lastMatch) + "): " +
                      (found ? "\"" + name + "\" differs (recorded " + Hex(want) + ", replayed " + Hex(got) + ")"
                             : "this build has no state part \"" + name + "\"");
        return out;
      }
    }
  }
  out.matched = true;
  out.message = "replay: " + std::to_string(out.frames) + " frames, " + std::to_string(out.checks) +
                " state checks, all matching";
  return out;
}

}  // namespace engine
