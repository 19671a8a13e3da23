// Hanging ceilings: the piece layout by width, the drop at the slab's exact
// edge, the landing snapped onto the floor tile, a chain cut while the slab
// climbs, and the placement relay by difficulty.
#include <vector>

#include "core/effects.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/sound.h"
#include "stage2_world.h"
#include "stages/stage2/stage2_kinds.h"

namespace {


class Ceilings : public Stage2World {
 protected:
  // A slab of width n spawned in the cell at (10, 4) over a floor at row 12.
  Enemy& Slab(int16_t n) {
    FillCells(0, 60, 12, 13);
    Enemy& e = Spawn(STAGE2_ENEMY_HANGING_CEILING, 10 * 32 + 16, 4 * 32 + 16, n, 0);
    Frame();
    return e;
  }
};

TEST_F(Ceilings, PiecesAndBodyFrameByWidth) {
  struct Case {
    int16_t width;
    int16_t bodyFrame;
    std::vector<double> pieceX;  // front slots 0.., -1e9 where the body stands
    std::vector<int32_t> frames;
  } cases[] = {
      {1, 2, {}, {}},
      {2, -1, {-32, 32}, {3, 5}},
      {3, 4, {-64, -1e9, 64}, {3, -1, 5}},
      {4, -1, {-96, -32, 32, 96}, {3, 4, 4, 5}},
      {0, 2, {}, {}},  // 0 is taken as one piece
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    SetUp();
    Enemy& slab = Slab(c.width);
    const int n = c.width < 1 ? 1 : c.width;
    EXPECT_EQ(slab.subtype, c.bodyFrame);
    EXPECT_EQ(slab.boxHalfWidth, 32 * n);
    EXPECT_DOUBLE_EQ(slab.removeMargin, 32.0 * n + 16);
    EXPECT_DOUBLE_EQ(slab.mapX, 10 * 32 + 16 + 32 * n - 16);
    for (size_t i = 0; i < c.pieceX.size(); ++i) {
      EnemyPart* piece = FrontPart(slab, int(i));
      if (c.pieceX[i] < -1e8) {
        EXPECT_EQ(piece, nullptr);
        continue;
      }
      ASSERT_NE(piece, nullptr);
      EXPECT_DOUBLE_EQ(piece->offsetX, c.pieceX[i]);
      EXPECT_EQ(piece->frame, c.frames[i]);
    }
    EnemyPart* top = BackPart(slab, 0);
    EnemyPart* last = BackPart(slab, 11);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(top->frame, 1);
    EXPECT_DOUBLE_EQ(top->offsetY, -32);
    EXPECT_DOUBLE_EQ(last->offsetY, -64 - 32 * 10);
    EXPECT_EQ(last->brightness, 192);
  }
}

TEST_F(Ceilings, DropsWhenTheTargetReachesTheExactEdge) {
  for (double dx : {0.0, 1e-9}) {
    SCOPED_TRACE(dx);
    SetUp();
    Enemy& slab = Slab(2);
    PutShip(slab.mapX + slab.boxHalfWidth + dx, 320);
    Frame();
    EXPECT_EQ(slab.phase, dx == 0.0 ? 1 : 0);
  }
}

TEST_F(Ceilings, DropSpeedByDifficultyAndLandingOnTheFloorTile) {
  const double speeds[] = {2.4, 3.2, 4.0, 4.0};
  for (int16_t d = 0; d < 4; ++d) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& slab = Slab(1);
    PutShip(slab.mapX, 330);
    Frame();
    EXPECT_DOUBLE_EQ(slab.velY, speeds[d]);
    for (int i = 0; i < 200 && slab.phase == 1; ++i) Frame();
    ASSERT_EQ(slab.phase, 2);
    EXPECT_DOUBLE_EQ(slab.mapY, 12 * 32 - 26);  // resting on the floor row
    EXPECT_EQ(shakeActive, 1);
  }
}

TEST_F(Ceilings, RestsSixtyFourFramesThenClimbsHome) {
  Enemy& slab = Slab(1);
  const double home = slab.auxB;
  PutShip(slab.mapX, 330);
  while (slab.phase != 2) Frame();
  PutShip(2000, 2000);
  Frames(64);
  EXPECT_DOUBLE_EQ(slab.mapY, 12 * 32 - 26);
  Frame();
  EXPECT_DOUBLE_EQ(slab.mapY, 12 * 32 - 26 - 1.6);
  for (int i = 0; i < 400 && slab.phase == 2; ++i) Frame();
  EXPECT_EQ(slab.phase, 0);
  EXPECT_DOUBLE_EQ(slab.mapY, home);
}

TEST_F(Ceilings, TheChainCanOnlyBeShotWhileTheSlabMoves) {
  Enemy& slab = Slab(1);
  Frame();
  EXPECT_EQ(BackPart(slab, 5)->hitMode, 0);
  PutShip(slab.mapX, 330);
  Frame();
  Frame();
  EXPECT_EQ(BackPart(slab, 5)->hitMode, 2);
}

TEST_F(Ceilings, CutWhileClimbingFallsFromWhereItIs) {
  Enemy& slab = Slab(1);
  PutShip(slab.mapX, 330);
  while (slab.phase != 2) Frame();
  PutShip(2000, 2000);
  Frames(64 + 10);  // climbing 10 frames: 16 pixels up
  ASSERT_EQ(slab.phase, 2);
  const double y = slab.mapY;
  BackPart(slab, 3)->state = 3;  // a link shot away
  shakeActive = 0;
  Frame();
  EXPECT_EQ(slab.phase, 99);
  Frame();
  EXPECT_GE(slab.velY, 0.0);  // the climb is dropped first
  EXPECT_GT(slab.mapY, y - 1.7);
  for (int i = 0; i < 100 && slab.phase == 99; ++i) Frame();
  EXPECT_EQ(slab.phase, 100);
  EXPECT_DOUBLE_EQ(slab.mapY, 12 * 32 - 26);
  EXPECT_EQ(shakeActive, 0);  // under 21 pixels: too slow for a crash
  int links = 0;
  for (int i = 0; i < 12; ++i) links += BackPart(slab, i) != nullptr && BackPart(slab, i)->state == 2;
  EXPECT_EQ(links, 0);
}

TEST_F(Ceilings, RelayAddsAGunTurretOnNormalAndAbove) {
  for (int16_t d : {0, 1, 4}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& relay = Spawn(STAGE2_ENEMY_EXTRA_SPAWNER, 400, 300, 0, 768);
    Frame();
    EXPECT_EQ(relay.state, 0);
    EXPECT_EQ(CountEnemies(ENEMY_KIND_GUN_TURRET), d >= 1 ? 1 : 0);
  }
}

}  // namespace
