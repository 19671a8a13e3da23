#include "core/present.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/game_state.h"
#include "core/input.h"
#include "platform/platform.h"
#include "platform/replace_file.h"

int workScreen = 0;
int screenshotScreen = 0;
int16_t framePeriodMs = FRAME_PERIOD_MS;
int lastFrameTime = 0;
int framesThisSecond = 0;
int fpsSecondStart = 0;
int fpsValue = 0;
uint8_t frameDrawn = 0;
int screenshotCounter = 0;
uint8_t screenshotsBlocked = 0;
int16_t fastForwardPhase = 0;

WindowLayout GetWindowLayout(int mode) {
  switch (mode) {
    case 0: return {640, 480, 0, 60, 640, 420};
    case 1: return {1024, 768, 0, 96, 1024, 672};
    case 2: return {1280, 800, 0, 40, 1280, 760};
    default: return {1280, 720, 0, 0, 1280, 720};
  }
}

void PresentWorkScreen() {
  const WindowLayout layout = GetWindowLayout(resolutionMode);
  DrawImageStretched(layout.x1, layout.y1, layout.x2, layout.y2, workScreen, true);
}

namespace {

bool IsEntry(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Any entry of that name counts, a folder or a link leading nowhere too, and
// so does any entry at one of the name's temporary names: another game
// running on the folder is writing that picture (this one's write would fail
// when it gets the name first), or a write of it was cut short.
bool IsScreenshotNameTaken(const char* path) { return IsEntry(path) || HasTemporaryFiles(path); }

}  // namespace

void SaveScreenshotIfRequested() {
  if (screenshotsBlocked == 1 || GetButtonHold(buttonScreenshot) != 1 || screenshotCounter < 0) return;
  // The counter is stored at shutdown only: after a run that never got there
  // it counts again over names it gave before. A taken name is passed over,
  // so that no picture is ever written over; at the counter's top, with its
  // name taken, there is no name left and no screenshot is taken.
  char path[40];
  while (true) {
    std::snprintf(path, sizeof path, "ScreenShots/SS%04d.bmp", screenshotCounter);
    if (!IsScreenshotNameTaken(path)) break;
    if (screenshotCounter == INT32_MAX) return;
    screenshotCounter += 1;
  }
  if (screenshotCounter < INT32_MAX) screenshotCounter += 1;  // the counter comes from a file
  SetDrawTarget(screenshotScreen);
  DrawImage(0, 0, workScreen, true);
  // The write never replaces a file either, one that took the name since it
  // was looked at among them: that picture stays and this one is not written.
  SaveDrawScreen(0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, path, SAVE_AS_BMP, 80, 1, -1);
}

void BeginWorkScreenFrame() {
  SetDrawTarget(workScreen);
  DrawRect(0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, COLOR_BLACK, true);
  frameDrawn = 1;
}

int EndFrame() {
  if (fastForwardPhase != 0) return 1;
  if (screenModeRestart == 1) return 0;
  if (frameDrawn == 1) {
    SaveScreenshotIfRequested();
    SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
    frameDrawn = 0;
    SetDrawFilter(FILTER_BILINEAR);
    PresentWorkScreen();
    SetDrawFilter(FILTER_NEAREST);
  }
  framesThisSecond += 1;
  const int now = GetMilliseconds();
  if (std::abs(now - fpsSecondStart) > 1000) {
    fpsSecondStart = now;
    fpsValue = framesThisSecond;
    framesThisSecond = 0;
  }
  int result = 1;
  if (PumpMessages() == -1) {
    deathTimer = 1;
    result = 0;
  }
  PresentBackBuffer();
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  frameDrawn = 0;
  ClearDrawTarget();
  // Pace from the end of the previous wait: a slow frame is not made up, the
  // game slows down instead. The wait sleeps until its last millisecond (the
  // OS may wake us a little late) and naps through that one.
  int elapsed;
  while ((elapsed = GetMilliseconds() - lastFrameTime) < framePeriodMs) {
    const int left = framePeriodMs - elapsed;
    if (left > 1) {
      SleepMilliseconds(left - 1);
    } else {
      SleepMicroseconds(FRAME_NAP_US);
    }
  }
  lastFrameTime = GetMilliseconds();
  BeginWorkScreenFrame();
  return result;
}
