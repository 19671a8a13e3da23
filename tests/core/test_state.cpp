/*
 * These tests cover the result rank and its packed record, and the state a stage starts from.
 * SetupPlayerForStage either carries the live values over, restores the stage-start snapshot or
 * gives fresh ones, depending on the retry and continue flags, and then takes a new snapshot.
 * StartAtCheckpoint resets the stage and places camera and ship if the checkpoint exists.
 * Everything lives in globals, so the tests set what they depend on and put back several of the
 * values they change.
 */
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/player.h"
#include "core/records.h"

namespace {

TEST(ResultRank, Table) {
  struct Case {
    int16_t medals, total, misses, inTime;
    int32_t bonus;
    int16_t rank;
  };
  // The rank runs from 0 to 5, the returned bonus is 100000 times the rank, and the stored value
  // is the rank plus 1. For 9 of 10 medals, 27 / 10 truncates to 2, plus 2 gives rank 4: bonus
  // 400000, stored 5.
  const Case cases[] = {
      {10, 10, 0, 3, 500000, 6},  // everything: rank 5
      {0, 0, 0, 3, 500000, 6},    // no medals in the stage counts as all
      {3, 10, 2, 0, 0, 1},        // 3*3/10+2 = 2, misses -1, time -1
      {9, 10, 0, 3, 400000, 5},   // 9*3/10+2 = 4
      {0, 10, 0, 3, 200000, 3},
      {10, 10, 3, 3, 300000, 4},  // 3 misses cost 2
      {10, 10, 9, 0, 0, 1},       // never below 0
  };
  // Stage numbers start at 1, so stage 2 is stored in stageRanks[1].
  stageNumber = 2;
  for (const Case& c : cases) {
    medalsCollected = c.medals;
    stageMedalTotal = c.total;
    missCount = c.misses;
    bossBeatenInTime = c.inTime;
    EXPECT_EQ(ComputeResultRank(), c.bonus) << c.medals << "/" << c.total << " misses " << c.misses;
    EXPECT_EQ(resultRank, c.rank);
    EXPECT_EQ(stageRanks[1], c.rank);
  }
  stageNumber = 0;
}

TEST(ResultRank, PackedRanksAndRecordMerge) {
  const int16_t ranks[PLAYING_STAGE_COUNT] = {6, 3, 0, 0, 0, 0, 1};
  for (int i = 0; i < PLAYING_STAGE_COUNT; ++i) stageRanks[i] = ranks[i];
  // Each stage takes one decimal digit, the first stage the lowest: 6 + 3 * 10 + 1 * 1000000 =
  // 1000036.
  EXPECT_EQ(PackStageRanks(), 1000036);
  // The merge keeps the higher digit of each stage, not the higher number: 6 over 5, 4 over 3 and
  // 1 over 0 give 1000046.
  EXPECT_EQ(MergeRankRecord(45, 1000036), 1000046);
  EXPECT_EQ(MergeRankRecord(0, 0), 0);
  for (int16_t& r : stageRanks) r = 0;
}

// Each test begins from a new game with both flags clear, so a stage start counts as an advance
// unless the test says otherwise.
class StageStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    InitPlayerForNewGame();
    sameStageRetry = 0;
    continueChosen = 0;
  }
};

TEST_F(StageStartTest, RetryContinueAndAdvance) {
  struct Case {
    uint8_t retry, continued;
    int32_t score;
    int16_t lives, shield, checkpoint;
  };
  // Live state: score 700, 1 life, shield 900, checkpoint 4; snapshot 300, 2, 100.
  const Case cases[] = {
      {0, 0, 700, 1, 900, 0},  // next stage: carried over, checkpoint 0
      {1, 1, 0, 3, 0, 4},      // CONTINUE: fresh score, checkpoint kept
      {1, 0, 300, 2, 100, 0},  // RESTART: the snapshot
  };
  for (const Case& c : cases) {
    // All values are written again for each case, because the call below replaces both the live
    // state and the snapshot.
    score = 700;
    player.lives = 1;
    player.shieldGauge = 900;
    checkpointIndex = 4;
    stageStartScore = 300;
    stageStartLives = 2;
    stageStartShield = 100;
    sameStageRetry = c.retry;
    continueChosen = c.continued;
    SetupPlayerForStage();
    EXPECT_EQ(score, c.score);
    EXPECT_EQ(player.lives, c.lives);
    EXPECT_EQ(player.shieldGauge, c.shield);
    EXPECT_EQ(checkpointIndex, c.checkpoint);
    // The continue choice is used up by one stage start. The retry flag is put back by hand after
    // the loop.
    EXPECT_EQ(continueChosen, 0);
    EXPECT_EQ(stageStartScore, score);  // the new snapshot
  }
  sameStageRetry = 0;
}

