/*
 * Runs coroutine sequences for components. Start takes a sequence, runs it to its first wait and
 * stores it as an entry; Tick then looks at the innermost awaited sequence of an entry and resumes
 * it once its wait is over. Stopping just marks an entry, and Reap destroys marked entries when no
 * body is executing, so a body can stop itself. Component's methods at the end forward to the
 * current engine's runner.
 */
#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence_runner.h"
#include "engine/core/time.h"
#include "engine/core/engine.h"

namespace engine {

// Handing back the parent continues it inside the same resume() call, with no frame lost between
// nested and outer. A root has no parent, so the no-op handle returns control to Resume, which
// then sees done().
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (h.promise().parent) return h.promise().parent;
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  failed = true;
  try {
    // Rethrown to recover the exception's type. Nothing leaves this function, so the coroutine
    // goes on to its final suspend point and a waiting parent resumes.
    throw;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception";
  }
  Log::Error("Sequence stopped by an exception: " + error);
}

namespace {
// Frame times add up with rounding error; a wait of N whole frames must end on frame N.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

SequenceRunner::~SequenceRunner() { Clear(); }

void SequenceRunner::Clear() {
  for (auto& e : entries_) {
    // Destroying the root is enough: its promise destroys its child, and so on down.
    if (e->root) e->root.destroy();
  }
  entries_.clear();
}

Sequence::Handle SequenceRunner::Leaf(Sequence::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

SequenceId SequenceRunner::Start(Component* owner, Sequence sequence) {
  if (!sequence.Valid()) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = owner;
  entry->ownerRaw = owner;
  entry->root = sequence.Release();
  // Entries live on the heap, so this pointer holds even if the first step starts other sequences
  // and the vector grows.
  Entry* e = entry.get();
  entries_.push_back(std::move(entry));
  SequenceId id = e->id;
  if (Resume(*e)) {
    e->stopped = true;
    needsReap_ = true;
  }
  Reap();
  return id;
}

// The leaf is looked up again after resuming, because the body may have entered a nested sequence
// or finished one. running_ is a count, as a body may start another sequence.
bool SequenceRunner::Resume(Entry& e) {
  Sequence::Handle leaf = Leaf(e.root);
  ++running_;
  leaf.resume();
  --running_;
  if (e.root.done()) return true;
  // Whatever the body now waits on began this frame.
  Leaf(e.root).promise().waitFrame = Time::FrameCount();
  return false;
}

void SequenceRunner::Tick(float dt, float unscaledDt) {
  const uint64_t frame = Time::FrameCount();
  // Sequences started during this pass wait for the next one.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (e->stopped) continue;
    if (!e->owner) {  // owner destroyed
      e->stopped = true;
      needsReap_ = true;
      continue;
    }
    auto& p = Leaf(e->root).promise();
    // The frame a wait began in does not count: Wait(0.05) begun in frame 10 at 0.02 s a frame
    // ends in frame 13.
    if (p.waitFrame >= frame) continue;
    bool go = false;
    switch (p.wait) {
      case WaitKind::None:
      case WaitKind::NextFrame: go = true; break;
      case WaitKind::Seconds:
        p.remaining -= dt;
        go = p.remaining <= kTimeEpsilon;
        break;
      case WaitKind::Realtime:
        p.remaining -= unscaledDt;
        go = p.remaining <= kTimeEpsilon;
        break;
      case WaitKind::Until: go = !p.predicate || p.predicate(); break;
      case WaitKind::While: go = !p.predicate || !p.predicate(); break;
      case WaitKind::Forever: go = false; break;
    }
    if (go && Resume(*e)) {
      e->stopped = true;
      needsReap_ = true;
    }
  }
  Reap();
}

void SequenceRunner::Stop(SequenceId id) {
  for (auto& e : entries_) {
    if (e->id == id && !e->stopped) {
      e->stopped = true;
      needsReap_ = true;
    }
  }
  Reap();
}

void SequenceRunner::StopAll(const Component* owner) {
  for (auto& e : entries_) {
    // Compares the address saved at Start, so the match does not depend on the Ref still
    // resolving.
    if (e->ownerRaw == owner && !e->stopped) {
      e->stopped = true;
      needsReap_ = true;
    }
  }
  Reap();
}

bool SequenceRunner::IsRunning(SequenceId id) const {
  for (auto& e : entries_) {
    if (e->id == id) return !e->stopped;
  }
  return false;
}

size_t SequenceRunner::Count() const {
  size_t n = 0;
  for (auto& e : entries_) n += e->stopped ? 0 : 1;
  return n;
}

void SequenceRunner::Reap() {
  // A body may stop its own sequence; its frame is freed once no body is executing.
  if (running_ > 0 || !needsReap_) return;
  needsReap_ = false;
  std::vector<std::unique_ptr<Entry>> keep;
  keep.reserve(entries_.size());
  std::vector<std::unique_ptr<Entry>> dead;
  for (auto& e : entries_) (e->stopped ? dead : keep).push_back(std::move(e));
  entries_ = std::move(keep);
  // Destroying a frame runs its locals' destructors; entries_ is already consistent should they
  // call back here.
  for (auto& e : dead) {
    if (e->root) e->root.destroy();
  }
}

// Component's side of sequences.
SequenceId Component::StartSequence(Sequence sequence) {
  // A disabled behaviour may still run sequences; an inactive or dying object may not.
  if (!object_ || !object_->ActiveInHierarchy() || destroying_) {
    Log::Warning("Sequence couldn't be started because the object '" + Name() + "' is inactive");
    return 0;
  }
  return Engine::Current().Sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) { Engine::Current().Sequences().Stop(id); }
void Component::StopAllSequences() {
  if (auto* e = Engine::CurrentOrNull()) e->Sequences().StopAll(this);
}

}  // namespace engine
