// Light and heavy walkers on a floor: what each builds at set-up, where it
// walks, when it fires, and how it dies.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/player.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "kinds_fixture.h"

namespace {

constexpr double FLOOR_Y = 320;    // top of the floor: rows 10 and 11 are rock
constexpr double STAND_Y = 304;    // the cell centre above the floor, where the map places walkers
constexpr double HANG_Y = 80;      // the cell centre below the ceiling (rows 0 and 1, bottom at 64)

class Walkers : public KindWorld {
 protected:
  void SetUp() override {
    KindWorld::SetUp();
    FillCells(0, 39, 10, 11);
    FillCells(0, 39, 0, 1);
    player.mapX = 100;
    player.mapY = 250;
  }
  Enemy& Place(int32_t kind, double x, double y, int16_t param = 0) { return Spawn(kind, x, y, param, 768, 0, 112); }
  static int CountParts(const int16_t* list, int16_t count, int32_t kind) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += list[i] >= 0 && enemyParts[list[i]].kind == kind ? 1 : 0;
    return n;
  }
};

struct Build {
  const char* what;
  int32_t kind;
  int16_t set;
  double y;
  int16_t param;
  int32_t hp, score;
  double liftY;
  int32_t partKind;
  int backParts, frontParts;
};

TEST_F(Walkers, SetUpBuildsBodyAndParts) {
  const Build cases[] = {
      {"small walker", 1, 0, STAND_Y, 0, 64, 1600, -24, 2, 1, 1},
      {"medium walker", 3, 0, STAND_Y, 0, 240, 3000, -32, 11, 1, 2},
      {"mortar walker", 8, 0, STAND_Y, 0, 320, 3400, -32, 13, 1, 2},
      {"burst-gun walker", 15, 0, STAND_Y, 0, 1, 200, -8, 12, 1, 1},
      {"quad walker", 16, 1, STAND_Y, 0, 64, 1600, -19, 14, 7, 6},
      {"ceiling quad walker", 17, 1, HANG_Y, 0, 64, 1600, 19, 15, 7, 6},
      {"biped", 2, 0, STAND_Y, 0, 2400, 9600, -16, 4, 3, 3},
      {"heavy biped", 13, 0, STAND_Y, 0, 3000, 10800, -16, 17, 3, 3},
      {"hexapod", 4, 1, STAND_Y, 0, 1440, 7400, 0, 6, 6, 6},
  };
  for (const Build& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = c.set;
    Enemy& e = Place(c.kind, 400, c.y, c.param);
    Frame();
    ASSERT_EQ(e.state, 2);
    EXPECT_EQ(e.hp, c.hp);
    EXPECT_EQ(e.score, c.score);
    EXPECT_EQ(e.facing, 0);  // turned toward the target on the left
    EXPECT_EQ(CountParts(e.backParts, e.backPartCount, c.partKind), c.backParts);
    EXPECT_EQ(CountParts(e.frontParts, e.frontPartCount, c.partKind), c.frontParts);
    EXPECT_DOUBLE_EQ(e.mapY, c.y + c.liftY);
  }
}

TEST_F(Walkers, SmallWalkersSpreadOutBySlot) {
  Enemy& first = Spawn(1, 500, STAND_Y, 0, 768);  // slot 169: 280 + 32
  AddEnemy(170, 0, 0, 1);
  AddEnemy(171, 0, 0, 1);
  Enemy& second = Spawn(1, 560, STAND_Y, 0, 768);  // slot 172: 280 - 96
  ASSERT_EQ(first.slot, 169);
  ASSERT_EQ(second.slot, 172);
  Frames(400);
  EXPECT_NEAR(first.mapX - player.mapX, 312, 16);
  EXPECT_NEAR(second.mapX - player.mapX, 184, 16);
  EXPECT_NEAR(first.mapY + first.boxBottom, FLOOR_Y, 1);  // on its feet on the floor
}

TEST_F(Walkers, BurstGunWalkerFiresThreeShotsSixFramesApart) {
  for (int16_t d : {0, 2}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    player.mapX = 200;
    player.mapY = 200;
    Enemy& e = Place(15, 480, STAND_Y);
    std::vector<int> shots;
    double aimAtFirst = -1;
    for (int frame = 1; frame <= 140; ++frame) {
      int before = CountBullets(BULLET_KIND_SMALL_SHOT);
      Frame();
      if (CountBullets(BULLET_KIND_SMALL_SHOT) > before) {
        shots.push_back(frame);
        if (aimAtFirst < 0) aimAtFirst = e.auxA;
        EXPECT_EQ(e.auxA, aimAtFirst);  // the gun holds still through the burst
      }
      if (shots.size() == 3) break;
    }
    if (d == 0) {
      EXPECT_TRUE(shots.empty());
    } else {
      ASSERT_EQ(shots.size(), 3u);
      EXPECT_EQ(shots[1] - shots[0], 6);
      EXPECT_EQ(shots[2] - shots[1], 6);
    }
  }
}

