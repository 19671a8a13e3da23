// The REPLAY screen: scrolling and wrapping over sixteen files, choosing a
// good replay, a refused one or one gone since the listing (either ends the
// screen as cancelled), and an empty folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/input.h"
#include "core/sound.h"
#include "frontend/menu_cursor.h"
#include "frontend/replay_screen.h"
#include "frontend/save_load_screens.h"
#include "support/file_bytes.h"
#include "support/world_reset.h"
#include "list_screen_script.h"

namespace {

namespace fs = std::filesystem;

// The explicit length of 11 is needed because the bytes include zeros; built from a plain C
// string, this would stop after the first four. The first byte, 2, is the difficulty the tests
// expect after a load.
const std::string GOOD_REPLAY("\x02\x01\x01\x01\x00\x00\x00\x00\x10\x10\x12", 11);

// The path is relative, so the file lands in whatever folder is current when this is called.
void WriteReplay(const std::string& name, const std::string& bytes) {
  WriteFileBytes("replay/" + name, bytes);
}

class ReplayScreenTest : public ListScreenTest {
 protected:
  void SetUp() override {
    ListScreenTest::SetUp();
    difficulty = 0;
    replayBuffer.clear();
    LoadListScreenImages(images_, false);
  }
  void TearDown() override {
    FreeListScreenImages(images_);
    ListScreenTest::TearDown();
  }
  std::string FolderName() const override { return "replay_screen"; }

