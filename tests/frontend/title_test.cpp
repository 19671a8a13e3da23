/*
 * Checks what kind of game each title choice leaves set up: the mode, the practice flag, the
 * difficulty, the stage and the skill points. The tests call the menu's functions directly, with
 * no title loop or drawing, and read the outcome from the TitleMenu and from the globals. Those
 * globals outlive a test, so the fixture resets the common ones, while replay, key and loaded-slot
 * state is prepared by the tests that use it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/game_state.h"
#include "core/input.h"
#include "core/services.h"
#include "frontend/skill_screen.h"
#include "frontend/title.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

class TitleStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    menu_ = TitleMenu{};
    gameMode = GAME_MODE_NORMAL;
    practiceMode = 0;
    difficulty = 1;
    difficultyCursor = 1;
    practiceStage = 0;
    stageNumber = 0;
    upgradePoints = 0;
    // With every record at 0 only stage 1 is open to practice, until a test raises an entry.
    std::fill(std::begin(startStageRecords), std::end(startStageRecords), 0);
  }
  TitleMenu menu_;
};

// Picks difficulty 2 where the fixture left 1, so both the difficulty and its remembered cursor
// must really be written.
TEST_F(TitleStartTest, NewGameStartsNormalOnStageOne) {
  ChooseMainItem(menu_, TITLE_ITEM_NEW_GAME);
  EXPECT_EQ(menu_.page, TITLE_PAGE_DIFFICULTY);
  EXPECT_EQ(menu_.cursor, difficultyCursor);
  EXPECT_FALSE(menu_.start);
  ChooseDifficultyItem(menu_, 2);
  EXPECT_TRUE(menu_.start);
  EXPECT_EQ(gameMode, GAME_MODE_NORMAL);
  EXPECT_EQ(practiceMode, 0);
  EXPECT_EQ(difficulty, 2);
  EXPECT_EQ(difficultyCursor, 2);
  EXPECT_EQ(stageNumber, 1);
}

TEST_F(TitleStartTest, PracticeStartsAContinuedGameOnTheChosenStage) {
  // Records are indexed by difficulty, so this entry counts only once difficulty 3 is chosen
  // below.
  startStageRecords[3] = 5;
  // Counted from zero: 3 is stage 4, which brings 3 * 4 - 3 = 9 points.
  practiceStage = 3;
  ChooseMainItem(menu_, TITLE_ITEM_PRACTICE);
  ChooseDifficultyItem(menu_, 3);
  EXPECT_FALSE(menu_.start);
  EXPECT_EQ(menu_.page, TITLE_PAGE_PRACTICE);
  EXPECT_EQ(menu_.cursor, TITLE_PRACTICE_STAGE_ROW);
  ChoosePracticeStage(menu_);
  EXPECT_TRUE(menu_.start);
  EXPECT_EQ(gameMode, GAME_MODE_CONTINUED);
  EXPECT_EQ(practiceMode, 1);
  EXPECT_EQ(difficulty, 3);
  EXPECT_EQ(stageNumber, 4);
  EXPECT_EQ(upgradePoints, 9);
}

// The record is held to 1..7 and the chosen stage to that count: record 3 with choice 4 (stage 5)
// starts stage 3, and record -2 still offers stage 1.
TEST_F(TitleStartTest, PracticeOffersOnlyReachedPlayingStages) {
  const struct {
    int16_t record;
    int16_t chosen;
    int count;
    int16_t stage;
  } cases[] = {{0, 0, 1, 1}, {1, 3, 1, 1}, {3, 4, 3, 3}, {7, 6, 7, 7}, {8, 7, 7, 7}, {-2, 2, 1, 1}};
  for (const auto& c : cases) {
    difficulty = 4;
    startStageRecords[4] = c.record;
    practiceStage = c.chosen;
    EXPECT_EQ(PracticeStageCount(), c.count) << c.record;
    menu_ = TitleMenu{};
    ChoosePracticeStage(menu_);
    EXPECT_EQ(stageNumber, c.stage) << c.record;
    // Three points for each stage before the chosen one: none on stage 1, 18 on stage 7.
    EXPECT_EQ(upgradePoints, 3 * c.stage - 3);
  }
}

TEST_F(TitleStartTest, ReturnFromDifficultyThenLoadIsNotPractice) {
  ChooseMainItem(menu_, TITLE_ITEM_PRACTICE);
  ChooseDifficultyItem(menu_, TITLE_DIFFICULTY_RETURN);
  EXPECT_EQ(menu_.page, TITLE_PAGE_MAIN);
  EXPECT_EQ(menu_.cursor, TITLE_ITEM_NEW_GAME);
  EXPECT_FALSE(menu_.start);
  // Stands for the stage a slot load would have set; StartLoadedGame works from this global.
  stageNumber = 4;
  StartLoadedGame(menu_);
  EXPECT_EQ(practiceMode, 0);
}

TEST_F(TitleStartTest, LoadedStageOneIsANewNormalGame) {
  const struct {
    int16_t stage;
    int16_t mode;
  } cases[] = {{1, GAME_MODE_NORMAL}, {2, GAME_MODE_CONTINUED}, {7, GAME_MODE_CONTINUED}};
  for (const auto& c : cases) {
    menu_ = TitleMenu{};
    // Starts from the other mode, so on stage 1 NORMAL must come from StartLoadedGame itself.
    gameMode = GAME_MODE_CONTINUED;
    stageNumber = c.stage;
    StartLoadedGame(menu_);
    EXPECT_TRUE(menu_.start);
    EXPECT_EQ(gameMode, c.mode) << c.stage;
    EXPECT_EQ(stageNumber, c.stage);
  }
}

// The game flow grants 3 points to every game it starts; a loaded slot keeps
// the points it had earned instead.
TEST_F(TitleStartTest, ALoadedSlotKeepsItsEarnedPoints) {
  InitPlayerForNewGame();
  ResetReplayBuffer();
  stageNumber = 3;
  upgradePointsEarned = 0;  // the slot's stage 2 boss ran out of time
  upgradePoints = 0;
  sameStageRetry = 0;
  StartLoadedGame(menu_);
  upgradePointsEarned = 3;  // what the game flow does before the first stage
  RunSkillUpgradeScreen();
  EXPECT_EQ(upgradePointsEarned, 0);
  EXPECT_EQ(upgradePoints, 0);
  // -1 means no loaded value is waiting, so the next skill screen uses the game flow's grant as it
  // stands.
  EXPECT_EQ(loadedPointsEarned, -1);
  // The next game is not affected.
  upgradePointsEarned = 3;
  // The grant brings -3 up to 0; had the slot's 0 been applied again, the points would stay at -3.
  upgradePoints = -3;
  RunSkillUpgradeScreen();
  EXPECT_EQ(upgradePoints, 0);
}

// Escape that cancelled LOAD or REPLAY is still held on the next title frames.
TEST_F(TitleStartTest, EscapeThatCancelledAScreenDoesNotEndTheTitle) {
  // The rows run in order on one menu: holds 5 and 6 continue the cancelling press, 0 releases it,
  // and 1 is a new press that ends the title.
  const struct {
    int escapeHold;
    bool ends;
  } frames[] = {{5, false}, {6, false}, {0, false}, {1, true}};
  keyHold[KEY_ESCAPE] = 4;  // the screen was left on this press
  NoteScreenCancelled(menu_);
  for (const auto& f : frames) {
    keyHold[KEY_ESCAPE] = f.escapeHold;
    EXPECT_EQ(IsTitleEscapeHeld(menu_), f.ends) << f.escapeHold;
  }
  // Left without Escape (the flit button, say): Escape ends the title at once.
  menu_ = TitleMenu{};
  keyHold[KEY_ESCAPE] = 0;
  NoteScreenCancelled(menu_);
  keyHold[KEY_ESCAPE] = 1;
  EXPECT_TRUE(IsTitleEscapeHeld(menu_));
  // keyHold is global, so a held Escape would carry over into later tests.
  keyHold[KEY_ESCAPE] = 0;
}

TEST_F(TitleStartTest, QuitAndConfigLeaveNoGame) {
  ChooseMainItem(menu_, TITLE_ITEM_CONFIG);
  EXPECT_EQ(menu_.page, TITLE_PAGE_CONFIG);
  EXPECT_EQ(menu_.cursor, 0);
  ChooseMainItem(menu_, TITLE_ITEM_QUIT);
  EXPECT_TRUE(menu_.exit);
  EXPECT_FALSE(menu_.start);
}

TEST_F(TitleStartTest, IdleDemoPlaysTheDemoReplayOnStageOne) {
  const std::string folder = MakeScratchFolder("title_demo");
  ScopedWorkingDirectory cwd(folder);
  fs::create_directories("data_noenc");
  // The length is given because the bytes include zeros, where a plain literal would be cut off.
  WriteFileBytes("data_noenc/mihon.rpy", std::string("\x03\x01\x01\x01\x00\x00\x00\x00\x10\x12", 10));
  // Left over from a practice game; the demo must clear it.
  practiceMode = 1;
  menu_.idleFrames = TITLE_IDLE_DEMO_FRAMES;
  StartIdleDemo(menu_);
  EXPECT_TRUE(menu_.start);
  EXPECT_EQ(gameMode, GAME_MODE_DEMO);
  EXPECT_EQ(practiceMode, 0);
  EXPECT_EQ(stageNumber, 1);
  EXPECT_EQ(difficulty, 3);
  EXPECT_EQ(replayCursor, 1);
  EXPECT_EQ(replayBuffer.size(), 10u);
}

TEST_F(TitleStartTest, IdleDemoStaysOnTheTitleWithoutADemoFile) {
  const std::string folder = MakeScratchFolder("title_no_demo");
  ScopedWorkingDirectory cwd(folder);
  // The first pass has no data folder at all, the second a demo file of zero bytes; both must
  // leave the title waiting.
  for (bool empty : {false, true}) {
    if (empty) {
      fs::create_directories("data_noenc");
      WriteFileBytes("data_noenc/mihon.rpy", "");
    }
    menu_ = TitleMenu{};
    menu_.idleFrames = TITLE_IDLE_DEMO_FRAMES;
    StartIdleDemo(menu_);
    EXPECT_FALSE(menu_.start) << empty;
    EXPECT_EQ(gameMode, GAME_MODE_NORMAL) << empty;
    EXPECT_EQ(menu_.idleFrames, 0) << empty;  // the count starts again
  }
}

}  // namespace
