// Boss 2's beam cannons: a beam burns through its whole countdown.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_state.h"
#include "core/records.h"
#include "rush_fixture.h"
#include "stages/stage7/stage7.h"

namespace {

constexpr int32_t BULLET_KIND_LASER = 9;
constexpr int16_t BEAM_HALF_WIDTH = 24;  // form N's cannons
constexpr int16_t LEAST_DRAWN_STRENGTH = 128;

}  // namespace

// On every difficulty a form-N cannon's beam burns at full strength, then on
// as its cannon counts down one a frame: through its last 13 counts (strength
// 120 down to 24, where its body is no longer drawn) it still burns, as every
// beam does, and at 2 (strength 16) it fades out.
TEST_F(RushWorld, Boss2BeamBurnsThroughItsCountdownThenFades) {
  constexpr int FAINT_BURNING_COUNTS = 13;  // countdowns 15 .. 3
  for (int16_t d : {0, 1, 2, 4}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& boss = Spawn(CODE_BOSS2_N, 700, 192);
    Frame();
    ASSERT_EQ(boss.state, 2);
    boss.phase = 0;
    int burnedFull = 0, ended = 0, faintBurning = 0, beams = 0, leastBurning = 255;
    for (int i = 0; i < 900; ++i) {
      Frame();
      for (const EnemyBullet& b : enemyBullets) {
        if (b.kind != BULLET_KIND_LASER || b.beamHalfWidth != BEAM_HALF_WIDTH) continue;
        if (b.state == 2 && b.harmful == 1) {
          burnedFull += b.blendParam == 255;
          faintBurning += b.blendParam < LEAST_DRAWN_STRENGTH;
          leastBurning = std::min<int>(leastBurning, b.blendParam);
        }
        if (b.state == 3 && b.counterA == 1) ++beams;  // its first fading pass
        ended += b.state == 3;
      }
    }
    EXPECT_GT(burnedFull, 0);
    EXPECT_GT(ended, 0);
    ASSERT_GT(beams, 0);
    EXPECT_EQ(faintBurning, FAINT_BURNING_COUNTS * beams);
    EXPECT_EQ(leastBurning, 24);
  }
}
