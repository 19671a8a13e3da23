// Replay files: byte round trip (0xFF reads back as -1), the file name from
// difficulty and score, the listing of replay/, and refusal of damaged or
// out-of-range replays without touching the game state.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/input.h"
#include "core/services.h"
#include "frontend/replay_files.h"
#include "support/blocked_writes.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// The listing fills the global replayNames and returns how many entries it set. Copying that range
// into strings lets the tests compare by content and keeps the names past the next listing.
std::vector<std::string> ListedNames() {
  const int count = ListReplayFiles();
  return std::vector<std::string>(replayNames, replayNames + count);
}

// Each test gets a fresh fixture with its own replay/ folder and a reset difficulty and score. The
// globals replayBuffer and replayCursor are not reset here, so a test that saves must fill both
// first.
class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = std::make_unique<ScopedWorkingDirectory>(MakeScratchFolder("replay_files"));
    fs::create_directories("replay");
    difficulty = 1;
    score = 0;
  }
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(ReplayFileTest, SavedBytesReadBackAsSignedElements) {
  // The first eight elements are the header: difficulty, then seven levels. Of the rest, -1 is
  // stored as 0xFF and returns as -1, 0x123 keeps only its low byte and returns as 0x23, and 0x80
  // returns as -128.
  replayBuffer = {1, 2, 2, 1, 0, 1, 0, 0, 0x3F, 0x10, -1, 0x123, 0x80};
  replayCursor = static_cast<int>(replayBuffer.size());
  score = 5000;
  SaveReplayFile();
  const std::string path = "replay/NORMAL-000005000pts.rpy";
  // The explicit length matters because the data holds zero bytes: built from the bare literal,
  // the string would end after four bytes instead of thirteen.
  EXPECT_EQ(ReadFileBytes(path), std::string("\x01\x02\x02\x01\x00\x01\x00\x00\x3F\x10\xFF\x23\x80", 13));
  EXPECT_FALSE(HasTemporaryFiles(path));

  // These values differ from what the load must produce, so the checks below can't pass on
  // leftovers. The load takes the difficulty from the first element and leaves the cursor at 1,
  // just past it.
  difficulty = 4;
  replayBuffer.clear();
  replayCursor = 9;
  ASSERT_EQ(LoadReplayFile("NORMAL-000005000pts.rpy"), 1);
  EXPECT_EQ(replayBuffer, (std::vector<int>{1, 2, 2, 1, 0, 1, 0, 0, 0x3F, 0x10, -1, 0x23, -128}));
  EXPECT_EQ(difficulty, 1);
  EXPECT_EQ(replayCursor, 1);
}

TEST_F(ReplayFileTest, OnlyTheRecordedElementsAreWrittenAndASecondSaveReplacesTheFirst) {
  replayBuffer = {0, 1, 1, 1, 0, 0, 0, 0, 5, 6, 7};
  replayCursor = 9;  // playback position: the last two were never recorded
  difficulty = 0;
  score = 42;
  SaveReplayFile();
  EXPECT_EQ(ReadFileBytes("replay/EASY-000000042pts.rpy").size(), 9u);
  // Difficulty and score are unchanged, so the second save has the same file name. It leaves one
  // listed file, now with all eleven elements.
  replayCursor = 11;
  SaveReplayFile();
  EXPECT_EQ(ReadFileBytes("replay/EASY-000000042pts.rpy").size(), 11u);
  EXPECT_EQ(ListedNames().size(), 1u);
}

TEST_F(ReplayFileTest, NameComesFromDifficultyAndScoreOnly) {
  // Scores are padded to nine digits and a negative one counts as zero, so -3 gives 000000000. A
  // difficulty outside 0 to 4 gives an empty name.
  const struct {
    int16_t difficulty;
    int32_t score;
    const char* name;
  } cases[] = {
      {1, 5000, "NORMAL-000005000pts.rpy"}, {0, 0, "EASY-000000000pts.rpy"},
      {2, 7, "HARD-000000007pts.rpy"},      {3, 12345678, "INSANE-012345678pts.rpy"},
      {4, 99999999, "ULTRA-099999999pts.rpy"}, {4, -3, "ULTRA-000000000pts.rpy"},
      {5, 100, ""},                         {-1, 100, ""},
  };
  for (const auto& c : cases) {
    difficulty = c.difficulty;
    score = c.score;
    EXPECT_EQ(ReplayFileName(), c.name) << c.difficulty << " " << c.score;
  }
  // No name, no file; without the folder nothing is written either.
  replayBuffer = {5, 1, 1, 1, 0, 0, 0, 0};
  // All eight elements count as recorded, so the folder stays empty because of the missing name
  // and not for lack of data.
  replayCursor = 8;
  difficulty = 5;
  SaveReplayFile();
  EXPECT_TRUE(fs::is_empty("replay"));
  fs::remove_all("replay");
  // The name is valid again, which leaves the absent folder as the only reason not to write;
  // saving must not create it.
  difficulty = 1;
  SaveReplayFile();
  EXPECT_FALSE(fs::exists("replay"));
}

