// Boss 2's beam cannons: a beam burns only while its body is drawn.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/records.h"
#include "rush_fixture.h"
#include "stages/stage7/stage7.h"

namespace {

constexpr int32_t BULLET_KIND_LASER = 9;
constexpr int16_t BEAM_HALF_WIDTH = 24;  // form N's cannons
constexpr int16_t LEAST_DRAWN_STRENGTH = 128;

}  // namespace

// On every difficulty a form-N cannon's beam burns at full strength, fades,
// and ends (harmless) before its strength falls below what its body is drawn
// at: the ship is never hurt by a beam it cannot see.
TEST_F(RushWorld, Boss2BeamBurnsOnlyWhileItsBodyShows) {
  for (int16_t d : {0, 1, 2, 4}) {
    SCOPED_TRACE(d);
    SetUp();
    difficulty = d;
    Enemy& boss = Spawn(CODE_BOSS2_N, 700, 192);
    Frame();
    ASSERT_EQ(boss.state, 2);
    boss.phase = 0;
    int burnedFull = 0, ended = 0, unseenBurning = 0;
    for (int i = 0; i < 900; ++i) {
      Frame();
      for (const EnemyBullet& b : enemyBullets) {
        if (b.kind != BULLET_KIND_LASER || b.beamHalfWidth != BEAM_HALF_WIDTH) continue;
        if (b.state == 2 && b.harmful == 1) {
          burnedFull += b.blendParam == 255;
          unseenBurning += b.blendParam < LEAST_DRAWN_STRENGTH;
        }
        ended += b.state == 3;
      }
    }
    EXPECT_GT(burnedFull, 0);
    EXPECT_GT(ended, 0);
    EXPECT_EQ(unseenBurning, 0);
  }
}
