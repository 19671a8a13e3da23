// The rotating rings: start angles and turn, the shutters answering the
// target's crossing, the key's kill, the muzzles and the map-carried shots.
#include <gtest/gtest.h>

#include <cmath>

#include "core/balance.h"
#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/spawn.h"
#include "enemies/part_dispatch.h"
#include "core/services.h"
#include "stage3_world.h"
#include "support/world_reset.h"
#include "stages/stage3/stage3.h"

namespace {

class RingTest : public Stage3World {
 protected:
  Enemy& AddRing(int32_t kind, int16_t subtype) {
    Enemy& ring = Spawn(kind, 300, 300, subtype);
    Frame();
    return ring;
  }
  static EnemyPart& Front(const Enemy& ring, int slot) { return enemyParts[ring.frontParts[slot]]; }
  void PutShipAt(double x, double y) {
    player.mapX = x;
    player.mapY = y;
    player.viewX = x - 384;
    player.viewY = y - 192;
  }
};

TEST_F(RingTest, StartAngleAndTurnFollowTheSubtypeAndTheDifficulty) {
  struct Case {
    int16_t level, subtype;
    int32_t direction;
    int16_t angle;
  };
  for (Case c : {Case{2, 0, -1, 0}, Case{2, 2, 2, 0}, Case{0, 1, 1, 256}, Case{1, 0, -1, 768}}) {
    ClearPools();
    difficulty = c.level;
    Enemy& ring = AddRing(STAGE3_ENEMY_BIG_RING, c.subtype);
    EXPECT_EQ(ring.counterA, c.direction);
    EXPECT_EQ(ring.angle, c.angle);
    EXPECT_EQ(ring.backPartCount, 16);
    EXPECT_EQ(ring.frontPartCount, 31);
    Frame();
    const double step = 1200.0 / balanceTable[c.level][1] * c.direction;
    EXPECT_NEAR(ring.auxA, std::fmod(c.angle + step + 1024.0, 1024.0), 1e-9);
  }
}

// Crossing into the ring: the goal turns at once, the inside value takes 64
// frames, and only then do the shutters draw their muzzles in (20 frames).
TEST_F(RingTest, ShuttersAnswerACrossingInFullBeforeTheNextOne) {
  Enemy& ring = AddRing(STAGE3_ENEMY_BIG_RING, 1);
  Frames(20);
  EnemyPart& shutter = Front(ring, 2);
  EnemyPart& muzzle = Front(ring, 1);
  ASSERT_EQ(shutter.frame, 3);  // the target is outside: muzzles out
  EXPECT_EQ(muzzle.frame, 1);
  PutShipAt(ring.mapX, ring.mapY);
  Frame();
  EXPECT_EQ(ring.counterC, 32);
  PutShipAt(40, 200);  // out again while the value rises: not noticed yet
  int frames = 1;
  while (ring.counterB < 32) {
    Frame();
    ++frames;
    EXPECT_EQ(ring.counterC, 32);
    EXPECT_EQ(shutter.frame, 3);
  }
  EXPECT_EQ(frames, 64);
  PutShipAt(ring.mapX, ring.mapY);
  int moving = 0;
  int32_t before = shutter.frame;
  while (shutter.frame != 7 && moving < 100) {
    Frame();
    ++moving;
    // The muzzle (updated before its shutter) sees each step a frame later.
    if (before > 3 && before < 7) {
      EXPECT_EQ(muzzle.frame, -1);
    }
    before = shutter.frame;
  }
  EXPECT_NEAR(moving, 20, 1);
  Frame();
  EXPECT_EQ(muzzle.frame, 1);
  EXPECT_LT(muzzle.offsetX, 0.0);  // inside the shutter, pointing to the centre
}

TEST_F(RingTest, KeyKillScoresStopsTheRingAndBreaksEveryShutter) {
  struct Case {
    int32_t kind, keyHp, points;
  };
  for (Case c : {Case{STAGE3_ENEMY_BIG_RING, 800, 5600}, Case{STAGE3_ENEMY_SMALL_RING, 400, 4000}}) {
    ClearPools();
    score = 0;
    Enemy& ring = AddRing(c.kind, 1);
    Frames(3);
    EnemyPart& key = Front(ring, 0);
    EXPECT_EQ(key.hp, c.keyHp);
    DamagePart(c.keyHp, key);
    EXPECT_EQ(score, c.points);
    Frame();
    EXPECT_EQ(key.frame, 8);
    EXPECT_EQ(key.state, 2);
    EXPECT_EQ(key.hp, -1);
    EXPECT_EQ(ring.phase, 1);
    const double angle = ring.auxA;
    Frame();
    for (int slot = 2; slot < 31; slot += 2) {
      EXPECT_EQ(Front(ring, slot).frame, 8) << slot;
      EXPECT_EQ(Front(ring, slot - 1).frame, -1) << slot;
    }
    Frames(5);
    EXPECT_DOUBLE_EQ(ring.auxA, angle);
  }
}

TEST_F(RingTest, ScrollShotsMoveWithTheMap) {
  EnemyBullet* b = SpawnEnemyBullet(18, 1, 1, 0, 0, 400, 200, 2.0, 512, 16);
  ASSERT_NE(b, nullptr);
  Frame();  // set-up
  EXPECT_EQ(b->hitRadius[0], 5);
  EXPECT_DOUBLE_EQ(b->size, 32.0);
  for (int k = 0; k < 4; ++k) {
    const double viewX = b->viewX, mapX = b->mapX;
    cameraX -= 1.0;  // the scroll runs right at 1.0
    Frame();
    EXPECT_NEAR(b->viewX - viewX, -3.0, 1e-9);
    EXPECT_NEAR(b->mapX - mapX, -2.0, 1e-9);
  }
}

TEST_F(RingTest, MuzzlesFireScrollShotsOnlyWhileStanding) {
  difficulty = 2;
  Enemy& ring = AddRing(STAGE3_ENEMY_SMALL_RING, 1);
  Frames(200);
  EXPECT_GT(CountBullets(STAGE3_BULLET_SCROLL_SHOT_SMALL), 0);
  EXPECT_EQ(CountBullets(STAGE3_BULLET_SCROLL_SHOT_LARGE), 0);
  (void)ring;
}

}  // namespace
