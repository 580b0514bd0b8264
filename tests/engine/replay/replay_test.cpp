// Recordings: the file keeps every kind of input exactly, refuses what it cannot trust, and a
// replay that goes its own way names the first frame and the part of the state that differs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/replay/recording.h"
#include "engine/replay/replay.h"
#include "engine/settings/settings.h"

using namespace engine;

namespace {

// Gives a test its own new directory under /tmp and removes it with everything in it on
// destruction, so runs side by side cannot read each other's files.
class TempFile {
 public:
  TempFile() {
    std::string pattern = "/tmp/sortyard-replay-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and dir_ is copied
    // after the call to pick up the real name. gtest's ASSERT macros cannot be used in a
    // constructor, hence ADD_FAILURE.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
  }
  ~TempFile() {
    // The error_code overload keeps a failed removal from throwing, which out of a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name = "run.rec") const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Pushes its body with the "Horizontal" axis and counts the frames it was pushed in the store,
// so input reaches both the bodies and the store.
class Pusher : public Behaviour {
 public:
  // The object must carry a Rigidbody; BuildScene adds one before the Pusher. With the axis at 1
  // the force is 20 along x, at 0 none is added.
  void FixedUpdate() override {
    const float h = Input::GetAxis("Horizontal");
    if (h != 0.f) GetComponent<Rigidbody>()->AddForce(Vec3(h * 20.f, 0.f, 0.f));
  }
  // Writes to the store and leaves the body alone, so losing the Space event shows up in the
  // "store" part of the state and not in "bodies".
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Space)) Settings::Current().SetInt("jumps", Settings::Current().GetInt("jumps") + 1);
  }
  const char* TypeName() const override { return "Pusher"; }
};

// The floor is 1 high and centred at -0.5, so its top is at y = 0; the box, 1 high and centred at
// 0.5, starts with its underside exactly there.
void BuildScene(Engine& e) {
  e.Scenes().Register("T", [](Scene& s) {
    SceneObject* floor = s.CreateObject("Floor");
    floor->node().SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->SetSize({40.f, 1.f, 40.f});
    SceneObject* box = s.CreateObject("Box");
    box->node().SetPosition({0.f, 0.5f, 0.f});
    box->AddComponent<BoxCollider>()->SetSize(Vec3(1.f));
    box->AddComponent<Rigidbody>()->SetMass(1.f);
    box->AddComponent<Pusher>();
  });
  e.Scenes().Load("T");
  (void)InputSystem::Get();
}

// 60 frames: D held from frame 5 to 30, Space tapped at frame 12, a touch and a mouse drag
// along the way (they move nothing but must survive the file).
Recording RecordRun() {
  Engine e;
  BuildScene(e);
  Recording start;
  start.seed = 7;
  // The spaces, '=', ',', ':' and '%' could be taken for separators or escapes in a text file, so
  // they show whether names and values are kept apart.
  start.options = {{"scene", "T"}, {"odd name", "a=b, c:d %"}};
  start.store = {{"coins", 3}, {"volume", 0.5f}, {"name", std::string("two words")}};
  start.hashEvery = 10;
  LoadRecordedStore(e.GetSettings(), start);
  ReplayRecorder& rec = ReplayRecorder::Install(e, start);
  InputInjector in;
  for (int frame = 1; frame <= 60; ++frame) {
    if (frame == 5) in.PressKey(KeyCode::D);
    if (frame == 30) in.ReleaseKey(KeyCode::D);
    if (frame == 12) in.PressKey(KeyCode::Space);
    if (frame == 13) in.ReleaseKey(KeyCode::Space);
    if (frame == 20) in.TouchDown(0, {100.f, 200.f});
    if (frame == 21) in.TouchMove(0, {110.5f, 201.25f});
    if (frame == 22) in.TouchUp(0, {110.5f, 201.25f});
    if (frame == 40) in.MoveMouse({5.f, 6.f}, {-1.5f, 2.f});
    if (frame == 41) in.PointerDown({5.f, 6.f});
    if (frame == 42) in.PointerUp({7.f, 6.f});
    if (frame == 43) in.SetStick(InputSystem::Stick::RightX, 0.75f);
    if (frame == 44) in.SetAxis("Mouse X", 0.125f);
    if (frame == 45) in.ClearAxis("Mouse X");
    // Frame 50 lasts 0.05 s, three times the usual 1/60 s, so the recording holds unequal frame
    // times and a replay has to use the time stored with each frame.
    e.Frame(frame == 50 ? 0.05f : 1.f / 60.f);
  }
  return rec.Finish();
}

// Plays a recording in a new engine, so nothing is left over from the run that made it. The store
// is filled before the scene is built, the reverse of RecordRun; the scene's setup code does not
// read the store, so it builds the same scene either way.
ReplayOutcome Replay(const Recording& r) {
  Engine e;
  LoadRecordedStore(e.GetSettings(), r);
  BuildScene(e);
  return PlayRecording(e, r);
}

}  // namespace

