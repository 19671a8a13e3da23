#include "support/view_watch.h"

#include "core/present.h"
#include "core/view.h"

namespace {

// The positions are the pictures' centres: a picture half out of the field
// is still seen.
constexpr double VIEW_MARGIN = 16.0;

}  // namespace

bool IsInPlayView(double mapX, double mapY) {
  const double x = ConvertX(CONVERT_MAP_TO_DRAW, mapX), y = ConvertY(CONVERT_MAP_TO_DRAW, mapY);
  return x > -VIEW_MARGIN && x < WORK_SCREEN_WIDTH + VIEW_MARGIN && y > -VIEW_MARGIN &&
         y < PLAYFIELD_HEIGHT + VIEW_MARGIN;
}
