// The census of what a player meets counts a record as seen when its centre
// is drawn inside the play field or within a small margin of its edges, so
// that a picture half out of the field counts and one wholly off it does not.
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/effects.h"
#include "core/present.h"
#include "support/view_watch.h"

namespace {

TEST(ViewWatch, CountsTheFieldAndAMarginOfHalfAPictureAroundIt) {
  constexpr double LEFT = 1000, TOP = 500;  // the view's top-left map point
  cameraX = -LEFT, cameraY = -TOP;
  const double right = LEFT + WORK_SCREEN_WIDTH, bottom = TOP + PLAYFIELD_HEIGHT;
  const struct {
    double x, y;
    int shake;
    bool seen;
  } cases[] = {
      {LEFT + 300, TOP + 100, 0, true},    {LEFT - 15, TOP + 100, 0, true},   {LEFT - 17, TOP + 100, 0, false},
      {right + 15, TOP + 100, 0, true},    {right + 17, TOP + 100, 0, false}, {LEFT + 300, TOP - 15, 0, true},
      {LEFT + 300, TOP - 17, 0, false},    {LEFT + 300, bottom + 15, 0, true}, {LEFT + 300, bottom + 17, 0, false},
      {LEFT - 100, TOP + 100, 0, false},   {right + 150, bottom + 150, 0, false},
      {LEFT - 30, TOP + 100, 20, true},  // drawn shaken into the margin
      {LEFT - 5, TOP + 100, -20, false},
  };
  for (const auto& c : cases) {
    shakeX = shakeY = c.shake;
    EXPECT_EQ(IsInPlayView(c.x, c.y), c.seen) << "map (" << c.x << ", " << c.y << ") shake " << c.shake;
  }
  shakeX = shakeY = 0;
  cameraX = cameraY = 0;
}

}  // namespace
