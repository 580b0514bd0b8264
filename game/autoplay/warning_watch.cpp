/*
 * Keeps an ordered, growing record of the texts that rise on the warning layer, and lets a
 * scripted button press be judged against it. Poll adds each child object it has not met before.
 * PressExpectingWarningAction notes the record's size before it presses, then takes the first
 * entry past that size as the press's result. Entries must therefore never be removed or
 * reordered, because the noted size is used as an index.
 */
#include "game/autoplay/warning_watch.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "game/autoplay/actions.h"
#include "game/autoplay/pilot.h"
#include "game/guidance/warning_spawner.h"

namespace game::autoplay {

WarningWatch& WarningWatch::Get(engine::Engine& engine) {
  if (WarningWatch* w = engine.GetSubsystem<WarningWatch>()) return *w;
  return *engine.AddSubsystem(std::make_unique<WarningWatch>(engine));
}

WarningWatch* WarningWatch::Find(engine::Engine& engine) {
  return engine.GetSubsystem<WarningWatch>();
}

std::vector<std::string> WarningWatch::Texts() const {
  std::vector<std::string> out;
  for (const Seen& s : seen_) out.push_back(s.text);
  return out;
}

void WarningWatch::Poll() {
  WarningSpawner* spawner = WarningSpawner::instance.Get();
  engine::RectNode* layer = spawner ? spawner->myPanelsParent.Get() : nullptr;
  if (!layer) return;
  for (engine::Node* child : layer->node().Children()) {
    engine::SceneObject* o = child->Object();
    if (!o || known_.count(o->InstanceId())) continue;
    known_.insert(o->InstanceId());
    // The text is read once, when the pop-up is first met, so later changes to it go unrecorded. A
    // pop-up without a Text still gets an entry, with an empty string.
    const engine::Text* text = o->GetComponentInChildren<engine::Text>(true);
    seen_.push_back({text ? text->GetText() : std::string(), engine_->Clock().frameCount});
  }
}

namespace {

class PressExpectingWarningAction : public Action {
 public:
  PressExpectingWarningAction(std::string path, std::string text)
      : press_(Press(path)), path_(std::move(path)), text_(std::move(text)) {}

  void Begin(Pilot& p) override {
    WarningWatch& watch = WarningWatch::Get(p.Engine());
    // Pop-ups already on screen are recorded before counting, so they cannot pass for this press's
    // warning: with 3 recorded, the one compared is All()[3].
    watch.Poll();
    before_ = watch.All().size();
    press_->Begin(p);
  }

  StepResult Tick(Pilot& p) override {
    if (!pressed_) {
      StepResult r = press_->Tick(p);
      if (r.state == StepResult::State::Failed) return r;
      if (r.state == StepResult::State::Done) {
        press_->End(p);
        pressed_ = true;
      }
    }
    WarningWatch& watch = WarningWatch::Get(p.Engine());
    watch.Poll();
    if (watch.All().size() > before_) {
      const std::string& got = watch.All()[before_].text;
      if (got == text_) return StepResult::Done();
      return StepResult::Fail("the warning \"" + got + "\" came instead of \"" + text_ + "\"");
    }
    return StepResult::Running();
  }

  void End(Pilot& p) override {
    // Tick has already ended a press that finished; this ends one that failed, ran out of time or
    // was still going when the warning rose.
    if (!pressed_) press_->End(p);
  }

  std::string TimeoutReason(Pilot& p) const override {
    if (!pressed_) return "could not press '" + path_ + "': " + press_->TimeoutReason(p);
    return "no warning shown after pressing '" + path_ + "' (expected \"" + text_ + "\")";
  }

 private:
  std::unique_ptr<Action> press_;
  std::string path_;
  std::string text_;
  bool pressed_ = false;
  size_t before_ = 0;
};

}  // namespace

std::unique_ptr<Action> PressExpectingWarning(std::string path, std::string text) {
  return std::make_unique<PressExpectingWarningAction>(std::move(path), std::move(text));
}

}  // namespace game::autoplay
