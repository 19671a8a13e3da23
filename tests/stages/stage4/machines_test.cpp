// The extending arm, the mid-boss and the boss: their cycles, their parts and
// how they end.
#include <algorithm>

#include "core/balance.h"
#include "core/camera.h"
#include "core/balance.h"
#include "core/game_math.h"
#include "core/hit_test.h"
#include "core/map.h"
#include "core/services.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/player.h"
#include "core/spawn.h"
#include "core/weapons.h"
#include "enemies/kinds_rules.h"
#include "stage4_world.h"
#include "support/world_reset.h"
#include "stages/stage4/stage4.h"

namespace {

constexpr int32_t BAND2 = 64;
constexpr int32_t BAND3 = 112;

// Takes every free part record but `leave` of them.
void FillPartPool(int leave) {
  int free = 0;
  for (EnemyPart& p : enemyParts) {
    if (p.kind >= 0) continue;
    if (free++ < leave) continue;
    p.kind = 8;
    p.state = 0;
    p.owner = nullptr;
  }
}

class Stage4Arm : public Stage4World {};

TEST_F(Stage4Arm, ExtendsFiresOneFanPerExtensionAndRetracts) {
  PutTarget(600, 100);
  Enemy& root = SpawnStage4(STAGE4_ENEMY_EXTENDING_ARM, 400, 360, 0, 768, BAND3);
  Frame();
  ASSERT_EQ(root.state, 2);
  EXPECT_EQ(root.frontPartCount, 7);
  EnemyPart* head = FrontPartAt(root, 6);
  ASSERT_NE(head, nullptr);
  int fans = 0, fanShots = 0, extensions = 0;
  int16_t phase = root.phase;
  for (int frame = 0; frame < 1200; ++frame) {
    int before = CountBullets(STAGE4_BULLET_BRAKE_HOMING_SHOT);
    Frame();
    int made = CountBullets(STAGE4_BULLET_BRAKE_HOMING_SHOT) - before;
    if (made > 0) ++fans, fanShots += made;
    if (root.phase == 1 && phase != 1) ++extensions;
    if (root.phase == 0) { EXPECT_EQ(head->hitMode, 0); }  // retracted: cannot be hit
    phase = root.phase;
  }
  EXPECT_GE(extensions, 2);
  EXPECT_GE(fans, extensions - 1);
  EXPECT_LE(fans, extensions);
  EXPECT_EQ(fanShots, 5 * fans);
  EXPECT_EQ(root.counterA, 1);  // the target is to its right
}

TEST_F(Stage4Arm, HeadDestroyedEndsTheWholeArmWithoutPoints) {
  Enemy& root = SpawnStage4(STAGE4_ENEMY_EXTENDING_ARM, 400, 360, 0, 768, BAND3);
  Frames(60);
  EnemyPart* head = FrontPartAt(root, 6);
  ASSERT_NE(head, nullptr);
  score = 0;
  DamagePart(1200, *head);
  Frames(4);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(CountEnemies(STAGE4_ENEMY_EXTENDING_ARM), 0);
  EXPECT_EQ(CountLiveParts(), 0);
}

// The stage-clear wipe starts the root's end; its head, ending the frame
// after, starts it once more, so the root finishes a frame later.
TEST_F(Stage4Arm, WipedArmsRootRunsItsEndAgainWhenItsHeadBursts) {
  Enemy& root = SpawnStage4(STAGE4_ENEMY_EXTENDING_ARM, 400, 360, 0, 768, BAND3);
  Frames(60);
  ASSERT_EQ(root.state, 2);
  stageCleared = 1;
  const int16_t states[] = {3, 3, 4, 0};
  for (int16_t want : states) {
    Frame();
    EXPECT_EQ(root.state, want);
  }
}

// Held out of the floor, every link stops a shot fired at its hit circle (the
// player's side is left, where the head turns); only the head is hurt by it,
// and the ship that touches any link is hit.
TEST_F(Stage4Arm, ExtendedArmStopsShotsOnEveryLinkAndOnlyTheHeadIsHurt) {
  PutTarget(100, 200);
  Enemy& root = SpawnStage4(STAGE4_ENEMY_EXTENDING_ARM, 400, 360, 0, 768, BAND3);
  for (int frame = 0; frame < 600 && root.phase != 2; ++frame) Frame();
  ASSERT_EQ(root.phase, 2);
  const auto circleCentre = [](const EnemyPart& p, double& x, double& y) {
    x = RotateOffsetX(p.mapX, p.hitOffsetX[0], p.hitOffsetY[0], p.angle);
    y = RotateOffsetY(p.mapY + p.yOffset, p.hitOffsetX[0], p.hitOffsetY[0], p.angle);
  };
  for (int slot = 0; slot <= 6; ++slot) {
    SCOPED_TRACE(slot);
    EnemyPart* piece = FrontPartAt(root, int16_t(slot));
    ASSERT_NE(piece, nullptr);
    ASSERT_GE(piece->hitRadius[0], 1);
    const int32_t hpBefore = piece->hp;
    double x, y;
    circleCentre(*piece, x, y);
    AddMainShot(0, x, y, 10);
    Frame();
    EXPECT_EQ(playerShots.state[0], 3);  // spent on the arm
    EXPECT_EQ(piece->hp, slot == 6 ? hpBefore - 10 : -1);
    playerShots.state[0] = 0;
  }
  for (int slot : {0, 3, 6}) {
    SCOPED_TRACE(slot);
    const EnemyPart* piece = FrontPartAt(root, int16_t(slot));
    double x, y;
    circleCentre(*piece, x, y);
    player.invulnerableFrames = 0;
    player.shieldGauge = 0;
    deathTimer = 0;
    PutTarget(x, y);
    Frame();
    EXPECT_GT(deathTimer, 0);
  }
}

TEST_F(Stage4Arm, ALinkThePoolCannotSupplyEndsTheArmCleanly) {
  FillPartPool(3);
  Enemy& root = SpawnStage4(STAGE4_ENEMY_EXTENDING_ARM, 400, 360, 0, 768, BAND3);
  Frame();
  EXPECT_EQ(root.state, 0);
  Frames(2);
  EXPECT_EQ(CountEnemies(STAGE4_ENEMY_EXTENDING_ARM), 0);
  // Its three links went back to the pool with it.
  int32_t index = -1;
  int freeParts = 0;
  while (FindFreeEnemyPart(index) != nullptr && freeParts < 4) {
    enemyParts[index].kind = 8;
    ++freeParts;
  }
  EXPECT_EQ(freeParts, 3);
}

class Stage4MidBoss : public Stage4World {};

TEST_F(Stage4MidBoss, ChainsByDifficultyAndWeakPointsClosedDuringTheDrop) {
  for (int16_t d : {0, 1}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& m = SpawnStage4(STAGE4_ENEMY_MIDBOSS, 400, 100, 0, 512, BAND2);
    Frame();
    ASSERT_EQ(m.state, 2);
    EXPECT_EQ(m.backPartCount, d == 0 ? 12 : 18);
    EXPECT_EQ(CountLiveParts(), d == 0 ? 27 : 33);
    int plates = 0;
    for (int i = 0; i < m.backPartCount; ++i) plates += BackPartAt(m, i)->kind == STAGE4_PART_MIDBOSS_ARM_PLATE;
    EXPECT_EQ(plates, d == 0 ? 0 : 6);
    // Every jaw starts as never opened.
    for (int i = 0; i < m.backPartCount; ++i) {
      const EnemyPart* p = BackPartAt(m, i);
      if (p->kind == STAGE4_PART_MIDBOSS_PINCER && p->frame >= 4) { EXPECT_EQ(p->historyA[0], 9999); }
    }
    EnemyPart* weak = FrontPartAt(m, 3);
    ASSERT_NE(weak, nullptr);
    Frames(20);
    EXPECT_EQ(weak->hp, -1);
    EXPECT_EQ(bossGaugeShown, 0);
  }
}

TEST_F(Stage4MidBoss, WithoutPartsForItItIsRemovedOnItsFirstFrame) {
  FillPartPool(32);
  Enemy& m = SpawnStage4(STAGE4_ENEMY_MIDBOSS, 400, 100, 0, 512, BAND2);
  Frame();
  EXPECT_EQ(m.state, 0);
}

TEST_F(Stage4MidBoss, BothWeakPointsBrokenMakeItFallReleaseTheLoopAndScoreOnceInARedFlashOnTop) {
  loopReleased[0] = 0;
  Enemy& m = SpawnStage4(STAGE4_ENEMY_MIDBOSS, 400, 100, 0, 512, BAND2);
  Frame();
  // Skip the drop: it rises in the middle of the view.
  m.phase = -1;
  m.mapY = 250;
  m.heading = 768;
  EnemyPart* weak[2] = {FrontPartAt(m, 3), FrontPartAt(m, 4)};
  ASSERT_NE(weak[0], nullptr);
  ASSERT_NE(weak[1], nullptr);
  int open = 0;
  for (int frame = 0; frame < 200 && open < 2; ++frame) {
    Frame();
    open = (weak[0]->hp > 0) + (weak[1]->hp > 0);
  }
  ASSERT_EQ(open, 2);
  EXPECT_EQ(weak[0]->hp, 2200);
  score = 0;
  DamagePart(2200, *weak[0]);
  Frames(3);
  EXPECT_EQ(m.state, 2);  // one alone only breaks
  EXPECT_EQ(weak[0]->frame, 4);
  EXPECT_EQ(weak[0]->score, 0);
  DamagePart(2200, *weak[1]);
  int frames = 0;
  while (m.kind >= 0 && m.state != 0 && frames < 2000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(loopReleased[0], 1);
  EXPECT_EQ(score, 50000);
  const DeathFlashSeen flash = LookAtDeathFlash();
  EXPECT_TRUE(flash.found);
  EXPECT_TRUE(flash.onTop);
  EXPECT_TRUE(flash.red);
}

// The beam's strength is 8 times the laser's countdown, which falls by one a
// frame. The beam burns until the countdown is down to 2 (strength 16), its
// body drawn only from 128 up: its last 13 counts (strength 120 down to 24)
// burn with only its end and muzzle shown, as every beam's do. Then it fades
// out harmless where it was, and the laser's countdown runs out.
TEST_F(Stage4MidBoss, LaserBeamBurnsThroughItsCountdownThenFadesHarmless) {
  constexpr int16_t LEAST_DRAWN_STRENGTH = 128;
  constexpr int FAINT_BURNING_COUNTS = 13;  // countdowns 15 .. 3
  for (int16_t d : {0, 2, 4}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& m = SpawnStage4(STAGE4_ENEMY_MIDBOSS, 400, 100, 0, 512, BAND2);
    Frame();
    m.phase = -1;
    m.mapY = 250;
    EnemyPart* laser = FrontPartAt(m, 14);
    ASSERT_NE(laser, nullptr);
    Frame();
    laser->frame = 15;
    laser->phase = 121;
    Frames(2);
    EnemyBullet* beam = FirstBullet(9);
    ASSERT_NE(beam, nullptr);
    int burning = 0, faintBurning = 0, fading = 0, leastBurning = 255;
    for (int frame = 0; frame < 200 && beam->kind == 9 && beam->state != 0; ++frame) {
      const int phase = laser->phase;
      Frame();
      if (beam->state == 2) {
        EXPECT_EQ(laser->phase, phase - 1);
        EXPECT_EQ(beam->blendParam, std::min(255, 8 * (phase - 1))) << "countdown " << phase - 1;
        EXPECT_EQ(beam->harmful, 1);
        ++burning;
        faintBurning += beam->blendParam < LEAST_DRAWN_STRENGTH;
        leastBurning = std::min<int>(leastBurning, beam->blendParam);
      }
      fading += beam->state == 3;
    }
    EXPECT_EQ(burning, 118 - 2);  // countdowns 118 .. 3
    EXPECT_EQ(faintBurning, FAINT_BURNING_COUNTS);
    EXPECT_EQ(leastBurning, 24);
    EXPECT_GT(fading, 0);
    Frames(3);
    EXPECT_EQ(laser->phase, 0);
    EXPECT_EQ(laser->counterD, 0);
  }
}

class Stage4Boss : public Stage4World {
 protected:
  Enemy& SpawnBoss() {
    bossGroupSize = 1;
    PutTarget(84, 342);  // at the lower left, out of the body's way
    Enemy& b = SpawnStage4(STAGE4_ENEMY_BOSS, 400, 100, 0, 512, BAND2);
    Frame();
    return b;
  }
  // Frames until the body reaches phase, at most limit; -1 when it does not.
  int FramesUntilPhase(Enemy& b, int16_t phase, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (b.phase == phase) return i;
    }
    return -1;
  }
};

TEST_F(Stage4Boss, BuildsItsFiftyPartsAndIsShutUntilItHasOpened) {
  Enemy& b = SpawnBoss();
  ASSERT_EQ(b.state, 2);
  EXPECT_EQ(b.backPartCount, 48);
  EXPECT_EQ(b.frontPartCount, 2);
  EXPECT_EQ(CountLiveParts(), 50);
  EXPECT_EQ(b.score, 14800);
  EXPECT_EQ(bossPresent, 1);
  EXPECT_EQ(b.hp, -1);
  ASSERT_GT(FramesUntilPhase(b, -1, 200), 0);
  int opened = -1;
  for (int i = 1; i <= 40 && opened < 0; ++i) {
    Frame();
    if (b.hp > 0) opened = i;
  }
  EXPECT_GT(opened, 0);
  EXPECT_EQ(b.hp, 5500);
  EXPECT_EQ(b.subtype, 3);
}

TEST_F(Stage4Boss, FirstChaseAlwaysEndsInADash) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    SetUp();
    Enemy& b = SpawnBoss();
    ASSERT_GT(FramesUntilPhase(b, 0, 400), 0);
    GameSrand(seed);
    int16_t next = 0;
    for (int i = 0; i < 2000 && (next == 0 || next == 1) ; ++i) {
      Frame();
      next = b.phase;
    }
    EXPECT_EQ(next, 10);
  }
}

