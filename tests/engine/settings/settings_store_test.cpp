// The SQLite-backed settings store: values, types and deletions as they come back after the
// store is closed and opened again.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_test_support.h"

using engine::Settings;
using engine::SettingValue;
using settings_test::TempDir;

namespace {

// Floats compare by bit pattern so -0 and NaN payloads count.
bool SameValue(const SettingValue& a, const SettingValue& b) {
  // Settling the type first keeps std::get<float>(b) below from throwing, and makes an int 0 and a
  // float 0 count as different values.
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

// Turns a value into text for failure messages. Whatever is neither int nor float is taken to be a
// string, and std::get would throw if it were not. Strings appear by length only, which keeps
// messages short and free of raw bytes.
std::string Describe(const SettingValue& v) {
  if (auto* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) {
    return "float bits 0x" + std::to_string(std::bit_cast<std::uint32_t>(*f));
  }
  return "string of " + std::to_string(std::get<std::string>(v).size()) + " bytes";
}

// Equal sizes plus every expected key being found means that the store holds no extra keys either.
// The ASSERT lines return from this helper only: the calling test carries on after a failure here.
void ExpectValues(const Settings& s, const std::map<std::string, SettingValue>& expected) {
  ASSERT_EQ(s.Values().size(), expected.size());
  for (auto& [key, value] : expected) {
    auto it = s.Values().find(key);
    // Must stop here when the key is missing, because the next check dereferences the iterator.
    ASSERT_NE(it, s.Values().end()) << key;
    EXPECT_TRUE(SameValue(it->second, value))
        << key << ": have " << Describe(it->second) << ", want " << Describe(value);
  }
}

struct TypedCase {
  const char* key;
  SettingValue value;
};

// Builds a new list on each call, so the loop that writes and the loops that read share nothing
// but the listed values. The NaN carries its own payload bits, 0x7fc01234, so turning it into a
// standard NaN would be noticed. "a\0b" is built with an explicit length of 3, since a plain C
// string would end at the NUL and store just "a". The last entry uses an empty key, which has to
// work like any other. Keys must stay distinct, because a test compares the store's size with the
// length of this list.
std::vector<TypedCase> TypedCases() {
  return {
      {"int.zero", 0},
      {"int.min", std::numeric_limits<int>::min()},
      {"int.max", std::numeric_limits<int>::max()},
      {"float.tenth", 0.1f},
      {"float.negzero", -0.f},
      {"float.denorm", std::numeric_limits<float>::denorm_min()},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.lowest", std::numeric_limits<float>::lowest()},
      {"float.inf", std::numeric_limits<float>::infinity()},
      {"float.nan", std::bit_cast<float>(std::uint32_t{0x7fc01234})},
      {"float.third", 1.f / 3.f},
      {"string.empty", std::string()},
      {"string.utf8", std::string("Kestrowe \xe2\x82\xac 12,50 \xf0\x9f\x97\x91")},
      {"string.nul", std::string("a\0b", 3)},
      {"string.long", std::string(100000, 'x')},
      {"", std::string("empty key")},
  };
}

// Typed reads of the other two types must give their default, whatever the stored value.
void ExpectTypedReads(const Settings& s, const TypedCase& c) {
  SCOPED_TRACE(c.key);
  // Without this check a lost key would still pass the two wrong-type reads below, because a
  // missing key gives the default as well.
  ASSERT_TRUE(s.HasKey(c.key));
  // These defaults must differ from every value in TypedCases; otherwise a read that wrongly fell
  // back to the default could pass as the stored value.
  constexpr int kIntDefault = -7771;
  constexpr float kFloatDefault = 4.25f;
  const std::string kStringDefault = "default";
  int i = s.GetInt(c.key, kIntDefault);
  float f = s.GetFloat(c.key, kFloatDefault);
  std::string str = s.GetString(c.key, kStringDefault);
  if (auto* v = std::get_if<int>(&c.value)) {
    EXPECT_EQ(i, *v);
  } else {
    EXPECT_EQ(i, kIntDefault);
  }
  if (auto* v = std::get_if<float>(&c.value)) {
    // Compared as bits because the NaN case would fail == even against itself, and -0 would pass
    // as 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(*v));
  } else {
    EXPECT_EQ(f, kFloatDefault);
  }
  if (auto* v = std::get_if<std::string>(&c.value)) {
    EXPECT_EQ(str, *v);
  } else {
    EXPECT_EQ(str, kStringDefault);
  }
}

// A variant holds one alternative at a time, so one of these setters runs per call and the key is
// stored under the type of v.
void SetValue(Settings& s, const std::string& key, const SettingValue& v) {
  if (auto* i = std::get_if<int>(&v)) s.SetInt(key, *i);
  if (auto* f = std::get_if<float>(&v)) s.SetFloat(key, *f);
  if (auto* str = std::get_if<std::string>(&v)) s.SetString(key, *str);
}

}  // namespace

// Writes in an inner block so that the store is destroyed, and so closed, before the second open
// reads the file. The log capture is declared outside the block and spans both opens: an ordinary
// round trip must log nothing at all.
TEST(SettingsStore, TypedValuesAndWrongTypeReadsSurviveReopen) {
  TempDir dir;
  engine::LogCapture log;
  {
    auto s = Settings::OpenInDirectory(dir.Path());
    ASSERT_TRUE(s->IsPersistent());
    EXPECT_EQ(s->Path(), dir / "settings.db");
    for (auto& c : TypedCases()) SetValue(*s, c.key, c.value);
    // Read back before anything is waited for, which checks the live store; the same reads after
    // the reopen check the disk.
    for (auto& c : TypedCases()) ExpectTypedReads(*s, c);
    EXPECT_TRUE(s->WaitUntilDurable());
  }
  auto s = Settings::OpenInDirectory(dir.Path());
  ASSERT_TRUE(s->IsPersistent());
  // The keys are all distinct, so equal counts mean that none was lost and none was added.
  EXPECT_EQ(s->Values().size(), TypedCases().size());
  for (auto& c : TypedCases()) ExpectTypedReads(*s, c);
  // An empty path here shows that the reopen used the existing file and did not set it aside.
  EXPECT_TRUE(s->MovedAsidePath().empty());
  EXPECT_EQ(log.Entries().size(), 0u);
}

// Uses the same cases as the file-backed test, so the two kinds of store cannot drift apart in how
// they treat types. With no file behind it, the store reports that it is not persistent, yet
// waiting for durability must still succeed.
TEST(SettingsStore, InMemoryStoreGivesTheSameTypedReads) {
  auto s = Settings::InMemory();
  for (auto& c : TypedCases()) SetValue(*s, c.key, c.value);
  s->Commit();
  for (auto& c : TypedCases()) ExpectTypedReads(*s, c);
  EXPECT_FALSE(s->IsPersistent());
  EXPECT_TRUE(s->WaitUntilDurable());
}

TEST(SettingsStore, RetypingAKeyReplacesItsTypeOnDisk) {
  TempDir dir;
  {
    auto s = Settings::OpenInDirectory(dir.Path());
    s->SetInt("volume", 3);
    // Gets the int to the disk first. Without the wait, both writes could be merged in memory and
    // the file would never have held an int to replace.
    s->WaitUntilDurable();
    // Neither committed nor waited for: closing the store at the end of the block has to save it.
    s->SetFloat("volume", 0.5f);
  }
  auto s = Settings::OpenInDirectory(dir.Path());
  // The default of -1 proves that the int is gone; had the old row stayed beside the new one, 3
  // could come back.
  EXPECT_EQ(s->GetInt("volume", -1), -1);
  EXPECT_EQ(s->GetFloat("volume", -1.f), 0.5f);
}

// Each case: what is on disk before, then one frame of changes; after the frame is committed
// and the store reopened, the disk must show exactly the frame's end state.
struct FrameCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Makes its changes without committing them; the test body commits once afterwards, so that all
  // of them fall into one frame.
  std::function<void(Settings&)> frame;
  // The whole content of the store afterwards, untouched keys included, since ExpectValues also
  // compares sizes.
  std::map<std::string, SettingValue> expected;
};

class SettingsFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SettingsFrameTest, DiskMatchesTheFrameEndState) {
  const FrameCase& c = GetParam();
  TempDir dir;
  {
    auto s = Settings::OpenInDirectory(dir.Path());
    s->SetInt("a", 1);
    s->SetFloat("b", 2.5f);
    s->SetString("c", "three");
    // The three starting values must be on disk before the frame runs. A delete then has a real
    // row to remove, where it could otherwise just cancel a write that was still pending.
    ASSERT_TRUE(s->WaitUntilDurable());
    c.frame(*s);
    s->Commit();
    // The in-memory copy already shows the end state.
    ExpectValues(*s, c.expected);
  }  // closing saves what was committed
  // A new store object knows only what the file holds, so this second comparison tests the disk.
  auto s = Settings::OpenInDirectory(dir.Path());
  ExpectValues(*s, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SettingsFrameTest,
    ::testing::Values(FrameCase{"DeleteKey",
                                [](Settings& s) { s.DeleteKey("b"); },
                                {{"a", 1}, {"c", std::string("three")}}},
                      FrameCase{"DeleteMissingKey",
                                [](Settings& s) { s.DeleteKey("zzz"); },
                                {{"a", 1}, {"b", 2.5f}, {"c", std::string("three")}}},
                      FrameCase{"DeleteAll", [](Settings& s) { s.DeleteAll(); }, {}},
                      FrameCase{"DeleteAllThenSet",
                                [](Settings& s) {
                                  // The wipe comes first, so it takes a, b and c but must leave
                                  // the later d alone: the result is {d: 4}.
                                  s.DeleteAll();
                                  s.SetInt("d", 4);
                                },
                                {{"d", 4}}},
                      FrameCase{"SetThenDeleteAll",
                                [](Settings& s) {
                                  // The same two calls the other way round: the wipe must also
                                  // drop the d that was set earlier in the same frame, leaving
                                  // nothing.
                                  s.SetInt("d", 4);
                                  s.DeleteAll();
                                },
                                {}},
                      FrameCase{"ChangeThenDelete",
                                [](Settings& s) {
                                  // Neither the new 10 nor the 1 already on disk may come back
                                  // after the reopen.
                                  s.SetInt("a", 10);
                                  s.DeleteKey("a");
                                },
                                {{"b", 2.5f}, {"c", std::string("three")}}},
                      FrameCase{"DeleteThenSetAgain",
                                [](Settings& s) {
                                  // The key returns as a string where an int was stored, so the
                                  // later set must win over the delete and change the type too.
                                  s.DeleteKey("a");
                                  s.SetString("a", "back");
                                },
                                {{"a", std::string("back")}, {"b", 2.5f}, {"c", std::string("three")}}},
                      FrameCase{"LastWriteWins",
                                [](Settings& s) {
                                  // A hundred writes to one key within a frame must end as the
                                  // last one, 99.
                                  for (int i = 0; i < 100; ++i) s.SetInt("a", i);
                                },
                                {{"a", 99}, {"b", 2.5f}, {"c", std::string("three")}}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// Commits 500 frames without once waiting for the disk, so whatever is still queued when the store
// goes out of scope has to be written by its destructor.
TEST(SettingsStore, ManyFramesWithoutSaveAreWrittenByTheDestructor) {
  TempDir dir;
  {
    auto s = Settings::OpenInDirectory(dir.Path());
    for (int frame = 0; frame < 500; ++frame) {
      s->SetInt("frame", frame);
      s->SetFloat("k" + std::to_string(frame % 7), static_cast<float>(frame) * 0.1f);
      s->Commit();
    }
  }
  auto s = Settings::OpenInDirectory(dir.Path());
  EXPECT_EQ(s->GetInt("frame"), 499);
  for (int k = 0; k < 7; ++k) {
    // The last frame below 500 that wrote key k, that is, the largest number up to 499 with
    // remainder k when divided by 7. For k = 3: (499 - 3) % 7 is 6, so last is 493, and 493 % 7 is
    // 3 again.
    int last = 499 - ((499 - k) % 7);
    // An exact comparison works because this is the same float expression that produced the stored
    // value.
    EXPECT_EQ(s->GetFloat("k" + std::to_string(k)), static_cast<float>(last) * 0.1f) << k;
  }
}

TEST(SettingsStore, FileIsOneTableInWalMode) {
  TempDir dir;
  {
    auto s = Settings::OpenInDirectory(dir.Path());
    s->SetFloat("f", 1.5f);
    s->SetInt("i", 2);
    s->WaitUntilDurable();
  }
  std::string db = dir / "settings.db";
  // WAL mode is recorded in the database file itself, so a separate connection sees it after the
  // store has closed.
  EXPECT_EQ(settings_test::QueryText(db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(settings_test::QueryText(db, "SELECT group_concat(name) FROM sqlite_schema WHERE type='table'"),
            "settings");
  // The inner ORDER BY gives group_concat its rows sorted by key, so the expected text does not
  // depend on insertion order: f was stored before i, but that alone would guarantee nothing.
  EXPECT_EQ(settings_test::QueryText(db,
                                     "SELECT group_concat(key || ':' || type, ',') FROM "
                                     "(SELECT * FROM settings ORDER BY key)"),
            "f:float,i:int");
  // The closed store leaves no log behind: everything was checkpointed into the file.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"settings.db"});
}

TEST(SettingsStore, EngineCommitsEveryFrameAndSavesOnShutdown) {
  TempDir dir;
  engine::EngineConfig config;
  // Neither directory level exists yet, so opening the store also depends on both being created.
  config.dataDir = dir / "nested/data";
  // Has to be off here: with in-memory settings nothing would reach the file this test reads.
  config.inMemorySettings = false;
  {
    engine::Engine e(config);
    e.Scenes().Register("Empty", [](engine::Scene&) {});
    e.Scenes().Load("Empty");
    ASSERT_TRUE(e.GetSettings().IsPersistent());
    e.GetSettings().SetInt("coins", 120);
    e.Step(1);
    // The frame's end hands the change to the writer: it reaches the disk with no Save and
    // while the engine still runs (shutdown would save it anyway, and hide a missing commit).
    EXPECT_TRUE(settings_test::EventuallyOnDisk(dir / "nested/data/settings.db", "coins", "120"));
    // Set after the last Step, so no end of frame picks it up. Only the engine's shutdown, at the
    // end of this block, can save it.
    e.GetSettings().SetString("name", "yard");
  }
  auto s = Settings::OpenInDirectory(dir / "nested/data");
  EXPECT_EQ(s->GetInt("coins"), 120);
  EXPECT_EQ(s->GetString("name"), "yard");
}

// Rows this store could not have written (edited by hand, or by a later version) are skipped
// with a warning; the rest of the store loads and the file is not treated as damaged.
TEST(SettingsStore, UnreadableRowsAreSkippedNotFatal) {
  TempDir dir;
  const std::string path = dir / "settings.db";
  {
    // Creates the file and its table, and closes them again before the raw connection below adds
    // rows.
    auto s = Settings::OpenFile(path);
    s->SetInt("good.int", 5);
    s->SetFloat("good.float", 0.75f);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The inserts name no columns and so rely on the table's order of key, type, value. They cover
  // an unknown type name, text under int, 4294967296 (2 to the power 32, too big for a 32-bit
  // int), a plain 1.5 under float and a number under string.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO settings VALUES ('bad.type', 'bool', 1);"
                         "INSERT INTO settings VALUES ('bad.int', 'int', 'abc');"
                         "INSERT INTO settings VALUES ('bad.range', 'int', 4294967296);"
                         "INSERT INTO settings VALUES ('bad.float', 'float', 1.5);"
                         "INSERT INTO settings VALUES ('bad.string', 'string', 12);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  // Started only now, so that it captures the messages of the second open alone.
  engine::LogCapture log;
  auto s = Settings::OpenFile(path);
  ASSERT_TRUE(s->IsPersistent());
  EXPECT_TRUE(s->MovedAsidePath().empty());
  ExpectValues(*s, {{"good.int", 5}, {"good.float", 0.75f}});
  // One message carries the count of all five rows, so a row added to the inserts above changes
  // the number here.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Settings: ignored 5 unreadable entries in " + path));
  // Writing the key again replaces the unreadable row.
  s->SetString("bad.type", "fixed");
  // Closes the store so that the new value is saved before the next line opens the file again.
  s.reset();
  EXPECT_EQ(Settings::OpenFile(path)->GetString("bad.type"), "fixed");
}

// Range-checked reads: a value inside is read as stored and silently; outside it is clamped
// (ints, finite floats) or replaced by the default (not a number, infinite), with a warning
// naming the key. A missing key gives the default without a word.
TEST(SettingsStore, RangeCheckedReadsClampOrDefaultAndSayWhichKey) {
  // Being constexpr, these can be used in the lambdas below without a capture.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Int results pass through float so that one table serves both kinds of read; the small numbers
  // used here convert exactly.
  struct Case {
    std::function<void(Settings&)> store;
    std::function<float(const Settings&)> read;
    float want;
    bool warned;
  };
  // With the range 0 to 9, 2'000'000'000 becomes 9 and -3 becomes 0. The string "7" is not parsed:
  // it reads like a missing key and gives the default 4 silently. With the range 0 to 3, 1e30
  // becomes 3, but minus infinity gives the default 1, not the lower bound 0.
  const Case cases[] = {
      {[](Settings& s) { s.SetInt("n", 5); },
       [](const Settings& s) { return float(s.GetIntInRange("n", 1, 0, 9)); }, 5.f, false},
      {[](Settings& s) { s.SetInt("n", 2'000'000'000); },
       [](const Settings& s) { return float(s.GetIntInRange("n", 1, 0, 9)); }, 9.f, true},
      {[](Settings& s) { s.SetInt("n", -3); },
       [](const Settings& s) { return float(s.GetIntInRange("n", 1, 0, 9)); }, 0.f, true},
      {[](Settings&) {}, [](const Settings& s) { return float(s.GetIntInRange("n", 4, 0, 9)); }, 4.f, false},
      {[](Settings& s) { s.SetString("n", "7"); },
       [](const Settings& s) { return float(s.GetIntInRange("n", 4, 0, 9)); }, 4.f, false},
      {[](Settings& s) { s.SetFloat("f", 2.5f); },
       [](const Settings& s) { return s.GetFloatInRange("f", 1.f, 0.f, 3.f); }, 2.5f, false},
      {[](Settings& s) { s.SetFloat("f", 1e30f); },
       [](const Settings& s) { return s.GetFloatInRange("f", 1.f, 0.f, 3.f); }, 3.f, true},
      {[](Settings& s) { s.SetFloat("f", kNaN); },
       [](const Settings& s) { return s.GetFloatInRange("f", 1.f, 0.f, 3.f); }, 1.f, true},
      {[](Settings& s) { s.SetFloat("f", -kInf); },
       [](const Settings& s) { return s.GetFloatInRange("f", 1.f, 0.f, 3.f); }, 1.f, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    auto s = Settings::InMemory();
    cases[i].store(*s);
    // Started after the value is stored, so the count below covers only messages from the read.
    engine::LogCapture log;
    EXPECT_EQ(cases[i].read(*s), cases[i].want);
    // An ASSERT, because Entries()[0] below needs an entry to exist.
    ASSERT_EQ(log.Entries().size(), cases[i].warned ? 1u : 0u);
    if (cases[i].warned) {
      EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Warning);
      // Cases 0 to 4 use the key "n" and the later ones "f"; an int case added to the table moves
      // this boundary.
      EXPECT_TRUE(log.ContainsSubstring("\"" + std::string(i < 5 ? "n" : "f") + "\" holds"));
    }
  }
}
