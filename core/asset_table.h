#pragma once
#include <cstdint>
#include <span>

// Load tables: every file the game loads through the platform layer, with the
// way an image is cut into cells. The game's loaders read these tables, and
// the data-set builder in tools/ walks the same tables to make the files, so
// paths and cell layouts have a single source.

struct ImageAsset {
  const char* path;  // relative to the run folder, '/'-separated
  int cellWidth;     // size of one cell in pixels
  int cellHeight;
  int columns;       // cells across (1 for an image loaded whole)
  int rows;          // cells down (1 for an image loaded whole)
  const char* look;  // hint for the builder's art: "ship", "enemy", "part", "bullet", "effect",
                     // "font", "chips", "background", "hud", "screen", ...
};

// A rectangle the game cuts out of a sheet as one sub-image; `entry` is the
// handle-table entry the sub-image goes to.
struct ImageCut {
  int16_t x, y, w, h;
  int16_t entry;
};

struct AudioAsset {
  const char* path;  // relative to the run folder
  const char* look;  // hint for the builder's synthesis: "shot", "hit", "explosion", "menu",
                     // "music", "intro", "jingle", ...
};

// Graphics sets, HUD, bitmap fonts, stage sheets and map chips (core drawing).
std::span<const ImageAsset> GraphicsImageAssets();
// The rectangles the game cuts out of the image at `path` as sub-images, in
// the loader's order (the loader's own table); empty for an image loaded whole
// or cut into a grid of equal cells.
std::span<const ImageCut> ImageCutsOf(const char* path);
// Images of the core's own screens (the logo splash and any other the game flow opens).
std::span<const ImageAsset> FlowImageAssets();
// Sound effects of every slot and set, and every music track of every music set.
std::span<const AudioAsset> SoundAssets();
// Images of the front-end screens (title, its pages, skill, save, load and replay screens).
std::span<const ImageAsset> FrontendImageAssets();
