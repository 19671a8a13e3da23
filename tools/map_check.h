#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The rules every map of the data set must keep so that the loader, the
// camera and the spawner can use it. `CheckMap` returns an empty string for a
// good map, else "<rule>: <what is wrong>", the rule being one of the names
// below.
//
//   header           FMF header and data size agree, 16-bit cells
//   grid-size        stage map within 480 x 400, background within 36 x 28
//   layer-count      5 layers (stage), 2 (background), 4 (maze)
//   checkpoint-0     the stage map has checkpoint 0
//   checkpoint-order checkpoints are numbered 0..n without gaps, once each
//   checkpoint-edge  a checkpoint's view (24 x 12 cells) and its command
//                    block (2 cells around it) lie inside the map
//   checkpoint-commands  a direction and a speed command within 2 cells of
//                    every checkpoint, and no other, different ones there
//   boss-group       the number of boss-group markers is the stage's group
//   loops            each loop the stage needs has its start and end marker
//   bound-points     each bound point the stage needs is set
//   enemy-kind       every placed enemy is a kind the stage's enemy set has
//                    (common kinds always land in the hittable bands 2 to 5)
//   enemy-param      a spawn-parameter marker sits on an enemy's cell, and
//                    every enemy's parameter is one its kind can take
//                    (formations of kind 10, and 12 in the first set, 1..15)
//   scroll-path      from checkpoint 0 the scroll keeps the view inside the
//                    map, passes every checkpoint in order and comes to a stop
//                    (going on past the stops the stage's code restarts from)
//   maze-riders      a maze's riders are kinds the maze can spawn
//   near-only        a background variant the game draws without its far
//                    layer (stage 4's climb, stage 5 between its first two
//                    bound points) holds a near chip that fills its cell in
//                    every near-layer cell
//   map-repeat       no two views the scroll shows on that path have the
//                    same terrain-layer cells; a loop's seam (the view a
//                    loop jumps back to) is the one repeat allowed; a view
//                    of open air alone shows no terrain
//   restart-clear    a ship restarting at a checkpoint, left alone, is
//                    clear of every solid object and every object harmful
//                    on contact that the map places, for its first seconds:
//                    where the restart puts it and wherever the scroll
//                    carries it meanwhile (the solid kinds are the stage's
//                    own, see PlacedSolids; the harmful ones PlacedContactHarms)
//
// Each stage adds the rules its own kinds need (map_check_stageN.cpp), named
// there; they run after the common rules on the stage's maps and mazes.

enum class MapKind { STAGE, BACKGROUND, MAZE };

// A stop cell (speed command 16) from which the stage's own code restarts
// the scroll (the kind that does it is checked by the stage's own rules):
// the scroll-path rule goes on from it in that direction.
struct ScrollRestart {
  int col = 0, row = 0;
  int direction = 0;
  double speed = 1.0;
};

struct MapRules {
  MapKind kind = MapKind::STAGE;
  int bossGroupMarkers = 0;  // marker 89 count the stage's boss group needs
  int loops = 0;             // loop pairs the stage needs (0, 1 or 2)
  int boundPoints = 0;       // bound points 0..n-1 the stage needs
  int enemySet = 0;          // 0 "standard1", 1 "standard2"
  int stage = 0;             // 1..8: the stage whose own rules apply, 0 none
  bool hard = false;         // the map of the hard difficulties (map_h)
  std::vector<ScrollRestart> scrollRestarts;
  bool loopsAfterStop = false;  // the stage's code takes its loops after the final stop
};

std::string CheckMap(const std::vector<uint8_t>& fmfBytes, const MapRules& rules);

// How a rule's failure reads: "<rule>: what", and the " at column C, row R"
// that names the cell it was found at.
std::string RuleFailure(const char* rule, const std::string& what);
std::string RuleFailure(const char* rule, const std::string& what, int col, int row);
std::string AtCell(int col, int row);

