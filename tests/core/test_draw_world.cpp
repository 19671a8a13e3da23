/*
 * Draws enemies, parts, terrain, bullets, the decoy and a background layer into the headless
 * 768x432 screen, then reads single pixels to learn what appeared. Each test fills global graph
 * tables with solid-colour images, sets the record or global state under test, calls one draw
 * function and samples known points. The graph tables, the camera and the counters are globals
 * shared between tests, so the fixture sets them up and clears them around each one.
 */
#include <cstring>

#include "core/camera.h"
#include "core/draw_world.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "support/world_reset.h"
#include "test_draw_fixture.h"

namespace {

constexpr unsigned int WHITE = 0xFFFFFF;
// The shift alone isolates red because Pixel has already masked the value to 24 bits.
int Red(unsigned int pixel) { return static_cast<int>(pixel >> 16); }

class DrawWorldTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    BuildTrigTables();
    fastForwardPhase = 0;
    clearCounter = 0;
    // With camera and shake at zero, map coordinates equal screen pixels, so tests sample the very
    // position they gave a record.
    cameraX = cameraY = 0;
    shakeX = shakeY = 0;
    stageFrame = 0;
  }
  void TearDown() override {
    // These tables outlive the test. A handle left in one would carry over into the next test,
    // after the library that made it has shut down.
    std::memset(enemyGraphs, 0, sizeof enemyGraphs);
    std::memset(partGraphs, 0, sizeof partGraphs);
    std::memset(bulletGraphs, 0, sizeof bulletGraphs);
    std::memset(beamGraphs, 0, sizeof beamGraphs);
    std::memset(terrainChipGraphs, 0, sizeof terrainChipGraphs);
    std::memset(farChipGraphs, 0, sizeof farChipGraphs);
    shipAltGraph = 0;
    std::memset(targetGraphs, 0, sizeof targetGraphs);
    ResetEnemyPartPool();
    DrawingTest::TearDown();
  }

  // A live enemy of kind 1 at (200, 150) drawn with a 16x16 grey body.
  Enemy MakeEnemy() {
    Enemy e;
    PutEnemyAt(e, 1, 200, 150);
    e.subtype = 0;
    e.scale = 100;
    e.drawMargin = 32;
    // Dark grey leaves headroom: two additive passes at strength 200 add about 31 each, reaching
    // roughly 102, well short of saturation.
    enemyGraphs[1 * ENEMY_GRAPH_FRAMES] = SolidImage(16, 16, GetColor(40, 40, 40));
    return e;
  }
  // Part 0 of the pool in the enemy's front list at (300, 150), a white 16x16 square.
  EnemyPart& AttachPart(Enemy& e) {
    ResetEnemyPartPool();
    // The part sits 100 pixels right of the body, so the two 16-pixel squares never overlap and
    // each can be sampled alone.
    EnemyPart& p = PutOnlyFrontPart(e, 0, 2, 300, 150);
    p.drawMargin = 32;
    p.flash = -1;
    partGraphs[2 * PART_GRAPH_FRAMES] = SolidImage(16, 16, WHITE);
    return p;
  }
};

TEST_F(DrawWorldTest, EnemyFlashDecaysAndAddsOneOrTwoBrightPasses) {
  struct Case {
    int16_t flash, after;
    int minRed, maxRed;  // body grey 40 plus 40 * strength / 255 per additive pass
  };
  // Flash drops by 16 a draw and stops at 0. From 200 the red range only fits two passes, from 100
  // it fits one (40 + 13 = 53), and from 10 the body stays plain.
  const Case cases[] = {{200, 184, 90, 105}, {100, 84, 50, 56}, {10, 0, 40, 40}};
  for (const Case& c : cases) {
    ClearScreen();
    Enemy e = MakeEnemy();
    e.flash = c.flash;
    DrawEnemy(e);
    EXPECT_EQ(e.flash, c.after);
    int red = Red(Pixel(200, 150));
    EXPECT_GE(red, c.minRed) << c.flash;
    EXPECT_LE(red, c.maxRed) << c.flash;
  }
}

TEST_F(DrawWorldTest, ScaleAndFacingDecideWhatOfAnEnemyIsDrawn) {
  Enemy e = MakeEnemy();
  EnemyPart& part = AttachPart(e);
  DrawEnemy(e);
  EXPECT_NE(Pixel(200, 150), 0u);
  EXPECT_EQ(Pixel(300, 150), WHITE);
  EXPECT_EQ(part.brightness, 255) << "front-list parts are drawn at full brightness";

  for (int16_t facing : {1, 2, 4, 5}) {
    ClearScreen();
    part.facing = facing;
    DrawEnemy(e);
    EXPECT_EQ(Pixel(300, 150), 0u) << "part facing " << facing;
  }
  part.facing = 0;

  ClearScreen();
  // A part's zero scale hides that part alone, while the enemy's zero scale below hides its parts
  // as well.
  part.scale = 0;
  DrawEnemy(e);
  EXPECT_NE(Pixel(200, 150), 0u);
  EXPECT_EQ(Pixel(300, 150), 0u);
  part.scale = 100;

  ClearScreen();
  e.scale = 0;
  DrawEnemy(e);
  EXPECT_EQ(Pixel(200, 150), 0u);
  EXPECT_EQ(Pixel(300, 150), 0u);
}

TEST_F(DrawWorldTest, LateInTheClearSequenceOnlyTheWorldRemains) {
  Enemy e = MakeEnemy();
  // The hidden case comes first, so the screen is still black when 240, the last count that draws,
  // is tried.
  clearCounter = 241;
  DrawEnemy(e);
  EXPECT_EQ(Pixel(200, 150), 0u);
  clearCounter = 240;
  DrawEnemy(e);
  EXPECT_NE(Pixel(200, 150), 0u);
}

