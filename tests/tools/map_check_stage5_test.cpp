// Stage 5's map rules: the default maps hold them, and a map broken in one
// way is refused by the rule that names what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "map_edit.h"
#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/maps.h"

namespace {

MapRules Stage5Rules(bool hard) {
  MapRules rules = RulesForStage(DescribeStage(5));
  rules.hard = hard;
  return rules;
}

// The first cell whose enemy code is code (+1 stored), or false.
bool FindCode(const MapImage& map, int code, int param, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col) {
      if (map.GetCode(LAYER_ENEMY, col, row) != code + 1) continue;
      int m = map.GetCode(LAYER_MARKER, col, row);
      if (param < 0 || m == 32 + param) return true;
    }
  return false;
}

// Moves the first cell of code to another column (same row).
void MoveCode(MapImage& map, int code, int param, int toCol) {
  int col, row;
  ASSERT_TRUE(FindCode(map, code, param, col, row)) << code;
  uint16_t marker = map.Get(LAYER_MARKER, col, row);
  map.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
  map.Set(LAYER_MARKER, col, row, FMF_EMPTY);
  map.SetCode(LAYER_ENEMY, toCol, row, code + 1);
  map.Set(LAYER_MARKER, toCol, row, marker);
}

// Every cell whose enemy code is code (+1 stored) and, for a param of 0 or
// more, whose parameter is param.
std::vector<FoundCell> Stage5CellsOf(const MapImage& map, int code, int param) {
  std::vector<FoundCell> cells;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_ENEMY, col, row) == code + 1 &&
          (param < 0 || map.GetCode(LAYER_MARKER, col, row) == 32 + param))
        cells.push_back({col, row});
  return cells;
}

// The rule a failure names.
std::string Stage5RuleOf(const std::string& error) { return error.substr(0, error.find(':')); }

constexpr int STAGE5_WATERFALL_CODE = 208 + 27, STAGE5_WATERFALL = 1, STAGE5_CARRIER_CODE = 112 + 33;
constexpr int STAGE5_BOSS_CODE = 112 + 24, STAGE5_MUSIC_SWITCH_CODE = 64 + 22, STAGE5_BOSS_TRACK = 1;

TEST(Stage5MapRules, DefaultMapsHoldAndTheHardOneHoldsMore) {
  const StageDescription d = DescribeStage(5);
  int counts[2] = {0, 0};
  for (bool hard : {false, true}) {
    MapImage map = BuildStageMap(d, hard);
    EXPECT_EQ(CheckStage5Map(map, Stage5Rules(hard)), "") << (hard ? "map_h" : "map_e");
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) counts[hard] += map.GetCode(LAYER_ENEMY, col, row) >= 1;
  }
  EXPECT_GT(counts[1], counts[0]);
}

