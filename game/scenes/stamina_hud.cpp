/*
 * Builds two pieces of HUD and joins them to the player: a stamina bar, and a panel that offers a
 * refill. The visuals come first and start out hidden, the bar by zero alpha and the panel by
 * being inactive. Then the PlayerStaminaController is put on the player's object and given the
 * fill image, the bar's group and the panel, and the two buttons get their actions.
 */
#include "game/scenes/stamina_hud.h"

#include <string>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/player/first_person_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/player/player_stamina_controller.h"
#include "game/presentation/free_cursor_while_shown.h"
#include "game/presentation/icons.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/ui_style.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;

namespace {
constexpr Vec2 kBarSize{520.f, 26.f};
constexpr Vec2 kOfferSize{620.f, 300.f};

}  // namespace

PlayerStaminaController* BuildStaminaHud(engine::Scene& s, engine::SceneObject* hud,
                                         engine::FirstPersonController* player) {
  // The bar: a dark well with an orange fill, faded as one by its group.
  engine::SceneObject* bar = ui::Element(s, "StaminaBar", hud, {0.5f, 0.f}, {0.f, 48.f}, {kBarSize.x, 64.f});
  auto* group = bar->AddComponent<engine::CanvasGroup>();
  // Zero alpha hides the bar but leaves it active, so the controller can fade it through the
  // group.
  group->alpha = 0.f;
  group->blocksRaycasts = false;
  group->interactable = false;
  engine::SceneObject* icon = ui::Element(s, "Icon", bar, {0.f, 0.f}, {0.f, 0.f}, {40.f, 40.f});
  ui::AddImage(icon, ui::kOrange)->sprite = std::string(game::icons::kEnergy);
  // The first 52 units hold the icon (40) and a gap of 12, so the well is 520 - 52 = 468 wide.
  engine::SceneObject* well =
      ui::Element(s, "Track", bar, {0.f, 0.f}, {52.f, 7.f}, {kBarSize.x - 52.f, kBarSize.y});
  ui::AddImage(well, ui::kWell, kBarSize.y * 0.5f);
  engine::SceneObject* fill = ui::Fill(s, "Fill", well, 4.f);
  // Inset by 4 on each side, the fill is 18 high, and 13 - 4 = 9 rounds its ends.
  engine::Image* fillImage = ui::AddImage(fill, ui::kOrange, kBarSize.y * 0.5f - 4.f);
  fillImage->fillMethod = engine::FillMethod::Horizontal;
  ui::MakeText(s, "Label", bar, {0.f, 1.f}, {52.f, 0.f}, {300.f, 30.f}, "Stamina", ui::kSmallSize,
               TextAnchor::MiddleLeft, ui::kTextDim, true);
  // Runs after the bar's images exist, since one added later would keep its own raycast setting.
  for (engine::Image* img : bar->GetComponentsInChildren<engine::Image>(true)) img->raycastTarget = false;

  // The refill offer.
  engine::SceneObject* offer =
      ui::MakePanel(s, "BuySprintPanel", hud, {0.5f, 0.f}, {0.f, 140.f}, kOfferSize, ui::kPanelSolid);
  ui::MakeText(s, "Title", offer, {0.5f, 1.f}, {0.f, -26.f}, {560.f, 64.f}, "Out of stamina",
               ui::kHeadingSize, TextAnchor::MiddleCenter, ui::kText, true);
  ui::MakeText(s, "Body", offer, {0.5f, 1.f}, {0.f, -96.f}, {560.f, 50.f}, "Refill it to sprint again",
               ui::kBodySize, TextAnchor::MiddleCenter, ui::kTextDim);
  engine::Button* refill =
      ui::MakeButton(s, "Refill", offer, {0.f, 0.f}, {30.f, 30.f}, {300.f, 100.f},
                     "Refill " + std::to_string(kStaminaRefillPrice) + "  ", ui::kOrange);
  engine::SceneObject* price =
      ui::Element(s, "Icon", &refill->Owner(), {1.f, 0.5f}, {-40.f, 0.f}, {44.f, 44.f});
  engine::Image* priceIcon = ui::AddImage(price, ui::kText);
  priceIcon->sprite = std::string(game::icons::kEnergy);
  priceIcon->raycastTarget = false;
  engine::Button* later = ui::MakeButton(s, "NotNow", offer, {1.f, 0.f}, {-30.f, 30.f}, {230.f, 100.f},
                                         "Not now", ui::kSwitchOff);
  AddTapSound(&refill->Owner());
  AddTapSound(&later->Owner());
  offer->AddComponent<FreeCursorWhileShown>();
  // Hidden before the null check below, so a HUD built without a player does not show an offer
  // whose buttons do nothing.
  offer->SetActive(false);

  // The stamina decides the sprint speed; the controller's own sprint boost would stack on it.
  if (!player) return nullptr;
  player->sprintMultiplier = 1.f;
  auto* stamina = player->Owner().AddComponent<PlayerStaminaController>();
  stamina->runSpeed = kPlayerRunSpeed;
  stamina->staminaFillImage = fillImage;
  stamina->staminaBarCanvasGroup = group;
  stamina->BuySprintPanel = offer;
  // The charge uses the constant that the button's label prints, so the two prices stay equal.
  refill->onClick.AddListener(stamina, [stamina] { stamina->RefillStamina(kStaminaRefillPrice); });
  later->onClick.AddListener(offer, [offer] { offer->SetActive(false); });
  return stamina;
}

}  // namespace game