struct MapImage;

// A cell of a map, or an offset between two.
struct MapCell {
  int col = 0, row = 0;
};
// The map-repeat rule on a decoded stage map: "" when the terrain layer
// under each of the views (top-left cells; 24 x 12 cells each) is unlike
// that under every other view, else where the first repeat lies. Two views
// that lie an allowed offset apart (a loop's jump back) may look alike;
// views of open air alone (no drawn chip) show no terrain and are skipped.
std::string FindTerrainRepeat(const MapImage& map, const std::vector<MapCell>& views,
                              const std::vector<MapCell>& allowed);

// Sine and cosine of a direction (1024 units a turn) with the axis values
// exact, and a marker's direction (a multiple of 64) snapped to the exact
// 1:2 slopes the game's tables hold.
void DirectionVector(int direction, double& c, double& s);
int SnapDirection(int direction);

// The camera after each frame of the scroll from checkpoint 0, as the
// scroll-path rule follows it (a stop the stage's code restarts from is gone
// through at once), up to its final stop; empty without checkpoint 0. An
// object placed in one of the cells `holds` (a mid-boss) holds the scroll
// when it comes into the view's border and lets it go on at 1 pixel a frame:
// the scroll goes on at that speed from then.
struct ScrollFrame {
  double cameraX = 0, cameraY = 0;  // the view's top-left map point is (-cameraX, -cameraY)
  int direction = 0;                // 1024 units a turn
  double speed = 0;
};
std::vector<ScrollFrame> FollowScrollPath(const MapImage& map, const MapRules& rules,
                                          const std::vector<MapCell>& holds = {});

// The enemy kind the allocator stores for a spawn code (an enemy-layer cell's code - 1).
int KindOfSpawnCode(int spawnCode);

// A solid object a stage's map places, as the box in map pixels it may
// fill: an object that falls or rises fills its columns at every height.
// Only objects the stage names are listed: those whose box is known from
// the cell they are placed in.
struct PlacedSolid {
  int col = 0, row = 0;  // the cell it is placed in
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string what;
};
// An object a map places that holds still and harms on contact within a
// circle about its cell's middle (moved along the scroll, for some).
struct PlacedHarm {
  int col = 0, row = 0;  // the cell it is placed in
  double radius = 0;
  bool shiftsWithScroll = false;
  std::string what;
  void Centre(int scrollDirection, double& x, double& y) const;
};
std::vector<PlacedHarm> PlacedContactHarms(const MapImage& map);
std::vector<PlacedSolid> Stage3PlacedSolids(const MapImage& map);  // the rings and mazes as they may turn
std::vector<PlacedSolid> Stage5PlacedSolids(const MapImage& map);
std::vector<PlacedSolid> Stage6PlacedSolids(const MapImage& map);

// A stage's own rules, with the map decoded; "" when they hold.
std::string CheckStage1Map(const MapImage& map, const MapRules& rules);
std::string CheckStage2Map(const MapImage& map, const MapRules& rules);
std::string CheckStage3Map(const MapImage& map, const MapRules& rules);
std::string CheckStage4Map(const MapImage& map, const MapRules& rules);
std::string CheckStage5Map(const MapImage& map, const MapRules& rules);
std::string CheckStage6Map(const MapImage& map, const MapRules& rules);
std::string CheckStage7Map(const MapImage& map, const MapRules& rules);

// Stage 7: the two stretches of map (pixels, the fighter's radius included)
// that the fortress's fighters sweep from their launch points at its upper
// and lower hatch until the fastest of them has braked to a stop, for the
// rush keeper placed in the given cell. They must be open and drawn open.
struct FighterLane {
  int left = 0, top = 0, right = 0, bottom = 0;
};
void FortressFighterLanes(int keeperCol, int keeperRow, FighterLane lanes[2]);
std::string CheckStage8Map(const MapImage& map, const MapRules& rules);