TEST(Stage5MapRules, BrokenMapsNameTheirRule) {
  struct Case {
    const char* rule;
    std::function<void(MapImage&)> breakIt;
  } cases[] = {
      {"maze-zone", [](MapImage& m) { MoveCode(m, 208 + 25, 2, 60); }},
      {"maze-zone", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 208 + 25, 2, col, row));
         m.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
       }},
      {"water-section", [](MapImage& m) { MoveCode(m, 208 + 27, 0, 280); }},
      {"water-section", [](MapImage& m) { MoveCode(m, 112 + 33, -1, 300); }},
      {"boss-band", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 24, -1, col, row));
         m.SetCode(LAYER_ENEMY, col, row, 0 + 1);  // band 0
       }},
      {"pulse-flyer-band", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 64 + 32, -1, col, row));
         m.SetCode(LAYER_ENEMY, col, row, 32 + 8 + 1);  // band 1
       }},
      {"wall-hatch-facing", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 34, -1, col, row));
         m.SetCode(LAYER_COLLISION, col, row, 224 + 2);  // 128
       }},
      {"midboss-after-maze", [](MapImage& m) {
         // The mid-boss four columns nearer the maze, where it used to be.
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 28, -1, col, row));
         MoveCode(m, 112 + 28, -1, col - 4);
       }},
      {"checkpoint-reset", [](MapImage& m) {
         // Every gravity and water object after column 250 taken away.
         for (int row = 0; row < m.height; ++row)
           for (int col = 250; col < m.width; ++col) {
             int v = m.GetCode(LAYER_ENEMY, col, row);
             if (v == 208 + 26 + 1 || v == 208 + 27 + 1) m.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
           }
       }},
      // The pod in the lower half, where the first switch has turned
      // gravity away (as it was): it would launch only at the next turn.
      {"pod-launch", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 26, 1, col, row));
         MoveEnemyCell(m, {col, row}, {col, row + 6});
       }},
      // The pod nine columns earlier: the turn comes too late for the view.
      {"pod-launch", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 26, 1, col, row));
         MoveEnemyCell(m, {col, row}, {col - 9, row});
       }},
      // The flooded section's generators in the lower half (as they were):
      // gravity pulls away from the ceiling water.
      {"waterfall-gravity", [](MapImage& m) {
         for (int row = m.height - 1; row >= 0; --row)
           for (int col = 170; col < 280; ++col)
             if (m.GetCode(LAYER_ENEMY, col, row) == 208 + 26 + 1) MoveEnemyCell(m, {col, row}, {col, row + 5});
       }},
      // The floor under the first waterfall closed again.
      {"waterfall-shaft", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 208 + 27, 1, col, row));
         m.SetCode(LAYER_COLLISION, col + 2, row + 5, 1);
       }},
      // The next segment's sloped ceiling where the carrier shuttles (as it
      // was, from column 280).
      {"carrier-path", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 33, -1, col, row));
         m.SetCode(LAYER_COLLISION, 280, row - 3, 1);
       }},
      {"boss-music", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 64 + 22, 1, col, row));
         m.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
       }},
      // The switch as far before the boss as the fade is long and more:
      // the boss's theme would start well before the boss.
      {"boss-music", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 64 + 22, 1, col, row));
         MoveCode(m, 64 + 22, 1, col - 8);
       }},
  };
  const StageDescription d = DescribeStage(5);
  for (const Case& c : cases) {
    MapImage map = BuildStageMap(d, false);
    c.breakIt(map);
    const std::string error = CheckStage5Map(map, Stage5Rules(false));
    EXPECT_EQ(Stage5RuleOf(error), c.rule) << error;
  }
}

// A waterfall's shaft runs, two cells right of its cell, from its own row
// (view row 6) down to view row 13, where its drops and swimmers start under
// the flooded section's upward gravity: rock in the first or the last of
// those rows is refused, on both maps, for every waterfall.
TEST(Stage5MapRules, RockInAWaterfallShaftsFirstOrLastRowIsRefused) {
  constexpr int SHIFT = 2, LAST_ROW_BELOW_CELL = 13 - 6;
  const StageDescription d = DescribeStage(5);
  for (bool hard : {false, true}) {
    const MapImage built = BuildStageMap(d, hard);
    const std::vector<FoundCell> falls = Stage5CellsOf(built, STAGE5_WATERFALL_CODE, STAGE5_WATERFALL);
    EXPECT_EQ(falls.size(), hard ? 4u : 3u);
    for (const FoundCell& fall : falls)
      for (int below : {0, LAST_ROW_BELOW_CELL}) {
        MapImage map = built;
        map.SetCode(LAYER_COLLISION, fall.col + SHIFT, fall.row + below, 1);
        const std::string error = CheckStage5Map(map, Stage5Rules(hard));
        EXPECT_EQ(Stage5RuleOf(error), "waterfall-shaft") << (hard ? "map_h" : "map_e") << " waterfall at column "
                                                    << fall.col << ", rock " << below << " rows below it: " << error;
      }
  }
}

