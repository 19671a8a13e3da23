// The hub, the second mid-boss and the boss: the hub's opening, pod periods
// and pushed pods, and its front-tiles flag on every way it ends; the
// mid-bosses' scroll when their set-up fails; the second mid-boss's dash and
// its stageLink; the boss's scroll, its slow periods and
// wall patterns, its chases, its teeth and fangs, its wreck; the boss shot.
#include <vector>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/player.h"
#include "core/records.h"
#include "core/spawn.h"
#include "stage2_world.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

class Bosses : public Stage2World {
 protected:
  // The hub spawned so that it stands at view x 0 after its set-up.
  Enemy& Hub() {
    Enemy& hub = Spawn(STAGE2_ENEMY_MIDBOSS, 384 - 208, 192 - 16, 0, 512);
    Frame();
    return hub;
  }
};

TEST_F(Bosses, HubOpensOnlyLeftOfViewFortyAndLaunchesOnlyOnceStopped) {
  Enemy& hub = Spawn(STAGE2_ENEMY_MIDBOSS, 384 - 208 + 100, 192 - 16, 0, 512);  // view x 100
  Frame();
  EXPECT_EQ(frontTilesBeforeTopBand, 1);
  scrollSpeed = 0.0;
  Frames(40);
  EXPECT_EQ(hub.subtype, 0);  // still closed
  EXPECT_LT(hub.hp, 0);
  EXPECT_EQ(CountEnemies(STAGE2_ENEMY_MIDBOSS), 1);  // no pods while closed
  hub.mapX -= 100;
  Frames(12);
  EXPECT_EQ(hub.subtype, 3);
  EXPECT_EQ(hub.hp, 10000);
  Frames(100);
  EXPECT_EQ(scrollDirection, 256);
  EXPECT_GT(CountEnemies(STAGE2_ENEMY_MIDBOSS), 1);
  EXPECT_GT(hub.auxC, 0.0);  // the bars turn
}

TEST_F(Bosses, HubPodPeriodFallsFromNinetySixToThirty) {
  Enemy& hub = Hub();
  Frame();
  EXPECT_EQ(hub.counterA * 3 / 2, 96);
  hub.timeLimit = 1;
  Frame();
  EXPECT_EQ(hub.counterA, 20);
  EXPECT_EQ(hub.counterA * 3 / 2, 30);
}

TEST_F(Bosses, APodPushedOutByABarStaysOut) {
  Enemy& hub = Hub();
  scrollSpeed = 0.0;
  while (hub.hp < 0) Frame();
  Enemy* pod = nullptr;
  for (int i = 0; i < 200 && pod == nullptr; ++i) {
    Frame();
    for (Enemy& e : enemies)
      if (e.kind == STAGE2_ENEMY_MIDBOSS && e.subtype == 4 && e.state == 2) pod = &e;
  }
  ASSERT_NE(pod, nullptr);
  int out = 0;
  for (int i = 0; i < 600 && pod->state == 2; ++i) {
    Frame();
    if (pod->phase == 1) ++out;
    if (pod->phase == 1) {
      EXPECT_GE(pod->auxA, 192.0);
      if (out > 8) {
      EXPECT_DOUBLE_EQ(pod->auxA, 240.0);
    }
      EXPECT_EQ(pod->hitMode, pod->auxA > 200 ? 0 : 2);
    }
  }
  EXPECT_GT(out, 0);
}

// A mid-boss whose set-up finds no room for its parts still gives back the
// scroll that the map stops for it, later: unseen and harmless, it waits for
// the stop, then the scroll runs again and it is gone.
TEST_F(Bosses, MidBossesWithoutRoomForTheirPartsGiveTheScrollBackWhenTheMapStopsIt) {
  for (int32_t kind : {STAGE2_ENEMY_MIDBOSS, STAGE2_ENEMY_MIDBOSS2}) {
    SCOPED_TRACE(kind);
    SetUp();
    scrollSpeed = 1.0;
    for (EnemyPart& p : enemyParts)
      if (p.kind < 0) p.kind = 99;
    Enemy& m = Spawn(kind, 400, 300, 0, 512);
    Frames(30);  // the scroll still runs
    ASSERT_EQ(m.kind, kind);
    EXPECT_NE(m.state, 2);
    EXPECT_EQ(m.solid, 0);
    EXPECT_LT(m.hitRadius[0], 1);
    EXPECT_LT(m.subtype, 0);  // nothing drawn
    EXPECT_EQ(m.backPartCount + m.frontPartCount, 0);
    scrollSpeed = 0.0;  // the map's stop
    Frame();
    EXPECT_DOUBLE_EQ(scrollSpeed, 1.0);
    Frame();
    EXPECT_LT(m.kind, 0);
  }
}