TEST_F(ReplayFileTest, WritingKeepsTheOldReplayWhenTheNewOneCannotBeMade) {
  difficulty = 2;
  score = 10;
  // The old file has 8 bytes and the new replay would have 11, so the size alone tells which one
  // survived.
  WriteFileBytes("replay/HARD-000000010pts.rpy", std::string("\x02\x01\x01\x01\x00\x00\x00\x00", 8));
  replayBuffer = {2, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1};
  replayCursor = 11;
  {
    BlockedTemporaryFiles blocked;
    SaveReplayFile();
  }
  EXPECT_EQ(ReadFileBytes("replay/HARD-000000010pts.rpy").size(), 8u);
}

// Every entry that is not a folder is listed, links to files (and links
// that lead nowhere) among them; a folder, or a link to one, is not.
TEST_F(ReplayFileTest, ListingTakesEveryRpyEntryButFoldersOfFourToTwentyEightCharactersSorted) {
  // The extension matches in any letter case and counts towards the length: 24 letters plus ".rpy"
  // make 28. Sorting goes by character code, so "B.RPY" comes before "a.Rpy".
  for (const char* name : {"x.rpy", ".rpy", "B.RPY", "a.Rpy", "notes.txt", "x.rpy.tmp", "rpy",
                           "abcdefghijklmnopqrstuvwx.rpy",      // 28 characters
                           "abcdefghijklmnopqrstuvwxy.rpy"}) {  // 29 characters
    WriteFileBytes(std::string("replay/") + name, "\x01");
  }
  fs::create_directory("replay/folder.rpy");
  fs::create_directories("elsewhere");
  // A relative link target is resolved from the link's own folder, so this one leads to
  // replay/x.rpy.
  fs::create_symlink("x.rpy", "replay/link.rpy");
  fs::create_symlink("missing.rpy", "replay/nowhere.rpy");
  fs::create_directory_symlink(fs::absolute("elsewhere"), "replay/folderlink.rpy");
  ASSERT_EQ(mkfifo("replay/pipe.rpy", 0600), 0);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{".rpy", "B.RPY", "a.Rpy", "abcdefghijklmnopqrstuvwx.rpy",
                                                     "link.rpy", "nowhere.rpy", "pipe.rpy", "x.rpy"}));
  fs::remove_all("replay");
  EXPECT_EQ(ListReplayFiles(), 0);
}

// A listed name is read only when it leads to a plain file: a link to a
// replay plays, a pipe, a device, a folder or a link that leads nowhere is
// refused at once (the read never waits).
TEST_F(ReplayFileTest, ListedEntriesAreReadOnlyWhenTheyLeadToAPlainFile) {
  const std::string good("\x02\x01\x01\x01\x00\x00\x00\x00\x10", 9);
  fs::create_directories("elsewhere");
  WriteFileBytes("elsewhere/good.rpy", good);
  fs::create_symlink(fs::absolute("elsewhere/good.rpy"), "replay/link.rpy");
  // This device never reaches an end, so a loader that read until end of file would not return.
  fs::create_symlink("/dev/zero", "replay/zero.rpy");
  fs::create_symlink("missing.rpy", "replay/nowhere.rpy");
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  // The loader must therefore refuse it before any such wait, also when it is reached through a
  // link.
  ASSERT_EQ(mkfifo("elsewhere/pipe", 0600), 0);
  fs::create_symlink(fs::absolute("elsewhere/pipe"), "replay/pipelink.rpy");
  ASSERT_EQ(mkfifo("replay/pipe.rpy", 0600), 0);
  fs::create_directory("replay/folder.rpy");
  for (const char* name : {"zero.rpy", "nowhere.rpy", "pipelink.rpy", "pipe.rpy", "folder.rpy"}) {
    difficulty = 3;
    EXPECT_EQ(LoadReplayFile(name), 0) << name;
    EXPECT_TRUE(replayBuffer.empty()) << name;
    EXPECT_EQ(difficulty, 3) << name;
  }
  ASSERT_EQ(LoadReplayFile("link.rpy"), 1);
  // The loop left difficulty at 3, so 2 can only come from the first byte of the linked file.
  EXPECT_EQ(difficulty, 2);
  EXPECT_EQ(replayBuffer.size(), good.size());
}

TEST_F(ReplayFileTest, ListingKeepsTheFirstThousandNames) {
  // Zero padding makes name order equal number order. Folders are read in no fixed order, so
  // ending at "0999.rpy" requires sorting before the surplus is dropped.
  for (int i = 0; i < REPLAY_NAME_LIMIT + 5; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "replay/%04d.rpy", i);
    WriteFileBytes(name, "\x01");
  }
  EXPECT_EQ(ListReplayFiles(), REPLAY_NAME_LIMIT);
  EXPECT_STREQ(replayNames[0], "0000.rpy");
  EXPECT_STREQ(replayNames[REPLAY_NAME_LIMIT - 1], "0999.rpy");
}

