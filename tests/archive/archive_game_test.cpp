// The game run headless with its data/ folder packed into data.DXA (and no
// plain data/ beside it) shows the same first-stage frame as with plain files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_table.h"
#include "archive/archive_writer.h"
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

std::vector<unsigned int> RunGameAndCapture(const std::string& dir) {
  ScopedWorkingDirectory cwd(dir);
  captured.clear();
  closing = false;
  EXPECT_EQ(RunGameHeadless(CaptureHook), 0);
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

TEST(ArchiveGame, FirstStageFrameFromDataArchiveMatchesPlainFiles) {
  std::string why;
  const std::string plainDir = TryMakeRunFolderCopy("archive_game_plain", why);
  const std::string packedDir = plainDir.empty() ? "" : TryMakeRunFolderCopy("archive_game_packed", why);
  if (packedDir.empty()) GTEST_SKIP() << why;
  fs::remove(fs::path(packedDir) / "data");  // the link to the plain folder
  // Upper case: the archive name is matched ignoring case like every other.
  WriteArchive(packedDir + "/DATA.DXA", PackedFolder(fs::path(FLIT_RUN_DIR) / "data"));

  streamFunctions = PLAIN_STREAM_FUNCTIONS;
  const std::vector<unsigned int> plain = RunGameAndCapture(plainDir);
  InstallArchiveReader();
  const std::vector<unsigned int> packed = RunGameAndCapture(packedDir);
  EXPECT_EQ(TerminateArchiveLayer(), 0);
  streamFunctions = PLAIN_STREAM_FUNCTIONS;

  ASSERT_EQ(plain.size(), static_cast<size_t>(WORK_SCREEN_WIDTH * WORK_SCREEN_HEIGHT))
      << "stage 1 was not reached with plain files";
  ASSERT_EQ(packed.size(), plain.size()) << "stage 1 was not reached with data.DXA";
  EXPECT_GT(std::count_if(plain.begin(), plain.end(), [&](unsigned int p) { return p != plain[0]; }), WORK_SCREEN_WIDTH)
      << "the frame shows nothing";
  EXPECT_TRUE(plain == packed) << "the frames differ";
}

}  // namespace
