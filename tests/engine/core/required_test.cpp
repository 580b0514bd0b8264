/*
 * Checks that CheckRequired warns about each unset field and reports failure to its caller. A
 * Wired component is filled in during the load as the case says, its Start runs the check on the
 * first frame, and the test compares the logged warnings and the returned flag with the case.
 */
#include "engine/core/required.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Wired : public Behaviour {
 public:
  Ref<SceneObject> target;
  std::vector<Ref<SceneObject>> points;
  Template prefab;
  bool ok = false;
  // The strings name the fields in the warnings, and their order here is the order in which the
  // warnings are expected.
  void Start() override { ok = CheckRequired(*this, {{"target", target}, {"points", points}, {"prefab", prefab}}); }
  const char* TypeName() const override { return "Wired"; }
};

// nullPoint adds an empty entry besides the one that points adds. An empty warnings list means
// that the check must succeed.
struct WiringCase {
  const char* name;
  bool target, points, nullPoint, prefab;
  std::vector<std::string> warnings;
};
void PrintTo(const WiringCase& c, std::ostream* os) { *os << c.name; }

class RequiredTest : public ::testing::TestWithParam<WiringCase> {};

}  // namespace

TEST_P(RequiredTest, WarnsOncePerMissingFieldNamingObjectAndField) {
  const WiringCase& c = GetParam();
  TestWorld world;
  Wired* w = nullptr;
  world.Load([&](Scene& s) {
    SceneObject* o = s.CreateObject("Machine");
    SceneObject* other = s.CreateObject("Other");
    w = o->AddComponent<Wired>();
    if (c.target) w->target = other;
    if (c.points) w->points.emplace_back(other);
    // With points set as well, the list holds one set and one empty entry. It is not empty, yet it
    // counts as unset and gives one warning for the whole list.
    if (c.nullPoint) w->points.emplace_back(nullptr);
    if (c.prefab) w->prefab.build = [](Scene& s, Node* parent) { return s.CreateObject("Copy", parent); };
  });
  world.Step(3);  // Start runs once, whatever the frames after it
  std::vector<std::string> warnings;
  for (const LogEntry& e : world.Log().Entries())
    if (e.level == LogLevel::Warning) warnings.push_back(e.message);
  // Whole lists are compared, so an extra, repeated or misplaced warning fails the test as a
  // missing one does.
  EXPECT_EQ(warnings, c.warnings);
  EXPECT_EQ(w->ok, c.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredTest,
    ::testing::Values(
        WiringCase{"AllSet", true, true, false, true, {}},
        WiringCase{"RefMissing", false, true, false, true, {"Wired on 'Machine': required field 'target' is not set"}},
        WiringCase{"ListEmpty", true, false, false, true, {"Wired on 'Machine': required field 'points' is not set"}},
        WiringCase{"ListHasAnEmptyEntry", true, true, true, true,
                   {"Wired on 'Machine': required field 'points' is not set"}},
        WiringCase{"TemplateMissing", true, true, false, false,
                   {"Wired on 'Machine': required field 'prefab' is not set"}},
        WiringCase{"NothingSet", false, false, false, false,
                   {"Wired on 'Machine': required field 'target' is not set",
                    "Wired on 'Machine': required field 'points' is not set",
                    "Wired on 'Machine': required field 'prefab' is not set"}}),
    [](const ::testing::TestParamInfo<WiringCase>& info) { return std::string(info.param.name); });
