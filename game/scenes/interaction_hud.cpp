/*
 * Gives the player's object an interaction controller with two carrying holders, and builds the
 * HUD that works it. AddPlayerInteraction has to run before BuildInteractionHud, which looks the
 * controller up on the same player, hands it the aimed item's labels and makes a second controller
 * that gets the buttons and the charge gauge. The round buttons share one scheme: a transparent
 * image on the button's own object takes the pointer, while the visible face and the key badge let
 * it through. All widgets start hidden, and the keys and the second controller sit on an object
 * that stays active.
 */
#include "game/scenes/interaction_hud.h"

#include "engine/core/camera.h"
#include "engine/input/input.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "engine/ui/ui_system.h"
#include "game/player/holdable_button.h"
#include "game/player/interaction_ui_controller.h"
#include "game/player/player_interaction_controller.h"
#include "game/player/player_trash_pick_controller.h"
#include "game/presentation/icons.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::SceneObject;
using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;

namespace {

// The right thumb's cluster, above the look pad's hint: use on the right, throw to its left,
// drop between them above, make-bag to the left of throw.
constexpr float kInteractSize = 210.f;
constexpr float kThrowSize = 200.f;
constexpr float kGaugeRing = 16.f;  // the charge ring around the throw button
constexpr float kDropSize = 130.f;
constexpr Vec2 kBagSize{240.f, 96.f};
constexpr Vec2 kLabelSize{560.f, 118.f};
constexpr float kKeyBadge = 50.f;
// Anchor of the thumb cluster: offsets from it run left as negative x and up as positive y.
constexpr Vec2 kRightBottom{1.f, 0.f};

// Walks the children that exist at the time of the call, so it has to come after they are made; an
// image added later keeps its own setting.
void NoHits(SceneObject* o) {
  for (engine::Image* img : o->GetComponentsInChildren<engine::Image>(true)) img->raycastTarget = false;
}

// The desktop key of a button, in a small badge on its top-left corner.
void KeyBadge(engine::Scene& s, SceneObject* button, const std::string& key) {
  // The letter is only drawn text. The bindings in BuildInteractionHud go by action name, so a
  // remapped key doesn't change its badge.
  SceneObject* badge = ui::Element(s, "Key", button, {0.f, 1.f}, {0.f, 0.f}, {kKeyBadge, kKeyBadge});
  ui::AddImage(badge, ui::kWell, kKeyBadge * 0.5f);
  ui::MakeText(s, "Text", badge, {0.5f, 0.5f}, {0.f, 0.f}, {kKeyBadge, kKeyBadge}, key, ui::kSmallSize,
               TextAnchor::MiddleCenter, ui::kText, true);
  NoHits(badge);
}

// A round face with an optional icon over a label; draws nothing that takes the pointer.
SceneObject* RoundFace(engine::Scene& s, SceneObject* parent, float size, Vec4 color,
                       const std::string& label, std::string_view icon) {
  SceneObject* face = ui::Fill(s, "Face", parent);
  ui::AddImage(face, color, size * 0.5f);
  // With an icon the label shrinks and moves down to make room: at size 210 the icon is 84 wide
  // and raised by 21, and the label gets a strip 46.2 high. Without one the label takes the middle
  // in the larger font.
  if (!icon.empty()) {
    SceneObject* i =
        ui::Element(s, "Icon", face, {0.5f, 0.5f}, {0.f, size * 0.1f}, {size * 0.4f, size * 0.4f});
    ui::AddImage(i, ui::kText)->sprite = std::string(icon);
    ui::MakeText(s, "Text", face, {0.5f, 0.f}, {0.f, size * 0.12f}, {size, size * 0.22f}, label,
                 ui::kSmallSize, TextAnchor::MiddleCenter, ui::kText, true);
  } else {
    ui::MakeText(s, "Text", face, {0.5f, 0.5f}, {0.f, 0.f}, {size, size * 0.4f}, label, ui::kBodySize,
                 TextAnchor::MiddleCenter, ui::kText, true);
  }
  NoHits(face);
  return face;
}

// A round click button; its own transparent image takes the pointer.
engine::Button* RoundButton(engine::Scene& s, const std::string& name, SceneObject* hud, Vec2 pos, float size,
                            Vec4 color, const std::string& label, std::string_view icon,
                            const std::string& key) {
  SceneObject* o = ui::Element(s, name, hud, kRightBottom, pos, {size, size});
  // Alpha 0 keeps it unseen, yet it is the button's pointer target, since RoundFace and KeyBadge
  // switch off their own images. Half the size as corner radius makes it a circle.
  ui::AddImage(o, {0.f, 0.f, 0.f, 0.f}, size * 0.5f);
  auto* button = o->AddComponent<engine::Button>();
  RoundFace(s, o, size, color, label, icon);
  KeyBadge(s, o, key);
  AddTapSound(o);
  return button;
}

}  // namespace

Quillmoor::PlayerInteractionController* AddPlayerInteraction(engine::Scene& s,
                                                             engine::FirstPersonController* player) {
  if (!player) return nullptr;
  auto* hands = player->Owner().AddComponent<Quillmoor::PlayerInteractionController>();
  hands->rayDistance = kInteractRayDistance;
  hands->forceFillSpeed = kThrowForceFillSpeed;
  hands->maxForce = kMaxThrowForce;
  hands->throwOffset = kThrowOffset;
  engine::Camera* camera = player->Owner().GetComponentInChildren<engine::Camera>(true);
  // Under the camera the holders follow the look up and down as well. Without a camera they hang
  // from the player's own object, and the same offsets are then measured from there.
  SceneObject* eye = camera ? camera->OwnerPtr() : player->OwnerPtr();
  SceneObject* holder = s.CreateObject("MoveableHolder", eye);
  holder->node().SetLocalPosition(kMoveableHolderOffset);
  SceneObject* boxHolder = s.CreateObject("MoveableHolderSortingBox", eye);
  boxHolder->node().SetLocalPosition(kSortingBoxHolderOffset);
  hands->moveableHolder = holder;
  hands->moveableHolderSortingBox = boxHolder;
  return hands;
}

