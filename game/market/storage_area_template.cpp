#include "game/market/storage_area_template.h"

#include <tuple>
#include <vector>

#include "engine/physics/primitive_colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/props.h"
#include "game/flow/area_detector.h"
#include "game/flow/truck_template.h"
#include "game/market/selling_point.h"
#include "game/presentation/palette.h"
#include "game/presentation/prop_kit.h"
#include "game/presentation/warehouse_props.h"

namespace game {

using engine::PropPart;
using engine::SceneObject;
using kit::Prop;
using kit::Solid;
using namespace palette;
namespace meshes = engine::meshes;

StorageAreaRefs BuildStorageArea(engine::Scene& s, SceneObject* parent, const Placement& at) {
  const float w = 11.f, d = 8.f;
  StorageAreaRefs refs;
  SceneObject* area = refs.root = kit::Group(s, "StorageArea", parent, at);
  // What is sold from here is what stands inside the painted lines, up to the racks' top.
  auto* detector = refs.detector = area->AddComponent<Quillmoor::AreaDetector>();
  detector->cubeSize = {w, 5.f, d};
  detector->cubeCenterOffset = {0.f, 2.5f, 0.f};
  detector->detectionLayer = ItemDetectionLayers();
  std::vector<PropPart> floor = {
      {"Patch", meshes::Box({w, 0.008f, d}), {0.45f, 0.5f, 0.47f, 1.f}, {0.f, 0.004f, 0.f}}};
  kit::FloorFrame(floor, w, d, 0.16f, kGreen);
  for (float x = -w * 0.5f + 2.75f; x < w * 0.5f - 0.1f; x += 2.75f)
    floor.push_back(
        {"Bay", meshes::Box({0.08f, 0.011f, d - 0.6f}), {0.3f, 0.6f, 0.42f, 1.f}, {x, 0.006f, 0.f}});
  Prop(s, "Markings", area, floor);
  // The area's name stands over its racks, not on the wall behind them.
  // Racks along the back wall, a couple of stocked pallets inside the lines.
  SceneObject* rack = props::Rack(s, {-1.35f, 0.f, -4.7f}, 3, 4);
  rack->node().SetParent(&area->node(), false);
  Solid(s, rack, {0.f, 2.3f, 0.f}, {8.1f, 4.6f, 1.2f});
  kit::LabelOnTop(rack, "STORAGE", kit::Darker(kGreen, 0.7f, 0.95f), 40.f, 45.f);
  for (auto [x, z, n, seed, yaw] : {std::tuple{3.6f, 1.6f, 4, 2, 8.f}, std::tuple{0.6f, 2.4f, 2, 6, -6.f}}) {
    SceneObject* p = props::PalletOfBales(s, {x, 0.f, z}, n, seed, yaw);
    p->node().SetParent(&area->node(), false);
    Solid(s, p, {0.f, n > 2 ? 1.f : 0.55f, 0.f}, {2.4f, n > 2 ? 2.f : 1.1f, 1.2f});
  }
  // The selling point: a striped pad at the front right, outside the painted lines.
  std::vector<PropPart> pad = {{"Pad", meshes::Box({1.6f, 0.02f, 1.6f}), kCharcoal, {0.f, 0.01f, 0.f}}};
  for (int i = 0; i < 4; ++i)
    pad.push_back({"Stripe", meshes::Box({0.18f, 0.025f, 1.5f}), kYellow,
                   {-0.6f + 0.4f * static_cast<float>(i), 0.012f, 0.f}});
  pad.push_back({"Post", meshes::Box({0.1f, 1.4f, 0.1f}), kSlate, {0.75f, 0.7f, -0.75f}});
  pad.push_back({"Sign", meshes::Box({0.7f, 0.36f, 0.05f}), kCoinGold, {0.75f, 1.45f, -0.75f}});
  SceneObject* point = Prop(s, "SellingPoint", area, pad, {{4.5f, 0.f, 6.1f}});
  auto* volume = point->AddComponent<engine::BoxCollider>();
  volume->SetSize({1.4f, 1.2f, 1.4f});
  volume->SetCenter({0.f, 0.6f, 0.f});
  volume->SetIsTrigger(true);
  refs.sellingPoint = point->AddComponent<SellingPoint>();
  kit::LabelOnTop(point, "SELL HERE", kit::Darker(kCoinGold, 0.7f, 0.95f), 26.f, 14.f);
  return refs;
}

}  // namespace game
