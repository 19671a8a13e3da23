// The game run headless with its data/ folder packed into data.DXA (and no
// plain data/ beside it), or with a data.dxa that cannot be opened beside the
// plain data/, shows the same first-stage frame as with plain files alone;
// with neither a usable archive nor a plain folder it ends, saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_table.h"
#include "archive/archive_writer.h"
#include "core/game_main.h"
#include "core/game_state.h"
#include "core/present.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/headless_stage.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int CAPTURE_STAGE_FRAME = 60;
constexpr int FRAME_LIMIT = 8000;  // a run that never reaches the stage fails instead of hanging

std::vector<unsigned int> captured;
bool closing = false;

// Taps the shot key (which also confirms menus) every 30 frames, keeps the
// work screen of stage 1's frame CAPTURE_STAGE_FRAME and then closes the window.
void CaptureHook(int frame) {
  SetHeadlessKeyState(KEY_Z, frame % 30 == 0);
  if (captured.empty() && stageNumber == 1 && stageFrame == CAPTURE_STAGE_FRAME) {
    captured.resize(WORK_SCREEN_WIDTH * WORK_SCREEN_HEIGHT);
    if (ReadDrawTargetPixels(workScreen, 0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, captured.data()) != 0) {
      captured.assign(1, 0);
    }
  }
  if (!closing && (!captured.empty() || frame >= FRAME_LIMIT)) {
    closing = true;
    SetHeadlessCloseAfterFrames(1);
  }
}

// The game run to the capture in the working directory -> GameMain's result.
int RunCapturingGame() {
  captured.clear();
  closing = false;
  return RunGameHeadless(CaptureHook);
}

std::vector<unsigned int> RunGameAndCapture(const std::string& dir) {
  ScopedWorkingDirectory cwd(dir);
  EXPECT_EQ(RunCapturingGame(), 0);
  return captured;
}

// Every file below dir, packed, with '/'-separated paths relative to it.
std::vector<WriterFile> PackedFolder(const fs::path& dir) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<WriterFile> files;
  for (const fs::path& path : paths) {
    WriterFile file;
    file.path = fs::relative(path, dir).generic_string();
    file.data = Bytes(ReadFileBytes(path));
    file.packed = true;
    files.push_back(std::move(file));
  }
  return files;
}

// In folder dir, the program's run over the archive reader with game -> its
// result, with what was written to stderr in *err.
int RunAsTheProgramDoes(const std::string& dir, int (*game)(), std::string* err) {
  ScopedWorkingDirectory cwd(dir);
  testing::internal::CaptureStderr();
  const int result = RunWithArchiveReader(game);
  *err = testing::internal::GetCapturedStderr();
  return result;
}

TEST(ArchiveGame, FirstStageFrameFromADataArchiveOrPastAnUnopenableOneMatchesPlainFiles) {
  std::string why;
  const std::string plainDir = TryMakeRunFolderCopy("archive_game_plain", why);
  if (plainDir.empty()) GTEST_SKIP() << why;
  streamFunctions = PLAIN_STREAM_FUNCTIONS;
  const std::vector<unsigned int> plain = RunGameAndCapture(plainDir);
  ASSERT_EQ(plain.size(), static_cast<size_t>(WORK_SCREEN_WIDTH * WORK_SCREEN_HEIGHT))
      << "stage 1 was not reached with plain files";
  EXPECT_GT(std::count_if(plain.begin(), plain.end(), [&](unsigned int p) { return p != plain[0]; }), WORK_SCREEN_WIDTH)
      << "the frame shows nothing";

  const struct {
    const char* what;
    const char* archiveName;  // beside the copy's data/, which it replaces when it opens
    std::function<std::vector<unsigned char>()> archive;
    bool keepPlainFolder;
  } cases[] = {
      // Upper case: the archive name is matched ignoring case like every other.
      {"data/ packed into DATA.DXA", "DATA.DXA",
       [] { return ScrambleArchive(BuildArchiveImage(PackedFolder(fs::path(FLIT_RUN_DIR) / "data"), {})); }, false},
      {"an empty data.dxa beside data/", "data.dxa", [] { return std::vector<unsigned char>{}; }, true},
      {"a data.dxa that is no archive beside data/", "Data.dxa", [] { return Bytes("not an archive"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = TryMakeRunFolderCopy(std::string("archive_game_") + std::to_string(&c - cases), why);
    ASSERT_FALSE(dir.empty()) << why;
    if (!c.keepPlainFolder) fs::remove(fs::path(dir) / "data");  // the link to the plain folder
    WriteBytes(dir + "/" + c.archiveName, c.archive());
    std::string err;
    EXPECT_EQ(RunAsTheProgramDoes(dir, RunCapturingGame, &err), 0);
    ASSERT_EQ(captured.size(), plain.size()) << "stage 1 was not reached";
    EXPECT_TRUE(captured == plain) << "the frames differ";
    // An archive that cannot be opened is named in one line; the game says nothing more of its data.
    const std::string named = std::string("\"") + c.archiveName + "\"";
    EXPECT_EQ(err.find(named) != std::string::npos, c.keepPlainFolder) << err;
    EXPECT_EQ(err.find("was not found"), std::string::npos) << err;
  }
}

// Without a data archive that opens and without a plain data/ folder, the
// game ends at once with the message that names the missing folder.
TEST(ArchiveGame, WithNeitherAUsableArchiveNorAPlainFolderTheGameEndsSayingSo) {
  const struct {
    const char* what;
    const char* file;  // written with `bytes` ("" for none)
    std::vector<unsigned char> bytes;
    bool damagedArchive;
  } cases[] = {
      {"nothing", "", {}, false},
      {"an empty data.dxa", "data.dxa", {}, true},
      {"a data.dxa that is no archive", "DATA.DXA", Bytes("no archive at all"), true},
      {"a plain file named data", "data", Bytes("a file, not a folder"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeScratchFolder(std::string("archive_no_data_") + std::to_string(&c - cases));
    if (*c.file) WriteBytes(dir + "/" + c.file, c.bytes);
    UseHeadlessPlatform(10);
    std::string err;
    EXPECT_NE(RunAsTheProgramDoes(dir, GameMain, &err), 0);
    EXPECT_NE(err.find("the data folder \"data\" was not found"), std::string::npos) << err;
    const bool archiveNamed = err.find(std::string("data archive \"") + c.file + "\"") != std::string::npos;
    EXPECT_EQ(archiveNamed, c.damagedArchive) << err;
  }
}

}  // namespace