TEST_F(Bosses, HubClearsTheFrontTilesFlagOnEveryEnd) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    SetUp();
    if (way == 2) {
      // No room for its parts: it never comes, and leaves no flag behind.
      for (EnemyPart& p : enemyParts) p.kind = 99;
      Spawn(STAGE2_ENEMY_MIDBOSS, 400, 300, 0, 512);
      Frame();
      EXPECT_EQ(frontTilesBeforeTopBand, 0);
      continue;
    }
    Enemy& hub = Hub();
    scrollSpeed = 0.0;
    while (hub.hp < 0) Frame();
    if (way == 0) hub.hp = 1, hub.state = 3;  // destroyed
    else hub.timeLimit = 1;                  // timed out
    for (int i = 0; i < 2000 && hub.kind >= 0; ++i) {
      Frame();
      cameraY -= 4;  // the scroll carries it off the view
    }
    EXPECT_LT(hub.kind, 0);
    EXPECT_EQ(frontTilesBeforeTopBand, 0);
    EXPECT_DOUBLE_EQ(scrollSpeed, 1.0);
  }
}

// A hub stopped right of view x 40 never opens; its time-out still lets
// the scroll go on downward.
TEST_F(Bosses, HubThatNeverOpenedResumesTheScrollAtItsTimeOut) {
  Enemy& hub = Spawn(STAGE2_ENEMY_MIDBOSS, 384 - 208 + 100, 192 - 16, 0, 512);  // view x 100
  Frame();
  scrollSpeed = 0.0;
  hub.timeLimit = 2;
  Frame();
  EXPECT_DOUBLE_EQ(scrollSpeed, 0.0);
  Frame();
  EXPECT_EQ(hub.subtype, 0);
  EXPECT_DOUBLE_EQ(scrollSpeed, 1.0);
  EXPECT_EQ(scrollDirection, 256);
}

TEST_F(Bosses, SecondMidBossDashesOnlyAtExactlyEighty) {
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving);
    SetUp();
    Enemy& m = Spawn(STAGE2_ENEMY_MIDBOSS2, 400, 200, 0, 512);
    Frame();
    EXPECT_EQ(stageLink, m.slot);
    EXPECT_EQ(extraHammerState, -1);
    m.phase = 1;
    m.counterA = 0;
    m.speed = moving ? 80.0 : 0.0;  // still braking when the pause ends
    Frames(79);
    EXPECT_EQ(m.phase, 1);
    Frame();
    EXPECT_EQ(m.phase, moving ? 1 : 2);
    if (!moving) {
      EXPECT_DOUBLE_EQ(m.speed, 6.4 + 1.6);
    }
    Frames(100);
    if (moving) {
      EXPECT_EQ(m.phase, 1);
    }  // the moment passed: no dash
  }
}

TEST_F(Bosses, SecondMidBossLinkEndsWithIt) {
  Enemy& m = Spawn(STAGE2_ENEMY_MIDBOSS2, 400, 200, 0, 512);
  Frame();
  ASSERT_EQ(stageLink, m.slot);
  EnemyPart* core = FrontPart(m, 0);
  ASSERT_NE(core, nullptr);
  core->state = 3;
  Frames(4);
  EXPECT_EQ(stageLink, -1);
  EXPECT_DOUBLE_EQ(scrollSpeed, 1.0);
}

// The boss record as the map spawns it, right of the view, while the scroll runs right.
class Boss : public Stage2World {
 protected:
  Enemy& Spawned() {
    PutShip(300, 200);
    autoPilot = 1;  // no contact with the ship, no hits on it
    scrollSpeed = 1.0;
    Enemy& boss = Spawn(STAGE2_ENEMY_BOSS, 784, 200, 0, 512);
    return boss;
  }
};

TEST_F(Boss, BrakesReversesAndDrivesTheScrollBackward) {
  Enemy& boss = Spawned();
  Frame();
  EXPECT_EQ(boss.state, 2);  // it comes in at once
  EXPECT_EQ(stageLink, boss.slot);
  int frames = 1;
  while (scrollDirection == 0 && frames < 100) Frame(), ++frames;
  EXPECT_NEAR(frames, 20, 1);  // 1.0 down by 0.05
  EXPECT_EQ(scrollDirection, 512);
  Frames(200);
  EXPECT_DOUBLE_EQ(scrollSpeed, 8.0);  // no slow period yet
  EXPECT_EQ(stageLinkB, 512);
  EXPECT_DOUBLE_EQ(stageLinkValue, 8.0);
}

TEST_F(Boss, SlowPeriodsEveryEightHundredFramesSendWallPatterns) {
  Enemy& boss = Spawned();
  Frame();
  std::vector<int> sends;
  int blocks = 0;
  while (boss.frameCount < 1700 && boss.state == 2) {
    boss.timeLimit = 3600;
    boss.phase = 0;  // hold it in a chase
    const int before = CountEnemies(STAGE2_ENEMY_BOSS);
    Frame();
    if (boss.frameCount == 801) {
      EXPECT_EQ(bossSlowPhase, 1);
    }
    const int after = CountEnemies(STAGE2_ENEMY_BOSS);
    if (after > before) sends.push_back(boss.frameCount - 1), blocks += after - before;
  }
  ASSERT_FALSE(sends.empty());
  for (int f : sends) {
    EXPECT_EQ(f % 128, 0) << f;
    EXPECT_GT(f, 800);
  }
  EXPECT_EQ(bossSlowPhase, 0);  // back to fast after 1600
}

