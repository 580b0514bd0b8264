#include "game/guidance/hand_animation.h"

#include "engine/core/required.h"
#include "engine/core/scene_object.h"

void HandAnimation::Start() {
  engine::CheckRequired(*this, {{"Hand1", Hand1}, {"Hand2", Hand2}});
}

void HandAnimation::Show(bool first) {
  if (engine::SceneObject* h = Hand1.Get()) h->SetActive(first);
  if (engine::SceneObject* h = Hand2.Get()) h->SetActive(!first);
}

void HandAnimation::OnEnable() {
  Show(true);
  StartSequence(Flip());
}

// Disabling the component (not only its object) has to stop the flipping too.
void HandAnimation::OnDisable() {
  StopAllSequences();
}

engine::Sequence HandAnimation::Flip() {
  for (;;) {
    ++count;
    Show(count % 2 == 0);
    // A zero or negative delay flips once per frame rather than spinning inside one.
    if (delay > 0.f) {
      co_await engine::Wait(delay);
    } else {
      co_await engine::NextFrame();
    }
  }
}
