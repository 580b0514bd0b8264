#pragma once
// Owns the running timed sequences and resumes them once per frame (frame.h, step 4).
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {

class Component;

class SequenceRunner {
 public:
  SequenceRunner() = default;
  ~SequenceRunner();
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;

  // Takes the sequence, runs its first step now, keeps it if it did not finish.
  SequenceId Start(Component* owner, Sequence sequence);
  void Stop(SequenceId id);
  void StopAll(const Component* owner);
  // One resume pass with this frame's scaled and unscaled time.
  void Tick(float dt, float unscaledDt);
  bool IsRunning(SequenceId id) const;
  size_t Count() const;
  void Clear();

 private:
  struct Entry {
    SequenceId id;
    Ref<Component> owner;
    const Component* ownerRaw;
    Sequence::Handle root;
    bool stopped = false;
  };
  // Resumes the innermost awaited sequence of this entry; true when the whole entry ended.
  bool Resume(Entry& e);
  static Sequence::Handle Leaf(Sequence::Handle h);
  void Reap();

  std::vector<std::unique_ptr<Entry>> entries_;
  SequenceId nextId_ = 1;
  int running_ = 0;  // >0 while a sequence body executes
  bool needsReap_ = false;
};

}  // namespace engine
