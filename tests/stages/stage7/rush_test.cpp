// The rush sequencer: its order on each difficulty, the restarts inside the
// rush, the hand-overs when band 3 is full, boss 1's time-out, and boss 3's
// wreck ending the rush, timed out or not.
#include <gtest/gtest.h>

#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/services.h"
#include "core/view.h"
#include "rush_fixture.h"
#include "stages/stage7/fortress.h"
#include "stages/stage7/stage7.h"

namespace {

constexpr int32_t KEEPER_CODE = 0;  // kind 24 in band 0, as the map places it

std::vector<int16_t> RushOrder(int16_t level) {
  std::vector<int16_t> order = {0};
  for (RushStep s = RushSuccessor(0, level); s.spawnCode != 0; s = RushSuccessor(s.rushStage, level))
    order.push_back(s.rushStage);
  return order;
}

}  // namespace

TEST(RushTable, OrderPerDifficulty) {
  EXPECT_EQ(RushOrder(0), (std::vector<int16_t>{0, 4}));
  EXPECT_EQ(RushOrder(1), (std::vector<int16_t>{0, 1, 4}));
  EXPECT_EQ(RushOrder(2), (std::vector<int16_t>{0, 1, 2, 4}));
  EXPECT_EQ(RushOrder(3), (std::vector<int16_t>{0, 1, 2, 4, 5}));
  EXPECT_EQ(RushOrder(4), (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
  // The spawn codes of the successors: band 3, kind = code - 112.
  EXPECT_EQ(RushSuccessor(0, 1).spawnCode, CODE_BOSS2_N);
  EXPECT_EQ(RushSuccessor(1, 2).spawnCode, CODE_BOSS2_H);
  EXPECT_EQ(RushSuccessor(2, 4).spawnCode, CODE_BOSS2_U);
  EXPECT_EQ(RushSuccessor(3, 4).spawnCode, CODE_BOSS3);
  EXPECT_EQ(RushSuccessor(4, 3).spawnCode, CODE_BOSS4);
}

// After a restart inside the rush the keeper brings back the boss reached,
// once the view's left edge has reached its map x; it leaves no boss 1.
TEST_F(RushWorld, RestartBringsBackTheBossReached) {
  struct Case {
    int16_t rushStage;
    double edge;
    int32_t kind;
    bool atKeeper;
  };
  const Case cases[] = {{1, 928, STAGE7_ENEMY_BOSS2_N, false}, {2, 928, STAGE7_ENEMY_BOSS2_H, false}, {3, 928, STAGE7_ENEMY_BOSS2_U, false},
                        {4, 960, STAGE7_ENEMY_BOSS3, false},   {5, 960, STAGE7_ENEMY_BOSS4, true}};
  for (const Case& c : cases) {
    SetUp();
    bossRushStage = c.rushStage;
    cameraX = -(c.edge - 40);
    Enemy& keeper = Spawn(KEEPER_CODE, 1600, 300);
    Frames(5);
    EXPECT_EQ(keeper.state, 1) << c.rushStage;
    EXPECT_EQ(CountEnemies(c.kind), 0) << c.rushStage;
    cameraX = -c.edge;
    const double expectX = c.atKeeper ? 1600 : ConvertX(CONVERT_VIEW_TO_MAP, 512.0);
    const double expectY = c.atKeeper ? 300 : ConvertY(CONVERT_VIEW_TO_MAP, 0.0);
    UpdateEnemy(keeper, keeper.slot);
    const Enemy* boss = FindEnemy(c.kind);
    ASSERT_NE(boss, nullptr) << c.rushStage;
    EXPECT_EQ(boss->mapX, expectX) << c.rushStage;
    EXPECT_EQ(boss->mapY, expectY) << c.rushStage;
    EXPECT_EQ(keeper.state, 0) << "the keeper finishes, no boss 1 behind";
    EXPECT_EQ(bossRushStage, c.rushStage);
  }
}

// With band 3 full no boss comes, and the rush goes on as if it had: the
// restart wait finishes, the keeper's hand-over after boss 1 and a boss's own
// hand-over write bossRushStage and end after their steps.
TEST_F(RushWorld, WithBand3FullTheHandOversFinishWithNoBoss) {
  const auto fillBand3 = [] {
    while (Enemy* e = AllocEnemy(0, CODE_BOSS2_N)) {
      e->kind = 10;  // any record with no stage-7 behaviour of its own
      e->state = 2;
    }
  };
  {
    SCOPED_TRACE("restart wait at boss 3");
    SetUp();
    bossRushStage = 4;
    cameraX = -960;
    Enemy& keeper = Spawn(KEEPER_CODE, 1600, 300);
    fillBand3();
    UpdateEnemy(keeper, keeper.slot);
    EXPECT_EQ(keeper.state, 0);
    EXPECT_EQ(CountEnemies(STAGE7_ENEMY_BOSS3), 0);
  }
  {
    SCOPED_TRACE("the keeper after boss 1");
    SetUp();
    Enemy& keeper = Spawn(KEEPER_CODE, 800, 300);
    UpdateEnemy(keeper, keeper.slot);
    ASSERT_EQ(keeper.state, 2);
    fillBand3();
    keeper.state = 5;
    keeper.counterA = 0;
    keeper.counterB = 0;
    UpdateEnemy(keeper, keeper.slot);
    EXPECT_EQ(bossRushStage, 1);
    EXPECT_EQ(CountEnemies(STAGE7_ENEMY_BOSS2_N), 0);
    keeper.counterA = 1000;  // the side blocks have left the view
    UpdateEnemy(keeper, keeper.slot);
    EXPECT_EQ(keeper.state, 0);
  }
  {
    SCOPED_TRACE("boss 2 form N on HARD");
    SetUp();
    difficulty = 2;
    Enemy& boss = Spawn(CODE_BOSS2_N, 1200, 300);
    boss.state = 5;
    boss.counterA = 0;
    fillBand3();
    StepRushHandOver(boss, 1);
    EXPECT_EQ(bossRushStage, 2);
    EXPECT_EQ(CountEnemies(STAGE7_ENEMY_BOSS2_H), 0);
    EXPECT_EQ(boss.state, 5);
    StepRushHandOver(boss, 1);
    EXPECT_EQ(boss.state, 0);
  }
}

// Boss 1 timed out: no explosion bonus, and the successor comes 33 frames
// later, as after a kill.
TEST_F(RushWorld, TimedOutFortressHandsOverThirtyThreeFramesLater) {
  Enemy& keeper = Spawn(KEEPER_CODE, 800, 300);
  Frame();
  ASSERT_EQ(keeper.state, 2);
  EXPECT_EQ(stageLinkB, keeper.slot);
  keeper.phase = FORTRESS_FIGHTING;
  keeper.timeLimit = 1;
  const int32_t before = score;
  int frames = 0;
  while (CountEnemies(STAGE7_ENEMY_BOSS2_N) == 0 && frames < 100) {
    Frame();
    ++frames;
  }
  // One frame runs the time limit out, the next enters the pause, 33 frames
  // of pause, then the hand-over's first step spawns the successor.
  EXPECT_EQ(frames, 1 + 33 + 1);
  EXPECT_EQ(score, before);
  EXPECT_EQ(bossRushStage, 1);
}

// The fortress's core takes no hits before the fight (hit mode 0), and its
// front list is created in the order 0, 1, 4, 5, 2, 3, 6..10.
TEST_F(RushWorld, FortressCoreAndFrontListCreationOrder) {
  Enemy& keeper = Spawn(KEEPER_CODE, 800, 300);
  Frames(2);
  const EnemyPart& core = enemyParts[keeper.frontParts[FORTRESS_CORE]];
  EXPECT_EQ(core.hp, 7200);
  EXPECT_EQ(core.hitMode, 0);
  const int order[] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10};
  for (int i = 1; i < 11; ++i) EXPECT_LT(keeper.frontParts[order[i - 1]], keeper.frontParts[order[i]]) << i;
  EXPECT_EQ(keeper.viewX, 800 - 384 + 352);
  keeper.phase = FORTRESS_FIGHTING;
  Frame();
  EXPECT_EQ(core.hitMode, 2);
  EXPECT_EQ(bossGaugeShown, 1);
}

// Boss 4's parts are created parents first, so each part is placed after
// its parent within a frame.
TEST_F(RushWorld, LastBossPartsAreCreatedParentsFirst) {
  Enemy& boss = Spawn(CODE_BOSS4, 800, 300);
  Frame();
  ASSERT_EQ(boss.state, 2);
  int parts = 0;
  for (int slot = 0; slot < boss.frontPartCount; ++slot) {
    const int16_t index = boss.frontParts[slot];
    if (index < 0) continue;
    ++parts;
    const EnemyPart* parent = enemyParts[index].parentPart;
    if (parent != nullptr) {
      EXPECT_LT(parent - enemyParts, index) << "list slot " << slot;
    }
  }
  EXPECT_EQ(parts, 35);
  EXPECT_EQ(boss.inBossGroup, 1);
}

// Boss 3's wreck on EASY to HARD: once it has fallen below view y 288 the boss
// group counts as destroyed (VICTORY and the points), also after the time-out,
// whose last charge ends in the same wreck.
TEST_F(RushWorld, Boss3WreckCountsAsDestroyedAlsoAfterATimeOut) {
  for (bool timedOut : {false, true}) {
    SetUp();
    difficulty = 1;
    Enemy& boss = Spawn(CODE_BOSS3, 800, 300);
    Frame();
    ASSERT_EQ(boss.state, 2);
    boss.historyA[2] = timedOut ? 1 : 0;
    boss.state = 3;
    for (int i = 0; i < 400 && boss.kind >= 0; ++i) {
      Frame();
      if (boss.state == 4) boss.viewY = 300;  // the wreck has fallen below view y 288
    }
    EXPECT_EQ(bossGroupGone, 1) << timedOut;
    EXPECT_EQ(bossGroupDestroyed, 1) << timedOut;
    EXPECT_EQ(upgradePointsEarned, 3) << timedOut;
    EXPECT_EQ(stageCleared, 1) << timedOut;
  }
}

// On INSANE and ULTRA boss 3's wreck hands over to boss 4 instead.
TEST_F(RushWorld, Boss3HandsOverToBoss4OnInsane) {
  difficulty = 3;
  Enemy& boss = Spawn(CODE_BOSS3, 800, 300);
  Frame();
  boss.state = 3;
  for (int i = 0; i < 400 && boss.kind >= 0; ++i) {
    Frame();
    if (boss.state == 4) boss.viewY = 300;
  }
  EXPECT_EQ(bossRushStage, 5);
  EXPECT_EQ(CountEnemies(STAGE7_ENEMY_BOSS4), 1);
  EXPECT_EQ(bossGroupGone, 0);
}
