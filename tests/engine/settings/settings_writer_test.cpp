// The settings writer on its own: batches reach the disk without a Save, whether the writer is
// polling or parked (a lost wake-up would leave them in memory until the next Save, and a
// killed process would lose them).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/settings/settings_backend.h"
#include "engine/settings/settings_db.h"
#include "engine/settings/settings_test_support.h"

using namespace std::chrono_literals;
using engine::SettingsBackend;
using engine::SettingsBatch;
using engine::SettingsDb;
using engine::SettingsWriterTiming;
using settings_test::EventuallyOnDisk;
using settings_test::TempDir;

namespace {

// Sets no deleteAll, so the batch touches this one key and leaves the others alone.
SettingsBatch OneInt(const std::string& key, int value) {
  SettingsBatch b;
  b.changes.emplace_back(key, engine::SettingValue(value));
  return b;
}

struct TimingCase {
  const char* name;
  SettingsWriterTiming timing;
};

class SettingsWriterTest : public ::testing::TestWithParam<TimingCase> {};

}  // namespace

TEST_P(SettingsWriterTest, HandedBatchesReachTheDiskWithoutSave) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  auto db = std::make_unique<SettingsDb>();
  std::map<std::string, engine::SettingValue> loaded;
  std::string error;
  // The database must be open before the writer gets it. Ownership then moves into the writer, so
  // db is empty from there on, and the checks below look at the file through their own
  // connections.
  ASSERT_EQ(db->Open(path, loaded, error), engine::SettingsOpenResult::Ok) << error;
  SettingsBackend writer(std::move(db), path, GetParam().timing);

  // Nothing calls Flush before the check, so the writer must act on the hand-over alone; if it
  // does not, the wait gives up after 10 seconds.
  writer.Hand(OneInt("first", 1));
  EXPECT_TRUE(EventuallyOnDisk(path, "first", "1"));
  // Long enough for a short-idle writer to have parked again.
  std::this_thread::sleep_for(20ms);
  writer.Hand(OneInt("second", 2));
  EXPECT_TRUE(EventuallyOnDisk(path, "second", "2"));
  // Both batches are already on disk, so this also shows that flushing with nothing left to write
  // succeeds.
  EXPECT_TRUE(writer.Flush());
}

// The last case's 1 << 30, over a billion, is far more than the test's 20 ms pause can use up.
INSTANTIATE_TEST_SUITE_P(Timings, SettingsWriterTest,
                         ::testing::Values(TimingCase{"ParksAtOnce", {1ms, 0}},
                                           TimingCase{"ParksAfterAFewPolls", {1ms, 3}},
                                           TimingCase{"KeepsPolling", {1ms, 1 << 30}}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                           return std::string(info.param.name);
                         });

// The deleted x stays in the set as an empty optional, so the size remains 2: forgetting it would
// leave an older row on disk. The third batch's deleteAll makes the entries for x and y pointless,
// so just z is left, to be applied after the wipe.
TEST(SettingsChangeSet, MergingKeepsTheLastWordPerKeyAndClearsOnDeleteAll) {
  engine::SettingsChangeSet set;
  SettingsBatch a = OneInt("x", 1);
  a.changes.emplace_back("y", engine::SettingValue(2));
  set.Merge(std::move(a));
  SettingsBatch b;
  b.changes.emplace_back("x", std::nullopt);
  set.Merge(std::move(b));
  ASSERT_EQ(set.changes.size(), 2u);
  EXPECT_FALSE(set.changes.at("x").has_value());
  EXPECT_FALSE(set.deleteAll);

  SettingsBatch c;
  c.deleteAll = true;
  c.changes.emplace_back("z", engine::SettingValue(3));
  set.Merge(std::move(c));
  EXPECT_TRUE(set.deleteAll);
  ASSERT_EQ(set.changes.size(), 1u);
  EXPECT_EQ(std::get<int>(*set.changes.at("z")), 3);
}