TEST_F(Boss, FirstChaseLastsNineHundredSixtyFrames) {
  Enemy& boss = Spawned();
  Frame();
  auto frame = [&] {
    boss.timeLimit = 3600;
    Frame();
  };
  for (int i = 0; i < 2000 && boss.phase != 0; ++i) frame();
  ASSERT_EQ(boss.phase, 0);
  EXPECT_EQ(boss.counterD, 960);
  int chase = 0;
  while (boss.phase == 0 && chase < 2000) frame(), ++chase;
  EXPECT_EQ(chase, 960);
  for (int i = 0; i < 2000 && boss.phase != 0; ++i) frame();
  const int32_t second = boss.counterD;
  EXPECT_TRUE(second == 480 || second == 960 || second == 1120 || second == 1280) << second;
}

TEST_F(Boss, TeethFireTheFrameAfterATickAndFangsInBurstsOfFour) {
  Enemy& boss = Spawned();
  Frame();
  for (int i = 0; i < 2000 && boss.phase != 0; ++i) Frame();
  ASSERT_EQ(boss.phase, 0);
  stageFrame = 1000;
  int tickFrame = -1;
  std::vector<int> shots;
  for (int f = 0; f < 400; ++f) {
    const int before = CountBullets(STAGE2_BULLET_BOSS_SHOT);
    Frame();
    if (boss.counterB == 2 && tickFrame < 0) tickFrame = f;
    if (CountBullets(STAGE2_BULLET_BOSS_SHOT) > before) shots.push_back(f);
  }
  ASSERT_GE(tickFrame, 0);
  bool teethVolley = false;
  for (int f : shots) teethVolley = teethVolley || f == tickFrame + 1;
  EXPECT_TRUE(teethVolley);
  EnemyPart* fang = BackPart(boss, 1);
  ASSERT_NE(fang, nullptr);
  EXPECT_LE(fang->offsetX, -86);
  EXPECT_GE(fang->offsetX, -118);
}

TEST_F(Boss, FangsFireBurstsOfFourThirteenFramesApart) {
  Enemy& boss = Spawned();
  Frame();
  for (int i = 0; i < 2000 && boss.phase != 0; ++i) Frame();
  ASSERT_EQ(boss.phase, 0);
  EnemyPart* fang = BackPart(boss, 1);
  ASSERT_NE(fang, nullptr);
  std::vector<int> recoils;
  for (int f = 0; f < 300 && recoils.size() < 4; ++f) {
    boss.timeLimit = 3600;
    Frame();
    if (fang->offsetX == -86) recoils.push_back(f);
  }
  ASSERT_EQ(recoils.size(), 4u);
  for (size_t k = 1; k < recoils.size(); ++k) EXPECT_EQ(recoils[k] - recoils[k - 1], 13);
  EXPECT_EQ(fang->counterA, 0);
}

TEST_F(Boss, WreckExplodesOnlyLowEnoughAndLate) {
  Enemy& boss = Spawned();
  Frame();
  boss.state = 3;
  Frame();
  EXPECT_EQ(boss.state, 5);
  EXPECT_EQ(stageCleared, 1);  // the clear begins before the wreck explodes
  const int32_t before = score;
  int frames = 0;
  while (boss.state == 5 && frames < 2000) {
    Frame();
    ++frames;
    if (boss.state == 5) {
      EXPECT_EQ(score, before);
    }
  }
  EXPECT_GT(frames, 64);
  EXPECT_EQ(score, before + 100000);
  EXPECT_GE(boss.viewY, 372);
}

TEST_F(Boss, ShotKeepsItsScreenCourseAndItsFlightCells) {
  EnemyBullet* shot = SpawnEnemyBullet(STAGE2_BULLET_BOSS_SHOT, 1, 0, 0, 0, 400, 200, 1.0, 512, -1);
  ASSERT_NE(shot, nullptr);
  scrollDirection = 512;
  scrollSpeed = 8.0;
  Frame();
  const double viewX = shot->viewX;
  for (int i = 0; i < 40; ++i) {
    Frame();
    // Spawned on cell 4, it wraps to 0 at its first step and then never
    // runs into the vanish cells while it flies.
    EXPECT_GE(shot->frame, 0);
    EXPECT_LT(shot->frame, i < 2 ? 5 : 4) << i;
  }
  EXPECT_NEAR(shot->viewX, viewX + 40 * shot->velX, 1e-6);
  shot->state = 3;
  for (int i = 0; i < 20 && shot->state == 3; ++i) {
    Frame();
    EXPECT_GE(shot->frame, 4);
    EXPECT_LE(shot->frame, 8);
  }
  EXPECT_NE(shot->state, 3);
}

}  // namespace
