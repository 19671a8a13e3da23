#include <cstdio>
#include <vector>

#include "tools/maps.h"

// Stage 1: about three minutes. The ship rides in on a drill car that
// smashes the boulders at the start; a cave to the right, the parked car of
// the second checkpoint, a level stretch under the falling ceiling, the
// containers' rails, a shaft down, a cave of walkers and wall slabs, the
// mid-boss, a climb, and the boss's arena, which loops while it fights.
// Every common kind of the first enemy set comes along the way, in the bands
// where the player's weapons hit them.
namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int MARGIN = 3;
constexpr int ATTRIBUTE_CODE_BASE = 224;  // layer-3 code 224 + k: attribute 48 + k
constexpr int RAIL_DOWN = 52;
constexpr int RAIL_LEFT = 56;
constexpr int RAIL_STOP = 64;

// Path cells where the stretches begin (see the path below).
constexpr int AT_CAVE = 28;
constexpr int AT_PARKED = 64;
constexpr int AT_CEILING = 84;
constexpr int AT_RAILS = 112;
constexpr int AT_WALKERS = 162;
constexpr int AT_MIDBOSS = 218;
constexpr int AT_APPROACH = 290;
constexpr int AT_ARENA = 314;
constexpr int AT_BOSS = AT_ARENA - 4;

struct Spot {
  int col, row;
};

// The view's top-left cell at a path cell, as the builder traces the path.
Spot ViewAt(const std::vector<PathSegment>& path, int at) {
  std::vector<Spot> steps{{0, 0}};
  for (const PathSegment& seg : path)
    for (int k = 0; k < seg.cells; ++k) {
      Spot p = steps.back();
      if (seg.direction == SCROLL_DOWN) ++p.row;
      else if (seg.direction == SCROLL_UP) --p.row;
      else ++p.col;
      steps.push_back(p);
    }
  int minCol = 0, minRow = 0;
  for (const Spot& s : steps) {
    if (s.col < minCol) minCol = s.col;
    if (s.row < minRow) minRow = s.row;
  }
  const int last = int(steps.size()) - 1;
  const Spot s = steps[size_t(at < 0 ? 0 : at > last ? last : at)];
  return {s.col + MARGIN - minCol, s.row + MARGIN - minRow};
}

bool Solid(const MapImage& map, int col, int row) {
  if (!map.Inside(col, row)) return true;
  int c = map.GetCode(LAYER_COLLISION, col, row);
  return (c >= 128 && c <= 144) || (c >= 1 && c < 32 && c % 16 != 0 && c != 17);
}

// The lowest open cell of a column below a row of the view.
int FloorRow(const MapImage& map, int col, int fromRow) {
  int row = fromRow;
  while (!Solid(map, col, row + 1) && row < map.height - 1) ++row;
  return row;
}

// A stage kind in a band (2-5 where the ship and its weapons meet it), with
// its spawn parameter (-1 none) and a spawn direction written as the
// attribute of its cell (-1 none).
void Put(MapImage& map, int kind, int band, int col, int row, int param = -1, int direction = -1) {
  int code = band == 0 ? kind - 24 : band == 1 ? kind + 8 : band == 5 ? 208 + kind : band * 48 - 32 + kind;
  if (map.GetCode(LAYER_ENEMY, col, row) >= 1 || Solid(map, col, row))
    std::fprintf(stderr, "stage 1: kind %d placed on a taken cell %d,%d\n", kind, col, row);
  map.SetCode(LAYER_ENEMY, col, row, code + 1);
  if (param >= 0) map.SetCode(LAYER_MARKER, col, row, 32 + param);
  if (direction >= 0) map.SetCode(LAYER_COLLISION, col, row, ATTRIBUTE_CODE_BASE + direction / 64);
}

void Rail(MapImage& map, int col, int row, int attribute) {
  map.SetCode(LAYER_COLLISION, col, row, ATTRIBUTE_CODE_BASE + attribute - 48);
}

// The first open cell without an enemy from a row downward in a column.
int FreeRow(const MapImage& map, int col, int row) {
  while (row < map.height - 1 && (Solid(map, col, row) || map.GetCode(LAYER_ENEMY, col, row) >= 1)) ++row;
  return row;
}

