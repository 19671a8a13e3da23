#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "map_edit.h"
#include "tools/chip_layout.h"
#include "tools/maps.h"

namespace {

// A small good stage: right, down, right, with two checkpoints and a loop.
StageDescription SmallStage() {
  StageDescription d;
  d.stage = 9;
  d.seed = 5;
  d.path = {{SCROLL_RIGHT, 40, 18, true}, {SCROLL_DOWN, 20, 18, true},
            {SCROLL_RIGHT, 48, 18, false, 0}, {SCROLL_RIGHT, 30, 18, false}};
  d.enemies = {{5, 2, 10, Place::AIR, -1, 5, false}, {1, 3, 20, Place::FLOOR, 3, 0, false}};
  d.bossGroup = 1;
  d.boundPoints = 1;
  d.rowBoundPoints = false;
  d.enemySet = 0;
  d.backgroundWrap = 12;
  d.backgroundVariants = 2;
  return d;
}

bool FindMarker(const MapImage& map, int code, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_MARKER, col, row) == code) return true;
  return false;
}

void MoveMarker(MapImage& map, int code, int dCol, int dRow) {
  int col, row;
  ASSERT_TRUE(FindMarker(map, code, col, row));
  map.Set(LAYER_MARKER, col, row, FMF_EMPTY);
  map.SetCode(LAYER_MARKER, col + dCol, row + dRow, code);
}

void RemoveMarker(MapImage& map, int code) {
  int col, row;
  while (FindMarker(map, code, col, row)) map.Set(LAYER_MARKER, col, row, FMF_EMPTY);
}

// Empties every speed command near checkpoint 1.
void RemoveSpeedNearCheckpoint1(MapImage& map) {
  int col, row;
  ASSERT_TRUE(FindMarker(map, 81, col, row));
  for (int c = col - 2; c <= col + 2; ++c)
    for (int r = row - 2; r <= row + 2; ++r) {
      int m = map.GetCode(LAYER_MARKER, c, r);
      if (m >= 16 && m <= 31) map.Set(LAYER_MARKER, c, r, FMF_EMPTY);
    }
}

// Moves checkpoint 1 with its commands sideways, where the view never goes.
void MoveCheckpoint1Block(MapImage& map, int dCol) {
  int col, row;
  ASSERT_TRUE(FindMarker(map, 81, col, row));
  MapImage moved = map;
  for (int c = col - 2; c <= col + 2; ++c)
    for (int r = row - 2; r <= row + 2; ++r) moved.Set(LAYER_MARKER, c, r, FMF_EMPTY);
  for (int c = col - 2; c <= col + 2; ++c)
    for (int r = row - 2; r <= row + 2; ++r) moved.Set(LAYER_MARKER, c + dCol, r, map.Get(LAYER_MARKER, c, r));
  map = moved;
}

struct BrokenCase {
  const char* rule;
  std::function<void(MapImage&, MapRules&)> breakIt;
};

}  // namespace

TEST(MapCheck, AcceptsTheSmallStage) {
  StageDescription d = SmallStage();
  EXPECT_EQ(CheckMap(EncodeFmf(BuildStageMap(d, false)), RulesForStage(d)), "");
  EXPECT_EQ(CheckMap(EncodeFmf(BuildStageMap(d, true)), RulesForStage(d)), "");
}

