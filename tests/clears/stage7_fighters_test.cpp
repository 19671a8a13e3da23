// The fortress's fighters as a player meets them: stage 7's recorded clears,
// flown by the pilot with nothing helped (no invulnerability, the fortress at
// full strength), played back headless in the default data set. On every
// difficulty the fighters of both hatches fly out of the fortress into the
// open view, clear of terrain, and fighter B's laser burns in view, reaching
// well past the few pixels it got when it was laid inside a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/terrain.h"
#include "core/view.h"
#include "stages/stage7/stage7.h"
#include "support/run_folder.h"
#include "tools/pilot.h"
#include "stage_clear_playback.h"

namespace {

constexpr int FIGHTER_RADIUS = 16;
constexpr double FORTRESS_MIDDLE_Y = 288;  // map y between the two hatches
constexpr double WALLED_LASER_LENGTH = 16;  // the most a laser laid inside a wall reached

bool InView(double viewX, double viewY, double margin) {
  return std::fabs(viewX) <= 384 - margin && std::fabs(viewY) <= 192 - margin;
}

struct FighterSightings {
  int launched[2] = {0, 0};   // fighters seen leaving the upper and the lower hatch
  int inTheOpen[2] = {0, 0};  // of them, those seen whole in the view and clear of terrain
  int laserFramesInView = 0;  // frames a fighter's laser burnt in view, longer than a walled one
  // Per pool slot: a fighter on its way out of its hatch (it keeps the slot
  // it was launched into until it stands), and whether it reached the open.
  bool flyingOut[ENEMY_POOL_SIZE] = {};
  bool reachedTheOpen[ENEMY_POOL_SIZE] = {};

  void Observe() {
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
      const Enemy& e = enemies[i];
      const bool fighter = e.kind == STAGE7_ENEMY_FIGHTER_A || e.kind == STAGE7_ENEMY_FIGHTER_B;
      if (!fighter || e.state != 2 || e.phase != 0) {
        flyingOut[i] = false;
        continue;
      }
      const int hatch = e.mapY < FORTRESS_MIDDLE_Y ? 0 : 1;
      if (!flyingOut[i]) {
        flyingOut[i] = true;
        reachedTheOpen[i] = false;
        ++launched[hatch];
      }
      const bool clear = CollideWithTiles(FIGHTER_RADIUS, e.mapX, e.mapY, e.mapX, e.mapY) < 0;
      if (!reachedTheOpen[i] && clear && InView(e.viewX, e.viewY, FIGHTER_RADIUS)) {
        reachedTheOpen[i] = true;
        ++inTheOpen[hatch];
      }
    }
    for (const EnemyBullet& b : enemyBullets) {
      if (b.kind != STAGE7_BULLET_LASER || b.state != 2 || b.beamImage != 1) continue;
      const double viewX = ConvertX(CONVERT_MAP_TO_VIEW, b.originMapX);
      const double viewY = ConvertY(CONVERT_MAP_TO_VIEW, b.originMapY);
      if (InView(viewX, viewY, 0) && b.beamLength > 4 * WALLED_LASER_LENGTH) ++laserFramesInView;
    }
  }
};

class StageSevenClear : public ::testing::TestWithParam<int> {};

TEST_P(StageSevenClear, FightersOfBothHatchesFlyIntoTheOpenViewAndFighterBsLaserBurnsThere) {
  const StageClearPlayback clear(7, GetParam(), "stage7_fighters");
  if (!clear.skip.empty()) GTEST_SKIP() << clear.skip;
  ASSERT_EQ(clear.error, "");
  FighterSightings seen;

  clear.Play([&seen] { seen.Observe(); });

  for (int hatch = 0; hatch < 2; ++hatch) {
    const char* which = hatch == 0 ? "upper" : "lower";
    EXPECT_GT(seen.launched[hatch], 0) << which << " hatch";
    EXPECT_EQ(seen.inTheOpen[hatch], seen.launched[hatch]) << which << " hatch: fighters that reached the open view";
  }
  EXPECT_GT(seen.laserFramesInView, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, StageSevenClear, ::testing::Range(0, DIFFICULTY_COUNT), DifficultyParamName);

}  // namespace
