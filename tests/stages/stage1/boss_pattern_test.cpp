// The shared boss pattern: cores opening and closing, the time limit and its
// leaving, the gauge, a failed set-up that still lets the stage clear, and
// the death burst.
#include "stages/boss_pattern.h"

#include <gtest/gtest.h>

#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/kinds_rules.h"
#include "support/world_reset.h"

namespace {

constexpr int32_t INERT_KIND = 18;       // no handler on stage 1's enemy set
constexpr int16_t INERT_PART_KIND = 8;   // no handler either

class BossPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    ResetEnemyPools();
    ResetAllEffects();
    GameSrand(1);
    stageNumber = 1;
    loadedEnemySet = 0;
    stageCleared = 0;
    bossFinished = 0;
    bossPresent = 0;
    bossGroupGone = 0;
    bossGroupDestroyed = 0;
    bossGroupSize = 0;
    bossGaugeShown = 0;
    bossGaugeValue = 0;
    upgradePointsEarned = 0;
    score = 0;
    soundVolume = 0;
  }
  void TearDown() override { ClearSoundSlots(); }

  Enemy& Body() {
    Enemy* e = AllocEnemy(0, 208 + INERT_KIND);
    EXPECT_NE(e, nullptr);
    e->state = 2;
    e->removeMargin = -1.0;
    return *e;
  }
  EnemyPart& Core(Enemy& body, int16_t frame, int32_t hp) {
    const BossPartSpec spec{true, 0, INERT_PART_KIND, 0.0, 0.0, 0, frame};
    EXPECT_TRUE(CreateBossParts(body, &spec, 1));
    EnemyPart& core = *BackPartAt(body, 0);
    SetUpBossCore(core, hp);
    return core;
  }
  // One frame of a core as the part dispatcher runs it (frameCount counts after).
  static void CoreFrame(EnemyPart& core, int16_t phase) {
    UpdateBossCoreOpening(core, phase);
    ++core.frameCount;
  }
};

TEST_F(BossPatternTest, CoreStaysClosedWhileTheBodyEntersThenOpensInThreeSteps) {
  Enemy& body = Body();
  EnemyPart& core = Core(body, 4, 300);
  EXPECT_EQ(core.hp, -1);
  EXPECT_EQ(core.counterA, 4);
  EXPECT_EQ(core.counterB, 7);
  for (int i = 0; i < 30; ++i) CoreFrame(core, int16_t(i < 15 ? -2 : -1));
  EXPECT_EQ(core.frame, 4);
  EXPECT_EQ(core.hp, -1);

  // Phase 0 begins: one step on each multiple of 3, hurtable on the third.
  int frames = 0;
  while (core.hp < 0 && frames < 20) {
    EXPECT_LT(core.frame, 7);
    CoreFrame(core, 0);
    ++frames;
  }
  EXPECT_EQ(core.frame, 7);
  EXPECT_EQ(core.hp, 300);
  EXPECT_LE(frames, 9);
  EXPECT_GE(frames, 7);

  // A hit core stays at its own HP while it is open.
  core.hp = 120;
  for (int i = 0; i < 12; ++i) CoreFrame(core, 1);
  EXPECT_EQ(core.hp, 120);
  EXPECT_EQ(core.frame, 7);

  // The time-out closes it at once and winds the frame back down.
  CoreFrame(core, BOSS_PHASE_TIME_OUT);
  EXPECT_EQ(core.hp, -1);
  for (int i = 0; i < 12; ++i) CoreFrame(core, BOSS_PHASE_LEAVING);
  EXPECT_EQ(core.frame, 4);
  EXPECT_EQ(core.hp, -1);
}

TEST_F(BossPatternTest, TimeLimitRaisesPhase100AfterItsLastFrame) {
  Enemy& body = Body();
  body.timeLimit = BOSS_TIME_LIMIT;
  body.phase = 1;
  for (int i = 0; i < BOSS_TIME_LIMIT - 1; ++i) CountDownBossTimeLimit(body);
  EXPECT_EQ(body.phase, 1);
  CountDownBossTimeLimit(body);
  EXPECT_EQ(body.phase, BOSS_PHASE_TIME_OUT);
  body.phase = BOSS_PHASE_LEAVING;
  CountDownBossTimeLimit(body);
  EXPECT_EQ(body.phase, BOSS_PHASE_LEAVING);  // never lowered back
}

TEST_F(BossPatternTest, TimeOutBrakesWaitsUntilSettledThenLeavesLeftAndIsFreed) {
  Enemy& body = Body();
  body.phase = BOSS_PHASE_TIME_OUT;
  body.speed = 4.0;
  body.heading = 0.0;
  body.viewX = 0.0;
  body.viewY = 0.0;
  body.drawMargin = 128.0;
  EXPECT_FALSE(UpdateBossTimeOut(body, false));
  EXPECT_DOUBLE_EQ(body.speed, 2.4);
  EXPECT_FALSE(UpdateBossTimeOut(body, false));
  EXPECT_FALSE(UpdateBossTimeOut(body, false));
  EXPECT_EQ(body.speed, 0.0);
  EXPECT_EQ(body.phase, BOSS_PHASE_TIME_OUT);  // not settled yet
  EXPECT_FALSE(UpdateBossTimeOut(body, true));
  EXPECT_EQ(body.phase, BOSS_PHASE_LEAVING);
  EXPECT_EQ(body.heading, 512.0);

  int frames = 0;
  bool freed = false;
  while (!freed && frames < 400) {
    freed = UpdateBossTimeOut(body, true);
    body.viewX -= body.speed;  // the body moves itself along its heading
    ++frames;
  }
  EXPECT_TRUE(freed);
  EXPECT_EQ(body.state, 0);
  EXPECT_DOUBLE_EQ(body.speed, 8.0);
}