TEST(Recording, KeepsEveryFrameExactlyThroughTheFile) {
  TempFile tmp;
  const Recording made = RecordRun();
  ASSERT_EQ(made.frames.size(), 60u);
  ASSERT_EQ(made.hashes.size(), 6u);  // every 10 frames; the last frame is one of them
  std::string error;
  ASSERT_TRUE(WriteRecording(tmp.Path(), made, error)) << error;
  Recording read;
  ASSERT_TRUE(ReadRecording(tmp.Path(), read, error)) << error;

  EXPECT_EQ(read.seed, 7u);
  EXPECT_EQ(read.Option("odd name"), "a=b, c:d %");
  EXPECT_EQ(read.store, made.store);
  ASSERT_EQ(read.frames.size(), made.frames.size());
  for (size_t i = 0; i < made.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const RecordedFrame &a = made.frames[i], &b = read.frames[i];
    // Compared for equality, without a tolerance: a frame time such as 1/60 that lost digits on
    // its way through the file could change the physics steps on replay.
    EXPECT_EQ(a.deltaTime, b.deltaTime);
    EXPECT_EQ(a.overrides, b.overrides);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t j = 0; j < a.events.size(); ++j) {
      EXPECT_EQ(a.events[j].type, b.events[j].type);
      EXPECT_EQ(a.events[j].key, b.events[j].key);
      EXPECT_EQ(a.events[j].down, b.events[j].down);
      EXPECT_EQ(a.events[j].id, b.events[j].id);
      EXPECT_EQ(a.events[j].phase, b.events[j].phase);
      EXPECT_EQ(a.events[j].position, b.events[j].position);
      EXPECT_EQ(a.events[j].delta, b.events[j].delta);
      EXPECT_EQ(a.events[j].value, b.events[j].value);
    }
  }
  ASSERT_EQ(read.hashes.size(), made.hashes.size());
  for (size_t i = 0; i < made.hashes.size(); ++i) EXPECT_EQ(read.hashes[i].parts, made.hashes[i].parts);

  // The copy read back is replayed, not the one in memory, so the file alone has to carry enough
  // to reach the same state.
  const ReplayOutcome out = Replay(read);
  EXPECT_TRUE(out.matched) << out.message;
  EXPECT_EQ(out.frames, 60u);
  EXPECT_EQ(out.checks, 6u);
}

TEST(Recording, FilesThatCannotBeTrustedAreRefusedWithOneLine) {
  TempFile tmp;
  std::string error;
  ASSERT_TRUE(WriteRecording(tmp.Path("good.rec"), RecordRun(), error)) << error;
  const std::string good = ReadAll(tmp.Path("good.rec"));
  // Index of the newline that ends the header. substr from there keeps the newline and the body,
  // so the two format cases change the header line alone.
  const size_t firstLine = good.find('\n');
  struct Case {
    const char* name;
    std::function<std::string(std::string)> damage;
    const char* says;
  } cases[] = {
      {"an older format", [&](std::string s) { return "sortyard-recording 0" + s.substr(firstLine); },
       "recording format 0 is older than this build plays (format 1); record it again"},
      {"a newer format", [&](std::string s) { return "sortyard-recording 9" + s.substr(firstLine); },
       "recording format 9 is newer than this build plays (format 1)"},
      {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }, "damaged recording (cut short"},
      {"one byte changed",
       [](std::string s) {
         // Finds the first line that begins with "f " and changes the character after it: '0'
         // becomes '1', anything else becomes '0', so the byte differs whatever it was. The length
         // stays the same, which keeps this case apart from the one cut short.
         const size_t at = s.find("\nf ") + 3;
         s[at] = s[at] == '0' ? '1' : '0';
         return s;
       },
       "damaged recording (checksum mismatch)"},
      {"not a recording", [](std::string) { return std::string("PK\x03\x04 zip bytes\n"); },
       "not a Sortyard recording"},
      {"empty", [](std::string) { return std::string(); }, "not a Sortyard recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(tmp.Path("bad.rec"), c.damage(good));
    Recording r;
    EXPECT_FALSE(ReadRecording(tmp.Path("bad.rec"), r, error));
    EXPECT_NE(error.find(tmp.Path("bad.rec") + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  Recording r;
  EXPECT_FALSE(ReadRecording(tmp.Path("missing.rec"), r, error));
  EXPECT_NE(error.find("cannot open the recording"), std::string::npos) << error;
}

TEST(Recording, AReplayThatGoesItsOwnWayNamesTheFirstFrameAndPart) {
  const Recording made = RecordRun();
  struct Case {
    const char* name;
    std::function<void(Recording&)> perturb;
    // Frame of the first check that can show the change. Hashes come every 10 frames, so an event
    // lost at frame 12 is noticed at 20 and a longer frame 21 at 30. The perturbations index
    // frames from zero: frames[4] is frame 5.
    uint64_t frame;
    const char* part;
  } cases[] = {
      // D pressed at frame 5 is lost: the box never moves, checked first after frame 10.
      {"a lost key press",
       [](Recording& r) { r.frames[4].events.clear(); }, 10, "bodies"},
      // A frame a little longer: the physics takes an extra step at frame 21.
      {"a longer frame", [](Recording& r) { r.frames[20].deltaTime = 0.04f; }, 30, "bodies"},
      // The store the run started from is not the one recorded.
      {"a different store", [](Recording& r) { r.store["coins"] = 4; }, 10, "store"},
      // Space at frame 12 not seen: the store's count differs from frame 20 on, the box does not.
      {"a lost tap", [](Recording& r) { r.frames[11].events.clear(); }, 20, "store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording r = made;
    c.perturb(r);
    const ReplayOutcome out = Replay(r);
    EXPECT_FALSE(out.matched);
    EXPECT_EQ(out.divergedFrame, c.frame) << out.message;
    EXPECT_EQ(out.part, c.part) << out.message;
    EXPECT_NE(out.message.find("diverged at frame " + std::to_string(c.frame)), std::string::npos)
        << out.message;
    EXPECT_NE(out.message.find(std::string("\"") + c.part + "\" differs"), std::string::npos) << out.message;
  }
}
