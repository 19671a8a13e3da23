#pragma once
// Where the play field shows nothing: the parts of the 768x384 play field
// that no opaque texel of the world's own layers covers in a drawn frame
// (the far and near background layers, the back tiles and the terrain).
// Sprites do not count: what stands in front of the world (an enemy, the
// falling maze, the water) is no ground for what lies behind it.
//
//   DrawnFrames drawn;
//   ... a frame is drawn ...
//   if (FieldCheckedThisFrame()) {
//     const UndrawnField u = MeasureUndrawnField(drawn);
//     if (u.side >= UNDRAWN_SIDE_LIMIT) ...   // a hole in the picture
//   }
#include <string>

#include "support/drawn_frame.h"

// The field is sampled on a grid of this step, each sample at the middle of
// its 4x4 pixels.
inline constexpr int UNDRAWN_SAMPLE_STEP = 4;
// An undrawn square this large (pixels a side) is a hole in the picture: a
// tile's cell, the smallest piece the world's layers are laid in (the
// background layers' chips are 64x64), so that even one missing tile shows
// wherever nothing stands behind it. The one narrower gap the game leaves on
// purpose is the border a screen shake uncovers at the field's edges, at most
// 4 px wide (half the shake's largest amplitude), which it draws black.
inline constexpr int UNDRAWN_SIDE_LIMIT = 32;

struct UndrawnField {
  int side = 0;        // pixels a side of the largest undrawn square (0: none)
  int x = 0, y = 0;    // its top-left on the play field
  int percent = 0;     // the undrawn share of the checked field, in whole percent
  // "a 32x32 px square at (x, y) undrawn, 12% of the field" for a message.
  std::string Describe() const;
};

// Whether this frame shows the play field as the stage draws it: the world
// was drawn (not a fast-forward frame) and the stage has not handed over to
// its result sequence (clear counter above 240), which draws its own page
// instead. Exempt for that reason: the ending's final black frames, where
// the stage update has stopped and the ending draws no result page at all.
bool FieldCheckedThisFrame();

// The undrawn parts of this frame's field. Exempt: the ending's letterbox
// band, the black box its HUD draws over the field's top 48 rows, whatever
// lies beneath it.
UndrawnField MeasureUndrawnField(DrawnFrames& drawn);