// A corpus of damaged replays: each is refused, the buffer is left empty and
// the difficulty is not touched.
TEST_F(ReplayFileTest, DamagedAndOutOfRangeReplaysAreRefused) {
  const std::string levels("\x01\x01\x01\x00\x00\x00\x00", 7);
  // A valid difficulty with too few bytes counts as damaged, while an empty file is unreadable.
  // The level cases sit one above the limits: 8 for the second and sixth bytes, 5 for the other
  // levels. A level byte of 0xFF reads as -1 and is refused too.
  const struct {
    const char* why;
    std::string bytes;
    ReplayCheck check;
  } cases[] = {
      {"empty", "", REPLAY_UNREADABLE},
      {"difficulty 5", "\x05" + levels, REPLAY_BAD_DIFFICULTY},
      {"difficulty 0xFF", "\xFF" + levels, REPLAY_BAD_DIFFICULTY},
      {"difficulty 0x7F", "\x7F" + levels, REPLAY_BAD_DIFFICULTY},
      {"difficulty only", "\x01", REPLAY_DAMAGED},
      {"six levels", std::string("\x01\x01\x01\x01\x00\x00\x00", 7), REPLAY_DAMAGED},
      {"shot level 9", std::string("\x01\x09\x01\x01\x00\x00\x00\x00", 8), REPLAY_BAD_LEVELS},
      {"flit level 6", std::string("\x01\x01\x06\x01\x00\x00\x00\x00", 8), REPLAY_BAD_LEVELS},
      {"decoy level 9", std::string("\x01\x01\x01\x01\x00\x09\x00\x00", 8), REPLAY_BAD_LEVELS},
      {"omega level 6", std::string("\x01\x01\x01\x01\x00\x00\x00\x06", 8), REPLAY_BAD_LEVELS},
      {"level -1", std::string("\x01\x01\x01\x01\xFF\x00\x00\x00", 8), REPLAY_BAD_LEVELS},
      {"too large", "\x01" + levels + std::string(REPLAY_MAX_FILE_SIZE, '\x10'), REPLAY_DAMAGED},
  };
  for (const auto& c : cases) {
    WriteFileBytes("replay/bad.rpy", c.bytes);
    // No case carries these values, so any change shows. A refusal empties the buffer but leaves
    // difficulty and cursor alone.
    difficulty = 3;
    replayBuffer = {9, 9, 9};
    replayCursor = 2;
    EXPECT_EQ(ReadReplayByName("bad.rpy"), c.check) << c.why;
    EXPECT_EQ(LoadReplayFile("bad.rpy"), 0) << c.why;
    EXPECT_TRUE(replayBuffer.empty()) << c.why;
    EXPECT_EQ(difficulty, 3) << c.why;
    EXPECT_EQ(replayCursor, 2) << c.why;
  }
  // The highest levels of every skill are fine.
  WriteFileBytes("replay/max.rpy", std::string("\x04\x08\x05\x05\x05\x08\x05\x05\x3F", 9));
  EXPECT_EQ(ReadReplayByName("max.rpy"), REPLAY_OK);
  EXPECT_EQ(difficulty, 4);
  // Missing files and names that would leave the folder are not read.
  fs::create_directories("elsewhere");
  // This is a well-formed replay, so refusing it below by its "../" path is due to the name and
  // not the content.
  WriteFileBytes("elsewhere/ok.rpy", "\x01" + levels);
  for (const char* name : {"missing.rpy", "../elsewhere/ok.rpy", "..", "", "sub\\x.rpy"}) {
    EXPECT_EQ(ReadReplayByName(name), REPLAY_UNREADABLE) << name;
  }
  EXPECT_EQ(LoadReplayFile(nullptr), 0);
}

TEST_F(ReplayFileTest, DemoReplayIsReadFromTheDataFolderWithTheSameChecks) {
  fs::create_directories("data_noenc");
  EXPECT_EQ(LoadDemoReplay(), 0);
  WriteFileBytes("data_noenc/mihon.rpy", std::string("\x02\x01\x01\x01\x00\x00\x00\x00\x10\x11", 10));
  ASSERT_EQ(LoadDemoReplay(), 1);
  EXPECT_EQ(difficulty, 2);
  EXPECT_EQ(replayBuffer.size(), 10u);
  // Difficulty 9 is out of range, so the load fails and the 2 from the previous demo stays in
  // place.
  WriteFileBytes("data_noenc/mihon.rpy", std::string("\x09\x01\x01\x01\x00\x00\x00\x00", 8));
  EXPECT_EQ(LoadDemoReplay(), 0);
  EXPECT_EQ(difficulty, 2);
}

}  // namespace
