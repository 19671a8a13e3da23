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
  Enemy& b = Spawn(24, 0, 384, 192, 0, 3);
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

}  // namespace
