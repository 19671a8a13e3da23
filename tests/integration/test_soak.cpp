// The program left running: the title idles into its demo, the demo ends,
// a practice game is played and left with the reset key, again and again.
// Memory, live image and sound handles and open files stay flat after the
// first cycle. The suite runs two cycles; scripts/soak.sh runs an hour of
// game time (FLIT_SOAK_MINUTES).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/player.h"
#include "core/present.h"
#include "core/sound.h"
#include "platform/handles.h"
#include "platform/platform.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int PRACTICE_STAGE_FRAMES = 1500;
constexpr int TITLE_SETTLE_FRAMES = 250;  // the logo and the title intro
constexpr long RESIDENT_GROWTH_LIMIT = 8l << 20;
// Where the handles of a load fall among the table's pages of records moves
// from load to load: a page or two either way.
constexpr int HANDLE_RECORD_SLACK = 128;

struct Usage {
  long resident;  // bytes
  int handles;
  int records;  // of the handle table, live or freed
  int files;
};

long ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * sysconf(_SC_PAGESIZE);
}

int OpenFiles() {
  std::error_code ec;
  int n = 0;
  for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

enum class Phase { IdleForDemo, Demo, ToPractice, Practice, Leaving };

struct Soak {
  long frameBudget = 0;
  Phase phase = Phase::IdleForDemo;
  int phaseStart = 0;
  int stageFrames = 0;
  int demosSeen = 0;
  std::vector<Usage> cycles;
  bool closing = false;
} soak;

bool InStage() { return stageNumber > 0 && stageSheetsLoaded == 1; }

void Enter(Phase phase, int frame) {
  soak.phase = phase;
  soak.phaseStart = frame;
}

void Tap(int t, int at, int key) {
  if (t == at) SetHeadlessKeyState(key, true);
}

void SoakHook(int frame) {
  ClearHeadlessKeyStates();
  if (soak.closing) return;
  if (frame >= soak.frameBudget && soak.phase == Phase::IdleForDemo && soak.cycles.size() >= 2) {
    soak.closing = true;
    SetHeadlessKeyState(KEY_ESCAPE, true);
    SetHeadlessCloseAfterFrames(60);
    return;
  }
  const int t = frame - soak.phaseStart;
  switch (soak.phase) {
    case Phase::IdleForDemo:  // the title's main page, untouched
      if (InStage() && gameMode == GAME_MODE_DEMO) {
        soak.demosSeen += 1;
        Enter(Phase::Demo, frame);
      }
      break;
    case Phase::Demo:  // until the demo's data runs out and the title is back
      if (!InStage()) Enter(Phase::ToPractice, frame);
      break;
    case Phase::ToPractice:  // PRACTICE, NORMAL, stage 1; the shot key through the skill screen
      Tap(t, TITLE_SETTLE_FRAMES + 0, KEY_DOWN);
      Tap(t, TITLE_SETTLE_FRAMES + 2, KEY_DOWN);
      Tap(t, TITLE_SETTLE_FRAMES + 4, KEY_DOWN);
      Tap(t, TITLE_SETTLE_FRAMES + 6, KEY_DOWN);
      Tap(t, TITLE_SETTLE_FRAMES + 10, KEY_RETURN);
      Tap(t, TITLE_SETTLE_FRAMES + 20, KEY_RETURN);
      Tap(t, TITLE_SETTLE_FRAMES + 30, KEY_RETURN);
      if (t > TITLE_SETTLE_FRAMES + 40 && frame % 10 == 0) SetHeadlessKeyState(keyShot, true);
      if (InStage() && practiceMode == 1) {
        soak.stageFrames = 0;
        Enter(Phase::Practice, frame);
      }
      break;
    case Phase::Practice:  // sweep and shoot, the ship kept alive; then the reset key
      player.invulnerableFrames = 2;
      SetHeadlessKeyState(keyShot, true);
      SetHeadlessKeyState((t / 60) % 2 == 0 ? KEY_UP : KEY_DOWN, true);
      if (++soak.stageFrames >= PRACTICE_STAGE_FRAMES) {
        SetHeadlessKeyState(keyReset, true);
        Enter(Phase::Leaving, frame);
      }
      break;
    case Phase::Leaving:
      if (!InStage()) {
        soak.cycles.push_back({ResidentBytes(), CountLiveHandles(), CountHandleRecords(), OpenFiles()});
        Enter(Phase::IdleForDemo, frame);
      } else {
        SetHeadlessKeyState(keyReset, true);
      }
      break;
  }
}

TEST(Soak, TitleDemoAndPracticeCyclesStayFlat) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("soak", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  // The smallest window (640x480, windowed): presenting each frame costs least.
  if (FILE* f = std::fopen("Option/screen.dat", "wb")) {
    std::fputs("1\n", f);
    std::fclose(f);
  }
  const char* minutes = std::getenv("FLIT_SOAK_MINUTES");
  soak = Soak{};
  soak.frameBudget = minutes != nullptr ? std::atol(minutes) * 60000l / FRAME_PERIOD_MS : 0;

  EXPECT_EQ(RunGameHeadless(SoakHook), 0);

  ASSERT_GE(soak.cycles.size(), 2u) << "the cycles did not come round";
  EXPECT_EQ(soak.demosSeen, static_cast<int>(soak.cycles.size()));
  const Usage& first = soak.cycles.front();
  for (size_t c = 1; c < soak.cycles.size(); ++c) {
    const Usage& u = soak.cycles[c];
    std::printf("cycle %zu: resident %ld KiB, handles %d, records %d, files %d\n", c + 1, u.resident >> 10,
                u.handles, u.records, u.files);
    EXPECT_EQ(u.handles, first.handles) << "cycle " << c + 1;
    EXPECT_LE(u.records, first.records + HANDLE_RECORD_SLACK) << "cycle " << c + 1;
    EXPECT_EQ(u.files, first.files) << "cycle " << c + 1;
    EXPECT_LE(u.resident - first.resident, RESIDENT_GROWTH_LIMIT) << "cycle " << c + 1;
  }
  const long gameSeconds = static_cast<long>(GetHeadlessFrameCount()) * FRAME_PERIOD_MS / 1000;
  std::printf("soak: %zu cycles, %ld s of game time; resident %ld -> %ld KiB, handles %d -> %d, files %d -> %d\n",
              soak.cycles.size(), gameSeconds, first.resident >> 10, soak.cycles.back().resident >> 10,
              first.handles, soak.cycles.back().handles, first.files, soak.cycles.back().files);
}

// The handle number the next resource gets.
int NextHandle() {
  const int probe = CreateDrawTarget(1, 1, false);
  DeleteHandle(probe);
  return probe + 1;
}

// The first two stages loaded and freed in turn, forty times over (each
// load also frees the other stage's map sheets): every load issues hundreds
// of handles never issued before, and each load of stage 1 leaves as many
// live handles, and about as many records, as its second load did.
TEST(StageLoads, HandleTableStaysBoundedOverManyLoads) {
  StageInRunFolder game(FLIT_RUN_DIR, 1, 1);
  if (!game.started()) GTEST_SKIP() << game.error();
  constexpr int LOADS = 40;
  const int firstNumber = NextHandle();
  int recordsAfterTwo = 0, liveAfterTwo = 0;
  for (int load = 2; load <= LOADS + 1; ++load) {
    FreeStageSheets();
    FreeStageSounds();
    stageSheetsLoaded = 0;
    stageNumber = static_cast<int16_t>(1 + (load + 1) % 2);  // 1, 2, 1, 2, ...
    std::string error;
    ASSERT_TRUE(LoadAndStartStage(&error)) << error;
    if (load == 3) {
      recordsAfterTwo = CountHandleRecords();
      liveAfterTwo = CountLiveHandles();
    }
    if (load > 3 && load % 2 == 1) {
      EXPECT_EQ(CountLiveHandles(), liveAfterTwo) << "load " << load;
      EXPECT_LE(CountHandleRecords(), recordsAfterTwo + HANDLE_RECORD_SLACK) << "load " << load;
    }
  }
  const int issued = NextHandle() - firstNumber;
  std::printf("%d loads: %d handles issued, %d live, %d records held\n", LOADS, issued, CountLiveHandles(),
              CountHandleRecords());
  EXPECT_GT(issued, LOADS * 200);
  EXPECT_LT(CountHandleRecords(), issued / 10);
}

}  // namespace
