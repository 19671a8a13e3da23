// No stretch of a stage's terrain as large as the view comes twice: the
// rule on small maps, on every stage map of the run folder, and the loops'
// seams, which must look alike on both sides of the jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "map_edit.h"
#include "tools/chip_layout.h"
#include "tools/maps.h"

namespace fs = std::filesystem;

namespace {

constexpr int TERRAIN = 1;

// A corridor 40 cells long: a floor row and a ceiling row of full blocks,
// open between; chip(col) gives the floor's chips.
MapImage Corridor(int (*chip)(int col)) {
  MapImage map;
  map.Reset(40, 12, 5);
  for (int col = 0; col < 40; ++col) {
    for (int row : {0, 11}) {
      map.SetCode(LAYER_COLLISION, col, row, 1);
      map.SetCode(TERRAIN, col, row, row == 11 ? chip(col) : 1);
    }
  }
  return map;
}

int Plain(int) { return 1; }
// Base and variant chips in a pattern that never repeats within 40 columns.
int Varied(int col) { return (col * col + col / 3) % 7 < 3 ? 1 : 1 + TERRAIN_CHIP_VARIANT; }
int Periodic(int col) { return col % 8 < 4 ? 1 : 1 + TERRAIN_CHIP_VARIANT; }

TEST(MapRepeat, FindsTheViewsThatLookAlike) {
  struct Case {
    const char* what;
    int (*floor)(int);
    std::vector<MapCell> views;
    std::vector<MapCell> allowed;
    std::string expected;
  };
  const Case cases[] = {
      {"a plain corridor, one column on", Plain, {{0, 0}, {1, 0}}, {},
       "map-repeat: the view at column 0, row 0 shows the same terrain as the view at column 1, row 0"},
      {"the highest, leftmost repeat is told", Plain, {{9, 0}, {3, 0}, {16, 0}}, {},
       "map-repeat: the view at column 3, row 0 shows the same terrain as the view at column 9, row 0"},
      {"a varied floor", Varied, {{0, 0}, {1, 0}, {2, 0}, {8, 0}, {16, 0}}, {}, ""},
      {"a pattern eight columns long", Periodic, {{0, 0}, {4, 0}, {8, 0}}, {},
       "map-repeat: the view at column 0, row 0 shows the same terrain as the view at column 8, row 0"},
      {"a loop's jump back may repeat", Periodic, {{0, 0}, {8, 0}}, {{8, 0}}, ""},
      {"the same view passed twice", Plain, {{5, 0}, {5, 0}}, {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindTerrainRepeat(Corridor(c.floor), c.views, c.allowed), c.expected) << c.what;
  }
  // Open air alone shows no terrain.
  MapImage air;
  air.Reset(40, 30, 5);
  EXPECT_EQ(FindTerrainRepeat(air, {{0, 0}, {1, 0}, {0, 5}}, {}), "");
}

std::vector<BuiltMap> StageMaps() {
  std::vector<BuiltMap> stages;
  for (BuiltMap& m : BuildAllMaps())
    if (m.rules.kind == MapKind::STAGE) stages.push_back(std::move(m));
  return stages;
}

TEST(MapRepeat, EveryStageMapOfTheRunFolderShowsEachStretchOnce) {
  const std::vector<BuiltMap> maps = StageMaps();
  ASSERT_GE(maps.size(), 14u);
  for (const BuiltMap& m : maps) {
    const std::string file = ReadFileBytes((fs::path(FLIT_RUN_DIR) / m.path).string());
    ASSERT_FALSE(file.empty()) << m.path;
    EXPECT_EQ(CheckMap(std::vector<uint8_t>(file.begin(), file.end()), m.rules), "") << m.path;
  }
}

TEST(MapRepeat, AStageMapDrawnInOneTextureRepeats) {
  // Stage 1's map with every shape in its base chip, as the builder once drew
  // flat stretches: the rule must see that.
  BuiltMap stage1 = StageMaps().front();
  MapImage map;
  ASSERT_EQ(DecodeFmf(stage1.bytes, map), "");
  auto solid = [&](int col, int row) { return IsTerrainCode(map.GetCode(LAYER_COLLISION, col, row)); };
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const bool inside = solid(col - 1, row) && solid(col + 1, row) && solid(col, row - 1) && solid(col, row + 1);
      if (solid(col, row) && !(inside && map.GetCode(TERRAIN, col, row) == TERRAIN_CHIP_INSIDE))
        map.SetCode(TERRAIN, col, row, map.GetCode(LAYER_COLLISION, col, row));
    }
  EXPECT_EQ(CheckMap(EncodeFmf(map), stage1.rules).rfind("map-repeat: ", 0), 0u);
}

// Where the loop markers are: start and end of loop z, false without that loop.
bool FindLoop(const MapImage& map, int z, MapCell& start, MapCell& end) {
  bool s = false, e = false;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int m = map.GetCode(LAYER_MARKER, col, row);
      if (m == 98 + 2 * z) start = {col, row}, s = true;
      if (m == 99 + 2 * z) end = {col, row}, e = true;
    }
  return s && e;
}

TEST(MapRepeat, ALoopDrawsItsRockAlikeOnBothSidesOfItsJump) {
  int loops = 0;
  for (int stage = 1; stage <= 8; ++stage)
    for (bool hard : {false, true}) {
      const MapImage map = BuildStageMap(DescribeStage(stage), hard);
      for (int z = 0; z < 2; ++z) {
        MapCell start, end;
        if (!FindLoop(map, z, start, end)) continue;
        ++loops;
        const int dc = end.col - start.col, dr = end.row - start.row;
        // The view the jump lands on (the loop's start marker lies on its
        // reading edge, 8 cells along it), a cell more along the scroll for
        // the camera's part-cell positions, against the view it leaves:
        // wherever the rock has the same shape on both sides (the cell and
        // its neighbours), it is drawn alike, so the jump shows no change of
        // texture.
        const bool across = dr == 0;
        const int span = std::min(across ? 25 : 13, std::abs(across ? dc : dr));
        const int c0 = across ? (dc > 0 ? start.col : start.col - span) : start.col - 8;
        const int r0 = across ? start.row - 8 : (dr < 0 ? start.row - span : start.row);
        int differing = 0, sameShape = 0;
        for (int r = 0; r < (across ? 12 : span); ++r)
          for (int c = 0; c < (across ? span : 24); ++c) {
            const int col = c0 + c, row = r0 + r;
            bool shape = true;  // the cell and its four neighbours
            for (const MapCell& n : {MapCell{0, 0}, MapCell{-1, 0}, MapCell{1, 0}, MapCell{0, -1}, MapCell{0, 1}})
              shape = shape && map.GetCode(LAYER_COLLISION, col + n.col, row + n.row) ==
                                   map.GetCode(LAYER_COLLISION, col + n.col + dc, row + n.row + dr);
            sameShape += shape ? 1 : 0;
            differing += shape && map.GetCode(TERRAIN, col, row) != map.GetCode(TERRAIN, col + dc, row + dr);
          }
        EXPECT_EQ(differing, 0) << "stage " << stage << (hard ? " hard" : " easy") << ", loop " << z;
        EXPECT_GT(sameShape, 100) << "stage " << stage << (hard ? " hard" : " easy") << ", loop " << z;
      }
    }
  EXPECT_GE(loops, 4);
}

}  // namespace
