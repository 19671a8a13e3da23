/*
 * Finds the largest hole that the world's own layers leave in a drawn frame. MeasureUndrawnField
 * collects the loaded chip handles, marks each grid sample that some recorded draw of those
 * handles covers strongly enough, then searches the unmarked samples for the biggest square. It
 * reads the chip tables and the stage number from the game's globals, so it has to run while those
 * still belong to the frame being measured.
 */
#include "support/undrawn_field.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/present.h"

namespace {

constexpr int LETTERBOX_BAND_HEIGHT = 48;  // the ending's black box over the field's top
constexpr int COLUMNS = WORK_SCREEN_WIDTH / UNDRAWN_SAMPLE_STEP;
constexpr int ROWS = PLAYFIELD_HEIGHT / UNDRAWN_SAMPLE_STEP;

// The pictures of the world's own layers, as the stage loaded them.
std::unordered_set<int> WorldLayerHandles() {
  // Built anew on each call, so a later stage's handles are picked up; entries of 0 or below are
  // skipped as holding no picture.
  std::unordered_set<int> handles;
  for (const int* table : {farChipGraphs, nearChipGraphs, backChipGraphs, terrainChipGraphs})
    for (int i = 0; i < CHIP_GRAPH_COUNT; ++i)
      if (table[i] > 0) handles.insert(table[i]);
  return handles;
}

}  // namespace

std::string UndrawnField::Describe() const {
  char text[96];
  std::snprintf(text, sizeof text, "a %dx%d px square at (%d, %d) undrawn, %d%% of the field", side, side, x, y,
                percent);
  return text;
}

bool FieldCheckedThisFrame() { return fastForwardPhase == 0 && clearCounter <= CLEAR_RESULT_FRAME; }

UndrawnField MeasureUndrawnField(DrawnFrames& drawn) {
  // On the ending stage the first 48 / 4 = 12 sample rows are left out of the marking, the search
  // and the percentage alike.
  const int firstRow = stageNumber == ENDING_STAGE ? LETTERBOX_BAND_HEIGHT / UNDRAWN_SAMPLE_STEP : 0;
  std::vector<char> covered(static_cast<size_t>(COLUMNS) * ROWS, 0);
  const std::unordered_set<int> layers = WorldLayerHandles();
  for (const ImageDrawReport& d : drawn.Frame()) {
    if (d.target != workScreen || layers.count(d.handle) == 0) continue;
    if (d.blendMode != BLEND_NONE && d.blendParam < DrawnFrames::SEEN_STRENGTH) continue;
    // The corners may come in any order or be rotated, so their bounding box only narrows the
    // samples to try; AlphaAt decides each one.
    double minX = d.corners[0][0], maxX = minX, minY = d.corners[0][1], maxY = minY;
    for (const auto& c : d.corners) {
      minX = std::min(minX, c[0]), maxX = std::max(maxX, c[0]);
      minY = std::min(minY, c[1]), maxY = std::max(maxY, c[1]);
    }
    // One extra cell each way makes up for the rounding of the division, and the clamps keep the
    // indices inside the grid. A picture wholly outside gives an empty range.
    const int c0 = std::max(0, static_cast<int>(minX) / UNDRAWN_SAMPLE_STEP - 1);
    const int c1 = std::min(COLUMNS - 1, static_cast<int>(maxX) / UNDRAWN_SAMPLE_STEP + 1);
    const int r0 = std::max(firstRow, static_cast<int>(minY) / UNDRAWN_SAMPLE_STEP - 1);
    const int r1 = std::min(ROWS - 1, static_cast<int>(maxY) / UNDRAWN_SAMPLE_STEP + 1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        char& cell = covered[static_cast<size_t>(r) * COLUMNS + c];
        if (cell != 0) continue;
        const double x = c * UNDRAWN_SAMPLE_STEP + UNDRAWN_SAMPLE_STEP / 2.0;
        const double y = r * UNDRAWN_SAMPLE_STEP + UNDRAWN_SAMPLE_STEP / 2.0;
        if (drawn.AlphaAt(d, x, y) >= static_cast<int>(DrawnFrames::SEEN_ALPHA)) cell = 1;
      }
  }
  // The largest square of undrawn samples: each sample's square ending there
  // is one more than the smallest of its three neighbours' above and left.
  UndrawnField u;
  std::vector<int> square(static_cast<size_t>(COLUMNS) * ROWS, 0);
  int undrawn = 0, best = 0;
  for (int r = firstRow; r < ROWS; ++r)
    for (int c = 0; c < COLUMNS; ++c) {
      const size_t at = static_cast<size_t>(r) * COLUMNS + c;
      if (covered[at] != 0) continue;
      ++undrawn;
      // Neighbours outside the checked area count as 0, so squares cannot reach past it. With up
      // 2, left 3 and diagonal 2, this sample ends a square of 3.
      const int up = r > firstRow ? square[at - COLUMNS] : 0, left = c > 0 ? square[at - 1] : 0;
      const int diagonal = r > firstRow && c > 0 ? square[at - COLUMNS - 1] : 0;
      square[at] = 1 + std::min({up, left, diagonal});
      // Only a strictly larger square replaces the best, so the first one found in row order wins
      // a tie.
      if (square[at] <= best) continue;
      best = square[at];
      // The sample is the square's bottom-right corner: best 8 at column 10 gives x = (10 - 8 + 1)
      // * 4 = 12.
      u.x = (c - best + 1) * UNDRAWN_SAMPLE_STEP;
      u.y = (r - best + 1) * UNDRAWN_SAMPLE_STEP;
    }
  u.side = best * UNDRAWN_SAMPLE_STEP;
  // Whole-number division rounds down, so a small hole can report 0 percent while side is above 0.
  u.percent = undrawn * 100 / std::max(1, COLUMNS * (ROWS - firstRow));
  return u;
}