TEST_F(Walkers, LightWalkersDieAtOnceWithAnExplosion) {
  for (int32_t kind : {1, 3, 8, 15}) {
    SCOPED_TRACE(kind);
    SetUp();
    Enemy& e = Place(kind, 400, STAND_Y);
    Frame();
    Kill(e);
    Frame();
    EXPECT_EQ(e.state, 0);
    EXPECT_GT(CountEffects(), 0);
    EXPECT_EQ(score, e.score);
  }
}

TEST_F(Walkers, QuadWalkerSitsLowerWhileTurning) {
  loadedEnemySet = 1;
  Enemy& e = Place(16, 400, STAND_Y);
  Frame();
  player.mapX = 700;  // now behind it
  bool sawTurn = false;
  for (int i = 0; i < 30; ++i) {
    Frame();
    if (e.facing == 1 || e.facing == 2) {
      sawTurn = true;
      EXPECT_EQ(e.yOffset, 11);
    } else {
      EXPECT_LE(std::abs(e.yOffset), 4);
    }
  }
  EXPECT_TRUE(sawTurn);
  EXPECT_EQ(e.facing, 3);
}

TEST_F(Walkers, BipedFallsFromALedgeAndBurstsOnLanding) {
  Enemy& e = Place(2, 400, STAND_Y);
  Frame();
  e.mapY -= 100;  // destroyed in mid-air above the floor
  Kill(e);
  Frame();
  EXPECT_EQ(e.state, 4);
  int frames = FramesUntilState(e, 0, 100);
  EXPECT_GT(frames, 5);
  EXPECT_GT(CountEffects(), 0);
  EXPECT_EQ(score, 9600);
}

TEST_F(Walkers, BipedWithTheTargetBehindWalksOnTheWayItFaces) {
  Enemy& e = Place(2, 400, STAND_Y);
  Frame();
  player.mapX = 600;  // behind it
  Frame();
  EXPECT_EQ(e.walkDir, -1);
}

TEST_F(Walkers, HexapodThrowsItsFanUpOrDownAndOpensItsBelly) {
  struct Case {
    const char* what;
    double y;
    int16_t param;
    int16_t difficulty;
    int period;
    int lowAngle, highAngle;
  } cases[] = {
      {"floor, normal", STAND_Y, 0, 1, 64, 588, 948},
      {"ceiling, parameter 5", HANG_Y, 5, 1, 64, 76, 436},
      {"floor, easy", STAND_Y, 0, 0, 128, 588, 948},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = 1;
    difficulty = c.difficulty;
    // The decoy right under or over it (it stands still); the ship out of the shells' way.
    player.mapX = 40;
    player.mapY = 200;
    player.decoyTimer = 1000;
    player.decoyMapX = 400;
    player.decoyMapY = 200;
    Enemy& e = Place(4, 400, c.y, c.param);
    Frame();
    EXPECT_EQ(e.subtype, c.param);
    bool closedCircle = false, openCircle = false;
    std::vector<int> fans;
    for (int frame = 2; frame <= 2 * c.period + 40 && fans.size() < 2; ++frame) {
      Frame();
      if (e.subtype == (c.param >= 4 ? 4 : 0)) closedCircle |= e.hitRadius[2] == 22;
      else openCircle |= e.hitRadius[2] < 1;  // open, only the side circles are left
      int thrown = 0;  // shells of this frame (older ones may vanish meanwhile)
      for (const EnemyBullet& b : enemyBullets) thrown += b.kind == BULLET_KIND_LOBBED_SHELL && b.frameCount <= 1;
      if (thrown == 0) continue;
      EXPECT_EQ(thrown, 19);
      fans.push_back(frame);
      for (const EnemyBullet& b : enemyBullets) {
        if (b.kind != BULLET_KIND_LOBBED_SHELL || b.frameCount > 1) continue;
        EXPECT_GE(b.angle, c.lowAngle);
        EXPECT_LE(b.angle, c.highAngle);
      }
    }
    ASSERT_EQ(fans.size(), 2u);
    EXPECT_EQ(fans[1] - fans[0], c.period);
    EXPECT_TRUE(closedCircle);
    EXPECT_TRUE(openCircle);
  }
}

// The spawn parameter stays the hexapod's frame, even one with no picture
// (frame rows hold 16); it steps back into the ceiling walker's frames 4-7.
TEST_F(Walkers, HexapodKeepsItsSpawnParameterAsItsFrame) {
  for (int16_t param : {int16_t(9), int16_t(20)}) {
    SCOPED_TRACE(param);
    SetUp();
    loadedEnemySet = 1;
    Enemy& e = Place(4, 400, HANG_Y, param);
    Frame();
    EXPECT_EQ(e.subtype, param);
    Frames(3 * param);
    EXPECT_EQ(e.state, 2);
    EXPECT_GE(e.subtype, 4);
    EXPECT_LE(e.subtype, 7);
  }
}