TEST_F(BossPatternTest, GaugeShowsTheOpenCoresShareAtLeastOne) {
  struct Case {
    int32_t hp, maxHp;
    int16_t shown, value;
  };
  const Case cases[] = {
      {-3, 3600, 0, 0},     // all cores closed
      {0, 3600, 0, 0},      // nothing left
      {3600, 3600, 1, 150}, // full
      {1800, 3600, 1, 75},
      {1, 3600, 1, 1},      // a sliver still shows
      {3599, 3600, 1, 149}, // integer division
      {2200, 0, 0, 0},
  };
  for (const Case& c : cases) {
    bossGaugeShown = 0;
    bossGaugeValue = 0;
    AddBossGauge(c.hp, c.maxHp);
    EXPECT_EQ(bossGaugeShown, c.shown) << c.hp << "/" << c.maxHp;
    EXPECT_EQ(bossGaugeValue, c.value) << c.hp << "/" << c.maxHp;
  }

  // Over three cores, one gone (hp 0): the remaining share of the whole.
  Enemy& body = Body();
  const BossPartSpec specs[] = {{true, 0, INERT_PART_KIND, 0, 0, 0, 0},
                                {true, 1, INERT_PART_KIND, 0, 0, 0, 4},
                                {true, 2, INERT_PART_KIND, 0, 0, 0, 4}};
  ASSERT_TRUE(CreateBossParts(body, specs, 3));
  const EnemyPart* cores[3];
  const int32_t hps[3] = {3000, 300, 300};
  for (int16_t i = 0; i < 3; ++i) {
    EnemyPart* core = BackPartAt(body, i);
    ASSERT_NE(core, nullptr);
    SetUpBossCore(*core, hps[i]);
    cores[i] = core;
  }
  bossGaugeShown = 0;
  bossGaugeValue = 0;
  AddBossGaugeForCores(cores, 3);
  EXPECT_EQ(bossGaugeShown, 0);  // closed
  for (int16_t i = 0; i < 3; ++i) BackPartAt(body, i)->hp = hps[i];
  BackPartAt(body, 1)->hp = 0;
  AddBossGaugeForCores(cores, 3);
  EXPECT_EQ(bossGaugeShown, 1);
  EXPECT_EQ(bossGaugeValue, 3300 * 150 / 3600);
}

TEST_F(BossPatternTest, ABossThatCannotGetItsPartsEndsButStillCountsInTheGroup) {
  // Fill the part pool so that the set-up fails on its first part.
  for (EnemyPart& p : enemyParts) p.kind = INERT_PART_KIND;
  Enemy& body = Body();
  const BossPartSpec spec{true, 0, INERT_PART_KIND, 0, 0, 0, 0};
  EXPECT_FALSE(CreateBossParts(body, &spec, 1));
  EXPECT_EQ(body.state, 0);
  AbandonBossSetUp(body, true);
  // Gone without a kill: the dispatcher counts it and the stage can clear.
  EXPECT_EQ(body.state, 0);
  EXPECT_EQ(body.inBossGroup, 1);
  EXPECT_EQ(bossFinished, 1);

  // A mid-boss gives up alone: the boss group is not touched.
  bossFinished = 0;
  Enemy& mid = Body();
  AbandonBossSetUp(mid, false);
  EXPECT_EQ(mid.state, 0);
  EXPECT_EQ(mid.inBossGroup, 0);
  EXPECT_EQ(bossFinished, 0);
}

TEST_F(BossPatternTest, JoiningTheGroupAndTheDeathBurst) {
  Enemy& body = Body();
  JoinBossGroup(body);
  EXPECT_EQ(body.inBossGroup, 1);
  EXPECT_EQ(bossPresent, 1);
  MarkBossFinished();
  EXPECT_EQ(bossFinished, 1);

  FillSoundSlots(1);
  SpawnBossDeathBurst(300.0, 200.0, BOSS_DEATH_POINTS);
  EXPECT_EQ(score, BOSS_DEATH_POINTS);
  EXPECT_EQ(soundRequests[BOSS_DEATH_SOUND_SLOT], 1);
  EXPECT_EQ(shakeActive, 1);
  EXPECT_EQ(shakeDuration, BOSS_DEATH_SHAKE_FRAMES);
  int bursts = 0;
  for (const Effect& fx : effects)
    if (fx.state != 0 && fx.kind == BOSS_DEATH_EFFECT_KIND && fx.mapX == 300.0 && fx.mapY == 200.0) ++bursts;
  EXPECT_EQ(bursts, 1);
  SpawnBossDeathBurst(0.0, 0.0, MIDBOSS_DEATH_POINTS);
  EXPECT_EQ(score, BOSS_DEATH_POINTS + MIDBOSS_DEATH_POINTS);
}

}  // namespace
