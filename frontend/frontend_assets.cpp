#include "frontend/frontend_assets.h"

#include <cstring>

#include "core/asset_table.h"
#include "platform/handles.h"
#include "platform/image.h"

// Every image the front-end screens load. The screens look their files up in
// this table (FindFrontendImage), and the data-set builder makes each file at
// the size its cells give, so a path or a cell layout has one home.
namespace {

constexpr ImageAsset FRONTEND_IMAGES[] = {
    // Title screen and its pages.
    {"data/titleback.bmp", 768, 432, 1, 1, "background"},     // title background
    {"data/lum.bmp", 768, 432, 1, 1, "background"},           // picture faded in over it
    {"data/titlelogo.png", 480, 128, 1, 1, "logo"},           // title logo, centred on (384, 96)
    {"data/titlelogo_b.png", 480, 128, 1, 1, "logo ghost"},   // the logo's glitch copy
    {"data/noise.bmp", 160, 80, 2, 2, "noise"},               // static noise tiles
    {"data/menu_bg.png", 256, 24, 1, 1, "menu bar"},          // item bar
    {"data/menu_bg_.png", 256, 24, 1, 1, "menu bar selected"},
    // Behind the pages under CONFIG and the save, load and replay lists.
    {"data/demo/demoback1.bmp", 768, 432, 1, 1, "background"},
    {"data/dialog_sav.png", 320, 112, 1, 1, "dialog"},        // yes/no dialog window
    {"data/select.png", 32, 32, 2, 1, "arrow left"},          // cell 0 drawn
    {"data/selectR.png", 32, 32, 2, 1, "arrow right"},        // cell 0 drawn
    // Skill upgrade screen.
    {"data/skill/bg.bmp", 768, 432, 1, 1, "screen"},
    // Save, load and replay lists.
    {"data/selectU.bmp", 32, 32, 2, 1, "arrow up"},           // cell 1 drawn
    {"data/selectD.bmp", 32, 32, 2, 1, "arrow down"},         // cell 1 drawn
};

}  // namespace

std::span<const ImageAsset> FrontendImageAssets() { return FRONTEND_IMAGES; }

int LoadFrontendImage(const char* path, int* handles) {
  for (const ImageAsset& asset : FRONTEND_IMAGES) {
    if (std::strcmp(asset.path, path) != 0) continue;
    const int cells = asset.columns * asset.rows;
    if (cells == 1) {
      handles[0] = LoadImageFile(asset.path);
    } else {
      LoadImageCells(asset.path, cells, asset.columns, asset.rows, asset.cellWidth,
                     asset.cellHeight, handles);
    }
    return cells;
  }
  return 0;
}

void FreeFrontendImage(int* handles, int count) {
  for (int i = 0; i < count; ++i) {
    DeleteHandle(handles[i]);
    handles[i] = 0;
  }
}
