// Hammers, wall blades and guillotine walls: the swing's side and length by
// difficulty, the extra hammers, the blade's reach and its pause on EASY,
// and the guillotine's timing.
#include <cmath>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "stage2_world.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

class Traps : public Stage2World {
 protected:
  // Frames from the set-up until the hammer first rests at the top (768).
  int FramesToTheTop(Enemy& hammer, bool& passedZero, bool& passedLeft) {
    passedZero = passedLeft = false;
    for (int frame = 1; frame <= 400; ++frame) {
      Frame();
      if (hammer.angle < 128 || hammer.angle > 896) passedZero = true;
      if (hammer.angle > 384 && hammer.angle < 640) passedLeft = true;
      if (hammer.phase == 1) return frame;
    }
    return -1;
  }
};

TEST_F(Traps, HammerSwingLengthAndSideBySubtypeAndDifficulty) {
  struct Case {
    int16_t level, subtype;
    int frames;  // set-up frame, then the swing from 256 to 768
    bool throughZero;
  } cases[] = {{0, 0, 172, true}, {1, 1, 257, false}, {2, 0, 129, true}, {4, 3, 129, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level * 10 + c.subtype);
    SetUp();
    difficulty = c.level;
    extraHammerState = 1;
    Enemy& hammer = Spawn(STAGE2_ENEMY_HAMMER, 600, 200, c.subtype, 256, 112);
    bool zero, left;
    EXPECT_EQ(FramesToTheTop(hammer, zero, left), c.frames);
    EXPECT_EQ(zero, c.throughZero);
    EXPECT_EQ(left, !c.throughZero);
    EXPECT_EQ(hammer.counterB, 128);
    EXPECT_EQ(hammer.angle, 768);
  }
}

TEST_F(Traps, ExtraHammersOnEasyAndNormalOnlyOnce) {
  for (int16_t d : {0, 1, 2}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Spawn(STAGE2_ENEMY_HAMMER, 600, 200, 0, 256, 112);
    Spawn(STAGE2_ENEMY_HAMMER, 900, 200, 0, 256, 112);
    Frame();
    EXPECT_EQ(CountEnemies(STAGE2_ENEMY_HAMMER), d <= 1 ? 4 : 2);
    int found = 0;
    for (const Enemy& e : enemies) {
      if (e.kind != STAGE2_ENEMY_HAMMER || e.slot < 469) continue;
      ++found;
      EXPECT_TRUE((e.mapX == 4432 - 16 + 32 && e.counterA == 1) || (e.mapX == 4272 - 16 && e.counterA == 0))
          << e.mapX;
    }
    EXPECT_EQ(found, d <= 1 ? 2 : 0);
    EXPECT_EQ(extraHammerState, d <= 1 ? 1 : -1);
  }
}

TEST_F(Traps, HammersGoWhenTheScrollStopsAtAnEndPoint) {
  extraHammerState = 1;
  Enemy& hammer = Spawn(STAGE2_ENEMY_HAMMER, 600, 200, 0, 256, 112);
  scrollSpeed = 1.0;
  Frames(3);
  scrollSpeed = 0.0;
  Frames(2);  // swinging: it stays
  EXPECT_EQ(hammer.state, 2);
  for (int i = 0; i < 300 && hammer.angle != 768; ++i) Frame();
  Frame();
  EXPECT_NE(hammer.state, 2);
}

TEST_F(Traps, BladeTriggersOnTheExtendedReachAndPausesOnEasy) {
  for (int16_t d : {0, 1, 2}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    // A short blade pointing right from a wall: extended at (400, 300).
    Enemy& blade = Spawn(STAGE2_ENEMY_WALL_BLADE, 400, 300, 0, 0);
    Frame();
    EXPECT_DOUBLE_EQ(blade.mapX, 400 - 96);
    PutShip(400 + 41 + 5 + 4 + 0.5, 300);  // just outside the tip circle's reach
    Frame();
    EXPECT_EQ(blade.phase, 0);
    PutShip(400 + 41 + 5 + 4 - 0.5, 300);
    Frame();
    EXPECT_EQ(blade.phase, 1);
    PutShip(2000, 2000);
    double creep = blade.mapX;
    Frames(47);
    EXPECT_NEAR(blade.mapX - creep, 0.7 * 47, 1e-9);
    Frame();  // frame 49: the shot out (or the pause on EASY)
    double x = blade.mapX;
    Frame();
    if (difficulty == 0) {
      EXPECT_DOUBLE_EQ(blade.mapX, x);
      EXPECT_EQ(blade.phase, 1);
      Frames(29);  // to frame 79
      EXPECT_DOUBLE_EQ(blade.mapX, x);
      Frame();
      EXPECT_EQ(blade.phase, 2);
      EXPECT_NEAR(blade.mapX - x, 3.2, 1e-9);
    } else {
      EXPECT_EQ(blade.phase, 2);
      EXPECT_NEAR(blade.mapX - x, difficulty == 1 ? 4.8 : 6.4, 1e-9);
    }
    Frames(60);
    EXPECT_DOUBLE_EQ(blade.mapX, 400);  // out for good
  }
}

TEST_F(Traps, GuillotineStrikesAfterSeventyThreeFramesAndReturns) {
  for (int16_t d : {1, 2}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& wall = Spawn(STAGE2_ENEMY_GUILLOTINE, 400, 300, 0, 256);
    Frame();
    const double strike = 300 + 16;
    EXPECT_DOUBLE_EQ(wall.auxB, strike);
    EXPECT_DOUBLE_EQ(wall.mapY, strike - 256);  // strikes downward from 256 above
    EXPECT_EQ(wall.angle, 0);
    Frames(72);
    EXPECT_EQ(wall.phase, 0);
    Frame();
    EXPECT_EQ(wall.phase, 1);
    const double speed = d <= 1 ? 4.0 : 6.4;
    Frame();
    EXPECT_DOUBLE_EQ(wall.mapY, strike - 256 + speed);
    int frames = 1;
    while (wall.mapY != strike && frames < 100) Frame(), ++frames;
    EXPECT_NEAR(frames, 256 / speed, 1.0);
    Frames(40);  // 41 frames at the strike point, the arrival included
    Frame();
    EXPECT_EQ(wall.phase, 0);
    EXPECT_DOUBLE_EQ(wall.mapY, strike - 1.2);
  }
}

}  // namespace
