// Stage 1 of the default data set, played headless for three seconds without
// input: the picture holds terrain, the ship, the HUD band and the score.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/player.h"
#include "core/present.h"
#include "core/view.h"
#include "platform/platform.h"
#include "support/headless_stage.h"

namespace {

class StageScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(FLIT_RUN_DIR) / "data")) {
      GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
    }
    stage_ = std::make_unique<StageInRunFolder>(FLIT_RUN_DIR, 1, 1);
    ASSERT_TRUE(stage_->started()) << stage_->error();
  }
  void TearDown() override { stage_.reset(); }

  // Pixels of a rectangle of the work screen that are not black.
  int Lit(int x, int y, int w, int h) {
    std::vector<unsigned int> pixels(static_cast<size_t>(w) * h);
    if (ReadDrawTargetPixels(workScreen, x, y, w, h, pixels.data()) != 0) return -1;
    int lit = 0;
    for (unsigned int p : pixels) lit += (p & 0xFFFFFF) != 0;
    return lit;
  }

  std::unique_ptr<StageInRunFolder> stage_;
};

TEST_F(StageScreenTest, AfterThreeSecondsTerrainShipHudAndScoreAreWhereTheyBelong) {
  for (int i = 0; i < 180; ++i) RunDrawnStageFrame();
  ASSERT_EQ(deathTimer, 0) << "the ship should survive three idle seconds";

  // The ship at its screen position.
  const int shipX = ConvertXToInt(CONVERT_MAP_TO_DRAW, player.mapX);
  const int shipY = ConvertYToInt(CONVERT_MAP_TO_DRAW, player.mapY);
  ASSERT_GE(shipX - 8, 0);
  ASSERT_LE(shipY + 8, PLAYFIELD_HEIGHT);
  EXPECT_GT(Lit(shipX - 8, shipY - 8, 16, 16), 32) << "ship at " << shipX << "," << shipY;

  // Every terrain chip cell on view shows something.
  int cells = 0, shown = 0;
  for (int row = 0; row < mapRows; ++row) {
    for (int col = 0; col < mapColumns; ++col) {
      const int chip = terrainTileGrid[row][col];
      if (chip < 0 || chip >= CHIP_GRAPH_COUNT) continue;
      const int x = ConvertXToInt(CONVERT_MAP_TO_DRAW, col * 32.0);
      const int y = ConvertYToInt(CONVERT_MAP_TO_DRAW, row * 32.0);
      if (x < 0 || y < 16 || x + 32 > WORK_SCREEN_WIDTH || y + 32 > PLAYFIELD_HEIGHT) continue;
      ++cells;
      shown += Lit(x, y, 32, 32) > 0;
    }
  }
  EXPECT_GT(cells, 10) << "stage 1 starts with terrain on view";
  EXPECT_GE(shown * 10, cells * 9);

  // The HUD band below the playfield and the score line at the top left.
  EXPECT_GT(Lit(0, PLAYFIELD_HEIGHT, WORK_SCREEN_WIDTH, 48), WORK_SCREEN_WIDTH * 48 / 4);
  EXPECT_GT(Lit(5, 5, 66, 16), 20) << "SCORE+";
  EXPECT_GT(Lit(5 + 11 * 14, 5, 11, 16), 4) << "the score's last digit";
  EXPECT_GT(Lit(240 + 11 * 17, 5, 11, 16), 4) << "the hi-score's last digit";
}

}  // namespace