TEST(MapCheck, RefusesBrokenMapsNamingTheRule) {
  const BrokenCase cases[] = {
      {"checkpoint-0", [](MapImage& m, MapRules&) { RemoveMarker(m, 80); }},
      {"checkpoint-order", [](MapImage& m, MapRules&) { m.SetCode(LAYER_MARKER, 20, 8, 83); }},
      {"checkpoint-order", [](MapImage& m, MapRules&) { m.SetCode(LAYER_MARKER, 20, 8, 81); }},
      {"checkpoint-edge", [](MapImage& m, MapRules&) { MoveMarker(m, 80, 0, -2); }},
      {"checkpoint-commands", [](MapImage& m, MapRules&) { RemoveSpeedNearCheckpoint1(m); }},
      {"checkpoint-commands", [](MapImage& m, MapRules&) {
         int col, row;
         FindMarker(m, 81, col, row);
         m.SetCode(LAYER_MARKER, col + 2, row + 2, 0);  // a second, different direction
       }},
      {"boss-group", [](MapImage&, MapRules& r) { r.bossGroupMarkers = 2; }},
      {"boss-group", [](MapImage& m, MapRules&) { RemoveMarker(m, 89); }},
      {"loops", [](MapImage& m, MapRules&) { RemoveMarker(m, 99); }},
      {"loops", [](MapImage&, MapRules& r) { r.loops = 2; }},
      {"bound-points", [](MapImage&, MapRules& r) { r.boundPoints = 2; }},
      {"enemy-kind", [](MapImage& m, MapRules&) { m.SetCode(2, 10, 8, 64 + 4 + 1); }},  // hexapod, set 2 only
      {"enemy-kind", [](MapImage& m, MapRules&) { m.SetCode(2, 10, 8, 64 + 18 + 1); }},  // no kind
      {"enemy-param", [](MapImage& m, MapRules&) { m.SetCode(LAYER_MARKER, 11, 8, 33); }},
      {"scroll-path", [](MapImage& m, MapRules&) { RemoveMarker(m, 16); }},     // never stops
      {"scroll-path", [](MapImage& m, MapRules&) { MoveCheckpoint1Block(m, 6); }},  // off the path
      {"grid-size", [](MapImage& m, MapRules&) {
         MapImage wide;
         wide.Reset(481, m.height, 5);
         m = wide;
       }},
      {"layer-count", [](MapImage& m, MapRules&) {
         MapImage four;
         four.Reset(m.width, m.height, 4);
         m = four;
       }},
  };
  StageDescription d = SmallStage();
  for (const BrokenCase& c : cases) {
    MapImage map = BuildStageMap(d, false);
    MapRules rules = RulesForStage(d);
    c.breakIt(map, rules);
    std::string message = CheckMap(EncodeFmf(map), rules);
    EXPECT_EQ(message.substr(0, message.find(':')), c.rule) << message;
  }
}

