/*
 * Shows short warning texts that rise and remove themselves, and pulses a UI item's scale. Each
 * warning is an independent copy that its own tween destroys, so several can be on screen at once.
 * The pulse instead uses shared state: PopUI records the tween and its item, and StopPopUI, called
 * by hand or when the loops run out, uses both to ease the item back to full size.
 */
#include "game/guidance/warning_spawner.h"

#include "engine/core/log.h"
#include "engine/core/required.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"

engine::Ref<WarningSpawner> WarningSpawner::instance;

void WarningSpawner::Awake() {
  instance = this;
}

void WarningSpawner::Start() {
  engine::CheckRequired(*this,
                        {{"warningTextPrefab", warningTextPrefab}, {"myPanelsParent", myPanelsParent}});
}

engine::SceneObject* WarningSpawner::SpawnWarning(const std::string& warning) {
  engine::RectNode* parent = myPanelsParent.Get();
  if (!warningTextPrefab || !parent) {
    // Without its layer the warning cannot be shown; keep it in the log at least.
    engine::Log::Warning("WarningSpawner: cannot show \"" + warning + "\" (no text template or parent)");
    return nullptr;
  }
  engine::SceneObject* copy = engine::Instantiate(warningTextPrefab, &parent->node());
  if (!copy) return nullptr;
  if (auto* text = copy->GetComponentInChildren<engine::Text>(true)) text->SetText(warning);
  engine::RectNode* rect = copy->GetComponent<engine::RectNode>();
  if (!rect) rect = copy->AddComponent<engine::RectNode>();
  // Both anchors sit at the parent's bottom centre, so the position is an offset from that point:
  // y goes from -50, below the edge, to 500 in 2 s.
  rect->anchorMin = rect->anchorMax = engine::Vec2(0.5f, 0.f);
  rect->pivot = engine::Vec2(0.5f, 0.f);
  rect->anchoredPosition = engine::Vec2(0.f, kStartY);
  engine::Ref<engine::SceneObject> ref = copy;
  // The Ref yields null if the text was destroyed before its rise ended, for example together with
  // its parent.
  engine::tw::AnchorPos(*rect, {0.f, kEndY}, kRiseSeconds).OnComplete([ref] {
    if (engine::SceneObject* o = ref.Get()) engine::Destroy(o);
  });
  return copy;
}

void WarningSpawner::PopUI(engine::SceneObject* item, int loops) {
  if (!item) return;
  // A pulse that starts while the item is still easing back from the last one would
  // pulse from wherever that left it; start it from full size instead.
  if (engine::Tween* restore = restoreTween_.Get(); restore && tweenItem.Get() == item) {
    restore->Kill(false);
    item->node().SetLocalScale(engine::Vec3(1.f));
  }
  engine::Tween& t = engine::tw::Scale(*item, kPopScale, kPopSeconds)
                         .SetEase(engine::Ease::Flash)
                         .SetLoops(loops, engine::LoopType::Yoyo);
  engine::Ref<WarningSpawner> self = this;
  t.OnComplete([self] {
    if (WarningSpawner* s = self.Get()) s->StopPopUI();
  });
  popTween = &t;
  tweenItem = item;
}

void WarningSpawner::StopPopUI() {
  if (engine::Tween* t = popTween.Get()) t->Kill(false);
  // `tweenItem` stays set after a stop, so a second call eases the same item to 1 again. Before
  // any PopUI, or once the item is destroyed, nothing is scaled.
  if (engine::SceneObject* item = tweenItem.Get()) {
    restoreTween_ = &engine::tw::Scale(*item, 1.f, kRestoreSeconds);
  }
}
