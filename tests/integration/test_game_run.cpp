// The whole game run headless on the default data set: from the logo through
// the title into stage 1, then the window is closed and the game shuts down
// through its usual path; and the same start on a damaged stage-1 map, which
// ends the program with its message and a failing status.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/game_main.h"
#include "core/game_state.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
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

// Gives the run folder copy a file of its own at path, whose folders above
// are links into the built run folder: each linked folder on the way becomes
// a folder of links to what it held, and the file's own link goes.
void UnlinkFromBuiltRunFolder(const fs::path& path) {
  fs::path at;
  for (const fs::path& part : path.parent_path()) {
    at /= part;
    if (!fs::is_symlink(at)) continue;
    const fs::path target = fs::read_symlink(at);
    fs::remove(at);
    fs::create_directory(at);
    for (const auto& entry : fs::directory_iterator(target)) fs::create_symlink(entry.path(), at / entry.path().filename());
  }
  fs::remove(path);
}

TEST(GameRun, DamagedStageMapEndsTheProgramFailingAfterTheShutdownWrites) {
  std::string dir;
  try {
    dir = MakeRunFolderCopy("game_run_damaged_map");
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  ScopedWorkingDirectory cwd(dir);
  fs::create_directories("Option");
  for (const char* file : OPTION_FILES) fs::remove(file);
  const fs::path map = "data_noenc/map/stage01/map_e.fmf";  // NEW GAME on NORMAL
  UnlinkFromBuiltRunFolder(map);
  WriteFileBytes(map.string(), std::string("FMF_\x10\0\0\0", 8));  // cut inside its header
  ASSERT_TRUE(fs::is_regular_file(map));
  ASSERT_FALSE(fs::is_symlink(map));

  framesInStage1 = 0;
  lastStageFrame = -1;
  closing = false;
  UseHeadlessPlatform(0);
  SetHeadlessFrameHook(PlayHook);
  testing::internal::CaptureStderr();
  const int result = GameMain();
  const std::string err = testing::internal::GetCapturedStderr();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();

  EXPECT_NE(result, 0);
  EXPECT_FALSE(closing) << "the program did not end by itself";
  EXPECT_NE(err.find("cannot load stage 1: data_noenc/map/stage01/map_e.fmf"), std::string::npos) << err;
  for (const char* file : OPTION_FILES) EXPECT_TRUE(fs::exists(file)) << file << " was not written";
}

}  // namespace