TEST_F(StageStartTest, LoadedSlotSurvivesTheSameStageRestart) {
  // A pause-menu LOAD of the stage being played: the slot's values are taken
  // as the stage start, so the retry keeps them.
  stageStartScore = 100;
  // The old snapshot differs from the live values on purpose: if it were not replaced below, the
  // retry would bring back 100 points and 3 lives.
  stageStartLives = 3;
  score = 54321;
  player.lives = 1;
  player.shieldGauge = 1600;
  skillLevels[0] = 5;
  goodEnding = 1;
  // This has to come before SetupPlayerForStage, which reads the snapshot on a retry.
  TakeStageStartSnapshot();
  sameStageRetry = 1;
  SetupPlayerForStage();
  EXPECT_EQ(score, 54321);
  EXPECT_EQ(player.lives, 1);
  EXPECT_EQ(player.shieldGauge, 1600);
  EXPECT_EQ(stageStartSkillLevels[0], 5);
  EXPECT_EQ(stageStartGoodEnding, 1);
  sameStageRetry = 0;
}

TEST_F(StageStartTest, DerivedSkillValues) {
  const int16_t levels[SKILL_COUNT] = {3, 4, 2, 1, 5, 2, 1};
  for (int i = 0; i < SKILL_COUNT; ++i) skillLevels[i] = levels[i];
  DeriveSkillParameters();
  EXPECT_EQ(mainShotLevel, 3);
  EXPECT_EQ(flitRefill, 24);
  EXPECT_EQ(slashLevel, 2);
  EXPECT_EQ(roundLevel, 1);
  EXPECT_EQ(decoyDuration, 300);
  EXPECT_EQ(shieldRefill, 2);
  EXPECT_EQ(megaCrashType, 1);
  // The total is the plain sum of the levels: 3 + 4 + 2 + 1 + 5 + 2 + 1 = 18.
  EXPECT_EQ(skillLevelTotal, 18);
}

TEST_F(StageStartTest, NewGameValues) {
  score = 5;
  stageRanks[3] = 4;
  InitPlayerForNewGame();
  EXPECT_EQ(score, 0);
  EXPECT_EQ(player.lives, 3);
  EXPECT_EQ(player.flitGauge, FLIT_GAUGE_FULL);
  EXPECT_EQ(skillLevels[0], 1);
  EXPECT_EQ(skillLevels[3], 0);
  EXPECT_EQ(skillLevelTotal, 3);
  EXPECT_EQ(skillAvailable[3], 0);
  EXPECT_EQ(stageRanks[3], 0);
}

TEST_F(StageStartTest, CheckpointPlacesCameraAndShip) {
  // A position of -1 marks a checkpoint the map does not have.
  for (int i = 0; i < CHECKPOINT_COUNT; ++i) checkpointX[i] = checkpointY[i] = -1;
  checkpointX[0] = 16 + 32 * 10;
  checkpointY[0] = 16 + 32 * 3;
  checkpointIndex = 0;
  StartAtCheckpoint();
  // The checkpoint is a cell centre and the camera is its negated corner: 336 - 16 = 320 gives
  // -320.
  EXPECT_DOUBLE_EQ(cameraX, -320);
  EXPECT_DOUBLE_EQ(cameraY, -96);
  EXPECT_DOUBLE_EQ(player.viewX, -160);
  // Map x is view x plus half the view width minus the camera: -160 + 384 + 320 = 544.
  EXPECT_DOUBLE_EQ(player.mapX, 224 + 320);
  EXPECT_DOUBLE_EQ(player.mapY, 192 + 96);
  EXPECT_EQ(fadeAlpha, 255);
  EXPECT_EQ(stageLink, -1);
}

TEST_F(StageStartTest, MissingCheckpointStillResetsTheStage) {
  for (int i = 0; i < CHECKPOINT_COUNT; ++i) checkpointX[i] = checkpointY[i] = -1;
  for (int16_t index : {int16_t(0), int16_t(9)}) {
    cameraX = -77;
    cameraY = -11;
    checkpointIndex = index;
    enemies[5].kind = 3;  // left over from the stage before
    enemies[5].state = 2;
    stageCleared = 1;
    stageLink = 4;
    StartAtCheckpoint();
    // A negative kind marks a free enemy slot.
    EXPECT_LT(enemies[5].kind, 0) << "checkpoint index " << index;
    EXPECT_EQ(stageCleared, 0);
    EXPECT_EQ(stageLink, -1);
    EXPECT_DOUBLE_EQ(cameraX, -77);  // the camera stays where it is
    EXPECT_DOUBLE_EQ(cameraY, -11);
  }
  checkpointIndex = 0;
}

}  // namespace
