// The stage-5 boss's end: the sinking wreck's final burst.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/records.h"
#include "stage5_world.h"
#include "stages/boss_pattern.h"
#include "support/world_reset.h"

namespace {

class Stage5BossDeath : public Stage5World {};

// The wreck sinks until it runs with the scroll, then bursts: the bonus and a
// red flash on top of the bullets.
TEST_F(Stage5BossDeath, WreckEndsInARedFlashOnTop) {
  Enemy& b = Spawn(STAGE5_ENEMY_BOSS, 0, 384, 192, 0, 3);
  Frame();
  ASSERT_EQ(b.state, 2);
  score = 0;
  b.state = 3;  // as the kill of the opened body leaves it
  for (int i = 0; i < 400 && !Ended(b); ++i) Frame();
  ASSERT_TRUE(Ended(b));
  EXPECT_EQ(score, BOSS_DEATH_POINTS);
  const DeathFlashSeen flash = LookAtDeathFlash();
  EXPECT_TRUE(flash.found);
  EXPECT_TRUE(flash.onTop);
  EXPECT_TRUE(flash.red);
}

// The wreck keeps the velocity of the kill and eases it toward the scroll
// (-1 here) by 0.1 a frame; it bursts once it runs with the scroll and 64
// frames have passed. Killed at rest it drifts left and bursts at its 65th
// frame; killed in the fast sweep to the right (6.8 on NORMAL) it coasts on
// to the right, slowing, and bursts at its 79th (78 steps of 0.1 in doubles
// leave it a hair short of -1, the 79th reaches it).
TEST_F(Stage5BossDeath, WreckCoastsOnWithTheVelocityOfTheKill) {
  struct Case {
    const char* what;
    bool inFastSweep;
    int burstFrame;
    double drift;  // map x at the burst less map x at the kill
  } cases[] = {{"killed at rest", false, 65, -(0.1 + 1.0) * 10 / 2 - 55 * 1.0},
               {"killed in the fast sweep", true, 79, 78 * 6.8 - 0.1 * 78 * 79 / 2 - 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Enemy& b = Spawn(STAGE5_ENEMY_BOSS, 0, 384, 192, 0, 3);
    Frame();
    ASSERT_EQ(b.state, 2);
    if (c.inFastSweep) {
      b.viewX = 0;
      b.viewY = 0;
      b.phase = 0;     // sweeping to the right,
      b.counterA = 5;  // past the sweep's first frame,
      b.counterB = 4;  // the fast one,
      b.heading = 0;
      b.speed = 6.8;  // at full sweep speed
      Frame();
      ASSERT_EQ(b.state, 2);
    }
    b.state = 3;
    Frame();
    ASSERT_EQ(b.state, 5);
    const double killX = b.mapX;
    int frames = 0;
    while (frames < 400 && b.state == 5) {
      Frame();
      ++frames;
    }
    ASSERT_EQ(b.state, 0);  // burst, not yet freed: its place is still there
    EXPECT_EQ(frames, c.burstFrame);
    EXPECT_NEAR(b.mapX - killX, c.drift, 1.0);
  }
}

}  // namespace
