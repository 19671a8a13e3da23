// Lone flyers: the first frames of each from a given spawn, when they fire,
// what they leave at death and their score.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/player.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "kinds_fixture.h"
#include "support/generator_steps.h"

namespace {

class Flyers : public KindWorld {
 protected:
  void PlaceTargetAtView(double viewX, double viewY) {
    player.viewX = viewX;
    player.viewY = viewY;
    player.mapX = ConvertX(CONVERT_VIEW_TO_MAP, viewX);
    player.mapY = ConvertY(CONVERT_VIEW_TO_MAP, viewY);
  }
};

struct Death {
  const char* what;
  int32_t kind;
  int16_t set;
  int32_t hp, score;
};

TEST_F(Flyers, HitPointsScoreAndDeath) {
  const Death cases[] = {
      {"hover drone", 5, 0, 64, 1600},    {"cycloid flyer", 8, 1, 120, 2000}, {"ram pod", 9, 0, 1, 200},
      {"tile-guided", 11, 0, 1, 200},     {"retreat sprayer", 14, 0, 80, 1600},
      {"spread gunship", 15, 1, 640, 5000},
  };
  for (const Death& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = c.set;
    Enemy& e = Spawn(c.kind, 600, 200, 0, 512);
    Frame();
    ASSERT_EQ(e.state, 2);
    EXPECT_EQ(e.hp, c.hp);
    EXPECT_EQ(e.score, c.score);
    Kill(e);
    EXPECT_EQ(score, c.score);
    Frame();
    EXPECT_EQ(e.state, 0);
    EXPECT_GT(CountEffects(), 0);  // its explosion
  }
}

TEST_F(Flyers, DroneParksAtTheEdgeWhenItsGoalLiesBeyond) {
  PlaceTargetAtView(200, 0);
  Enemy& drone = Spawn(5, 684, 192, 0, 512);  // view (300, 0), facing left: goal 256 to the target's right
  Frame();
  Frame();
  EXPECT_EQ(drone.counterB, -20);
  PlaceTargetAtView(-200, 0);  // the goal is inside the view again
  Frames(20);
  EXPECT_EQ(drone.counterB, 0);
  EXPECT_NEAR(drone.speed, 0.8, 0.11);  // slowed for the twenty frames
}

// The hover drone dashes for 60 frames on every 120th frame it hovers and
// leaves after 480, or at once when a boss is present.
TEST_F(Flyers, DroneDashesEvery120FramesAndLeavesForABoss) {
  PlaceTargetAtView(-300, 0);  // its goals, 256 or 384 to the target's right, stay well inside the view
  Enemy& drone = Spawn(5, 684, 192, 0, 512);
  std::vector<int32_t> dashesAt;
  int32_t leftAt = -1;
  double dashTop = 0;
  for (int frame = 0; frame < 520 && leftAt < 0; ++frame) {
    const int32_t before = drone.counterB;
    Frame();
    // Its loops about the goal wander up and down: it is held inside the
    // view, which leaves its counters alone.
    drone.viewY = std::clamp(drone.viewY, -120.0, 120.0);
    drone.mapY = ConvertY(CONVERT_VIEW_TO_MAP, drone.viewY);
    if (drone.counterB == 60 && before != 60) dashesAt.push_back(drone.counterA);
    if (drone.counterB > 0) dashTop = std::max(dashTop, drone.speed);
    if (drone.phase == 1) leftAt = drone.counterA;
  }
  EXPECT_EQ(dashesAt, (std::vector<int32_t>{120, 240, 360, 480}));  // the last as it leaves
  EXPECT_NEAR(dashTop, 3.2, 1e-9);  // the dash's speed
  EXPECT_EQ(leftAt, 480);

  Enemy& second = Spawn(5, 684, 192, 0, 512);
  Frames(10);
  ASSERT_EQ(second.phase, 0);
  bossPresent = 1;
  Frame();
  EXPECT_EQ(second.phase, 1);
  bossPresent = 0;
}

TEST_F(Flyers, RamPodFliesOutStopsAndRams) {
  struct Case {
    int16_t difficulty;
    double ram;
  } cases[] = {{0, 2.2}, {1, 3.3}, {2, 4.4}, {4, 4.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    difficulty = c.difficulty;
    loadedEnemySet = 1;
    PlaceTargetAtView(0, 150);
    Enemy& pod = Spawn(9, 200, 100, 0, 0);  // straight out to the right
    Frame();
    EXPECT_EQ(pod.hitSoundType, 2);  // the first set's hit sound on stages 4-6
    Frames(48);
    EXPECT_EQ(pod.phase, 1);
    EXPECT_NEAR(pod.mapX, 200 + 48 * 3.2, 1e-6);
    EXPECT_EQ(pod.mapY, 100);
    Frames(6);
    EXPECT_EQ(pod.phase, 2);
    EXPECT_EQ(pod.heading, AimAtPlayer(pod.mapX, pod.mapY) * 1.0);
    Frames(10);
    EXPECT_DOUBLE_EQ(pod.speed, c.ram);
  }
}

// The cell under the flyer is its map point truncated and divided by 32
// toward zero: the 31 pixels left of or above the map read column or row 0.
TEST_F(Flyers, TileGuidedFlyerFollowsDirectionTilesOfTheCellItsPointTruncatesTo) {
  for (int c = 0; c < 40; ++c) attributeGrid[3][c] = 48 + 4;  // row 3 steers down (256)
  attributeGrid[0][0] = 48 + 4;
  struct Case {
    const char* what;
    double x, y;
    bool onTile;
  } cases[] = {
      {"over the row", 300, 100, true},
      {"less than a cell left of the map: column 0", -10, 10, true},
      {"less than a cell above the map: row 0", 20, -20, true},
      {"a whole cell left of the map", -32, 10, false},
      {"a whole cell above the map", 20, -32.5, false},
      {"right of the map", 40 * 32 + 4, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enemy& e = Spawn(11, 300, 100, 0, 512);
    Frame();  // set-up
    e.speed = 0;  // it reads the cell where it is put
    e.mapX = c.x;
    e.mapY = c.y;
    e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, c.x);
    e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, c.y);
    Frame();
    EXPECT_EQ(e.counterB, c.onTile ? 1 : 0);
    EXPECT_EQ(e.heading, c.onTile ? 508.0 : WrapAngle(512 + (e.heading > 512 ? 4 : -4)));
    e.state = 0;
    Frame();
  }
}

TEST_F(Flyers, TileGuidedFlyerFiresAheadExceptOnEasy) {
  for (int16_t d : {0, 1}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    PlaceTargetAtView(-300, 0);
    Spawn(11, 600, 192, 0, 512);
    Frames(70);
    EXPECT_EQ(CountBullets(BULLET_KIND_ROUND), d == 0 ? 0 : 2);
  }
}

// The sprayer closes in, turns about near the target and backs away spraying:
// one random draw per shot and none otherwise.
TEST_F(Flyers, SprayerDrawsRandomNumbersOnlyWhenItFires) {
  for (int16_t d : {0, 2}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    // The decoy is the target, so that no shot hits the ship (whose death draws numbers).
    player.decoyTimer = 1000;
    player.decoyMapX = 384;
    player.decoyMapY = 192;
    Enemy& e = Spawn(14, 600, 192, 0, 512);  // 216 to the right of the target
    int shots = 0, firstShot = -1;
    for (int frame = 1; frame <= 160; ++frame) {
      uint32_t before = randomState;
      int bullets = CountBullets(BULLET_KIND_ROUND);
      Frame();
      int fired = CountBullets(BULLET_KIND_ROUND) - bullets;
      ASSERT_EQ(randomState, AdvanceGeneratorState(before, fired)) << "frame " << frame;
      if (fired > 0 && firstShot < 0) {
        firstShot = frame;
        EXPECT_EQ(e.phase, 2);  // backing away
        EXPECT_EQ(e.subtype, 5);  // fully open
      }
      shots += fired;
    }
    if (d == 0) {
      EXPECT_EQ(shots, 0);
    } else {
      EXPECT_GT(shots, 5);
    }
  }
}

TEST_F(Flyers, CycloidFlyerWeavesAcrossItsPath) {
  loadedEnemySet = 1;
  Enemy& e = Spawn(8, 600, 192, 0, 512);
  Frame();
  double low = e.viewY, high = e.viewY;
  for (int i = 0; i < 128; ++i) {
    Frame();
    low = std::fmin(low, e.viewY);
    high = std::fmax(high, e.viewY);
  }
  EXPECT_NEAR(high - low, 97.8, 2.0);
  EXPECT_EQ(enemyParts[e.frontParts[0]].kind, 17);
}

TEST_F(Flyers, SpreadGunshipStopsShortOfTheTargetAndLeaves) {
  struct Case {
    int16_t difficulty;
    double leaveHeading;
  } cases[] = {{1, 0.0}, {2, 512.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    loadedEnemySet = 1;
    difficulty = c.difficulty;
    PlaceTargetAtView(200, 0);
    Enemy& e = Spawn(15, 780, 192, 0, 512);
    Frame();
    EXPECT_EQ(e.auxA, 320.0);  // 200 + 204, held at 320
    while (e.phase < 2) Frame();
    EXPECT_LT(e.viewX, 320);
    EXPECT_GT(e.viewX, 300);
    for (int i = 0; i < 800 && e.phase < 4; ++i) Frame();
    EXPECT_EQ(e.phase, 4);
    EXPECT_EQ(e.heading, c.leaveHeading);
  }
}

}  // namespace
