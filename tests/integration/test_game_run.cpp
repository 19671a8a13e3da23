// The whole game run headless on the default data set: from the logo through
// the title into stage 1, then the window is closed and the game shuts down
// through its usual path.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/game_main.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int STAGE_FRAMES_TO_PLAY = 300;
constexpr int FRAME_LIMIT = 8000;  // a run that never reaches the stage fails instead of hanging

int framesInStage1 = 0;
int lastStageFrame = -1;
bool closing = false;

// Taps the shot key (which also confirms menus) every 30 frames and closes
// the window once stage 1 has run long enough.
void PlayHook(int frame) {
  SetHeadlessKeyState(KEY_Z, frame % 30 == 0);
  if (stageNumber == 1 && stageFrame != lastStageFrame && stageFrame > 0) framesInStage1 += 1;
  lastStageFrame = stageFrame;
  if (!closing && (framesInStage1 >= STAGE_FRAMES_TO_PLAY || frame >= FRAME_LIMIT)) {
    closing = true;
    SetHeadlessCloseAfterFrames(1);
  }
}

const char* const OPTION_FILES[] = {"Option/volumese.dat", "Option/volumemusic.dat", "Option/screen.dat",
                                    "Option/confKey0.dat", "Option/savess.dat",     "Option/start0.dat"};

TEST(GameRun, LogoTitleStageOneAndCleanShutdown) {
  std::string dir;
  try {
    dir = MakeRunFolderCopy("game_run_stage1");
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  ScopedWorkingDirectory cwd(dir);
  fs::create_directories("Option");
  for (const char* file : OPTION_FILES) fs::remove(file);

  framesInStage1 = 0;
  lastStageFrame = -1;
  closing = false;
  UseHeadlessPlatform(0);
  SetHeadlessFrameHook(PlayHook);
  const int result = GameMain();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();

  EXPECT_EQ(result, 0);
  EXPECT_GE(framesInStage1, STAGE_FRAMES_TO_PLAY);
  for (const char* file : OPTION_FILES) EXPECT_TRUE(fs::exists(file)) << file << " was not written";
}

}  // namespace