TEST_F(Stage4Boss, TimeOutWaitsForTheOrbAndScoresNothing) {
  Enemy& b = SpawnBoss();
  ASSERT_GT(FramesUntilPhase(b, 0, 400), 0);
  b.timeLimit = 0;
  b.counterB = 3;  // an orb charges
  b.counterA = 100;
  Frames(5);
  EXPECT_LT(b.phase, 100);
  b.counterB = 0;
  Frame();
  EXPECT_EQ(b.phase, 100);
  EXPECT_EQ(b.hp, -1);
  score = 0;
  int frames = 0;
  while (b.kind >= 0 && b.state != 0 && frames < 3000) {
    Frame();
    ++frames;
  }
  EXPECT_LT(frames, 3000);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(bossGroupDestroyed, 0);
  EXPECT_EQ(bossGroupGone, 1);
}

TEST_F(Stage4Boss, AKillScoresItsValueThenTheBonusWhenTheWreckBurstsInAWhiteFlash) {
  Enemy& b = SpawnBoss();
  for (int i = 0; i < 300 && b.hp <= 0; ++i) Frame();
  ASSERT_EQ(b.hp, 5500);
  score = 0;
  DamageEnemy(5500, b);
  EXPECT_EQ(score, 14800);
  Frame();
  EXPECT_EQ(b.state, 5);
  EXPECT_EQ(stageCleared, 1);  // the boss group's only member is destroyed
  int frames = 0;
  while (b.kind >= 0 && b.state != 0 && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(score, 14800 + 100000);
  const DeathFlashSeen flash = LookAtDeathFlash();
  EXPECT_TRUE(flash.found);
  EXPECT_FALSE(flash.onTop);
  EXPECT_FALSE(flash.red);
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 70);
  EXPECT_EQ(bossGroupDestroyed, 1);
}

