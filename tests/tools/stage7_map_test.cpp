// Stage 7's map rules: the default map holds them, and each broken map is
// refused by the rule it breaks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map_edit.h"
#include "tools/maps.h"

namespace {

// Builds a fresh map on each call, so a case that breaks its copy leaves the next case untouched;
// false asks for the map that isn't the hard one.
MapImage RushMap() { return BuildStageMap(DescribeStage(7), false); }

MapRules RushRules() { return RulesForStage(DescribeStage(7)); }

// Every cell of the layer holding code becomes empty.
void Clear(MapImage& map, int layer, int code) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      if (map.GetCode(layer, col, row) == code) map.Set(layer, col, row, FMF_EMPTY);
}

// Scans row by row from the top, so the topmost match wins, and the leftmost within its row. On
// failure col and row end at the map's width and height, outside the map, so check the result
// before using them.
bool Find(const MapImage& map, int layer, int code, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col)
      if (map.GetCode(layer, col, row) == code) return true;
  return false;
}

// A free marker cell in the column (rows below the view's commands).
void PutMarker(MapImage& map, int col, int code) {
  // Searches upward from the bottom row and takes only an empty cell, so no existing marker is
  // overwritten. A full column leaves the map unchanged.
  for (int row = map.height - 1; row >= 0; --row)
    if (map.GetCode(LAYER_MARKER, col, row) < 0) {
      map.SetCode(LAYER_MARKER, col, row, code);
      return;
    }
}

// The lane the fighters of a hatch (0 upper, 1 lower) sweep, for the map's keeper.
FighterLane FighterLaneOf(const MapImage& map, int hatch) {
  int col = 0, row = 0;
  // EXPECT rather than ASSERT, because ASSERT_TRUE returns without a value and this function must
  // return a lane.
  EXPECT_TRUE(Find(map, LAYER_ENEMY, 1, col, row));
  FighterLane lanes[2];
  FortressFighterLanes(col, row, lanes);
  return lanes[hatch];
}

// The cell holding map point (x, y) becomes a full block, drawn as one.
void PutRock(MapImage& map, int x, int y) {
  // Map points are pixels and cells are 32 wide: x = 100 lands in column 3.
  map.SetCode(LAYER_COLLISION, x / 32, y / 32, 1);
  map.SetCode(LAYER_TERRAIN, x / 32, y / 32, 1);
}

}  // namespace

TEST(Stage7MapRules, TheDefaultMapHoldsThem) {
  const MapImage map = RushMap();
  EXPECT_EQ(CheckStage7Map(map, RushRules()), "");
  EXPECT_EQ(CheckMap(EncodeFmf(map), RushRules()), "");
}

TEST(Stage7MapRules, BrokenMapsNameTheirRule) {
  struct Case {
    const char* what;
    const char* rule;
    // Returns void so that a case can use ASSERT_TRUE; a failure there leaves only the lambda, and
    // the loop below still checks the map.
    std::function<void(MapImage&)> breakIt;
  };
  const Case cases[] = {
      {"no keeper", "rush-keeper", [](MapImage& m) { Clear(m, LAYER_ENEMY, 1); }},
      {"two keepers", "rush-keeper",
       [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(Find(m, LAYER_ENEMY, 1, col, row));
         m.SetCode(LAYER_ENEMY, col + 3, row, 1);
       }},
      {"two boss-group markers", "rush-boss-group",
       [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(Find(m, LAYER_MARKER, 89, col, row));
         PutMarker(m, col + 1, 89);
       }},
      {"a stop before the keeper's place", "rush-approach", [](MapImage& m) { PutMarker(m, 20, 16); }},
      {"a turn before the keeper's place", "rush-approach", [](MapImage& m) { PutMarker(m, 12, 4); }},
      {"no checkpoint in the rush", "rush-checkpoint", [](MapImage& m) { Clear(m, LAYER_MARKER, 81); }},
      {"a stop before map x 960", "rush-checkpoint", [](MapImage& m) { PutMarker(m, 30, 16); }},
      {"no loop", "rush-loop",
       [](MapImage& m) {
         Clear(m, LAYER_MARKER, 98);
         Clear(m, LAYER_MARKER, 99);
       }},
      {"a loop inside the standstill", "rush-loop",
       [](MapImage& m) {
         // The old marker goes first, so the one put in column 27 is the only 98 left.
         Clear(m, LAYER_MARKER, 98);
         PutMarker(m, 27, 98);
       }},
      {"no music switch", "rush-music", [](MapImage& m) { Clear(m, LAYER_ENEMY, 87); }},
      {"rock at the upper hatch's launch point", "rush-fighter-lane",
       [](MapImage& m) { PutRock(m, FighterLaneOf(m, 0).right - 16, FighterLaneOf(m, 0).top + 16); }},
      {"rock at the lower hatch's launch point", "rush-fighter-lane",
       [](MapImage& m) { PutRock(m, FighterLaneOf(m, 1).right - 16, FighterLaneOf(m, 1).top + 16); }},
      {"rock where the fastest fighter stands", "rush-fighter-lane",
       [](MapImage& m) { PutRock(m, FighterLaneOf(m, 0).left + 16, FighterLaneOf(m, 0).top + 16); }},
      {"a wall picture over the lower lane, open behind it", "rush-fighter-lane",
       [](MapImage& m) {
         const FighterLane lane = FighterLaneOf(m, 1);
         // Dividing the sum by 64 halves it and turns pixels into cells: edges 100 and 300 give
         // column 6. Only the terrain layer changes, unlike PutRock, so collision stays as built.
         m.SetCode(LAYER_TERRAIN, (lane.left + lane.right) / 64, (lane.top + 16) / 32, 1);
       }},
  };
  for (const Case& c : cases) {
    MapImage map = RushMap();
    c.breakIt(map);
    const std::string error = CheckStage7Map(map, RushRules());
    // The rule is the text before the first colon; without a colon, find gives npos and the whole
    // message is compared.
    EXPECT_EQ(error.substr(0, error.find(':')), c.rule) << c.what << ": " << error;
  }
}
