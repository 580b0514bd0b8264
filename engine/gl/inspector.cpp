/*
 * Builds the debug windows anew each frame from live engine state. The hierarchy window sets the
 * selection that the inspector window reads later in the same Draw, and edits go straight back
 * into the objects. Draw must run between ImGui's NewFrame and Render. Each Begin is matched by an
 * End even when it returns false, while tables and tree nodes are closed only when they opened.
 */
#include "engine/gl/inspector.h"

#include <algorithm>
#include <cstring>
#include <variant>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/settings/settings.h"
#include "engine/ui/inspect.h"

namespace engine {
namespace {

// Shows a component's fields as widgets bound to the fields themselves, so an edit takes effect
// without a separate apply step. The vector overloads pass the address of x and rely on the
// components lying next to each other in memory. Drag speeds are units per pixel of mouse travel:
// 100 pixels change a float by 1 and a Vec2 component by 50.
class ImGuiVisitor : public InspectVisitor {
 public:
  void Field(const char* n, float& v) override { ImGui::DragFloat(n, &v, 0.01f); }
  void Field(const char* n, int& v) override { ImGui::DragInt(n, &v); }
  void Field(const char* n, bool& v) override { ImGui::Checkbox(n, &v); }
  void Field(const char* n, Vec2& v) override { ImGui::DragFloat2(n, &v.x, 0.5f); }
  void Field(const char* n, Vec3& v) override { ImGui::DragFloat3(n, &v.x, 0.01f); }
  void Field(const char* n, std::string& v) override { ImGui::InputText(n, &v); }
  void ColorField(const char* n, Vec4& v) override { ImGui::ColorEdit4(n, &v.x); }
  void Label(const char* n, const std::string& v) override { ImGui::LabelText(n, "%s", v.c_str()); }
};

}  // namespace

void Inspector::DrawNode(SceneObject& o) {
  // The checkbox label is the same on every row and siblings may share a name, so the instance id
  // keeps their widget ids apart.
  ImGui::PushID(o.InstanceId());
  bool active = o.ActiveSelf();
  if (ImGui::Checkbox("##active", &active)) o.SetActive(active);
  ImGui::SameLine();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.node().ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.Get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  if (!o.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1.f));
  bool open = ImGui::TreeNodeEx(o.Name().c_str(), flags);
  // Must test the same condition as the push above, or ImGui's style stack goes out of balance.
  if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
  // Refers to the last item submitted, so it has to stay ahead of the recursion, which submits the
  // children's rows.
  if (ImGui::IsItemClicked()) selected_ = &o;
  if (open) {
    // A copy of the list, so a change to the hierarchy's own list while the rows are drawn does
    // not disturb the loop.
    std::vector<Node*> children = o.node().Children();
    for (Node* c : children) DrawNode(*c->Object());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void Inspector::Draw() {
  frameTimes_.push_back(Time::UnscaledDeltaTime() * 1000.f);
  // Keeps the newest 240 samples, oldest first: four seconds at 60 frames per second.
  if (frameTimes_.size() > 240) frameTimes_.erase(frameTimes_.begin());

  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(340, 520), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Hierarchy")) {
    for (Scene* s : {&engine_.Scenes().Active(), &engine_.Scenes().Persistent()}) {
      if (ImGui::CollapsingHeader(s->Name().empty() ? "(scene)" : s->Name().c_str(),
                                  ImGuiTreeNodeFlags_DefaultOpen)) {
        std::vector<SceneObject*> roots = s->Roots();
        for (SceneObject* r : roots) DrawNode(*r);
      }
    }
  }
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(360, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(380, 520), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    if (SceneObject* o = selected_.Get()) {
      ImGui::Text("%s", o->Path().c_str());
      ImGui::Text("tag %s  layer %d  id %d", o->Tag().c_str(), o->Layer(), o->InstanceId());
      // Edited as copies and written back only when a drag reports a change, so merely looking at
      // an object does not set its transform.
      Vec3 p = o->node().LocalPosition(), e = o->node().LocalEulerAngles(), sc = o->node().LocalScale();
      if (ImGui::DragFloat3("position", &p.x, 0.01f)) o->node().SetLocalPosition(p);
      if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) o->node().SetLocalEulerAngles(e);
      if (ImGui::DragFloat3("scale", &sc.x, 0.01f)) o->node().SetLocalScale(sc);
      ImGuiVisitor v;
      int i = 0;
      for (auto& c : o->Components()) {
        // Two components of one type have equal headers and field names; the index tells them
        // apart.
        ImGui::PushID(i++);
        if (ImGui::CollapsingHeader(c->TypeName(), ImGuiTreeNodeFlags_DefaultOpen)) {
          if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            bool en = b->Enabled();
            if (ImGui::Checkbox("enabled", &en)) b->SetEnabled(en);
          }
          c->Inspect(v);
        }
        ImGui::PopID();
      }
    } else {
      ImGui::TextDisabled("Select an object in the hierarchy");
    }
  }
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(750, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 300), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Settings")) {
    if (ImGui::BeginTable("settings", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders)) {
      for (auto& [key, value] : engine_.GetSettings().Values()) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextUnformatted(key.c_str());
        ImGui::TableSetColumnIndex(1);
        std::visit(
            [](auto&& v) {
              using T = std::decay_t<decltype(v)>;
              // Whatever is neither int nor float must offer c_str(), so a new kind of setting
              // without it fails to compile here. The quotes tell the string "5" from the number
              // 5.
              if constexpr (std::is_same_v<T, int>)
                ImGui::Text("%d", v);
              else if constexpr (std::is_same_v<T, float>)
                ImGui::Text("%g", static_cast<double>(v));
              else
                ImGui::Text("\"%s\"", v.c_str());
            },
            value);
      }
      ImGui::EndTable();
    }
  }
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(750, 320), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(520, 260), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Log")) {
    for (const LogEntry& e : Log::Recent(100)) {
      ImVec4 c = e.level >= LogLevel::Error     ? ImVec4(1, 0.4f, 0.4f, 1)
                 : e.level == LogLevel::Warning ? ImVec4(1, 0.8f, 0.3f, 1)
                                                : ImVec4(0.85f, 0.85f, 0.85f, 1);
      ImGui::TextColored(c, "[%s] %s", Log::LevelName(e.level), e.message.c_str());
    }
    // Follows new lines only while the view is already at the bottom, so scrolling up to read is
    // not undone. It has to come after the lines are submitted.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.f);
  }
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(1180, 10), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Frame")) {
    // Sorted in a copy because the plot below needs the samples in time order. The median is the
    // upper middle one: 10, 12, 16, 40 gives index 2, which is 16.
    std::vector<float> sorted = frameTimes_;
    std::sort(sorted.begin(), sorted.end());
    float median = sorted.empty() ? 0.f : sorted[sorted.size() / 2];
    float worst = sorted.empty() ? 0.f : sorted.back();
    ImGui::Text("frame %llu  time scale %.2f", static_cast<unsigned long long>(Time::FrameCount()),
                static_cast<double>(Time::TimeScale()));
    for (const std::string& hold : Time::State().holds) ImGui::Text("time held: %s", hold.c_str());
    // The fps figure is ImGui's own running average, so it need not equal 1000 divided by the
    // median.
    ImGui::Text("median %.2f ms  worst %.2f ms  (%.0f fps)", static_cast<double>(median),
                static_cast<double>(worst), static_cast<double>(ImGui::GetIO().Framerate));
    // The fixed range of 0 to 50 ms keeps heights comparable from frame to frame: 16.7 ms stands
    // at a third of the height.
    ImGui::PlotLines("ms", frameTimes_.data(), static_cast<int>(frameTimes_.size()), 0, nullptr, 0.f, 50.f,
                     ImVec2(260, 60));
  }
  ImGui::End();
}

}  // namespace engine