// The hexapod's middle feet reach the surface it walks on: down to the floor,
// or, hanging from the ceiling, up to the ceiling, the floor case mirrored
// (floor top at 320, ceiling bottom at 64, the walkers 16 px off each).
TEST_F(Walkers, HangingHexapodMiddleFeetMirrorTheFloorCase) {
  struct Foot {
    double y, tipY;
    int16_t angle;
  };
  auto middleFeet = [](const Enemy& e) {
    std::vector<Foot> feet;
    for (const EnemyPart& p : enemyParts) {
      if (p.owner != &e || p.kind != 7 || p.frame % 3 != 2) continue;
      const double y = p.mapY + p.yOffset;
      feet.push_back({y, RotateOffsetY(y, p.auxD, 0, p.angle), int16_t(p.angle)});
    }
    return feet;
  };
  loadedEnemySet = 1;
  Enemy& floor = Place(4, 300, STAND_Y);
  Enemy& ceiling = Place(4, 600, HANG_Y, 5);
  Frames(40);
  const std::vector<Foot> down = middleFeet(floor), up = middleFeet(ceiling);
  ASSERT_FALSE(down.empty());
  ASSERT_EQ(up.size(), down.size());
  for (std::size_t i = 0; i < down.size(); ++i) {
    SCOPED_TRACE("foot " + std::to_string(i));
    EXPECT_EQ(down[i].angle, 256);
    EXPECT_NEAR(down[i].tipY, FLOOR_Y, 1.0);
    EXPECT_EQ(up[i].angle, 768);
    EXPECT_NEAR(up[i].tipY, 64, 1.0);
    EXPECT_GE(up[i].y, 64);  // the foot hangs below the rock, not inside it
    EXPECT_NEAR(up[i].y, (FLOOR_Y + 64) - down[i].y, 1.0);
  }
}

// The mortar walker throws volleys of eight shells, eight frames apart. Its
// mortar asks to fire on the timing (period 60, phase 30, balance column 0),
// scaled by the difficulty's row, then turns its barrel up (25 frames from
// level): the first shell comes on frame phase + 27. No difficulty keeps it
// from firing.
TEST_F(Walkers, MortarWalkerVolleysFollowTheDifficultyRow) {
  struct Case {
    const char* what;
    int16_t difficulty;
    int32_t factor;  // balance column 0 of the difficulty's row
    int firstShell;
  } cases[] = {
      {"easy, the row as written", 0, 1000, 30 + 27},
      {"ultra, half the wait", 4, 500, 15 + 27},
      {"normal, half as long again", 1, 1500, 45 + 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    difficulty = c.difficulty;
    balanceTable[BalanceRow()][0] = c.factor;
    player.mapX = 100;  // far to its left, level with it
    player.mapY = STAND_Y;
    Place(8, 500, STAND_Y);
    std::vector<int> shells;
    for (int frame = 1; frame <= 400; ++frame) {
      Frame();
      for (const EnemyBullet& b : enemyBullets) {
        if (b.kind == BULLET_KIND_LOBBED_SHELL && b.frameCount == 1) shells.push_back(frame);
      }
    }
    ASSERT_GE(shells.size(), 16u) << "two volleys at least";
    shells.resize(shells.size() / 8 * 8);  // a volley the run cut short is left out
    EXPECT_EQ(shells[0], c.firstShell);
    for (std::size_t i = 0; i + 1 < shells.size(); ++i) {
      const int gap = shells[i + 1] - shells[i];
      if ((i + 1) % 8 != 0) {
        EXPECT_EQ(gap, 8) << "shell " << i + 1 << " of a volley";
      } else {
        EXPECT_GT(gap, 8) << "the next volley waits for the timing and the barrel";
      }
    }
  }
}

// The biped's laser cannon shows an aim line while it charges; the line ends
// on the frame the laser starts, 50 frames later on HARD and 100 on NORMAL
// (where the charge is stretched).
TEST_F(Walkers, AimLineEndsWhenItsLaserStarts) {
  struct Case {
    const char* what;
    int16_t difficulty;
    int charge;
  } cases[] = {{"hard", 2, 50}, {"normal", 1, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = 0;
    difficulty = c.difficulty;
    player.mapX = 100;
    player.mapY = STAND_Y - 40;
    Place(2, 600, STAND_Y);
    int aimLine = -1, aimLineFrom = -1, laser = -1, laserFrom = -1;
    bool aimLineAliveWithLaser = false;
    for (int frame = 1; frame <= 700 && laser < 0; ++frame) {
      Frame();
      for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
        const EnemyBullet& b = enemyBullets[i];
        if (b.kind != BULLET_KIND_LASER || i == aimLine) continue;
        if (aimLine < 0) {
          aimLine = i, aimLineFrom = frame;
        } else if (laser < 0) {
          laser = i, laserFrom = frame;
        }
      }
      if (laser >= 0) aimLineAliveWithLaser = enemyBullets[aimLine].kind == BULLET_KIND_LASER &&
                                              enemyBullets[aimLine].state == 2;
    }
    ASSERT_GE(aimLine, 0) << "no aim line";
    ASSERT_GE(laser, 0) << "no laser";
    EXPECT_EQ(laserFrom - aimLineFrom, c.charge);
    EXPECT_FALSE(aimLineAliveWithLaser) << "the aim line outlived the start of its laser";
    Frame();
    EXPECT_NE(enemyBullets[aimLine].kind, BULLET_KIND_LASER) << "the aim line was not freed";
  }
}

}  // namespace
