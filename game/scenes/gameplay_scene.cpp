#include "game/scenes/gameplay_scene.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_node.h"
#include "game/flow/ui_manager.h"
#include "game/items/currency_manager.h"
#include "game/items/show_currency.h"
#include "game/scenes/audio_setup.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_style.h"
#include "game/scenes/warehouse_props.h"

namespace game {

using engine::TextAnchor;
using engine::Vec2;
using engine::Vec4;

namespace {
constexpr Vec2 kPillSize{330.f, 84.f};
constexpr float kFloatFromY = -70.f;  // the change text drifts down from just under the pill
constexpr float kFloatToY = -140.f;
}  // namespace

void BuildGameplayWorld(engine::Scene& s) {
  auto& rs = engine::RenderSystem::Get(engine::Engine::Current()).Settings();
  rs.ambientColor = {0.46f, 0.48f, 0.53f};
  rs.fog = true;
  rs.fogColor = {0.2f, 0.23f, 0.27f};
  rs.fogStart = 28.f;
  rs.fogEnd = 75.f;

  engine::SceneObject* sun = s.CreateObject("Sun");
  sun->node().SetPosition({10.f, 22.f, 18.f});
  sun->node().LookAt({0.f, 0.f, -4.f});
  sun->AddComponent<engine::DirectionalLight>();

  props::Hall(s, 40.f, 30.f, 9.f);
  props::Rack(s, {-6.f, 0.f, -13.6f}, 3, 4);
  props::PalletOfBales(s, {3.f, 0.f, -6.f}, 3, 2, 15.f);

  engine::SceneObject* cam = s.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->node().SetPosition({0.f, 1.7f, 8.f});
  cam->node().LookAt({0.f, 1.4f, -6.f});
  cam->AddComponent<engine::Camera>()->clearColor = {0.2f, 0.23f, 0.27f, 1.f};
}

Tessary::CurrencyManager* BuildWallet(engine::Scene& s) {
  engine::SceneObject* o = s.CreateObject("Wallet");
  auto* wallet = o->AddComponent<Tessary::CurrencyManager>();
  wallet->currencies = {Tessary::Currency("Cash", kStartingCash),
                        Tessary::Currency("Energy", kStartingEnergy)};
  wallet->currencyAudio = AddSource(s, "CoinAudio", "CoinGain", false, false, o);
  wallet->currencySounds = {engine::SoundBank::Get("CoinGain"), engine::SoundBank::Get("CoinSpend")};
  return wallet;
}

engine::Template CurrencyChangeTemplate() {
  engine::Template t;
  t.name = "CurrencyChange";
  t.build = [](engine::Scene& s, engine::Node* parent) {
    engine::SceneObject* o = s.CreateObject("CurrencyChange", parent);
    o->AddComponent<engine::RectNode>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {320.f, 60.f});
    ui::AddText(o, "", ui::kBodySize, TextAnchor::MiddleCenter, ui::kText, true);
    return o;
  };
  return t;
}

ShowCurrency* MakeCurrencyCounter(engine::Scene& s, engine::SceneObject* parent, const std::string& currency,
                                  Vec2 position, bool isEnergy) {
  engine::SceneObject* pill = ui::Element(s, currency, parent, {0.f, 1.f}, position, kPillSize);
  ui::AddImage(pill, ui::kPanel, kPillSize.y * 0.5f);
  engine::SceneObject* icon = ui::Element(s, "Icon", pill, {0.f, 0.5f}, {14.f, 0.f}, {60.f, 60.f});
  ui::AddImage(icon, isEnergy ? ui::kOrange : Vec4{1.f, 0.83f, 0.25f, 1.f})->sprite =
      std::string(isEnergy ? engine::icons::kEnergy : engine::icons::kCoin);
  engine::SceneObject* counter = s.CreateObject("Counter", pill);
  counter->AddComponent<engine::RectNode>()->Stretch(88.f, 0.f, 26.f, 0.f);
  engine::Text* text = ui::AddText(counter, "", ui::kHudSize, TextAnchor::MiddleRight, ui::kText, true);

  auto* show = pill->AddComponent<ShowCurrency>();
  show->currencyName = currency;
  show->prefix = isEnergy ? "" : "$";
  show->isEnergyCurrency = isEnergy;
  show->currencyShowText = text;
  show->currencyAnimatioPrefab = CurrencyChangeTemplate();
  show->fromY = kFloatFromY;
  show->toY = kFloatToY;
  return show;
}

engine::SceneObject* BuildHud(engine::Scene& s) {
  engine::SceneObject* hud = ui::MakeCanvas(s, "HUD");
  MakeCurrencyCounter(s, hud, "Cash", {30.f, -30.f}, false);
  MakeCurrencyCounter(s, hud, "Energy", {30.f + kPillSize.x + 24.f, -30.f}, true);

  // Back to the menu (a stand-in until the game manager's own Home button lands).
  engine::Button* home = ui::MakeButton(s, "Home", hud, {1.f, 1.f}, {-30.f, -30.f}, {200.f, 84.f}, "Home",
                                        ui::kPanel, ui::kBodySize);
  AddTapSound(&home->Owner());
  home->onClick.AddListener([] {
    engine::Time::SetTimeScale(1.f);
    engine::Engine::Current().Scenes().Load(kMainMenuScene);
  });

  // Crosshair.
  engine::SceneObject* dot = ui::Element(s, "Crosshair", hud, {0.5f, 0.5f}, {0.f, 0.f}, {12.f, 12.f});
  ui::AddImage(dot, {1.f, 1.f, 1.f, 0.85f}, 6.f)->raycastTarget = false;
  return hud;
}

void BuildGameplay(engine::Scene& s) {
  BuildGameplayWorld(s);
  AddAudioManager(s);
  BuildWallet(s);
  BuildHud(s);
  s.CreateObject("UIManager")->AddComponent<UIManager>();
}

}  // namespace game