TEST_F(DrawWorldTest, TerrainPassesSplitAtTheThresholdAndSkipTallObjects) {
  mapColumns = 30;
  mapRows = 20;
  for (auto& row : terrainTileGrid) {
    for (int32_t& v : row) v = -1;
  }
  terrainTileGrid[2][3] = 5;    // centre (112, 80)
  terrainTileGrid[2][5] = 200;  // centre (176, 80)
  terrainTileGrid[2][7] = 300;
  terrainTileGrid[2][9] = 511;
  for (int chip : {5, 200}) terrainChipGraphs[chip] = SolidImage(32, 32, WHITE);
  // Fills slot 44, so that an index wrapped at 256 would show up as white at (240, 80).
  terrainChipGraphs[300 % 256] = SolidImage(32, 32, WHITE);

  terrainFrontThreshold = 256;
  DrawMapLayer(1, 0);
  EXPECT_EQ(Pixel(112, 80), 0u);
  DrawMapLayer(1, 1);
  EXPECT_EQ(Pixel(112, 80), WHITE);
  EXPECT_EQ(Pixel(176, 80), WHITE);
  EXPECT_EQ(Pixel(240, 80), 0u) << "300 is never drawn";
  EXPECT_EQ(Pixel(304, 80), 0u) << "511 is never drawn";

  ClearScreen();
  // Chips at or above the threshold belong to pass 0, those below to pass 1. Lowering it from 256
  // to 128 moves chip 200 into pass 0 and leaves 5 out.
  terrainFrontThreshold = 128;
  DrawMapLayer(1, 0);
  EXPECT_EQ(Pixel(112, 80), 0u);
  EXPECT_EQ(Pixel(176, 80), WHITE);
  terrainFrontThreshold = 256;
}

TEST_F(DrawWorldTest, BulletBodyNeedsAPositiveBlendParamAndBeamsNeedHalfStrength) {
  EnemyBullet b;
  ResetEnemyBullet(b);
  b.kind = 0;
  b.state = 2;
  b.frame = 4;
  b.mapX = 100;
  b.mapY = 100;
  b.originMapX = 400;
  b.originMapY = 100;
  b.size = 16;
  b.age = 2;
  b.blendParam = 0;
  // Each image carries its own index in red, so the sampled pixel tells which frame was drawn.
  for (int f = 0; f < 12; ++f) bulletGraphs[f] = SolidImage(8, 8, CodeColour(f));
  DrawEnemyBullet(b);
  EXPECT_EQ(Pixel(100, 100), 0u) << "no body at blend parameter 0";
  EXPECT_EQ(CodeOf(Pixel(400, 100)), 2) << "the muzzle flash still shows its frame";

  beamGraphs[1] = SolidImage(8, 8, WHITE);
  b.age = 10;
  b.beamImage = 1;
  b.beamHalfWidth = 24;
  b.beamEndX = 100;
  b.beamEndY = 100;
  b.drawAngle = 0;
  b.blendMode = 2;
  for (int16_t strength : {127, 128}) {
    ClearScreen();
    b.blendParam = strength;
    DrawEnemyBullet(b);
    // x = 250 is midway between the origin at 400 and the beam's end at 100, clear of the images
    // at either end.
    EXPECT_EQ(Pixel(250, 100) != 0u, strength == 128) << strength;
  }
}

TEST_F(DrawWorldTest, DecoyOpacityFollowsItsTimer) {
  shipAltGraph = SolidImage(16, 16, WHITE);
  player.decoyMapX = 300;
  player.decoyMapY = 200;
  struct Case {
    int16_t timer;
    int opacity;
  };
  // The expected values follow eight per timer step, capped at 127: 4 gives 32, and 16 would give
  // 128 but is held at 127. White on black makes red equal the opacity.
  for (const Case& c : {Case{4, 32}, Case{16, 127}, Case{100, 127}, Case{0, 0}}) {
    ClearScreen();
    player.decoyTimer = c.timer;
    DrawDecoy();
    EXPECT_NEAR(Red(Pixel(300, 200)), c.opacity, 1) << c.timer;
  }
  player.decoyTimer = 0;
}

TEST_F(DrawWorldTest, BackgroundLayerAboveItsFirstRowDrawsNothingWithoutWrap) {
  for (auto& row : bgGrid0) {
    for (int32_t& v : row) v = 0;
  }
  farChipGraphs[0] = SolidImage(64, 64, WHITE);
  bgRows = 10;
  bgLayerShown[0] = 1;
  bgLayerColumns[0] = 12;
  bgLayerColumnBase[0] = 0;
  bgLayerWrapX[0] = bgLayerWrapY[0] = 0;
  bgLayerOffsetX[0] = bgLayerOffsetY[0] = 0;
  bgLayerScrollX[0] = 0;
  stageNumber = 2;
  bgLayerScrollY[0] = 0;
  DrawBackgroundLayer(0);
  EXPECT_EQ(Pixel(100, 100), WHITE);

  ClearScreen();
  bgLayerScrollY[0] = 70;  // the first row index is -1
  DrawBackgroundLayer(0);
  // y = 200 lies below the layer's shifted top edge at 70, so black here means the whole layer was
  // skipped, not just the rows above its start.
  EXPECT_EQ(Pixel(100, 200), 0u);

  ClearScreen();
  bgLayerWrapY[0] = 1;
  DrawBackgroundLayer(0);
  EXPECT_EQ(Pixel(100, 200), WHITE);
  // TearDown does not reset this flag, so the layer is switched off here.
  bgLayerShown[0] = 0;
}

}  // namespace
