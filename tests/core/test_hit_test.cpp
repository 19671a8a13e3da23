#include "core/hit_test.h"

#include "test_player_world.h"

namespace {

class HitTest : public PlayerWorld {
 protected:
  // A live enemy at a map point with one hit circle.
  static Enemy& MakeEnemy(int slot, double x, double y, std::int16_t radius, std::int16_t offsetX = 0,
                          std::int16_t offsetY = 0) {
    Enemy& e = PutEnemyAt(enemies[slot], 0, x, y);
    e.hitMode = 2;
    e.hitRadius[0] = radius;
    e.hitOffsetX[0] = offsetX;
    e.hitOffsetY[0] = offsetY;
    return e;
  }

  // A placed part of an enemy's front list with one hit circle at its position.
  static EnemyPart& AttachPart(Enemy& owner, int index, double x, double y, std::int16_t radius) {
    EnemyPart& p = PutOnlyFrontPart(owner, index, 0, x, y);
    p.hitMode = 2;
    p.takesDamage = 0;
    p.hitRadius[0] = radius;
    return p;
  }
};

TEST_F(HitTest, CircleOverlapIsStrict) {
  struct Case {
    std::int16_t r1, r2;
    double x1, y1, x2, y2;
    int expected;
  };
  const Case cases[] = {
      {8, 8, 0, 0, 16, 0, 0},     // touching circles do not overlap
      {8, 8, 0, 0, 15.9, 0, 1},
      {8, 8, 10, 10, 10, 10, 1},  // same centre
      {8, 4, 0, 0, 0, -12, 0},    // reach 12 at distance 12
      {8, 4, 0, 0, 0, -11.99, 1},
      {0, 0, 0, 0, 0, 0, 0},      // no radius never overlaps
  };
  for (const Case& c : cases)
    EXPECT_EQ(TestCircleOverlap(c.r1, c.r2, c.x1, c.y1, c.x2, c.y2), c.expected)
        << c.r1 << "+" << c.r2 << " at (" << c.x2 << "," << c.y2 << ")";
}

TEST_F(HitTest, EnemyCircleCentresFollowFacingAndView) {
  struct Case {
    const char* what;
    double enemyX;        // map x of the enemy (y 192)
    std::int16_t radius;  // of the enemy's circle
    std::int16_t offsetX;
    std::int16_t facing;
    double probeX;  // map x of a radius-1 probe at y 192
    bool hit;
  };
  const Case cases[] = {
      {"offset to the right while facing left", 400, 4, 20, 0, 420, true},
      {"facing right mirrors the offset", 400, 4, 20, 3, 380, true},
      {"facing right: nothing on the unmirrored side", 400, 4, 20, 3, 420, false},
      {"turning frame 2 mirrors too", 400, 4, 20, 2, 380, true},
      {"40 px off view, radius 30: passed over", -40, 30, 0, 0, -40, false},
      {"40 px off view, radius 50: can be hit", -40, 50, 0, 0, -40, true},
  };
  for (const Case& c : cases) {
    Enemy& e = MakeEnemy(0, c.enemyX, 192, c.radius, c.offsetX);
    e.facing = c.facing;
    double cx = 0, cy = 0;
    std::int16_t cr = 0;
    EXPECT_EQ(TestCircleHitsEnemyCircles(0, 1, cx, cy, cr, c.probeX, 192, e), c.hit ? 1 : 0) << c.what;
  }
}

TEST_F(HitTest, WeaponAndContactFormsPickTheirTargets) {
  Enemy& e = MakeEnemy(0, 400, 192, 10);
  e.hp = 500;
  int part = 7;
  double cx, cy;
  std::int16_t cr;
  // The weapon form reports the HP, the contact form 1.
  EXPECT_EQ(TestCircleHitsEnemy(0, 4, part, 1, cx, cy, cr, 405, 192, e), 500);
  EXPECT_EQ(part, -1);
  EXPECT_EQ(TestCircleHitsEnemy(1, 4, part, 0, cx, cy, cr, 405, 192, e), 1);
  // hitMode 3: hit by weapons only.
  e.hitMode = 3;
  EXPECT_EQ(TestCircleHitsEnemy(1, 4, part, 0, cx, cy, cr, 405, 192, e), HIT_TEST_MISS);
  EXPECT_EQ(TestCircleHitsEnemy(0, 4, part, 1, cx, cy, cr, 405, 192, e), 500);
  // A solid enemy is terrain: the ship never touches it.
  e.hitMode = 2;
  e.solid = 1;
  EXPECT_EQ(TestCircleHitsEnemy(1, 4, part, 0, cx, cy, cr, 405, 192, e), HIT_TEST_MISS);
  // Not yet active: nothing.
  e.solid = 0;
  e.state = 1;
  EXPECT_EQ(TestCircleHitsEnemy(0, 4, part, 1, cx, cy, cr, 405, 192, e), HIT_TEST_MISS);
}

TEST_F(HitTest, PartsPassHitsToTheOwnerAndAreSkippedWhileTurning) {
  Enemy& e = MakeEnemy(0, 300, 192, 0);  // no body circle
  e.hitRadius[0] = -1;
  e.hp = 900;
  EnemyPart& p = AttachPart(e, 5, 350, 192, 10);
  p.hp = 40;
  int part = -1;
  double cx, cy;
  std::int16_t cr;
  EXPECT_EQ(TestCircleHitsEnemy(0, 4, part, 1, cx, cy, cr, 352, 192, e), 900);
  EXPECT_EQ(part, 5);
  EXPECT_EQ(TestCircleHitsPart(4, cx, cy, cr, 352, 192, p), 40);
  for (std::int16_t turning : {1, 2}) {
    p.facing = turning;
    EXPECT_EQ(TestCircleHitsPart(4, cx, cy, cr, 352, 192, p), HIT_TEST_MISS) << "facing " << turning;
  }
  p.facing = 0;
  // A part with HP of its own is not a hit on the owner's weapon test.
  p.takesDamage = 1;
  EXPECT_EQ(TestCircleHitsEnemy(0, 4, part, 1, cx, cy, cr, 352, 192, e), HIT_TEST_MISS);
  // An unplaced part is never hit.
  p.placed = 0;
  EXPECT_EQ(TestCircleHitsPart(4, cx, cy, cr, 352, 192, p), HIT_TEST_MISS);
}

TEST_F(HitTest, SweptSegmentHitsAtExactReachAndMovesItsStart) {
  struct Case {
    const char* what;
    double startX, startY, endX, endY;
    std::int16_t halfWidth;
    bool hit;
    double contactX, contactY;  // the start point after a hit
  };
  // The enemy's circle: radius 10 at (400, 200).
  const Case cases[] = {
      {"passes 15 above with half width 5: exactly at reach", 300, 185, 500, 185, 5, true, 400, 185},
      {"passes 15.5 above", 300, 184.5, 500, 184.5, 5, false, 300, 184.5},
      {"ends short of the circle", 300, 200, 380, 200, 5, false, 300, 200},
      {"ends inside the reach", 300, 200, 386, 200, 5, true, 386, 200},
      {"starts inside the circle", 402, 200, 600, 200, 0, true, 402, 200},
  };
  for (const Case& c : cases) {
    Enemy& e = MakeEnemy(0, 400, 200, 10);
    e.hp = 77;
    double sx = c.startX, sy = c.startY;
    const int result = TestSegmentHitsEnemy(sx, sy, c.halfWidth, e, c.endX, c.endY);
    EXPECT_EQ(result, c.hit ? 77 : HIT_TEST_MISS) << c.what;
    EXPECT_DOUBLE_EQ(sx, c.contactX) << c.what;
    EXPECT_DOUBLE_EQ(sy, c.contactY) << c.what;
  }
}

TEST_F(HitTest, HighHitPointsStillCountAsAHit) {
  // Boss HP above 32767 must not wrap into a "miss".
  Enemy& e = MakeEnemy(0, 400, 200, 10);
  e.hp = 50000;
  double sx = 300, sy = 200;
  EXPECT_EQ(TestSegmentHitsEnemy(sx, sy, 4, e, 500, 200), 50000);
}

// A circle list ends at the first radius below 1: a last circle of radius
// exactly 1 is still tested, one after a 0 never is. The same for the circle
// lists of enemies, parts, missiles and bullets.
TEST_F(HitTest, ALastCircleOfRadiusOneStillCounts) {
  struct Case {
    const char* what;
    std::int16_t second, third;  // radii of the circles at x + 30 and x + 60
    double probeX;
    bool hit;
  };
  const Case cases[] = {
      {"radius 1 at the end of the list", 1, -1, 430, true},
      {"radius 1 before the end", 1, 4, 460, true},
      {"after a radius of 0", 0, 4, 460, false},
      {"radius 1 reached only by the probe's reach", 1, -1, 433.5, true},
      {"beyond the reach of radius 1", 1, -1, 434, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A probe of radius 3 at (probeX, 200) against circles at (400, 200), (430, 200), (460, 200).
    Enemy& e = MakeEnemy(0, 400, 200, 6);
    e.hitRadius[1] = c.second, e.hitOffsetX[1] = 30;
    e.hitRadius[2] = c.third, e.hitOffsetX[2] = 60;
    double ox = 0, oy = 0;
    std::int16_t radius = 0;
    EXPECT_EQ(TestCircleHitsEnemyCircles(0, 3, ox, oy, radius, c.probeX, 200, e) != 0, c.hit) << "enemy";

    Enemy& owner = MakeEnemy(1, 0, 0, -1);
    EnemyPart& p = AttachPart(owner, 0, 400, 200, 6);
    p.hitRadius[1] = c.second, p.hitOffsetX[1] = 30;
    p.hitRadius[2] = c.third, p.hitOffsetX[2] = 60;
    EXPECT_EQ(TestCircleHitsPart(3, ox, oy, radius, c.probeX, 200, p) != HIT_TEST_MISS, c.hit) << "part";

    EnemyMissile& m = enemyMissiles[0];
    ResetEnemyMissile(m);
    m.kind = 0, m.state = 2, m.hp = 30, m.mapX = 400, m.mapY = 200;
    m.hitRadius[0] = 6;
    m.hitRadius[1] = c.second, m.hitOffsetX[1] = 30;
    m.hitRadius[2] = c.third, m.hitOffsetX[2] = 60;
    EXPECT_EQ(TestCircleHitsMissile(3, c.probeX, 200, m) != HIT_TEST_MISS, c.hit) << "missile";

    EnemyBullet& b = enemyBullets[0];
    ResetEnemyBullet(b);
    b.kind = 0, b.state = 2, b.mapX = 400, b.mapY = 200;
    b.hitRadius[0] = 6;
    b.hitRadius[1] = c.second, b.hitOffsetX[1] = 30;
    b.hitRadius[2] = c.third, b.hitOffsetX[2] = 60;
    EXPECT_EQ(TestCircleHitsBullet(3, c.probeX, 200, b) != 0, c.hit) << "bullet";
  }
}

TEST_F(HitTest, MissilesAndBullets) {
  EnemyMissile& m = enemyMissiles[0];
  ResetEnemyMissile(m);
  m.kind = 0;
  m.state = 2;
  m.hp = 30;
  m.mapX = 400;
  m.mapY = 200;
  m.hitRadius[0] = 6;
  m.hitOffsetX[0] = 10;
  m.drawAngle = 256;  // the offset turns to point down
  EXPECT_EQ(TestCircleHitsMissile(2, 400, 210, m), 30);
  EXPECT_EQ(TestCircleHitsMissile(2, 410, 200, m), HIT_TEST_MISS);
  PlaceShip(400 - 384, 212 - 192);
  EXPECT_EQ(TestPlayerTouchesMissile(m), 1);
  m.state = 3;
  EXPECT_EQ(TestPlayerTouchesMissile(m), 0);
  double sx = 300, sy = 210;
  EXPECT_EQ(TestSegmentHitsMissile(sx, sy, 0, 500, 210, m), 30);  // the caller tests the state

  EnemyBullet& b = enemyBullets[0];
  ResetEnemyBullet(b);
  b.kind = 0;
  b.state = 2;
  b.mapX = -100;  // far off view: bullets have no off-view skip
  b.mapY = 200;
  b.hitRadius[0] = 5;
  EXPECT_EQ(TestCircleHitsBullet(3, -100, 207, b), 1);
  EXPECT_EQ(TestCircleHitsBullet(3, -100, 208, b), 0);
  b.state = 1;
  EXPECT_EQ(TestCircleHitsBullet(3, -100, 200, b), 0);
}

TEST_F(HitTest, DamageEnemy) {
  struct Case {
    std::int32_t hp;
    std::int32_t amount;
    std::int32_t hpAfter;
    std::int16_t stateAfter;
    std::int32_t scoreAfter;
    bool hitSound;
  };
  const Case cases[] = {
      {100, 128, 0, 3, 1234, false},  // the killing hit scores but neither flashes nor sounds
      {300, 128, 172, 2, 0, true},
      {-1, 128, -1, 2, 0, false},     // invulnerable
      {300, 0, 300, 2, 0, false},
  };
  for (const Case& c : cases) {
    Enemy& e = MakeEnemy(0, 400, 200, 10);
    e.hp = c.hp;
    e.score = 1234;
    e.flash = 0;
    score = 0;
    extendProgress = 0;
    ClearSoundRequests();
    DamageEnemy(c.amount, e);
    EXPECT_EQ(e.hp, c.hpAfter) << "hp " << c.hp;
    EXPECT_EQ(e.state, c.stateAfter) << "hp " << c.hp;
    EXPECT_EQ(score, c.scoreAfter) << "hp " << c.hp;
    EXPECT_EQ(soundRequests[17] == 1, c.hitSound) << "hp " << c.hp;
    EXPECT_EQ(e.flash, c.hitSound ? 128 : 0) << "hp " << c.hp;
  }
}

TEST_F(HitTest, BodyContactHitsTheShipAndRamsTheEnemy) {
  PlaceShip(0, 0);  // map (384, 192)
  Enemy& e = MakeEnemy(0, 394, 192, 8);
  e.hp = 1000;
  player.lives = 2;
  CheckPlayerContact(e, player.mapX, player.mapY);
  EXPECT_EQ(deathTimer, 1);
  EXPECT_EQ(player.lives, 1);
  EXPECT_EQ(e.hp, 1000 - 128);
  // The ship is dead now: no further contact.
  CheckPlayerContact(e, player.mapX, player.mapY);
  EXPECT_EQ(e.hp, 1000 - 128);
  EXPECT_EQ(player.lives, 1);
}

TEST_F(HitTest, BodyContactWithAFullShieldLeavesTheShipAlive) {
  PlaceShip(0, 0);
  Enemy& e = MakeEnemy(0, 394, 192, 8);
  e.hp = 1000;
  player.shieldGauge = SHIELD_GAUGE_FULL;
  CheckPlayerContact(e, player.mapX, player.mapY);
  EXPECT_EQ(deathTimer, 0);
  EXPECT_EQ(player.shieldGauge, 0);
  EXPECT_EQ(playerShots.state[SHIELD_BREAK_SLOT], 1);
  EXPECT_EQ(e.hp, 1000 - 128);
}

}  // namespace