TEST_F(Stage4Boss, APartWhoseParentWasNotMadeIsNotMadeEither) {
  FillPartPool(10);
  Enemy& b = SpawnStage4(STAGE4_ENEMY_BOSS, 400, 100, 0, 512, BAND2);
  Frame();
  EXPECT_EQ(b.state == 0 || b.kind < 0, true);
  // Every part that was made hangs on a part that exists.
  for (const EnemyPart& p : enemyParts) {
    if (p.kind != STAGE4_PART_BOSS_LIMB && p.kind != STAGE4_PART_BOSS_CANNON_ARM) continue;
    if (p.parentPart != nullptr) { EXPECT_GE(p.parentPart->kind, 0); }
  }
}

TEST_F(Stage4Boss, CannonHeadsOnEasyOpenAndDrawButNeverFire) {
  for (int16_t d : {0, 2}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& b = SpawnBoss();
    ASSERT_GT(FramesUntilPhase(b, 0, 400), 0);
    EnemyPart* head = BackPartAt(b, 42);
    ASSERT_NE(head, nullptr);
    int fired = 0, open = 0;
    uint32_t before = randomState;
    for (int i = 0; i < 400; ++i) {
      Frame();
      open += head->frame == 5;
      for (const EnemyBullet& bu : enemyBullets) fired += bu.kind == 1 && bu.frameCount == 1 ? 1 : 0;
    }
    EXPECT_GT(open, 0);
    EXPECT_NE(randomState, before);
    if (d == 0) { EXPECT_EQ(fired, 0); }
    else EXPECT_GT(fired, 0);
  }
}

}  // namespace
