// The real game, headless on the default data set, driven by scripted keys:
// from the title into a practice game and back by the pause menu; a display
// change that restarts the screen and reopens its page; Escape ends the program.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

namespace {

constexpr int TITLE_READY_FRAME = 400;  // logo (160 frames) and title intro are over by then
constexpr int FRAME_LIMIT = 6000;

struct KeyTap {
  int frame;  // frames after TITLE_READY_FRAME
  int key;
};
// Down four times to PRACTICE, then Return on it, on NORMAL and on stage 1.
// Each page ignores input for its first two frames.
const KeyTap TITLE_TAPS[] = {{0, KEY_DOWN},    {2, KEY_DOWN},    {4, KEY_DOWN},  {6, KEY_DOWN},
                             {10, KEY_RETURN}, {20, KEY_RETURN}, {30, KEY_RETURN}};

struct RunLog {
  bool sawPracticeStage;  // stage 1 running as a practice game
  int16_t modeInStage;
  int stageFrames;
  int pauseFrame;         // frame on which the pause menu was asked for, 0 not yet
  bool backOnTitle;
} runLog;

// The hook clears every key first, so a tap only ever presses.
void Tap(int frame, int start, int key) {
  if (frame == start) SetHeadlessKeyState(key, true);
}

void ScriptHook(int frame) {
  ClearHeadlessKeyStates();
  if (frame >= FRAME_LIMIT) SetHeadlessCloseAfterFrames(1);
  if (runLog.backOnTitle) {
    SetHeadlessKeyState(KEY_ESCAPE, true);  // cuts the logo short and ends the title
    return;
  }
  const int t = frame - TITLE_READY_FRAME;
  for (const KeyTap& tap : TITLE_TAPS) Tap(t, tap.frame, tap.key);
  const bool inStage = stageNumber == 1 && stageSheetsLoaded == 1;
  if (t > 40 && !inStage && runLog.pauseFrame == 0) {
    Tap(frame % 10, 0, KEY_Z);  // spends the skill points
  }
  if (inStage) {
    runLog.stageFrames += 1;
    runLog.sawPracticeStage = runLog.sawPracticeStage || practiceMode == 1;
    runLog.modeInStage = gameMode;
    if (runLog.stageFrames == 90) runLog.pauseFrame = frame;
  }
  if (runLog.pauseFrame > 0) {
    Tap(frame, runLog.pauseFrame, KEY_LCONTROL);    // pause
    Tap(frame, runLog.pauseFrame + 6, KEY_UP);      // RESUME wraps to RETURN
    Tap(frame, runLog.pauseFrame + 12, KEY_RETURN);
    if (frame > runLog.pauseFrame + 12 && stageNumber == 0) runLog.backOnTitle = true;
  }
}

TEST(TitleRun, PracticeGameFromTheTitleAndBack) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("title_run_practice", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  runLog = RunLog{};
  const int result = RunGameHeadless(ScriptHook);
  const int frames = GetHeadlessFrameCount();

  EXPECT_EQ(result, 0);
  EXPECT_TRUE(runLog.sawPracticeStage);
  EXPECT_EQ(runLog.modeInStage, GAME_MODE_CONTINUED);
  EXPECT_GE(runLog.stageFrames, 90);
  EXPECT_TRUE(runLog.backOnTitle);
  EXPECT_LT(frames, FRAME_LIMIT) << "the program did not end on Escape";
}

}  // namespace

namespace {

// Main page: down three times to CONFIG; CONFIG: down three times to DISPLAY;
// DISPLAY: down to RESOLUTION, then right.
const KeyTap DISPLAY_TAPS[] = {{0, KEY_DOWN},    {2, KEY_DOWN},   {4, KEY_DOWN},  {10, KEY_RETURN},
                               {20, KEY_DOWN},   {22, KEY_DOWN},  {24, KEY_DOWN}, {30, KEY_RETURN},
                               {40, KEY_DOWN},   {44, KEY_RIGHT}};

struct DisplayLog {
  int firstRestartFrame;   // resolution 2 seen after the first restart
  int secondRestartFrame;  // back to 1 after a left on the reopened page
} displayLog;

void DisplayHook(int frame) {
  ClearHeadlessKeyStates();
  if (frame >= FRAME_LIMIT) SetHeadlessCloseAfterFrames(1);
  for (const KeyTap& tap : DISPLAY_TAPS) Tap(frame - TITLE_READY_FRAME, tap.frame, tap.key);
  if (displayLog.firstRestartFrame == 0 && resolutionMode == 2) displayLog.firstRestartFrame = frame;
  if (displayLog.firstRestartFrame > 0 && displayLog.secondRestartFrame == 0) {
    // The page reopens with its cursor still on RESOLUTION: left goes back.
    Tap(frame, displayLog.firstRestartFrame + 30, KEY_LEFT);
    if (resolutionMode == 1) displayLog.secondRestartFrame = frame;
  }
  if (displayLog.secondRestartFrame > 0 && frame > displayLog.secondRestartFrame + 30) {
    SetHeadlessKeyState(KEY_ESCAPE, true);
  }
}

TEST(TitleRun, DisplayChangeRestartsTheScreenAndReopensItsPage) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("title_run_display", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  WriteFileBytes("Option/screen.dat", "11\n");  // 1024 x 768 in a window
  displayLog = DisplayLog{};
  const int result = RunGameHeadless(DisplayHook);
  const int frames = GetHeadlessFrameCount();

  EXPECT_EQ(result, 0);
  EXPECT_GT(displayLog.firstRestartFrame, 0) << "RIGHT on RESOLUTION did not restart the screen";
  EXPECT_GT(displayLog.secondRestartFrame, 0) << "the reopened page was not on RESOLUTION";
  EXPECT_LT(frames, FRAME_LIMIT);
  EXPECT_EQ(ReadFileBytes("Option/screen.dat"), "11\n");  // written back at every restart and at the end
}

}  // namespace