Quillmoor::InteractionUIController* BuildInteractionHud(engine::Scene& s, SceneObject* hud,
                                                        engine::FirstPersonController* player) {
  // What is aimed at: name over kind, below the crosshair and clear of the item itself.
  SceneObject* labels = ui::MakePanel(s, "ItemNameBg", hud, {0.5f, 0.5f}, {0.f, -210.f}, kLabelSize);
  // With the pivot in the middle, the -210 offset places the panel's centre: at 118 high it
  // reaches from 151 to 269 below the crosshair.
  labels->GetComponent<engine::RectNode>()->pivot = {0.5f, 0.5f};
  SceneObject* nameObj =
      ui::MakeText(s, "ItemName", labels, {0.5f, 1.f}, {0.f, -10.f}, {kLabelSize.x - 40.f, 58.f}, " ",
                   ui::kHudSize, TextAnchor::MiddleCenter, ui::kText, true);
  SceneObject* kindObj =
      ui::MakeText(s, "ItemType", labels, {0.5f, 0.f}, {0.f, 10.f}, {kLabelSize.x - 40.f, 40.f}, " ",
                   ui::kSmallSize, TextAnchor::MiddleCenter, ui::kOrange, true);
  // The panel lies near the middle of the screen, so its images must not take presses meant for
  // what is behind it.
  NoHits(labels);
  labels->SetActive(false);

  engine::Button* interact = RoundButton(s, "InteractButton", hud, {-80.f, 450.f}, kInteractSize, ui::kGreen,
                                         "Use", game::icons::kHand, "E");
  engine::Button* drop =
      RoundButton(s, "DropButton", hud, {-235.f, 672.f}, kDropSize, ui::kSwitchOff, "Drop", {}, "Q");

  // The throw button: a press-and-hold element with a charge ring behind its face.
  SceneObject* throwObj =
      ui::Element(s, "ThrowButton", hud, kRightBottom, {-320.f, 455.f}, {kThrowSize, kThrowSize});
  ui::AddImage(throwObj, {0.f, 0.f, 0.f, 0.f}, kThrowSize * 0.5f);
  // Throwing needs the length of the press, so this is a HoldableButton where the other three are
  // plain click buttons.
  auto* holdable = throwObj->AddComponent<HoldableButton>();
  // A negative inset grows the gauge beyond its parent: 16 on each side makes 232 across around
  // the 200 button, and the matching radius is 100 + 16 = 116.
  SceneObject* gauge = ui::Fill(s, "Gauge", throwObj, -kGaugeRing);
  const float ringRadius = kThrowSize * 0.5f + kGaugeRing;
  engine::Image* gaugeBg = ui::AddImage(gauge, ui::kWell, ringRadius);
  SceneObject* fill = ui::Fill(s, "Fill", gauge);
  engine::Image* gaugeFill = ui::AddImage(fill, ui::kText, ringRadius);
  gaugeFill->fillMethod = engine::FillMethod::Radial360;
  gaugeFill->fillAmount = 0.f;
  NoHits(gauge);
  gauge->SetActive(false);
  // Made after the gauge and therefore drawn over it: the face covers the middle of the disc and
  // leaves only the 16-unit rim to show the charge.
  RoundFace(s, throwObj, kThrowSize, ui::kOrange, "Throw", engine::icons::kArrow);
  KeyBadge(s, throwObj, "F");

  engine::Button* makeBag = ui::MakeButton(s, "MakeBagButton", hud, kRightBottom, {-560.f, 507.f}, kBagSize,
                                           "Make bag", ui::kOrange, ui::kBodySize);
  KeyBadge(s, &makeBag->Owner(), "B");
  AddTapSound(&makeBag->Owner());

  // All hidden until there is something to do.
  for (SceneObject* o : {&interact->Owner(), &drop->Owner(), throwObj, &makeBag->Owner()})
    o->SetActive(false);

  // An object of its own, because the buttons have just been switched off and the keys and
  // controller must not go with them.
  SceneObject* root = s.CreateObject("Interaction", hud);
  auto* keys = root->AddComponent<ButtonHotkeys>();
  // The last value is given for Throw alone, the one element that is held rather than clicked.
  keys->bindings = {{"Interact", &interact->Owner()},
                    {"Drop", &drop->Owner()},
                    {"Bag", &makeBag->Owner()},
                    {"Throw", throwObj, true}};

  // Null without a player or when AddPlayerInteraction has not run for it. The widgets and keys
  // above stay in place then, but nobody gets the labels or buttons and the caller receives null.
  auto* hands = player ? player->GetComponent<Quillmoor::PlayerInteractionController>() : nullptr;
  if (!hands) return nullptr;
  hands->ItemNameBg = labels;
  hands->interactableItemName = nameObj->GetComponent<engine::Text>();
  hands->interactableItemType = kindObj->GetComponent<engine::Text>();

  auto* controller = root->AddComponent<Quillmoor::InteractionUIController>();
  controller->playerController = hands;
  // Looked up on the player and passed on as found, which may be null.
  controller->playerInventoryHandler = player->GetComponent<Quillmoor::PlayerTrashPickController>();
  controller->interactButton = interact;
  controller->dropButton = drop;
  controller->createTrashBagButton = makeBag;
  controller->throwButton = holdable;
  controller->throwBGImage = gaugeBg;
  controller->throwFillImage = gaugeFill;
  return controller;
}

}  // namespace game