// Takes a placed enemy of the generic builder off the map (its parameter too); true when one was there.
bool TakeEnemy(MapImage& map, int code, int& col, int& row) {
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c)
      if (map.GetCode(LAYER_ENEMY, c, r) == code + 1) {
        map.Set(LAYER_ENEMY, c, r, FMF_EMPTY);
        int m = map.GetCode(LAYER_MARKER, c, r);
        if (m >= 32 && m <= 47) map.Set(LAYER_MARKER, c, r, FMF_EMPTY);
        col = c, row = r;
        return true;
      }
  return false;
}

void PlaceStageKinds(const std::vector<PathSegment>& path, MapImage& map, bool hard) {
  // The ride: the car and the boulders it smashes, in the first view.
  Spot v = ViewAt(path, 0);
  const int floor0 = FloorRow(map, v.col + 10, v.row + 6);
  Put(map, 32, 3, v.col + 10, floor0, 0);  // the ride car
  Put(map, 32, 5, v.col + 18, floor0, 4);  // a boulder that brings four more
  if (hard) Put(map, 32, 5, v.col + 19, floor0 - 2, 2);

  // Static blocks in the first cave.
  v = ViewAt(path, AT_CAVE + 12);
  Put(map, 27, 3, v.col + VIEW_COLUMNS, v.row + 5);
  if (hard) Put(map, 27, 3, ViewAt(path, AT_CAVE + 24).col + VIEW_COLUMNS, v.row + 7);

  // The parked car of the second checkpoint.
  v = ViewAt(path, AT_PARKED);
  Put(map, 32, 3, v.col + 9, FloorRow(map, v.col + 9, v.row + 6), 1);

  // The falling ceiling, under the level roof of its stretch.
  v = ViewAt(path, AT_CEILING);
  Put(map, 26, 4, v.col + VIEW_COLUMNS, v.row + 1, 0);

  // Containers: a dispenser sending them left, down and left again; on the
  // hard map a slower one and a lone container that rides down to a stop.
  v = ViewAt(path, AT_RAILS);
  const int d = v.col + 26;
  Put(map, 29, 2, d, v.row + 3, 0);
  Rail(map, d - 5, v.row + 3, RAIL_DOWN);
  Rail(map, d - 5, v.row + 8, RAIL_LEFT);
  Put(map, 25, 2, d + 8, v.row + 3, 0, SCROLL_DOWN);
  Rail(map, d + 8, v.row + 7, RAIL_STOP);
  if (hard) {
    Put(map, 29, 2, d + 4, v.row + 5, 1);
    Rail(map, d - 2, v.row + 5, RAIL_DOWN);
    Rail(map, d - 2, v.row + 7, RAIL_LEFT);
  }

  // Walkers and wall slabs in the second cave.
  for (int at : {AT_WALKERS + 8, AT_WALKERS + 34}) {
    v = ViewAt(path, at);
    Put(map, 28, 3, v.col + VIEW_COLUMNS, FloorRow(map, v.col + VIEW_COLUMNS, v.row + 6));
  }
  if (hard) {
    // Short of the mid-boss's checkpoint: a walker its restart makes would
    // fire on the ship at once.
    v = ViewAt(path, AT_WALKERS + 14);
    Put(map, 28, 3, v.col + VIEW_COLUMNS, FloorRow(map, v.col + VIEW_COLUMNS, v.row + 6));
  }
  v = ViewAt(path, AT_WALKERS + 20);
  Put(map, 31, 3, v.col + VIEW_COLUMNS, v.row + 5, 1);  // turrets on top, it sinks to fetch
  v = ViewAt(path, AT_WALKERS + 27);
  Put(map, 31, 3, v.col + VIEW_COLUMNS, v.row + 6, 0, -1);  // turrets below, it rises to fetch
  if (hard) {
    // Well ahead of where the mid-boss's checkpoint puts the ship.
    v = ViewAt(path, AT_WALKERS + 48);
    Put(map, 31, 3, v.col + VIEW_COLUMNS, v.row + 5, 1);
  }

  // The mid-boss, where the map's scroll runs on: it stops the scroll itself.
  v = ViewAt(path, AT_MIDBOSS + 12);
  Put(map, 30, 2, v.col + VIEW_COLUMNS, FreeRow(map, v.col + VIEW_COLUMNS, v.row + 6));

  // The boss, met just before its looping arena, and the switch to its music
  // before it.
  int col, row;
  TakeEnemy(map, 0, col, row);  // the generic builder's boss (band 0)
  v = ViewAt(path, AT_BOSS - BOSS_THEME_LEAD_CELLS);
  Put(map, MUSIC_SWITCH_KIND, 2, v.col + VIEW_COLUMNS, FreeRow(map, v.col + VIEW_COLUMNS, v.row + 1), BOSS_THEME_TRACK);
  v = ViewAt(path, AT_BOSS);
  Put(map, 24, 2, v.col + VIEW_COLUMNS, FreeRow(map, v.col + VIEW_COLUMNS, v.row + 6));
}

}  // namespace

