#pragma once
#include "core/asset_table.h"
#include "tools/raster.h"

// The builder's art: one original, simple picture for every image the game
// loads. The picture is chosen by the asset's look hint (and, for sheets with
// a fixed meaning such as the font or the terrain chips, by its layout); the
// canvas is exactly as large as the asset's cell layout.
Canvas PaintImageAsset(const ImageAsset& asset);

// A box on a canvas, most often a cell of a sheet, in pixels.
struct ArtBox {
  int x, y, w, h;
  int index = 0;  // the cell's number, for a cell
  double cx() const { return x + w / 2.0; }
  double cy() const { return y + h / 2.0; }
};

// Cell i of an asset's sheet, counted left to right, then top to bottom.
inline ArtBox CellOfSheet(const ImageAsset& a, int i) {
  return {(i % a.columns) * a.cellWidth, (i / a.columns) * a.cellHeight, a.cellWidth, a.cellHeight, i};
}

// True when the image's file name says it is stored with the colour key.
bool IsKeyedImagePath(const char* path);

// A stage's own pictures (art_stageN.cpp): each paints the sheets of its
// stage that it knows into the canvas, made at the asset's size, and returns
// true; false leaves the asset to the generic pictures.
bool PaintStage1Art(const ImageAsset& asset, Canvas& canvas);
bool PaintStage2Art(const ImageAsset& asset, Canvas& canvas);
bool PaintStage3Art(const ImageAsset& asset, Canvas& canvas);
bool PaintStage4Art(const ImageAsset& asset, Canvas& canvas);
bool PaintStage5Art(const ImageAsset& asset, Canvas& canvas);
bool PaintStage6Art(const ImageAsset& asset, Canvas& canvas);
bool PaintStage7Art(const ImageAsset& asset, Canvas& canvas);
bool PaintStage8Art(const ImageAsset& asset, Canvas& canvas);

// The map chip sheets (terrain "chikei", back tiles "haikei", the far and
// near background layers "mapb" and "mapb2"), each stage in its own motif;
// the terrain chips fill exactly the collision shape of their code.
void PaintChipSheet(const ImageAsset& asset, Canvas& canvas);

// Boss 3's look (stage 7), which the ending's returning boss shares: one
// frame per cell of a row, cell 0 facing left, the last facing right, the
// ones between half-turned.
void PaintRushBoss3Frames(Canvas& canvas, int cellWidth, int cellHeight, int columns);
