// The mid-boss of the default stage-5 map, met at the stage's own scroll
// from the checkpoint before the falling maze: its set-up stops the scroll,
// and the scroll stays stopped while it flies into the view to hover. (A
// maze still alive when the mid-boss came in took the scroll back up to full
// speed, and the mid-boss, which waits for the scroll to stand still, rode
// outside the view's right edge until its time ran out.)
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/player.h"
#include "core/records.h"
#include "support/headless_stage.h"

namespace {

constexpr int32_t MIDBOSS_KIND = 28;
constexpr int16_t CHECKPOINT_BEFORE_MAZE = 1;
constexpr int MAX_FRAMES_TO_MIDBOSS = 6000;
constexpr int ENTRY_FRAMES = 240;  // from its set-up until it must hover in view

const Enemy* MidBoss() {
  for (const Enemy& e : enemies)
    if (e.kind == MIDBOSS_KIND && e.state == 2) return &e;
  return nullptr;
}

TEST(Stage5MidBossEntry, ScrollStaysStoppedAndTheMidBossFliesIntoView) {
  if (!std::filesystem::exists(std::filesystem::path(FLIT_RUN_DIR) / "data"))
    GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
  for (int16_t skill = 0; skill <= 2; ++skill) {
    SCOPED_TRACE("difficulty " + std::to_string(skill));
    StageInRunFolder stage(FLIT_RUN_DIR, 5, skill);
    ASSERT_TRUE(stage.started()) << stage.error();
    ASSERT_GE(checkpointX[CHECKPOINT_BEFORE_MAZE], 0);
    checkpointIndex = CHECKPOINT_BEFORE_MAZE;
    StartAtCheckpoint();
    int frame = 0;
    // The ship, left alone, is only kept from dying: the scroll is the stage's own.
    const auto step = [&frame] {
      player.invulnerableFrames = 2;
      RunUndrawnStageFrame();
      ++frame;
    };
    while (MidBoss() == nullptr && frame < MAX_FRAMES_TO_MIDBOSS) step();
    const Enemy* boss = MidBoss();
    ASSERT_NE(boss, nullptr) << "no mid-boss within " << MAX_FRAMES_TO_MIDBOSS << " frames";
    bool hovered = false;
    double worstScroll = 0;
    for (int k = 0; k < ENTRY_FRAMES && !hovered; ++k) {
      step();
      worstScroll = std::max(worstScroll, scrollSpeed);
      hovered = boss->phase >= 0 && std::abs(boss->viewX) < 384 && std::abs(boss->viewY) < 192;
    }
    EXPECT_EQ(worstScroll, 0.0) << "the scroll ran on after the mid-boss stopped it";
    EXPECT_TRUE(hovered) << "still in phase " << boss->phase << " at view (" << boss->viewX << ", "
                         << boss->viewY << ") " << ENTRY_FRAMES << " frames after its set-up";
  }
}

}  // namespace
