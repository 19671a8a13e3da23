// Stage 6's pictures of the default data set, loaded as the stage loads them
// and drawn onto the work screen as the stage draws them: a pipe shows as
// long as the obstacle it is, a cannon's aiming rail starts at its muzzle,
// and the stage's bullets have a white-hot core inside a dark rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/graphics.h"
#include "core/present.h"
#include "platform/platform.h"
#include "support/headless_stage.h"

namespace {

constexpr double RADIANS_PER_UNIT = 3.14159265358979323846 / 512;

struct Lit {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
  int Width() const { return right < left ? 0 : right - left + 1; }
  int Height() const { return bottom < top ? 0 : bottom - top + 1; }
};

int Luma(unsigned int p) { return (((p >> 16) & 255) * 3 + ((p >> 8) & 255) * 6 + (p & 255)) / 10; }

class StageSixArt : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(FLIT_RUN_DIR) / "data")) {
      GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
    }
    stage_ = std::make_unique<StageInRunFolder>(FLIT_RUN_DIR, 6, 1);
    ASSERT_TRUE(stage_->started()) << stage_->error();
  }
  void TearDown() override { stage_.reset(); }

  // Clears the work screen to the grey background, draws the image there
  // unblended, and reads the screen back.
  std::vector<unsigned int> Draw(int handle, double x, double y, int32_t angle, unsigned int background) {
    SetDrawTarget(workScreen);
    SetBlendMode(BLEND_NONE, 255);
    DrawRect(0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, background, true);
    DrawImageRotated(x, y, 1.0, angle * RADIANS_PER_UNIT, handle, true);
    std::vector<unsigned int> pixels(size_t(WORK_SCREEN_WIDTH) * WORK_SCREEN_HEIGHT);
    EXPECT_EQ(ReadDrawTargetPixels(workScreen, 0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, pixels.data()), 0);
    return pixels;
  }

  static Lit Measure(const std::vector<unsigned int>& pixels, unsigned int background) {
    Lit box;
    for (int y = 0; y < WORK_SCREEN_HEIGHT; ++y)
      for (int x = 0; x < WORK_SCREEN_WIDTH; ++x) {
        if ((pixels[size_t(y) * WORK_SCREEN_WIDTH + x] & 0xFFFFFF) == (background & 0xFFFFFF)) continue;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
    return box;
  }

  std::unique_ptr<StageInRunFolder> stage_;
};

// A pipe of n cells blocks 32 n pixels (its box runs 16 n + 2 either side of
// its centre): its picture, drawn at the centre and turned with it, must be
// that long across and no thicker than the box, lying or hanging.
TEST_F(StageSixArt, PipesShowAsLongAsTheyBlock) {
  for (int n = 3; n <= 8; ++n) {
    const int handle = enemyGraphs[32 * ENEMY_GRAPH_FRAMES + n];
    for (int32_t angle : {0, 256, 768}) {
      const Lit box = Measure(Draw(handle, 384, 216, angle, COLOR_BLACK), COLOR_BLACK);
      const int along = angle == 0 ? box.Width() : box.Height();
      const int across = angle == 0 ? box.Height() : box.Width();
      EXPECT_NEAR(along, 32 * n, 4) << n << " cells at angle " << angle;
      EXPECT_LE(across, 34) << n << " cells at angle " << angle;
      EXPECT_GE(across, 20) << n << " cells at angle " << angle;
    }
  }
}

// A rail sits 672 pixels out from its cannon tip, whose shots leave 160
// pixels out: the flashing aim line must run from the muzzle onward, in both
// of its pictures.
TEST_F(StageSixArt, RailsRunFromTheMuzzleAlongTheAim) {
  const double tipX = -100, y = 200;
  for (int frame : {11, 12}) {
    const int handle = partGraphs[25 * PART_GRAPH_FRAMES + frame];
    const Lit box = Measure(Draw(handle, tipX + 672, y, 0, COLOR_BLACK), COLOR_BLACK);
    EXPECT_NEAR(box.left, tipX + 160, 6) << "frame " << frame;
    EXPECT_EQ(box.right, WORK_SCREEN_WIDTH - 1) << "frame " << frame;
    EXPECT_LE(box.Height(), 16) << "frame " << frame;
  }
}

// A snake's segments draw cell 0, and its last two cells 4 and 5 (the tail):
// each of them shows, none is an empty handle.
TEST_F(StageSixArt, EverySnakeSegmentShows) {
  for (int frame : {0, 4, 5}) {
    const int handle = partGraphs[28 * PART_GRAPH_FRAMES + frame];
    ASSERT_GT(handle, 0) << "frame " << frame;
    const Lit box = Measure(Draw(handle, 300, 200, 0, COLOR_BLACK), COLOR_BLACK);
    EXPECT_GT(box.Width(), 16) << "frame " << frame;
    EXPECT_LE(box.Width(), 64) << "frame " << frame;
  }
}

// In flight every bullet of the stage must stand out from any ground: a
// near-white heart and a near-black rim (drawn on mid grey, both show).
TEST_F(StageSixArt, BulletsInFlightHaveAHotCoreAndADarkRim) {
  struct Case {
    int kind, firstFrame, lastFrame;
  };
  const Case cases[] = {
      {16, 0, 3},  // the bouncer guns' plain bullet
      {18, 4, 7},  // the napalm shell
      {20, 4, 7},  // the mid-boss's long shot
      {21, 0, 3},  // the core's charge orb
  };
  const unsigned int grey = GetColor(128, 128, 128);
  for (const Case& c : cases) {
    for (int frame = c.firstFrame; frame <= c.lastFrame; ++frame) {
      const std::vector<unsigned int> pixels =
          Draw(bulletGraphs[c.kind * BULLET_GRAPH_FRAMES + frame], 384, 216, 0, grey);
      int brightest = 0, darkest = 255, ink = 0;
      for (unsigned int p : pixels) {
        if ((p & 0xFFFFFF) == (grey & 0xFFFFFF)) continue;
        ++ink;
        brightest = std::max(brightest, Luma(p));
        darkest = std::min(darkest, Luma(p));
      }
      ASSERT_GT(ink, 20) << "bullet " << c.kind << " frame " << frame;
      EXPECT_GE(brightest, 230) << "bullet " << c.kind << " frame " << frame;
      EXPECT_LE(darkest, 40) << "bullet " << c.kind << " frame " << frame;
    }
  }
}

}  // namespace
