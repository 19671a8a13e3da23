#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/fmf.h"
#include "tools/map_check.h"

// Stage maps are built from a short description: the path the view takes
// (segments of scroll in one direction at one speed), where checkpoints and
// loops lie, and the enemies placed along the way. The builder carves the
// corridor the view sweeps out of solid rock, shapes floors and ceilings with
// every slope the collision codes have, writes the scroll commands, markers
// and enemy cells, and derives the background map.

inline constexpr int SCROLL_RIGHT = 0;
inline constexpr int SCROLL_DOWN = 256;
inline constexpr int SCROLL_LEFT = 512;
inline constexpr int SCROLL_UP = 768;

struct PathSegment {
  int direction;       // SCROLL_RIGHT, SCROLL_DOWN, SCROLL_UP (left is not used)
  int cells;           // how far the view moves, in cells
  int speedCode;       // scroll speed command 17..31: (code - 16) x 0.5 pixels a frame
  bool checkpoint;     // a checkpoint where the segment starts
  int loop = -1;       // 0 or 1: the segment is that looping section (flat, no enemies)
  bool flat = false;   // floor and ceiling without slopes (a section the stage code loops)
};

enum class Place { AIR, FLOOR, CEILING };

struct EnemyPlacement {
  int kind;        // enemy kind 0..34
  int band;        // 2..5 for common kinds (hittable bands)
  int at;          // cells along the path from the start where it comes into view
  Place place;
  int param;       // spawn parameter 0..15, -1 none
  int offset;      // AIR: row in the view (right scroll) or column / 2 (down scroll)
  bool hardOnly;   // only on the map of the hard difficulties
  bool easyOnly = false;  // only on the map of EASY and NORMAL
};

// The boss theme of a stage's music set (with its intro) and the music
// switch (kind 22) that starts it: the switch fades the stage theme out over
// 255 frames first, eight cells of scroll at a pixel a frame, so it is
// placed that far before the cell where the boss comes into view.
inline constexpr int BOSS_THEME_TRACK = 1;
inline constexpr int BOSS_THEME_LEAD_CELLS = 8;
inline constexpr int MUSIC_SWITCH_KIND = 22;

// Placements of the stage descriptions: flyers in band 2 at a row of the
// view, walkers and mounted guns in band 3 on the floor or the ceiling.
inline EnemyPlacement InAir(int kind, int at, int param, int row, bool hardOnly = false) {
  return EnemyPlacement{kind, 2, at, Place::AIR, param, row, hardOnly};
}
inline EnemyPlacement OnFloor(int kind, int at, int param, bool hardOnly = false) {
  return EnemyPlacement{kind, 3, at, Place::FLOOR, param, 0, hardOnly};
}
inline EnemyPlacement OnCeiling(int kind, int at, int param, bool hardOnly = false) {
  return EnemyPlacement{kind, 3, at, Place::CEILING, param, 0, hardOnly};
}
// A placement on the map of EASY and NORMAL only.
inline EnemyPlacement OnEasyMapOnly(EnemyPlacement e) {
  e.easyOnly = true;
  return e;
}
// The switch to the boss theme for a boss that comes into view at `bossAt`.
inline EnemyPlacement BossMusicSwitch(int bossAt) {
  return InAir(MUSIC_SWITCH_KIND, bossAt - BOSS_THEME_LEAD_CELLS, BOSS_THEME_TRACK, 6);
}

struct StageDescription {
  int stage;
  uint32_t seed;
  std::vector<PathSegment> path;
  std::vector<EnemyPlacement> enemies;
  int bossGroup;        // boss-group markers at the final arena
  int boundPoints;      // bound points placed along the path
  bool rowBoundPoints;  // bound points mark rows (stages whose background switches by height)
  int enemySet;         // 0 "standard1", 1 "standard2"
  int backgroundWrap;   // columns of one background variant
  int backgroundVariants;
  // A background variant the game draws without its far layer: its near
  // layer is filled whole, so that nothing behind it shows black.
  int nearLayerOnlyVariant = -1;
  // Stop cells from which the stage's own code restarts the scroll, and
  // whether its loops run only after the final stop (for the map checker).
  std::vector<ScrollRestart> scrollRestarts;
  bool loopsAfterStop = false;
  int bossBand = 0;       // the band the stage's boss (kind 24) is placed in
  // The stage's own openings in the shaped rock (collision layer), made
  // before the tiles are painted, so that what is drawn is what is solid.
  std::function<void(MapImage& map, bool hard)> carve;
  // The stage's own cells that the generic builder cannot place (markers,
  // rails, gimmicks): applied to the built map of either difficulty.
  std::function<void(MapImage& map, bool hard)> finish;
};

// One file of the data set's maps, with the rules the checker holds it to.
struct BuiltMap {
  std::string path;
  std::vector<uint8_t> bytes;
  MapRules rules;
};

MapImage BuildStageMap(const StageDescription& stage, bool hard);
// The view's top-left cell once the view has come `at` cells along the path
// (what a description's finish step needs to put its own cells in view).
void ViewTopLeftAt(const StageDescription& stage, int at, int& col, int& row);
MapImage BuildBackgroundMap(const StageDescription& stage);
MapRules RulesForStage(const StageDescription& stage);

// The stage descriptions, one file each (maps_stageN.cpp).
StageDescription DescribeStage1();
StageDescription DescribeStage2();
StageDescription DescribeStage3();
StageDescription DescribeStage4();
StageDescription DescribeStage5();
StageDescription DescribeStage6();
StageDescription DescribeStage7();
StageDescription DescribeStage8();
StageDescription DescribeStage(int stage);  // 1..8, with the stage's boss placed

// Shared by the descriptions (maps_stages.cpp): a description with the
// common defaults, the path's length in cells, and a generic rhythm of
// common kinds for the stretches a stage does not fill with its own.
StageDescription BaseStageDescription(int stage, int enemySet, int backgroundVariants);
int PathCells(const StageDescription& d);
// Where the boss that the stage does not place itself comes into view.
int BossCell(const StageDescription& d);
std::vector<EnemyPlacement> SprinkleEnemies(int enemySet, int pathCells);

// A ring of riders around an empty middle (maps_stages.cpp).
MapImage BuildRingMaze(int size, int riderCode, int subtype, int turretCode);

// The maze maps of stages 3 and 5 (maps_stage3.cpp, maps_stage5.cpp).
std::vector<BuiltMap> BuildStage3Mazes();
std::vector<BuiltMap> BuildStage5Mazes();

// Every map file of the data set: per stage the background map and the stage
// maps of its difficulties, and the maze maps.
std::vector<BuiltMap> BuildAllMaps();
