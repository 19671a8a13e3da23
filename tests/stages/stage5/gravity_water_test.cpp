// Gravity and water: the generator's half of the view, the switch through
// exactly 0, rising and receding water, the waterfall's push and the pod.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "stage5_world.h"

namespace {

// The tests compare gravity exactly, so the constant must carry the rounding of a float widened to
// double; a plain 0.24 would not be equal.
const double G = static_cast<double>(0.24f);

class Stage5Gravity : public Stage5World {};

TEST_F(Stage5Gravity, GeneratorPullsTowardItsHalfThroughExactlyZero) {
  struct Case {
    double viewY;
    double startGravity;
    double endGravity;
    bool passesZero;
  } cases[] = {
      {0.0, -G, G, true},     // the centre line counts as the lower half
      {-1.0, G, -G, true},    // upper half
      {100.0, G, G, false},   // already pulling there: nothing changes
  };
  for (const Case& c : cases) {
    SetUp();
    gravity = c.startGravity;
    // Map (384, 192) is the view's centre here, so the case's viewY is added straight to 192.
    Enemy& g = Spawn(STAGE5_ENEMY_GRAVITY_GENERATOR, 0, 384, 192 + c.viewY, 0, 5);
    bool sawZero = false;
    for (int i = 0; i < 120 && g.state != 0; ++i) {
      Frame();
      // The exact comparison is intended: a pull that stepped from -G to G over zero would leave
      // sawZero false.
      if (gravity == 0.0) sawZero = true;
    }
    EXPECT_EQ(gravity, c.endGravity) << c.viewY;
    EXPECT_EQ(sawZero, c.passesZero) << c.viewY;
    EXPECT_TRUE(Ended(g)) << "fades out and ends";
  }
}

TEST_F(Stage5Gravity, SwitchReversesGravityOnItsFirstUpdate) {
  Enemy& s = Spawn(STAGE5_ENEMY_GRAVITY_GENERATOR, 2, 384, 192, 0, 3);
  Frame();
  EXPECT_EQ(gravity, -G);
  EXPECT_TRUE(Ended(s));
}

// From -224 the water climbs 208 to -16 on difficulties 0 and 1, and 240 to 16 on 2 and 4.
TEST_F(Stage5Gravity, RisingWaterFillsToItsLevelAndRecedesPastTheSection) {
  struct Case {
    int16_t difficulty;
    double level;
  } cases[] = {{0, -16}, {1, -16}, {2, 16}, {4, 16}};
  for (const Case& c : cases) {
    SetUp();
    difficulty = c.difficulty;
    Enemy& w = Spawn(STAGE5_ENEMY_WATER, 0, 384, 192, 0, 5);
    Frame();
    EXPECT_EQ(waterMode, -1);
    EXPECT_EQ(waterLevel, -224);
    // Far more frames than the rise should need, so this also checks that the level holds once
    // reached.
    Frames(2000);
    EXPECT_DOUBLE_EQ(waterLevel, c.level);
    cameraX = -8641;
    Frames(500);
    EXPECT_EQ(waterLevel, -224);
    EXPECT_TRUE(Ended(w)) << "the controller ends once the water has gone";
    EXPECT_EQ(waterMode, -1) << "the mode stays";
  }
}

TEST_F(Stage5Gravity, SetLevelEndsAtOnceWhenTheWaterStandsAtItsLevel) {
  waterLevel = -16;
  Enemy& w = Spawn(STAGE5_ENEMY_WATER, 4, 384, 192, 0, 5);
  Frame();
  EXPECT_TRUE(Ended(w));
  EXPECT_EQ(waterMode, 0);
  // The second half starts afresh with the water away from -16, so the controller sets the level
  // and stays alive with its front parts.
  SetUp();
  Enemy& w2 = Spawn(STAGE5_ENEMY_WATER, 4, 384, 192, 0, 5);
  Frame();
  EXPECT_EQ(waterLevel, -16);
  EXPECT_EQ(w2.state, 2);
  EXPECT_EQ(w2.frontPartCount, 8);
}

TEST_F(Stage5Gravity, WaterfallPushesAlongTheFallAndZeroCountsAsUpward) {
  struct Case {
    double gravity, push;
  } cases[] = {{G, 3.2}, {-G, -3.2}, {0.0, -3.2}};
  for (const Case& c : cases) {
    SetUp();
    gravity = c.gravity;
    waterMode = -1;
    waterLevel = -16;  // without water its body would stand off the view and be removed
    Enemy& f = Spawn(STAGE5_ENEMY_WATER, 1, 384 - 64, 192, 0, 5);
    Frame();
    ASSERT_EQ(f.state, 2);
    player.viewX = f.viewX + 10;
    player.viewY = f.viewY;
    // The push is cleared before each update, so the last check sees one frame's push and no sum
    // of several.
    player.verticalPush = 0;
    Frame();
    player.viewY = f.viewY;
    player.verticalPush = 0;
    Frame();
    EXPECT_EQ(player.verticalPush, c.push) << c.gravity;
  }
}

TEST_F(Stage5Gravity, FloorWaterSetsTheLevelBelowTheView) {
  Spawn(STAGE5_ENEMY_WATER, 3, 384, 192, 0, 5);
  Frame();
  EXPECT_EQ(waterMode, 1);
  // The view's lower edge is at 192, so 224 lies 32 pixels beneath it.
  EXPECT_EQ(waterLevel, 224);
}

TEST_F(Stage5Gravity, PodLaunchesOnlyAfterThePullHasEnded) {
  Enemy& pod = Spawn(STAGE5_ENEMY_GRAVITY_GENERATOR, 1, 384 + 300, 192 + 100, 0, 3);  // lower half
  gravity = -G;
  Frames(300);
  EXPECT_EQ(pod.counterD, 6) << "gravity never pulls toward it";
  gravity = G;
  Frames(200);
  EXPECT_EQ(pod.counterD, 6) << "while gravity pulls toward it";
  gravity = -G;
  Frames(62);
  EXPECT_EQ(pod.counterD, 6) << "not before 63 frames have passed";
  // With the 62 frames before, this makes 92: the first launch must fall between the two checks.
  Frames(30);
  EXPECT_LT(pod.counterD, 6);
}

}  // namespace
