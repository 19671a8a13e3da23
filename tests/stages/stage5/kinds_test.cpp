// The small kinds, the carrier, the mid-boss and the boss: the rules the
// stage relies on and the set-up failures that must not block it.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/player.h"
#include "core/records.h"
#include "core/services.h"
#include "stage5_world.h"
#include "stages/stage5/stage5_boss.h"

namespace {

const double G = static_cast<double>(0.24f);

class Stage5Kinds : public Stage5World {
 protected:
  // Takes every free part record but keep, so that a set-up runs out of parts.
  void FillPartPool(int keep) {
    int free = 0;
    for (EnemyPart& p : enemyParts) {
      if (p.kind >= 0) continue;
      if (free++ < keep) continue;
      p.kind = 8;
      p.state = 0;
    }
  }
};

TEST_F(Stage5Kinds, DasherLaunchedWithoutGravityNeverDrops) {
  struct Case {
    double launch, later;
    bool drops;
  } cases[] = {{G, G, false}, {0.0, G, false}, {0.0, -G, false}, {G, -G, true}};
  for (const Case& c : cases) {
    SetUp();
    gravity = c.launch;
    Enemy& d = Spawn(STAGE5_ENEMY_GRAVITY_DASHER, 0, 384, 192 + 150, 256);
    d.heading = 256;
    d.state = 1;
    Frame();
    d.phase = 1;  // clinging to the edge
    gravity = c.later;
    Frame();
    EXPECT_EQ(d.phase == 2, c.drops) << c.launch << " " << c.later;
  }
}

TEST_F(Stage5Kinds, OnEasyALiveCarrierHoldsBackSwimmersAndBombs) {
  for (int16_t skill : {0, 1}) {
    SetUp();
    difficulty = skill;
    stageLink = 5;
    Enemy& s = Spawn(STAGE5_ENEMY_SWIMMER, 0, 384, 100, 256);
    Enemy& b = Spawn(STAGE5_ENEMY_SPIN_BOMB, -1, 384, 100, 0);
    Frame();
    EXPECT_EQ(Ended(s), skill == 0);
    EXPECT_EQ(Ended(b), skill == 0);
  }
}

TEST_F(Stage5Kinds, CarrierIsSilentBeforeViewX96AndItsFailedSetUpClearsTheLink) {
  Enemy& c = Spawn(STAGE5_ENEMY_CARRIER, 0, 384 + 380, 192, 0, 3);
  Frame();
  ASSERT_EQ(c.state, 2);
  EXPECT_EQ(stageLink, c.slot);
  int frames = 0;
  while (c.viewX >= 96 && frames < 200) {
    Frame();
    ++frames;
    for (const EnemyBullet& b : enemyBullets) EXPECT_LT(b.kind, 0) << "a shot before view x 96";
    for (const EnemyMissile& m : enemyMissiles) EXPECT_LT(m.kind, 0);
  }
  EXPECT_EQ(c.phase, 1);

  SetUp();
  FillPartPool(3);
  Enemy& d = Spawn(STAGE5_ENEMY_CARRIER, 0, 384 + 380, 192, 0, 3);
  Frame();
  Frame();
  EXPECT_TRUE(Ended(d));
  EXPECT_EQ(stageLink, -1);
}

// A wall hatch is never removed for being off view, with a parent or not.
TEST_F(Stage5Kinds, ParentlessWallHatchStaysOffView) {
  Enemy& h = Spawn(STAGE5_ENEMY_WALL_HATCH, 0, 384 + 300, 192 - 150, 256, 3);
  Frame();
  ASSERT_EQ(h.state, 2);
  cameraX = -1000;
  Frames(10);
  EXPECT_EQ(h.state, 2);
}

TEST_F(Stage5Kinds, UpFacingHatchOpensOnlyUnderReversedGravity) {
  for (double g : {G, -G}) {
    SetUp();
    gravity = g;
    Enemy& h = Spawn(STAGE5_ENEMY_WALL_HATCH, 0, 384, 192 + 100, 768, 3);
    player.viewX = 0;
    player.viewY = 0;
    Frames(70);
    EXPECT_EQ(h.phase > 0, g < 0) << g;
  }
}

TEST_F(Stage5Kinds, MidBossGivesTheScrollBackWhenItsSetUpFails) {
  FillPartPool(10);
  Enemy& m = Spawn(STAGE5_ENEMY_MIDBOSS, 0, 384 + 300, 192, 0, 3);
  Frame();
  EXPECT_TRUE(Ended(m));
  EXPECT_EQ(scrollSpeed, 1.0);
}

TEST_F(Stage5Kinds, MidBossCoreOpensOnlyWhileItHoversAndSlamsAlternate) {
  Enemy& m = Spawn(STAGE5_ENEMY_MIDBOSS, 0, 384 + 300, 192, 0, 3);
  Frame();
  ASSERT_EQ(m.state, 2);
  EXPECT_EQ(scrollSpeed, 0.0);
  EnemyPart& core = enemyParts[m.backParts[0]];
  EXPECT_LT(core.hp, 0);
  int phase0 = 0;
  std::vector<int16_t> slams;
  for (int i = 0; i < 1400; ++i) {
    Frame();
    if (m.phase < 0) {
      EXPECT_LT(core.hp, 0) << "closed during the entry";
    }
    if (m.phase == 0) ++phase0;
    if ((m.phase == 10 || m.phase == 20) && (slams.empty() || slams.back() != m.phase)) slams.push_back(m.phase);
  }
  EXPECT_GT(phase0, 0);
  EXPECT_EQ(core.hp, 4800);
  ASSERT_GE(slams.size(), 2u);
  EXPECT_EQ(slams[0], 10) << "gravity pulled down at its set-up: the first slam goes up";
  EXPECT_EQ(slams[1], 20);
  EXPECT_LT(m.hp, 0) << "the body cannot be hurt";
}

// Whatever step of its three-frame opening clock the core is at, the frame the
// time limit runs out (phase 100) shuts it to shots.
TEST_F(Stage5Kinds, MidBossCoreShutsOnTheFrameItTimesOut) {
  for (int offset = 0; offset < 3; ++offset) {
    SetUp();
    Enemy& m = Spawn(STAGE5_ENEMY_MIDBOSS, 0, 384 + 300, 192, 0, 3);
    EnemyPart* core = nullptr;
    for (int i = 0; i < 400 && (core == nullptr || core->hp <= 0); ++i) {
      Frame();
      if (m.state == 2 && m.backPartCount > 0) core = &enemyParts[m.backParts[0]];
    }
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->hp, 4800) << "the core opens while the mid-boss hovers";
    Frames(offset);
    m.timeLimit = 1;
    Frame();
    ASSERT_EQ(m.phase, 100);
    EXPECT_LT(core->hp, 0) << "still hurtable after the time-out, clock offset " << offset;
  }
}

