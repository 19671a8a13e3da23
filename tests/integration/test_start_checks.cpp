// What the game does at its start before the title: it tidies the folders it
// writes of the temporary files that cut-short writes left there, and it
// ends, naming what is wrong, when its data (packed or plain) lacks the
// title's picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_writer.h"
#include "core/game_main.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

// What a write killed in each of the game's writers leaves behind, named as
// the writes name their temporary files now and as earlier ones did: every
// save slot the game writes (0 to 60) and every screenshot number its
// counter gives (0 to 2147483647, four digits at least).
const char* const LEFTOVERS[] = {
    "Option/volumese.dat.tmp",          "Option/savess.dat.tmp",    "Option/confKey3.dat.tmp",
    "Option/confPad3.dat.tmp",          "Option/score4.dat.tmp",    "Option/rank0.dat.tmp",
    "Option/start2.dat.tmp",            "Option/screen.dat.tmp",    "Option/jap.dat.tmp",
    "Option/volumese.dat.4321-0.tmp",   "Option/score4.dat.77-12.tmp",
    "Option/sav/save00.dat.tmp",        "Option/sav/save17.dat.tmp", "Option/sav/save60.dat.tmp",
    "Option/sav/save60.dat.99-3.tmp",   "replay/HARD-000000010pts.rpy.tmp",
    "replay/EASY-001234567pts.rpy.tmp", "replay/NORMAL-000001000pts.rpy.1234-5.tmp",
    "ScreenShots/SS0001.bmp.tmp",       "ScreenShots/SS12345.bmp.tmp", "ScreenShots/SS0000.bmp.tmp",
    "ScreenShots/SS9999.bmp.tmp",       "ScreenShots/SS10000.bmp.tmp", "ScreenShots/SS2147483647.bmp.tmp",
    "ScreenShots/SS1000000000.bmp.tmp", "ScreenShots/SS0042.bmp.31337-7.tmp",
};
// The player's own files of like names: no writer of the game gives them
// (no slot above 60 nor of three digits, no slot name with more after its
// number, no screenshot number with a leading zero past four digits, above
// the counter's top or of eleven digits).
const char* const PLAYER_FILES[] = {
    "Option/my notes.dat.tmp",  "Option/volumese.tmp",       "Option/sav/save1.dat.tmp",
    "Option/mybackup.dat.tmp",  "Option/notes.dat.tmp",      "Option/confKey9.dat.tmp",
    "Option/confPad4.dat.tmp",  "Option/score5.dat.tmp",     "Option/rank01.dat.tmp",
    "Option/save00.dat.tmp",    "Option/volumese.dat.x-1.tmp",
    "Option/sav/save01.tmp",    "Option/sav/save61.dat.tmp", "Option/sav/save99.dat.tmp",
    "Option/sav/save61.dat.12-3.tmp", "Option/sav/save017.dat.tmp", "Option/sav/save01-old.dat.tmp",
    "Option/sav/save017.dat.12-3.tmp", "replay/mine.rpy.tmp",       "replay/HARD-10pts.rpy.tmp",
    "ScreenShots/holiday.bmp.tmp", "ScreenShots/SS01.bmp.tmp", "ScreenShots/SS0001.bmp.tmp.keep",
    "ScreenShots/ss0002.bmp.tmp",  "ScreenShots/SS00001.bmp.tmp", "ScreenShots/SS01234.bmp.tmp",
    "ScreenShots/SS2147483648.bmp.tmp", "ScreenShots/SS9999999999.bmp.tmp", "ScreenShots/SS12345678901.bmp.tmp",
    "ScreenShots/SS-0001.bmp.tmp", "notes.tmp",
};

std::vector<std::string> leftoversAtFirstFrame;
bool firstFrameSeen = false;

void CloseAtFirstFrame(int) {
  if (firstFrameSeen) return;
  firstFrameSeen = true;
  for (const char* path : LEFTOVERS) {
    if (fs::exists(fs::symlink_status(path))) leftoversAtFirstFrame.push_back(path);
  }
  SetHeadlessCloseAfterFrames(1);
}

TEST(StartChecks, TemporaryFilesOfCutShortWritesAreGoneBeforeTheFirstFramePlayersFilesStay) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("start_leftovers", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  for (const char* folder : {"Option/sav", "replay", "ScreenShots"}) fs::create_directories(folder);
  for (const char* path : LEFTOVERS) WriteFileBytes(path, "cut sh");
  for (const char* path : PLAYER_FILES) WriteFileBytes(path, std::string("the player's ") + path);
  leftoversAtFirstFrame.clear();
  firstFrameSeen = false;
  UseHeadlessPlatform(0);
  SetHeadlessFrameHook(CloseAtFirstFrame);
  const int result = GameMain();
  SetHeadlessFrameHook(nullptr);

  EXPECT_EQ(result, 0);
  EXPECT_TRUE(firstFrameSeen);
  EXPECT_EQ(leftoversAtFirstFrame, std::vector<std::string>{});
  for (const char* path : LEFTOVERS) EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
  for (const char* path : PLAYER_FILES) EXPECT_EQ(ReadFileBytes(path), std::string("the player's ") + path);
}

// A data archive that opens but holds none of the game's files covers the
// whole data folder (a plain one beside it too): the game ends at once and
// names that archive; a plain data folder without the title's picture is
// named likewise.
TEST(StartChecks, DataWithoutTheTitlePictureEndsTheGameNamingWhereItLooked) {
  const std::vector<WriterFile> unrelated = {
      {"readme.txt", Bytes("another program's data"), false},
      {"pics/cover.bmp", Bytes("BM not a picture of ours"), true},
  };
  const struct {
    const char* what;
    const char* archiveName;  // "" for none
    bool keepPlainFolder;
    bool archiveNamed;  // else the plain folder is
  } cases[] = {
      {"a foreign data.dxa alone", "data.dxa", false, true},
      {"a foreign DATA.DXA beside the plain data folder", "DATA.DXA", true, true},
      {"a plain data folder without the picture", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const std::string dir = TryMakeRunFolderCopy(std::string("start_foreign_data_") + std::to_string(&c - cases), why);
    if (dir.empty()) GTEST_SKIP() << why;
    ScopedWorkingDirectory cwd(dir);
    const std::string here = fs::current_path().string();
    if (!c.keepPlainFolder) {
      fs::remove("data");  // the link to the built data folder
      if (!c.archiveNamed) {
        fs::create_directories("data/txt");
        WriteFileBytes("data/txt/readme.txt", "a data folder of some other kind");
      }
    }
    if (*c.archiveName) WriteArchive(c.archiveName, unrelated);
    UseHeadlessPlatform(10);
    testing::internal::CaptureStderr();
    const int result = RunWithArchiveReader(GameMain);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(result, 1);
    const std::string line =
        c.archiveNamed ? "brisoke_flit: the data archive \"" + here + "/" + c.archiveName +
                             "\" does not hold \"data/titleback.bmp\"; it is not the game's data archive\n"
                       : "brisoke_flit: the data folder \"data\" in " + here +
                             " does not hold \"data/titleback.bmp\"; start the game in its run folder\n";
    EXPECT_EQ(err, line);
  }
}

}  // namespace