// The carrier's hull reaches 80 pixels about its middle, 16 pixels below its
// cell's top on the hard map and 32 pixels higher on the easy one: a rock
// cell that reaches into the hull, or only touches its top or bottom, is
// refused; one a row further out is not.
TEST(Stage5MapRules, CarrierPathTakesTheHullOfItsOwnMap) {
  const struct {
    bool hard;
    int rowsFromCell;
    bool refused;
  } cases[] = {
      {false, -4, true},  {false, 2, true},  {false, -5, false}, {false, 3, false},
      {true, -3, true},   {true, 3, true},   {true, -4, false},  {true, 4, false},
  };
  const StageDescription d = DescribeStage(5);
  const MapImage built[2] = {BuildStageMap(d, false), BuildStageMap(d, true)};
  for (const auto& c : cases) {
    MapImage map = built[c.hard];
    const std::vector<FoundCell> carriers = Stage5CellsOf(map, STAGE5_CARRIER_CODE, -1);
    ASSERT_EQ(carriers.size(), 1u);
    const FoundCell carrier = carriers[0];
    map.SetCode(LAYER_COLLISION, carrier.col + 1, carrier.row + c.rowsFromCell, 1);
    const std::string error = CheckStage5Map(map, Stage5Rules(c.hard));
    EXPECT_EQ(Stage5RuleOf(error), c.refused ? "carrier-path" : "")
        << (c.hard ? "map_h" : "map_e") << ", rock " << c.rowsFromCell << " rows from the carrier's cell: " << error;
  }
}

// A restart at the boss's checkpoint must still meet the switch to its
// theme: the boss and its switch (7 columns before it) moved to just past
// the checkpoint, the switch coming in with the checkpoint's view or after
// it, but not before.
TEST(Stage5MapRules, BossMusicTakesNoSwitchBeforeTheBosssCheckpoint) {
  const StageDescription d = DescribeStage(5);
  const MapImage built = BuildStageMap(d, false);
  const std::vector<FoundCell> bosses = Stage5CellsOf(built, STAGE5_BOSS_CODE, -1);
  const std::vector<FoundCell> switches = Stage5CellsOf(built, STAGE5_MUSIC_SWITCH_CODE, STAGE5_BOSS_TRACK);
  ASSERT_EQ(bosses.size(), 1u);
  ASSERT_EQ(switches.size(), 1u);
  const FoundCell boss = bosses[0], music = switches[0];
  // The boss's checkpoint: the last one whose view the view has reached as
  // the boss comes in at its right edge.
  int checkpointCol = -1;
  for (int m = 80; m <= 88; ++m) {
    const FoundCell at = FindMarker(built, m);
    if (at.col >= 0 && at.col <= boss.col - 24) checkpointCol = std::max(checkpointCol, at.col);
  }
  ASSERT_GE(checkpointCol, 0);
  const struct {
    int switchCol;  // from the checkpoint's view's left column
    bool refused;
  } cases[] = {{19, true}, {23, true}, {24, false}, {26, false}};
  for (const auto& c : cases) {
    MapImage map = built;
    const int lead = boss.col - music.col;
    MoveEnemyCell(map, boss, {checkpointCol + c.switchCol + lead, boss.row});
    MoveEnemyCell(map, music, {checkpointCol + c.switchCol, music.row});
    const std::string error = CheckStage5Map(map, Stage5Rules(false));
    EXPECT_EQ(Stage5RuleOf(error), c.refused ? "boss-music" : "")
        << "switch " << c.switchCol << " columns past the checkpoint: " << error;
  }
}

// The first cell of code (and param, -1 any) at or right of column from.
FoundCell FindCodeFrom(const MapImage& map, int code, int param, int from) {
  for (int col = from; col < map.width; ++col)
    for (int row = 0; row < map.height; ++row)
      if (map.GetCode(LAYER_ENEMY, col, row) == code + 1 &&
          (param < 0 || map.GetCode(LAYER_MARKER, col, row) == 32 + param))
        return {col, row};
  return {};
}

