// The whole game run headless on the default data set: from the logo through
// the title into stage 1, then the window is closed and the game shuts down
// through its usual path; and the same start on a damaged stage-1 map, which
// ends the program with its message and a failing status.
#include <gtest/gtest.h>

#include <filesystem>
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

// Removes the copy's option files, so that the run has to write them.
void RemoveOptionFiles() {
  fs::create_directories("Option");
  for (const char* file : OPTION_FILES) fs::remove(file);
}

void ExpectOptionFilesWritten() {
  for (const char* file : OPTION_FILES) EXPECT_TRUE(fs::exists(file)) << file << " was not written";
}

// The game from its start, driven by PlayHook, until it ends -> its result;
// what it printed on stderr goes to err.
int PlayFromTheStart(std::string& err) {
  framesInStage1 = 0;
  lastStageFrame = -1;
  closing = false;
  UseHeadlessPlatform(0);
  SetHeadlessFrameHook(PlayHook);
  testing::internal::CaptureStderr();
  const int result = GameMain();
  err = testing::internal::GetCapturedStderr();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();
  return result;
}

TEST(GameRun, LogoTitleStageOneAndCleanShutdown) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("game_run_stage1", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  RemoveOptionFiles();
  std::string err;
  const int result = PlayFromTheStart(err);

  EXPECT_EQ(result, 0) << err;
  EXPECT_GE(framesInStage1, STAGE_FRAMES_TO_PLAY);
  ExpectOptionFilesWritten();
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
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("game_run_damaged_map", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  RemoveOptionFiles();
  const fs::path map = "data_noenc/map/stage01/map_e.fmf";  // NEW GAME on NORMAL
  UnlinkFromBuiltRunFolder(map);
  WriteFileBytes(map.string(), std::string("FMF_\x10\0\0\0", 8));  // cut inside its header
  ASSERT_TRUE(fs::is_regular_file(map));
  ASSERT_FALSE(fs::is_symlink(map));
  std::string err;
  const int result = PlayFromTheStart(err);

  EXPECT_NE(result, 0);
  EXPECT_FALSE(closing) << "the program did not end by itself";
  EXPECT_NE(err.find("cannot load stage 1: data_noenc/map/stage01/map_e.fmf"), std::string::npos) << err;
  ExpectOptionFilesWritten();
}

}  // namespace
