/*
 * The view helpers are checked for culling, conversion between map, view, draw and screen
 * positions, angles and the perspective stretch. Map positions become draw positions by adding the
 * camera and the shake, while centred positions are measured from the middle of a 768 x 384 view
 * and use neither. Camera, shake and stage number are globals, so the fixture sets them before
 * each test.
 */
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_state.h"
#include "core/view.h"

namespace {

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cameraX = cameraY = 0;
    shakeX = shakeY = 0;
    stageNumber = 1;
  }
  void TearDown() override { stageNumber = 0; }
};

TEST_F(ViewTest, OffViewDrawMarginsAndBorders) {
  struct Case {
    double x, y, marginX, marginY;
    bool off;
  };
  // Borders count as inside: with margin 16 the x range is -16 to 768 + 16 = 784, both ends
  // included.
  const Case cases[] = {
      {-10, 100, 16, -1, false},  // inside the 16-pixel margin
      {-17, 100, 16, -1, true},
      {784, 100, 16, -1, false},  // exactly on the widened border
      {784.5, 100, 16, -1, true},
      {5000, 5000, -1, 10, false},  // a negative x margin never culls
      {100, -32, 32, -1, false},    // y margin -1 takes the x margin: -32..416
      {100, 416, 32, -1, false},
      {100, -33, 32, -1, true},
      {100, 417, 32, -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOffViewDraw(c.x, c.y, c.marginX, c.marginY), c.off) << c.x << "," << c.y;
  }
}

TEST_F(ViewTest, OffViewFollowsCameraAndShake) {
  cameraX = -1000;
  shakeX = 4;
  EXPECT_FALSE(IsOffView(1000, 100, 0, 0));   // draw x 4
  EXPECT_TRUE(IsOffView(990, 100, 0, 0));     // draw x -6
  EXPECT_TRUE(IsOffViewX(990, 0));
  EXPECT_FALSE(IsOffViewX(990, -1));
  EXPECT_FALSE(IsOffViewCentred(384, 192, 0, 0));
  EXPECT_TRUE(IsOffViewCentred(385, 0, 0, 0));
  // The upper limit is -192 minus the margin: -197 culls -200, while margin 8 puts the limit
  // exactly on it.
  EXPECT_TRUE(IsOffViewCentredY(-200, 5));
  EXPECT_FALSE(IsOffViewCentredY(-200, 8));
}

// A full turn is 1024 units, and negative angles wrap into 0 to 1023 before scaling: -1025 becomes
// 1023.
TEST_F(ViewTest, AngleToRadians) {
  EXPECT_DOUBLE_EQ(ConvertAngleToRadians(1024), 0.0);
  EXPECT_DOUBLE_EQ(ConvertAngleToRadians(-256), 768 * 0.006135);
  EXPECT_DOUBLE_EQ(ConvertAngleToRadians(256), 256 * 0.006135);
  EXPECT_DOUBLE_EQ(ConvertAngleToRadians(-1), 1023 * 0.006135);
  EXPECT_DOUBLE_EQ(ConvertAngleToRadians(-1024), 0.0);
  EXPECT_DOUBLE_EQ(ConvertAngleToRadians(-1025), 1023 * 0.006135);
}

TEST_F(ViewTest, ConversionsTruncateAndUnknownModesPassThrough) {
  cameraX = -0.5;
  EXPECT_EQ(ConvertXToInt(CONVERT_MAP_TO_DRAW, 10.9), 10);
  EXPECT_EQ(ConvertXToInt(CONVERT_MAP_TO_DRAW, -0.2), 0);  // -0.7 truncates toward zero
  cameraX = 100;
  cameraY = 50;
  EXPECT_DOUBLE_EQ(ConvertX(CONVERT_VIEW_TO_SCREEN, 1), 385);
  // View y 0 is the middle of the view, so map y is 0 + 192 - 50 = 142.
  EXPECT_DOUBLE_EQ(ConvertY(CONVERT_VIEW_TO_MAP, 0), 142);
  EXPECT_DOUBLE_EQ(ConvertX(CONVERT_MAP_TO_VIEW, 384), 100);
  EXPECT_DOUBLE_EQ(ConvertX(7, 12.5), 12.5);
  EXPECT_DOUBLE_EQ(ConvertY(-1, 12.5), 12.5);
}

TEST_F(ViewTest, PerspectiveStretch) {
  EXPECT_EQ(StretchPerspectiveX(0, 0), -230);
  // At y 192 x comes back unchanged, whatever the stage's stretch.
  EXPECT_EQ(StretchPerspectiveX(500, 192), 500);
  stageNumber = 5;
  EXPECT_EQ(StretchPerspectiveX(0, 0), -204);
  EXPECT_EQ(StretchPerspectiveX(17, 192), 17);
}

}  // namespace