// The bomb tests the carrier with its own map position (radius 24), and meets
// the carrier's parts, which take shots for themselves, as well as its body.
TEST_F(Stage5Kinds, SpinBombMeetsTheCarrierAndItsPartsAtItsOwnPosition) {
  struct Case {
    const char* what;
    bool onHull;      // the point is relative to the hull's right circle, else to the body's centre
    double dx, dy;
    bool releases;
  } cases[] = {
      // 69 above the body's top circle (42 at (0, -9)): 7 pixels lower it would touch it.
      {"above the body, out of reach", false, 0, -78, false},
      {"touching the body's top circle", false, 0, -70, true},
      // The hull's left circle (27 at (-114, 19) of the hull) alone.
      {"touching only the hull", true, 0, -46, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Enemy& carrier = Spawn(STAGE5_ENEMY_CARRIER, 0, 384 + 380, 192, 0, 3);
    Frames(2);
    ASSERT_EQ(carrier.state, 2);
    ASSERT_EQ(stageLink, carrier.slot);
    const EnemyPart& hull = enemyParts[carrier.backParts[0]];
    ASSERT_EQ(hull.placed, 1);
    Enemy& bomb = Spawn(STAGE5_ENEMY_SPIN_BOMB, -1, 100, 100, 0);
    UpdateEnemy(bomb, bomb.slot);
    ASSERT_EQ(bomb.state, 2);
    bomb.frameCount = 1;  // still unfolding: it does not move
    bomb.mapX = c.onHull ? hull.mapX - 114 + c.dx : carrier.mapX + c.dx;
    bomb.mapY = c.onHull ? hull.mapY + 19 + c.dy : carrier.mapY + c.dy;
    UpdateStage5SpinBomb(bomb);
    int missiles = 0;
    for (const EnemyMissile& m : enemyMissiles) missiles += m.kind >= 0;
    EXPECT_EQ(bomb.state == 3, c.releases) << c.what;
    EXPECT_EQ(missiles, c.releases ? 3 : 0) << c.what;
  }
}

TEST_F(Stage5Kinds, BossArmsHoldTogetherInTheSetUpFrame) {
  for (int16_t skill : {1, 2}) {
    SetUp();
    difficulty = skill;
    Enemy& b = Spawn(STAGE5_ENEMY_BOSS, 0, 384, 192, 0, 3);
    Frame();
    ASSERT_EQ(b.state, 2);
    EXPECT_EQ(bossPresent, 1);
    Frame();
    EXPECT_EQ(b.counterC, 0);
    const BossArmLayout arm = GetBossArmLayout(skill);
    for (int s = 0; s < arm.FirstCannonSlot(); ++s) {
      const EnemyPart& p = enemyParts[b.backParts[s]];
      EXPECT_EQ(p.state, 2) << "slot " << s;
    }
  }
}

TEST_F(Stage5Kinds, BossWhoseSetUpFailsStillLetsTheGroupComplete) {
  bossGroupSize = 1;
  FillPartPool(5);
  Enemy& b = Spawn(STAGE5_ENEMY_BOSS, 0, 384, 192, 0, 3);
  Frame();
  Frame();
  EXPECT_TRUE(Ended(b));
  EXPECT_EQ(bossGroupGone, 1);
  EXPECT_EQ(stageCleared, 1);
}

TEST_F(Stage5Kinds, BossBodyOpensAfterTheLastTipAndTheGaugeFollowsIt) {
  Enemy& b = Spawn(STAGE5_ENEMY_BOSS, 0, 384, 192, 0, 3);
  Frame();
  const BossArmLayout arm = GetBossArmLayout(difficulty);
  Frames(300);  // past the entry: the tips open
  ASSERT_GE(b.phase, 0);
  bossGaugeValue = 0;
  Frame();
  EXPECT_EQ(bossGaugeValue, 150) << "the body counts as full while tips remain";
  EXPECT_LT(b.hp, 0);
  for (int side = 0; side < 2; ++side)
    for (int t = 0; t < arm.tips; ++t) enemyParts[b.backParts[arm.FirstTipSlot(side) + t]].state = 3;
  Frame();
  EXPECT_EQ(b.counterC, arm.AllLostCode());
  bossGaugeValue = 0;
  bossGaugeShown = 0;
  Frame();
  EXPECT_EQ(bossGaugeShown, 0) << "nothing between the last tip and the core's opening";
  Frames(12);
  EXPECT_EQ(b.hp, 1920);
}

// The carrier that sails into terrain stays where it was and is destroyed, and
// its phases and its link still step on that frame: here it has crossed view
// x 96 (its guns wake) and lies more than 239 pixels below the view (the link
// goes).
TEST_F(Stage5Kinds, CarrierDestroyedByTerrainStillStepsItsPhaseAndLinkThatFrame) {
  Enemy& c = Spawn(STAGE5_ENEMY_CARRIER, 0, 384 + 380, 192, 0, 3);
  Frame();
  ASSERT_EQ(c.state, 2);
  ASSERT_EQ(c.phase, 0);
  ASSERT_EQ(stageLink, c.slot);
  for (auto& row : collisionGrid)
    for (int16_t& cell : row) cell = 1;
  c.viewX = 90;
  c.viewY = 438;
  c.mapX = c.viewX + 384;
  c.mapY = c.viewY + 192;
  UpdateStage5Carrier(c);
  EXPECT_EQ(c.state, 3);
  EXPECT_EQ(c.mapX, 474);
  EXPECT_EQ(c.mapY, 630);
  EXPECT_EQ(c.phase, 1);
  EXPECT_EQ(stageLink, -1);
}

// A swimmer destroyed by a contact (sinking or leaving) or by its ninth frame
// without moving still runs its phase's step and its image on that frame.
TEST_F(Stage5Kinds, SwimmerDestroyedStillStepsItsPhaseAndImageThatFrame) {
  struct Case {
    const char* what;
    int16_t phase;
    double speed;
    int16_t stillFrames;
    bool walls;
    double speedAfter;
  } cases[] = {
      {"sinking into a wall: it falls faster", 0, 3.2, 0, true, 3.2 + G / 2},
      {"leaving into a wall: put under the surface, it speeds up", 2, 3.2, 0, true, 3.2 * 0.75 + 0.1},
      {"its ninth frame without moving", 0, 0.0, 8, false, G / 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    Enemy& s = Spawn(STAGE5_ENEMY_SWIMMER, 0, 384, 192, 256);
    Frame();
    ASSERT_EQ(s.state, 2);
    if (k.walls)
      for (auto& row : collisionGrid)
        for (int16_t& cell : row) cell = 1;
    s.phase = k.phase;
    s.speed = k.speed;
    s.counterD = k.stillFrames;
    s.frameCount = 0;  // the image steps on this frame
    UpdateStage5Swimmer(s);
    EXPECT_EQ(s.state, 3);
    EXPECT_NEAR(s.speed, k.speedAfter, 1e-12);
    EXPECT_EQ(s.subtype, 1);
  }
}

// A falling spin bomb that strikes rock releases its three missiles and is
// destroyed, and its spin still steps on that frame (image cell, heading,
// speed); touching the carrier on that frame as well releases no more.
TEST_F(Stage5Kinds, SpinBombStruckByRockStillSpinsThatFrameAndReleasesThreeMissiles) {
  for (bool besideCarrier : {false, true}) {
    SCOPED_TRACE(besideCarrier ? "touching the carrier too" : "rock alone");
    SetUp();
    double x = 100, y = 100;
    if (besideCarrier) {
      Enemy& carrier = Spawn(STAGE5_ENEMY_CARRIER, 0, 384 + 380, 192, 0, 3);
      Frames(2);
      ASSERT_EQ(stageLink, carrier.slot);
      x = carrier.mapX, y = carrier.mapY - 70;  // on the body's top circle
    }
    Enemy& bomb = Spawn(STAGE5_ENEMY_SPIN_BOMB, -1, x, y, 0);
    UpdateEnemy(bomb, bomb.slot);
    ASSERT_EQ(bomb.state, 2);
    bomb.phase = 1;  // unfolded, falling
    bomb.subtype = 5;
    bomb.speed = 2.0;
    bomb.frameCount = 0;  // the image steps on this frame
    for (auto& row : collisionGrid)
      for (int16_t& cell : row) cell = 1;
    UpdateStage5SpinBomb(bomb);
    int missiles = 0;
    for (const EnemyMissile& m : enemyMissiles) missiles += m.kind >= 0;
    EXPECT_EQ(bomb.state, 3);
    EXPECT_EQ(missiles, 3);
    EXPECT_EQ(bomb.subtype, 6);
    EXPECT_EQ(bomb.heading, 256.0 + 16);
    EXPECT_NEAR(bomb.speed, 2.1, 1e-12);
  }
}

}  // namespace