// Where the path ends the scroll stops for the last fight: the floor and the
// ceiling run on to the view's right edge, with no slot cut through them in
// its last columns (a stage that opens the arena's ceiling opens it there
// too).
TEST(MapBuilder, TheFinalViewHasFloorAndCeilingToItsRightEdge) {
  std::vector<std::pair<std::string, StageDescription>> stages = {{"small stage", SmallStage()}};
  for (int stage = 1; stage <= 8; ++stage) stages.push_back({"stage " + std::to_string(stage), DescribeStage(stage)});
  int checked = 0;
  for (const auto& [name, d] : stages) {
    if (d.path.back().direction != SCROLL_RIGHT) continue;
    for (bool hard : {false, true}) {
      SCOPED_TRACE(name + (hard ? ", hard map" : ""));
      const MapImage map = BuildStageMap(d, hard);
      int left = 0, top = 0;
      ViewTopLeftAt(d, PathCells(d), left, top);
      const bool ceiling = map.GetCode(LAYER_COLLISION, left + 19, top) >= 1;
      for (int col = left + 20; col < left + 24; ++col) {
        EXPECT_EQ(map.GetCode(LAYER_COLLISION, col, top) >= 1, ceiling) << "ceiling, column " << col - left;
        EXPECT_GE(map.GetCode(LAYER_COLLISION, col, top + 11), 1) << "floor, column " << col - left;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 2);
}

// Stage 4's climb (its background variant 1) is drawn without the far
// layer: every cell of its near layer holds a chip, or the clear colour
// would show through as black holes.
TEST(MapBuilder, StageFoursClimbHasNoHoleInItsNearLayer) {
  const StageDescription d = DescribeStage(4);
  const MapImage background = BuildBackgroundMap(d);
  const int first = d.backgroundWrap, end = 2 * d.backgroundWrap;
  ASSERT_LE(end, background.width);
  int holes = 0;
  for (int row = 0; row < background.height; ++row)
    for (int col = first; col < end; ++col) holes += background.Get(1, col, row) == NEAR_CHIP_EMPTY ? 1 : 0;
  EXPECT_EQ(holes, 0);
}

// Where the game hides the far layer (stage 4's climb, stage 5 between its
// first two bound points: variant 1, columns 12-23), the map checker refuses
// a near-layer cell that does not fill its place; elsewhere a ridge's sky
// stands in front of the far layer and is no hole.
TEST(MapCheck, RefusesAHoleWhereTheNearLayerStandsAlone) {
  struct Case {
    const char* what;
    int stage;
    std::function<void(StageDescription&, MapImage&)> change;
    bool refused;
  };
  auto put = [](int col, int row, uint16_t chip) {
    return [col, row, chip](StageDescription&, MapImage& bg) { bg.Set(1, col, row, chip); };
  };
  const Case cases[] = {
      {"stage 4 as built", 4, [](StageDescription&, MapImage&) {}, false},
      {"stage 4, an empty chip in the climb's top left", 4, put(12, 0, NEAR_CHIP_EMPTY), true},
      {"stage 5 as built", 5, [](StageDescription&, MapImage&) {}, false},
      {"stage 5 built without its near-only variant", 5,
       [](StageDescription& d, MapImage& bg) {
         d.nearLayerOnlyVariant = -1;
         bg = BuildBackgroundMap(d);
       },
       true},
      {"stage 5, a ridge top in the variant's last column", 5, put(23, 7, NEAR_CHIP_RIDGE), true},
      {"stage 5, no chip at all", 5, put(17, 3, FMF_EMPTY), true},
      {"stage 5, an empty chip in the next variant", 5, put(24, 0, NEAR_CHIP_EMPTY), false},
      {"stage 6: its far layer is never hidden", 6, put(12, 0, NEAR_CHIP_EMPTY), false},
  };
  for (const Case& c : cases) {
    StageDescription d = DescribeStage(c.stage);
    MapImage background = BuildBackgroundMap(d);
    c.change(d, background);
    MapRules rules;
    rules.kind = MapKind::BACKGROUND;
    rules.stage = c.stage;
    const std::string message = CheckMap(EncodeFmf(background), rules);
    if (c.refused) {
      EXPECT_EQ(message.rfind("near-only:", 0), 0u) << c.what << ": " << message;
    } else {
      EXPECT_EQ(message, "") << c.what;
    }
  }
}

TEST(MapCheck, RefusesBadHeaders) {
  StageDescription d = SmallStage();
  std::vector<uint8_t> good = EncodeFmf(BuildStageMap(d, false));
  std::vector<uint8_t> eightBit = good;
  eightBit[19] = 8;
  std::vector<uint8_t> shortened(good.begin(), good.end() - 2);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  for (const auto& bytes : {eightBit, shortened, badMagic, std::vector<uint8_t>(10, 0)}) {
    std::string message = CheckMap(bytes, RulesForStage(d));
    EXPECT_EQ(message.rfind("header:", 0), 0u) << message;
  }
}

TEST(MapCheck, BackgroundAndMazeLimits) {
  MapRules background;
  background.kind = MapKind::BACKGROUND;
  MapImage bg;
  bg.Reset(36, 28, 2);
  EXPECT_EQ(CheckMap(EncodeFmf(bg), background), "");
  bg.Reset(37, 8, 2);
  EXPECT_EQ(CheckMap(EncodeFmf(bg), background).rfind("grid-size", 0), 0u);
  MapRules maze;
  maze.kind = MapKind::MAZE;
  MapImage m;
  m.Reset(5, 5, 4);
  m.SetCode(1, 0, 0, 208 + 28 + 1);
  EXPECT_EQ(CheckMap(EncodeFmf(m), maze), "");
  m.SetCode(1, 0, 0, 208 + 47 + 1);  // beyond the kinds a maze spawns
  EXPECT_EQ(CheckMap(EncodeFmf(m), maze).rfind("maze-riders", 0), 0u);
}

// A ship restarting at a checkpoint, left alone, must not meet a solid object
// or an object harmful on contact that the map places: neither where the
// restart puts it nor where the scroll carries it in its first two seconds
// (at speed 1, 120 pixels along the scroll from the restart spot, which lies
// 7 cells right of and 6 below the checkpoint's cell).
TEST(MapCheck, RestartsStayClearOfPlacedSolids) {
  struct Case {
    const char* what;
    int stage;
    std::function<void(MapImage&)> place;
    const char* rule;  // "" for a map the rule passes
  };
  // A stage-6 wide wall whose first block lies `ahead` pixels right of the
  // ship at checkpoint 1, in the ship's row.
  auto wallAhead = [](int ahead) {
    return [ahead](MapImage& m) {
      const FoundCell k = FindMarker(m, 81);
      ASSERT_GE(k.col, 0);
      const int shipX = k.col * 32 + 224, shipY = k.row * 32 + 192;
      const int col = (shipX + ahead - 19) / 32, row = (shipY - 64) / 32;
      m.SetCode(LAYER_ENEMY, col, row, 25 + 8 + 1);  // band 1
      m.SetCode(LAYER_MARKER, col, row, 32 + 0);
    };
  };
  // A medal block (common kind 23 in band 2; parameter 1 the large one)
  // placed so that its centre lies (dx, dy) from the ship's restart spot at
  // stage 4's checkpoint 1, where the scroll carries the ship up. The large
  // block sets itself up 16 px right of and above its cell's middle there.
  auto medalBlockFromShip = [](bool large, int dx, int dy) {
    return [large, dx, dy](MapImage& m) {
      const FoundCell k = FindMarker(m, 81);
      ASSERT_GE(k.col, 0);
      const int x = k.col * 32 + 224 + dx, y = k.row * 32 + 192 + dy;
      const int col = large ? (x - 32) / 32 : (x - 16) / 32, row = large ? y / 32 : (y - 16) / 32;
      m.SetCode(LAYER_ENEMY, col, row, 64 + 23 + 1);
      if (large) m.SetCode(LAYER_MARKER, col, row, 32 + 1);
      else m.Set(LAYER_MARKER, col, row, FMF_EMPTY);
    };
  };
  const Case cases[] = {
      {"the default stage 1 map", 1, [](MapImage&) {}, ""},
      {"the default stage 2 map", 2, [](MapImage&) {}, ""},
      {"the default stage 3 map", 3, [](MapImage&) {}, ""},
      {"the default stage 4 map", 4, [](MapImage&) {}, ""},
      {"the default stage 5 map", 5, [](MapImage&) {}, ""},
      {"the default stage 6 map", 6, [](MapImage&) {}, ""},
      {"the default stage 7 map", 7, [](MapImage&) {}, ""},
      {"the ending's map", 8, [](MapImage&) {}, ""},
      {"a large medal block just below the restart spot", 4, medalBlockFromShip(true, 0, 32), "restart-clear"},
      {"a small medal block the ship rises into", 4, medalBlockFromShip(false, 16, -112), "restart-clear"},
      {"a small medal block above where the first seconds carry the ship", 4, medalBlockFromShip(false, 16, -176), ""},
      {"a large medal block a cell beside the restart spot", 4, medalBlockFromShip(true, -80, 0), ""},
      {"a wall over the restart spot", 6, wallAhead(-40), "restart-clear"},
      {"a wall met after a second and a half", 6, wallAhead(90), "restart-clear"},
      {"a wall met only after the first seconds", 6, wallAhead(170), ""},
      {"the falling maze just ahead of the restart spot", 5,
       [](MapImage& m) {
         // Checkpoint 1 and its commands moved to 8 columns left of the maze's cell.
         FoundCell maze;
         for (int row = 0; row < m.height && maze.col < 0; ++row)
           for (int col = 0; col < m.width && maze.col < 0; ++col)
             if (m.GetCode(LAYER_ENEMY, col, row) == 208 + 25 + 1 && m.GetCode(LAYER_MARKER, col, row) == 32 + 2)
               maze = {col, row};
         ASSERT_GE(maze.col, 0);
         MoveCheckpoint1Block(m, maze.col - 8 - FindMarker(m, 81).col);
       },
       "restart-clear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StageDescription d = DescribeStage(c.stage);
    for (bool hard : {false, true}) {
      SCOPED_TRACE(hard ? "the hard map" : "the easy map");
      MapImage map = BuildStageMap(d, hard);
      c.place(map);
      MapRules rules = RulesForStage(d);
      rules.hard = hard;
      const std::string message = CheckMap(EncodeFmf(map), rules);
      EXPECT_EQ(message.substr(0, message.find(':')), c.rule) << message;
    }
  }
}
