// A ship restarting at any checkpoint of stage 5, on any difficulty, has the
// first seconds to find its way: left where it restarts, it meets neither the
// terrain nor a solid object's box (the falling maze's pieces, the falling
// blocks) for that long; and up to HARD nothing hurts it in its first two
// seconds (a contact object built in view beside the restart point, aimed
// fire). The harder difficulties place the same objects, only their fire
// reaches a ship that does not move sooner than that.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/player.h"
#include "core/records.h"
#include "core/terrain.h"
#include "support/headless_stage.h"

namespace {

constexpr int CLEAR_FRAMES = 6 * 60;
constexpr int UNHURT_FRAMES = 2 * 60;
constexpr int16_t HARD = 2;

// What the ship's crash test meets where the ship is now: "" when nothing.
std::string Obstacle() {
  const int16_t r = static_cast<int16_t>(player.hitRadius / 4);
  const double x = player.mapX, y = player.mapY;
  if (CollideWithSolidObjects(x, y, player.prevMapX, player.prevMapY, r) >= 0) return "a solid box";
  if (CollideWithTiles(r, x, y, player.prevMapX, player.prevMapY) >= 0) return "terrain";
  return "";
}

TEST(Stage5Restart, EveryCheckpointIsClearForTheFirstSeconds) {
  if (!std::filesystem::exists(std::filesystem::path(FLIT_RUN_DIR) / "data"))
    GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
  int restarts = 0;
  for (int16_t skill = 0; skill <= 4; ++skill) {
    StageInRunFolder stage(FLIT_RUN_DIR, 5, skill);
    ASSERT_TRUE(stage.started()) << stage.error();
    for (int16_t k = 0; k < CHECKPOINT_COUNT; ++k) {
      if (checkpointX[k] < 0) continue;
      ++restarts;
      checkpointIndex = k;
      deathTimer = 0;  // as after a lost life
      player.lives = 2;
      StartAtCheckpoint();
      const int16_t livesAtRestart = player.lives;
      for (int frame = 0; frame < CLEAR_FRAMES; ++frame) {
        const int16_t shieldBefore = player.shieldGauge;
        RunUndrawnStageFrame();
        std::string what = Obstacle();
        const bool mustBeUnhurt = skill <= HARD && frame < UNHURT_FRAMES;
        if (mustBeUnhurt && (deathTimer != 0 || player.lives != livesAtRestart)) what = "its death";
        if (mustBeUnhurt && shieldBefore == SHIELD_GAUGE_FULL && player.shieldGauge == 0) what = "a hit on its shield";
        if (what.empty()) continue;
        ADD_FAILURE() << "difficulty " << skill << ", checkpoint " << k << ": the ship meets " << what << " "
                      << frame << " frames after the restart, at map (" << player.mapX << ", " << player.mapY
                      << ")";
        break;
      }
    }
  }
  EXPECT_GE(restarts, 5 * 7);
}

}  // namespace