// The water and gravity as a player meets them who does not stop: the
// floor water after the flood has gone, what a restart at each checkpoint
// gives back, the swimmers let go into a flood deep enough to stop them;
// and the formations' flights in open air.
// Each case as the map was, or as it easily would be; on both maps (the
// flood stands 32 pixels lower on the hard one).
TEST(Stage5MapRules, WhatAPlayerMeetsLeftAloneOrRestartingNamesItsRule) {
  constexpr int WATER = 208 + 27, SWITCH = 112 + 26, GENERATOR = 208 + 26, LOOPING_FLYERS = 64 + 0;
  constexpr int RISING = 0, WATERFALL = 1, FLOOR = 3, SET_LEVEL = 4, GRAVITY_SWITCH = 2;
  constexpr int CHECKPOINT_3 = 80 + 3, CHECKPOINT_4 = 80 + 4, CHECKPOINT_5 = 80 + 5, CHECKPOINT_6 = 80 + 6;
  auto moveTo = [](MapImage& m, FoundCell from, int toCol) {
    ASSERT_GE(from.col, 0);
    MoveEnemyCell(m, from, {toCol, from.row});
  };
  struct Case {
    const char* rule;
    const char* what;
    std::function<void(MapImage&)> breakIt;
  } cases[] = {
      {"floor-water", "the first floor water at column 297, as it was: the receding flood lifts it over the view",
       [&](MapImage& m) { moveTo(m, FindCodeFrom(m, WATER, FLOOR, 0), 297); }},
      {"set-level", "a set-level controller 8 columns after the rising one, whose water is still high above",
       [&](MapImage& m) {
         const FoundCell rising = FindCodeFrom(m, WATER, RISING, 0);
         moveTo(m, FindCodeFrom(m, WATER, SET_LEVEL, 0), rising.col + 8);
       }},
      {"checkpoint-state", "no set-level controller in checkpoint 5's view: a restart there is dry",
       [&](MapImage& m) {
         const FoundCell c = FindCodeFrom(m, WATER, SET_LEVEL, FindMarker(m, CHECKPOINT_5).col);
         ASSERT_GE(c.col, 0);
         m.Set(LAYER_ENEMY, c.col, c.row, FMF_EMPTY);
       }},
      {"checkpoint-state", "checkpoint 4's set-level controller and switch just after its view, as they were",
       [&](MapImage& m) {
         const int view = FindMarker(m, CHECKPOINT_4).col;
         moveTo(m, FindCodeFrom(m, WATER, SET_LEVEL, view), view + 26);
         moveTo(m, FindCodeFrom(m, SWITCH, GRAVITY_SWITCH, view), view + 28);
       }},
      {"checkpoint-state", "checkpoint 5's generator just after its view, as it was: gravity down on a restart "
       "where an unbroken run has it up",
       [&](MapImage& m) {
         const int view = FindMarker(m, CHECKPOINT_5).col;
         moveTo(m, FindCodeFrom(m, GENERATOR, -1, view), view + 28);
       }},
      {"checkpoint-state", "checkpoint 6's floor water just after its view, as it was",
       [&](MapImage& m) {
         const int view = FindMarker(m, CHECKPOINT_6).col;
         moveTo(m, FindCodeFrom(m, WATER, FLOOR, view), view + 28);
       }},
      {"checkpoint-state", "the rising controller in the column right of checkpoint 3's view, which the shaft down "
       "reads: an unbroken run floods 160 frames sooner than a restart there",
       [&](MapImage& m) {
         const FoundCell rising = FindCodeFrom(m, WATER, RISING, 0);
         moveTo(m, rising, FindMarker(m, CHECKPOINT_3).col + 24);
       }},
      {"formation-air", "the looping formation after the flood back in the way to the arena, at cell (351, 28) as "
       "it was: its loop ends on the floor",
       [&](MapImage& m) {
         const FoundCell loops = FindCodeFrom(m, LOOPING_FLYERS, 4, FindMarker(m, CHECKPOINT_5).col + 24);
         ASSERT_GE(loops.col, 0);
         MoveEnemyCell(m, loops, {351, 28});
       }},
      {"waterfall-swimmers", "the first waterfall at column 193, as it was (its shaft opened there)",
       [&](MapImage& m) {
         const FoundCell fall = FindCodeFrom(m, WATER, WATERFALL, 0);
         moveTo(m, fall, 193);
         for (int row = fall.row; row < m.height; ++row) m.Set(LAYER_COLLISION, 193 + 2, row, FMF_EMPTY);
       }},
  };
  const StageDescription d = DescribeStage(5);
  for (bool hard : {false, true})
    for (const Case& c : cases) {
      MapImage map = BuildStageMap(d, hard);
      c.breakIt(map);
      const std::string error = CheckStage5Map(map, Stage5Rules(hard));
      EXPECT_EQ(error.substr(0, error.find(':')), c.rule) << (hard ? "map_h: " : "map_e: ") << c.what << "\n" << error;
    }
}

}  // namespace
