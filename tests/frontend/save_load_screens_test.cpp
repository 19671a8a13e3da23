// The SAVE and LOAD screens run for real (headless) with scripted keys: the
// saved phase, the overwrite dialog, cancelling, wrapping, loading, a slot
// lost or cut short after the listing, and the closed window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/player.h"
#include "core/services.h"
#include "frontend/save_load_screens.h"
#include "frontend/save_slots.h"
#include "support/file_bytes.h"
#include "list_screen_script.h"

namespace {

namespace fs = std::filesystem;

const char* const STAGE_FOUR_LINE = "2024 3 9 7 5 2 4 123456 40 0 5 100 3 1 2 2 1 0 1 0 0 1 2 3 0 0 0 0\n";

int StoredStage(int slot) {
  SaveSlotRecord record{};
  return ReadSaveSlotFile(slot, record) > SLOT_STAGE ? record.field[SLOT_STAGE] : -1;
}

class SaveLoadScreenTest : public ListScreenTest {
 protected:
  void SetUp() override {
    ListScreenTest::SetUp();
    InitPlayerForNewGame();
    difficulty = 1;
    stageNumber = 3;
  }
  std::string FolderName() const override { return "save_load_screens"; }
};

TEST_F(SaveLoadScreenTest, SavingIntoAnEmptySlotWritesAtOnceAndShowsItFor64Frames) {
  Script({{2, KEY_RETURN}});
  EXPECT_EQ(RunSaveScreen(), 1);
  EXPECT_EQ(StoredStage(1), 3);
  // The confirm frame, then the saved phase for 64 frames.
  EXPECT_EQ(FramesRun(), 2 + 1 + SAVE_SCREEN_CLOSE_FRAMES);
  EXPECT_EQ(stageNumber, 3);
}

TEST_F(SaveLoadScreenTest, AnExistingSlotAsksBeforeItIsOverwritten) {
  WriteFileBytes(SaveSlotPath(2), STAGE_FOUR_LINE);
  // Row 2 (slot 2); the dialog ignores confirm for two frames after each change.
  Script({{2, KEY_DOWN},     // cursor on slot 2
          {4, KEY_RETURN},   // dialog
          {5, KEY_DOWN},     // NO
          {7, KEY_RETURN},   // back to the list, nothing written
          {10, KEY_RETURN},  // dialog again, YES preselected
          {13, KEY_RETURN}});
  EXPECT_EQ(RunSaveScreen(), 1);
  EXPECT_EQ(StoredStage(2), 3);
  EXPECT_EQ(FramesRun(), 13 + 1 + SAVE_SCREEN_CLOSE_FRAMES);
}

TEST_F(SaveLoadScreenTest, NoInTheDialogKeepsTheSlot) {
  WriteFileBytes(SaveSlotPath(1), STAGE_FOUR_LINE);
  Script({{2, KEY_RETURN}, {5, KEY_DOWN}, {7, KEY_RETURN}, {10, KEY_ESCAPE}});
  EXPECT_EQ(RunSaveScreen(), 1);
  EXPECT_EQ(ReadFileBytes(SaveSlotPath(1)), STAGE_FOUR_LINE);
  EXPECT_EQ(FramesRun(), 11);
}

// A slot whose line is short or damaged is still a save: the dialog asks first.
TEST_F(SaveLoadScreenTest, ADamagedSlotAsksBeforeItIsOverwritten) {
  for (const char* line : {"2024 3 9", "2024 3 9 7 5 2 4 lost\n", ""}) {
    WriteFileBytes(SaveSlotPath(1), line);
    Script({{2, KEY_RETURN}, {5, KEY_DOWN}, {7, KEY_RETURN}, {10, KEY_ESCAPE}});
    EXPECT_EQ(RunSaveScreen(), 1) << line;
    EXPECT_EQ(ReadFileBytes(SaveSlotPath(1)), line);
    EXPECT_EQ(FramesRun(), 11) << line;
  }
}

TEST_F(SaveLoadScreenTest, SaveScreenLeavesOnEscapeOrFlitButNotOnTheResetKey) {
  for (int key : {KEY_ESCAPE, KEY_X}) {
    Script({{3, KEY_R}, {5, key}});
    EXPECT_EQ(RunSaveScreen(), 1);
    EXPECT_EQ(FramesRun(), 6) << key;
  }
  EXPECT_FALSE(fs::exists(SaveSlotPath(1)));
}

TEST_F(SaveLoadScreenTest, LoadWrapsFromTheFirstRowToTheLastSlotAndLoadsIt) {
  WriteFileBytes(SaveSlotPath(60), STAGE_FOUR_LINE);
  Script({{2, KEY_UP}, {3, KEY_RETURN}});
  uint8_t cancelled = 9;
  EXPECT_EQ(RunLoadScreen(cancelled), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(stageNumber, 4);
  EXPECT_EQ(difficulty, 2);
  EXPECT_EQ(score, 123456);
  EXPECT_EQ(player.lives, 5);
  EXPECT_EQ(FramesRun(), 4);
}

TEST_F(SaveLoadScreenTest, LoadIgnoresEmptySlotsAndLeavesOnTheResetKey) {
  Script({{2, KEY_RETURN}, {4, KEY_R}});
  uint8_t cancelled = 0;
  EXPECT_EQ(RunLoadScreen(cancelled), 1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(stageNumber, 3);
  EXPECT_EQ(FramesRun(), 5);
}

// The slot is read again when it is chosen: gone since the listing, it fails
// to load; cut short, it loads what is left of it.
TEST_F(SaveLoadScreenTest, ASlotChangedAfterTheListingLoadsAsItIsThen) {
  static const char* change;  // what slot 0 holds from frame 3 on; nullptr: removed
  static bool changed;
  const struct {
    const char* change;
    uint8_t cancelled;
    int16_t difficulty;
  } cases[] = {{nullptr, 1, 1}, {"2024 3 9 7 5 4", 0, 4}};
  for (const auto& c : cases) {
    WriteFileBytes(SaveSlotPath(0), STAGE_FOUR_LINE);
    difficulty = 1;
    change = c.change;
    changed = false;
    // Confirm on frame 3; the file changes on the frame before.
    screenScript = {};
    Script({{3, KEY_RETURN}});
    SetHeadlessFrameHook([](int frame) {
      ScreenScriptHook(frame);
      if (!changed && screenScript.framesRun == 3) {
        if (change == nullptr) {
          fs::remove(SaveSlotPath(0));
        } else {
          WriteFileBytes(SaveSlotPath(0), change);
        }
        changed = true;
      }
    });
    uint8_t cancelled = 9;
    const std::string why = c.change == nullptr ? "removed" : c.change;
    EXPECT_EQ(RunLoadScreen(cancelled), 1) << why;
    EXPECT_TRUE(changed) << why;
    EXPECT_EQ(cancelled, c.cancelled) << why;
    EXPECT_EQ(difficulty, c.difficulty) << why;
    EXPECT_EQ(stageNumber, 3) << why;
    EXPECT_EQ(FramesRun(), 4) << why;
  }
}

TEST_F(SaveLoadScreenTest, AClosedWindowEndsBothScreensAndTheStageLoop) {
  Script({}, 5);
  uint8_t cancelled = 0;
  EXPECT_EQ(RunLoadScreen(cancelled), 0);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(leaveStageLoop, 1);
  EXPECT_EQ(stageNumber, 0);
  stageNumber = 2;
  leaveStageLoop = 0;
  EXPECT_EQ(RunSaveScreen(), 0);
  EXPECT_EQ(leaveStageLoop, 1);
  EXPECT_EQ(stageNumber, 0);
}

TEST(SaveListScroll, WindowFollowsTheCursorAndItsWraps) {
  const struct {
    int first, cursor, rows, expected;
  } cases[] = {
      {0, 0, 8, 0},   {0, 7, 8, 0},   {0, 8, 8, 1},    {5, 13, 8, 6},  {6, 5, 8, 5},
      {0, 60, 8, 53},  // LOAD: up from row 0 wraps to row 60, the bottom row
      {0, 59, 8, 52},  // SAVE: its last row
      {53, 0, 8, 0},   // down from the last row wraps to the top
      {0, 15, 15, 1},  // the replay list: the 16th file scrolls by one row
      {0, 14, 15, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScrollListWindow(c.first, c.cursor, c.rows), c.expected) << c.first << " " << c.cursor;
  }
}

}  // namespace
