// The maze pieces and falling blocks stop the ship over their whole boxes, so
// the game must draw them there: each sub-type is set up by its own handler in
// stage 5 of the default data set and drawn alone on a black work screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/draw_world.h"
#include "core/game_state.h"
#include "core/present.h"
#include "core/records.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "platform/platform.h"
#include "support/headless_stage.h"

namespace {

constexpr int32_t MAZE_KIND_CODE = 208 + 25;  // kind 25 in band 5
constexpr int16_t SUB_MAZE = 2;
// The picture may fall short of the box by this much on each side (the
// rounding of its drawn corner).
constexpr int EDGE_MARGIN = 1;

// Pixels of the rectangle left black on the work screen.
int Undrawn(int x, int y, int w, int h) {
  std::vector<unsigned int> pixels(static_cast<size_t>(w) * h);
  if (ReadDrawTargetPixels(workScreen, x, y, w, h, pixels.data()) != 0) return -1;
  int black = 0;
  for (unsigned int p : pixels) black += (p & 0xFFFFFF) == 0;
  return black;
}

TEST(Stage5SolidPictures, EveryPieceAndBlockIsDrawnOverItsWholeBox) {
  if (!std::filesystem::exists(std::filesystem::path(FLIT_RUN_DIR) / "data"))
    GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
  StageInRunFolder stage(FLIT_RUN_DIR, 5, 2);
  ASSERT_TRUE(stage.started()) << stage.error();
  gravity = 0;  // a block stays where it is set up
  int boxes = 0;
  for (int16_t subtype = 0; subtype < 16; ++subtype) {
    if (subtype == SUB_MAZE) continue;
    Enemy* e = SpawnEnemy(0, MAZE_KIND_CODE, 0, nullptr, 0, 0, subtype, ConvertX(CONVERT_VIEW_TO_MAP, -150),
                          ConvertY(CONVERT_VIEW_TO_MAP, -40));
    ASSERT_NE(e, nullptr);
    UpdateEnemy(*e, e->slot);
    ASSERT_EQ(e->state, 2) << "sub-type " << subtype;
    if (e->boxHalfWidth > 0) {
      ++boxes;
      SetDrawTarget(workScreen);
      ClearDrawTarget();
      DrawEnemy(*e);
      const int left = ConvertXToInt(CONVERT_MAP_TO_DRAW, e->mapX - e->boxHalfWidth) + EDGE_MARGIN;
      const int right = ConvertXToInt(CONVERT_MAP_TO_DRAW, e->mapX + e->boxHalfWidth) - EDGE_MARGIN;
      const int top = ConvertYToInt(CONVERT_MAP_TO_DRAW, e->mapY - e->boxTop) + EDGE_MARGIN;
      const int bottom = ConvertYToInt(CONVERT_MAP_TO_DRAW, e->mapY + e->boxBottom) - EDGE_MARGIN;
      ASSERT_GE(left, 0);
      ASSERT_GE(top, 0);
      EXPECT_EQ(Undrawn(left, top, right - left, bottom - top), 0)
          << "sub-type " << subtype << ": box " << 2 * e->boxHalfWidth << " x " << e->boxTop + e->boxBottom;
    }
    e->state = 0;
    UpdateEnemy(*e, e->slot);
  }
  EXPECT_EQ(boxes, 14) << "every sub-type but the maze and the large piece has a box";
}

}  // namespace