StageDescription DescribeStage1() {
  StageDescription d;
  d.stage = 1;
  d.seed = 101;
  d.path = {
      {SCROLL_RIGHT, 28, 18, true, -1, true},   // the ride, on level ground
      {SCROLL_RIGHT, 36, 18, false},            // the first cave
      {SCROLL_RIGHT, 20, 18, true},             // the parked car
      {SCROLL_RIGHT, 28, 18, false, -1, true},  // under the falling ceiling
      {SCROLL_RIGHT, 14, 18, false},            // the containers' rails
      {SCROLL_DOWN, 36, 18, true},
      {SCROLL_RIGHT, 56, 19, true},             // walkers and wall slabs
      {SCROLL_RIGHT, 44, 19, true},             // the mid-boss
      {SCROLL_UP, 28, 18, false},
      {SCROLL_RIGHT, 4, 18, false},
      {SCROLL_RIGHT, 20, 18, true},             // the approach
      {SCROLL_RIGHT, 40, 18, false, 0},         // the boss's arena, looping
      {SCROLL_RIGHT, 12, 18, false},
  };
  d.enemies = {
      // First cave: light flyers and the first walkers.
      InAir(0, 10, 5, 4),       // zigzag formation of five
      OnFloor(1, 18, -1),       // small walker
      InAir(5, 26, -1, 6),      // hover drone
      OnFloor(6, 32, -1),       // gun turret on the floor
      OnCeiling(6, 36, -1),     // and one on the ceiling
      // Weaving pairs. HARD's swing, twice as tall as NORMAL's, finds no room
      // in this cave nor past the mid-boss: the hard map has its pairs at the
      // second cave's start and on the approach.
      OnEasyMapOnly(InAir(10, 44, 2, 5)),
      InAir(23, 50, 1, 7),      // medal block
      OnFloor(3, 58, -1),       // medium walker
      InAir(0, 64, 4, 4, true),  // its turn toward the ship stays clear of the floor
      InAir(9, 70, -1, 3),      // ram pod
      // Second stretch: heavier ground forces.
      OnFloor(8, 74, -1),       // mortar walker
      OnFloor(15, 80, -1),      // burst-gun walker
      OnFloor(7, 88, -1),       // launcher hatch
      InAir(11, 96, -1, 5),     // tile-guided flyer
      InAir(23, 110, 0, 4),
      InAir(14, 118, -1, 6),    // retreat sprayer
      OnFloor(1, 124, -1, true),
      // Shaft down.
      InAir(5, 146, -1, 3),
      InAir(0, 152, 3, 8),
      InAir(23, 160, 5, 6),
      InAir(9, 166, -1, 5, true),
      // Second cave: the big walkers.
      InAir(10, 164, 2, 5, true),
      OnFloor(2, 184, -1),      // biped walker
      // Big weaving flyers, gone before the wall slabs come in, and short of
      // the view a restart at the mid-boss's checkpoint makes.
      InAir(12, 170, 3, 5),
      OnFloor(13, 220, -1),     // heavy biped walker
      OnEasyMapOnly(InAir(10, 236, 3, 4)),
      InAir(23, 244, 1, 8),
      OnFloor(3, 252, -1, true),
      InAir(14, 262, -1, 5),
      // Climb and the approach.
      InAir(5, 274, -1, 4),
      InAir(11, 276, -1, 6),  // above the view a restart at the approach makes
      InAir(0, 296, 5, 3),
      InAir(10, 297, 3, 5, true),
      OnFloor(6, 300, -1),
      InAir(23, 302, 0, 6),
      OnFloor(15, 306, -1, true),
  };
  d.bossGroup = 1;
  d.boundPoints = 1;
  d.rowBoundPoints = false;
  d.enemySet = 0;
  d.backgroundWrap = 14;
  d.backgroundVariants = 2;
  const std::vector<PathSegment> path = d.path;
  d.finish = [path](MapImage& map, bool hard) { PlaceStageKinds(path, map, hard); };
  return d;
}
