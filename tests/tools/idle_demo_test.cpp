// The title's idle demo as the build records it: played back through the
// title (no key touched until the demo starts, no help to the ship), it
// shows a minute of stage 1 in which the ship lives, flits and destroys
// enemies; and recording it again gives the very bytes the build wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/input.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"
#include "tools/demo_pilot.h"
#include "tools/pilot.h"

namespace fs = std::filesystem;

namespace {

constexpr int TITLE_IDLE_FRAMES = 2400;
constexpr int FRAME_LIMIT = TITLE_IDLE_FRAMES + DEMO_STAGE_FRAMES + 3000;

struct TitleDemo {
  DemoWatch watch;
  bool started = false;
  bool over = false;
  int16_t modeInStage = -1;
  int lastCursor = -1;
} titleDemo;

void TitleDemoHook(int frame) {
  ClearHeadlessKeyStates();
  if (frame >= FRAME_LIMIT) SetHeadlessCloseAfterFrames(1);
  TitleDemo& d = titleDemo;
  if (d.over) {
    SetHeadlessKeyState(KEY_ESCAPE, true);  // the title again: end the program
    return;
  }
  const bool inStage = stageNumber == 1 && stageSheetsLoaded == 1 && paused == 0 && leaveStageLoop == 0;
  if (inStage) {
    d.started = true;
    d.modeInStage = gameMode;
    if (replayCursor != d.lastCursor) {
      d.lastCursor = replayCursor;
      d.watch.Observe();
    }
  } else if (d.started) {
    d.over = true;
  }
}

void UseSmallestWindow() {
  if (FILE* f = std::fopen("Option/screen.dat", "wb")) {
    std::fputs("1\n", f);
    std::fclose(f);
  }
}

TEST(IdleDemo, PlayedFromTheTitleTheShipLivesFlitsAndDestroysEnemies) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("idle_demo_title", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  UseSmallestWindow();
  titleDemo = TitleDemo{};
  titleDemo.watch.Reset();

  EXPECT_EQ(RunGameHeadless(TitleDemoHook), 0);

  ASSERT_TRUE(titleDemo.started) << "the title never started its demo";
  EXPECT_TRUE(titleDemo.over) << "the demo never handed back to the title";
  EXPECT_EQ(titleDemo.modeInStage, GAME_MODE_DEMO);
  const DemoTally& t = titleDemo.watch.Tally();
  std::printf("idle demo: %d stage frames, alive %.1f s, %d flits, %d enemies destroyed\n", t.stageFrames,
              t.framesAlive / 60.0, t.flits, t.kills);
  EXPECT_FALSE(t.died) << "died after " << t.framesAlive << " stage frames";
  EXPECT_GE(t.framesAlive, DEMO_SURVIVAL_FRAMES);
  EXPECT_GE(t.flits, 1);
  EXPECT_GE(t.kills, 5);
}

TEST(IdleDemo, RecordingItAgainGivesTheBuiltBytes) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("idle_demo_again", why);
  if (dir.empty()) GTEST_SKIP() << why;
  const std::string built = ReadFileBytes((fs::path(FLIT_RUN_DIR) / "data_noenc/mihon.rpy").string());
  ASSERT_FALSE(built.empty());
  ScopedWorkingDirectory cwd(dir);

  const DemoRecording again = RecordDemo();

  ASSERT_EQ(again.error, "");
  EXPECT_FALSE(again.played.died);
  EXPECT_TRUE(ReplayFileBytes(again.replay) == built) << "the demo came out different";
}

}  // namespace
