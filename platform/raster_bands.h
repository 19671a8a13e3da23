#pragma once
// Internal to the software rasterizer: what the banded drawing
// (raster_bands.cpp) and the draws themselves (raster.cpp) share.

#include "platform/raster.h"

namespace raster {

// Draws one draw on its canvas, within its clip, on the calling thread.
void DrawNow(const RasterDrawCall& call);

// The canvas rows top <= y < bottom a draw may touch within its clip, and
// the most columns it may touch in one of them; false when it touches none.
bool RowsOf(const RasterDrawCall& call, int& top, int& bottom, int& columns);

// With more than one band: keeps the draw for the bands (or drops it when it
// touches nothing) and returns true; otherwise returns false, the draws kept
// before it drawn, and the caller draws it at once.
bool KeepForBands(const RasterDrawCall& call);

}  // namespace raster