  // One frame of the screen with the given buttons and keys down this frame.
  void Step(ReplayScreen& screen, int button = -1, int key = -1) {
    // Both arrays are cleared first and a press is stored as 1, so each call is a fresh press and
    // not a longer hold. Repeated calls with the same button therefore move the cursor each time.
    std::fill(std::begin(buttonHold), std::end(buttonHold), 0);
    std::fill(std::begin(keyHold), std::end(keyHold), 0);
    if (button >= 0) buttonHold[button] = 1;
    if (key >= 0) keyHold[key] = 1;
    StepReplayScreen(screen, images_);
  }
  // Files must be written before this call, since the listing is taken here once. Two frames
  // without input then run before a test presses anything.
  ReplayScreen OpenedScreen() {
    ReplayScreen screen{};
    screen.count = ListReplayFiles();
    Step(screen);
    Step(screen);
    return screen;
  }
  ListScreenImages images_{};
};

TEST_F(ReplayScreenTest, SixteenFilesScrollByOneRowAndWrapBothWays) {
  // Numbering from 10 gives r10 to r25, all two digits, so order by name is also order by number.
  for (int i = 0; i < 16; ++i) WriteReplay("r" + std::to_string(10 + i) + ".rpy", GOOD_REPLAY);
  ReplayScreen screen = OpenedScreen();
  ASSERT_EQ(screen.count, 16);
  for (int i = 0; i < 14; ++i) Step(screen, buttonDown);
  EXPECT_EQ(screen.cursor, 14);
  EXPECT_EQ(screen.firstRow, 0);  // rows 1..15 shown
  // With 15 rows visible, cursor 15 no longer fits below first row 0, so the window moves to 15 -
  // 15 + 1 = 1.
  Step(screen, buttonDown);
  EXPECT_EQ(screen.cursor, 15);
  EXPECT_EQ(screen.firstRow, 1);
  Step(screen, buttonDown);
  EXPECT_EQ(screen.cursor, 0);
  EXPECT_EQ(screen.firstRow, 0);
  Step(screen, buttonUp);
  EXPECT_EQ(screen.cursor, 15);
  EXPECT_EQ(screen.firstRow, 1);
  EXPECT_FALSE(screen.done);
}

// Whatever the loader refuses ends the screen at once as cancelled, with the
// cancel sound (slot 2) and nothing loaded; a good file then still loads.
TEST_F(ReplayScreenTest, ARefusedReplayEndsTheScreenAsCancelledWithTheCancelSound) {
  const struct {
    const char* why;
    std::string bytes;  // "" with gone: the file is removed after the listing
    bool gone;
  } cases[] = {
      {"bad difficulty", std::string("\x07\x01\x01\x01\x00\x00\x00\x00", 8), false},
      {"bad levels", std::string("\x01\x01\x01\x09\x00\x00\x00\x00", 8), false},
      {"too short", std::string("\x01\x01", 2), false},
      {"empty", "", false},
      {"gone since the listing", GOOD_REPLAY, true},
  };
  for (const auto& c : cases) {
    // Starting from an empty folder keeps the listing at exactly one file, whatever the previous
    // case left behind.
    fs::remove_all("replay");
    fs::create_directories("replay");
    WriteReplay("chosen.rpy", c.bytes);
    ReplayScreen screen = OpenedScreen();
    ASSERT_EQ(screen.count, 1) << c.why;
    // The listing already counted the file, so the failure can only show up when it is opened on
    // confirm.
    if (c.gone) fs::remove("replay/chosen.rpy");
    difficulty = 0;
    // A leftover element makes the later empty check meaningful: the refused load has to clear the
    // buffer. Likewise difficulty starts at 0, so the 1 in the "bad levels" bytes would show if it
    // were kept.
    replayBuffer = {9};
    FillSoundSlots(-1);
    Step(screen, -1, KEY_RETURN);
    EXPECT_TRUE(screen.done) << c.why;
    EXPECT_EQ(screen.cancelled, 1) << c.why;
    EXPECT_EQ(soundRequests[SOUND_SLOT_CANCEL], 1) << c.why;
    EXPECT_EQ(soundRequests[SOUND_SLOT_DECIDE], 0) << c.why;
    EXPECT_TRUE(replayBuffer.empty()) << c.why;
    EXPECT_EQ(difficulty, 0) << c.why;
    ClearSoundSlots();
  }
  WriteReplay("chosen.rpy", GOOD_REPLAY);
  ReplayScreen screen = OpenedScreen();
  Step(screen, -1, KEY_RETURN);
  EXPECT_TRUE(screen.done);
  EXPECT_EQ(screen.cancelled, 0);
  EXPECT_EQ(difficulty, 2);
  EXPECT_EQ(replayBuffer.size(), GOOD_REPLAY.size());
  // The cursor stands past the difficulty byte, on the first of the seven levels, while the buffer
  // keeps all eleven elements.
  EXPECT_EQ(replayCursor, 1);
}

TEST_F(ReplayScreenTest, RealScreenLoadsTheChosenFileOrLeavesOnEscapeResetOrFlit) {
  WriteReplay("one.rpy", GOOD_REPLAY);
  // Script frames count from 0, so a key on frame 2 ends the screen after 3 frames.
  Script({{2, KEY_RETURN}});
  // 9 is neither result, so the 0 expected below must have been written by the call.
  uint8_t cancelled = 9;
  EXPECT_EQ(RunReplaySelectScreen(cancelled), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(difficulty, 2);
  EXPECT_EQ(FramesRun(), 3);
  for (int key : {KEY_ESCAPE, KEY_R, KEY_X}) {
    Script({{4, key}});
    EXPECT_EQ(RunReplaySelectScreen(cancelled), 1);
    EXPECT_EQ(cancelled, 1) << key;
    EXPECT_EQ(FramesRun(), 5) << key;
  }
}

TEST_F(ReplayScreenTest, WithoutFilesConfirmCancelsAndAClosedWindowEndsTheGame) {
  fs::remove_all("replay");
  // Down is pressed first to show that moving in an empty list does no harm; Return on frame 3
  // then cancels, after 4 frames.
  Script({{2, KEY_DOWN}, {3, KEY_RETURN}});
  uint8_t cancelled = 0;
  EXPECT_EQ(RunReplaySelectScreen(cancelled), 1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(FramesRun(), 4);
  Script({}, 3);
  EXPECT_EQ(RunReplaySelectScreen(cancelled), 0);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(stageNumber, 0);
  EXPECT_EQ(leaveStageLoop, 1);
}

}  // namespace
