// Stage 2's own map rules:
//
//   stage2-band      every stage-2 kind sits in a band 2-5 (enemy codes 64 and
//                    up), where the ship's weapons and body meet it
//   stage2-kinds     every stage-2 kind but the drone (its launcher sends it)
//                    is placed
//   stage2-boss      one boss cell (kind 24 without a parameter); every other
//                    kind-24 cell is a wall block with parameter 1..12
//   ceiling-floor    terrain below every hanging ceiling, in one of the
//                    columns its slab lands with
//   launcher-space   a drone launcher has a direction code and open cells
//                    five cells along it (and one to either side)
//   extra-hammers    (EASY and NORMAL map) open cells at (138, 59) and
//                    (133, 75) with room for their swing
//   hub-stop         a stop cell read when the hub stands at view x 0..39,
//                    above the view's top row (the scroll down the shaft
//                    never reads it again), with the map going on below
//   midboss2-stop    a stop cell read in a vertical shaft within twelve rows
//                    after the second mid-boss came in below the view
//   midboss2-walls   wall blocks across the second mid-boss's dash at its stop
//   boss-loop        the boss cell is read scrolling right; a leftward loop
//                    (end column left of start column, start at or left of
//                    the view's left column when the boss comes in) over an
//                    open stretch without enemies or scroll commands
//   boss-music       the switch to the boss track lies 6 to 12 cells ahead
//                    of the boss
//   weave-air        the weaving pairs swing in open air across the view,
//                    clear of the rock and of every trap that may stand in
//                    their way (Stage2Traps)
//   formation-air    every formation flies its whole pattern in open air and
//                    leaves the view (the guillotine walls on their clock)
#include <string>
#include <vector>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"

namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int SPEED_STOP = 16;
constexpr int KIND_BOSS = 24, KIND_CEILING = 25, KIND_HUB = 26, KIND_DRONE = 28, KIND_LAUNCHER = 29,
              KIND_MIDBOSS2 = 30, KIND_LAST = 33;

struct Cell {
  int col, row;
  int code;   // enemy code (the cell's value - 1)
  int kind;
  int param;  // spawn parameter 0..15, -1 none
};

struct Stage2Map {
  const MapImage& map;
  std::vector<Cell> cells;  // every stage-2 kind placed

  explicit Stage2Map(const MapImage& m) : map(m) {
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) {
        const int e = map.GetCode(LAYER_ENEMY, col, row);
        if (e < 1) continue;
        const int kind = KindOfSpawnCode(e - 1);
        if (kind < KIND_BOSS || kind > KIND_LAST) continue;
        const int m = map.GetCode(LAYER_MARKER, col, row);
        cells.push_back({col, row, e - 1, kind, m >= 32 && m <= 47 ? m - 32 : -1});
      }
  }

  // A collision shape the terrain tests meet (what the loader stores).
  bool Solid(int col, int row) const {
    if (!map.Inside(col, row)) return false;
    int w = map.GetCode(LAYER_COLLISION, col, row);
    if (w >= 128 && w <= 144) w = 1;
    return w >= 1 && w < 32 && w % 16 != 0 && w != 17;
  }
  bool Open(int col, int row) const { return map.Inside(col, row) && !Solid(col, row); }
  int Marker(int col, int row) const { return map.GetCode(LAYER_MARKER, col, row); }
  bool IsBoss(const Cell& c) const { return c.kind == KIND_BOSS && c.param <= 0; }

  // Stop cells within a block of cells.
  std::vector<Cell> StopsIn(int c0, int c1, int r0, int r1) const {
    std::vector<Cell> stops;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        if (Marker(c, r) == SPEED_STOP) stops.push_back({c, r, 0, 0, 0});
    return stops;
  }

  std::string Bands() const {
    for (const Cell& c : cells)
      if (c.code < 64) return RuleFailure("stage2-band", "kind " + std::to_string(c.kind) + " in band 0 or 1" + AtCell(c.col, c.row));
    return {};
  }

  std::string Kinds() const {
    for (int kind = KIND_BOSS; kind <= KIND_LAST; ++kind) {
      if (kind == KIND_DRONE) continue;
      bool found = false;
      for (const Cell& c : cells) found = found || c.kind == kind;
      if (!found) return RuleFailure("stage2-kinds", "no cell places kind " + std::to_string(kind));
    }
    return {};
  }

  std::string Boss() const {
    int bosses = 0;
    for (const Cell& c : cells) {
      if (c.kind != KIND_BOSS) continue;
      if (IsBoss(c)) ++bosses;
      else if (c.param > 12)
        return RuleFailure("stage2-boss", "a wall block takes 1..12, has " + std::to_string(c.param) + AtCell(c.col, c.row));
    }
    if (bosses != 1) return RuleFailure("stage2-boss", std::to_string(bosses) + " boss cells, the stage has one");
    return {};
  }

  std::string CeilingFloors() const {
    for (const Cell& c : cells) {
      if (c.kind != KIND_CEILING) continue;
      const int n = c.param < 1 ? 1 : c.param;
      const int x = c.col * 32 + 16 + 32 * n - 16;
      const int columns[3] = {(x - 32 * n + 16) / 32, x / 32, (x + 32 * n - 16) / 32};
      bool floor = false;
      for (int col : columns)
        for (int row = c.row + 1; row < map.height && !floor && col < map.width; ++row) floor = Solid(col, row);
      if (!floor) return RuleFailure("ceiling-floor", "no floor under the hanging ceiling" + AtCell(c.col, c.row));
    }
    return {};
  }

  std::string LauncherSpace() const {
    for (const Cell& c : cells) {
      if (c.kind != KIND_LAUNCHER) continue;
      const int w = map.GetCode(LAYER_COLLISION, c.col, c.row);
      if (w < 224 || w > 239 || (w - 224) % 4 != 0)
        return RuleFailure("launcher-space", "a launcher without a straight direction code" + AtCell(c.col, c.row));
      static const int STEP[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      const int* step = STEP[(w - 224) / 4];
      for (int k = 1; k <= 5; ++k)
        for (int side = -1; side <= 1; ++side) {
          const int col = c.col + step[0] * k + step[1] * side, row = c.row + step[1] * k + step[0] * side;
          if (!Open(col, row)) return RuleFailure("launcher-space", "terrain in the launcher's way" + AtCell(col, row));
        }
    }
    return {};
  }

  std::string ExtraHammers() const {
    struct Room {
      int col, row, side;
    } rooms[2] = {{138, 59, -1}, {133, 75, 1}};
    for (const Room& r : rooms)
      for (int k = 0; k <= 8; ++k)
        if (!Open(r.col + r.side * k, r.row))
          return RuleFailure("extra-hammers", "no room for an extra hammer" + AtCell(r.col + r.side * k, r.row));
    return {};
  }

  std::string HubStop() const {
    for (const Cell& hub : cells) {
      if (hub.kind != KIND_HUB) continue;
      const int top = hub.row - 5;  // the hub stands on the middle row of the stopped view
      bool found = false;
      for (const Cell& s : StopsIn(hub.col - VIEW_COLUMNS, hub.col, top - 1, top)) {
        const int viewX = hub.col * 32 + 16 + 208 - s.col * 32 - 384;
        if (viewX < 0 || viewX >= 40) continue;
        for (int row = hub.row + 7; row <= hub.row + 16; ++row)
          if (!Open(s.col + 12, row)) return RuleFailure("hub-stop", "the map does not go on below the hub" + AtCell(s.col + 12, row));
        found = true;
      }
      if (!found)
        return RuleFailure("hub-stop", "no stop at or above the view's top row that holds the hub at view x 0..39" +
                                    AtCell(hub.col, hub.row));
    }
    return {};
  }

  const Cell* FindMidBoss2() const {
    for (const Cell& c : cells)
      if (c.kind == KIND_MIDBOSS2) return &c;
    return nullptr;
  }

  std::string MidBoss2() const {
    const Cell* m = FindMidBoss2();
    if (m == nullptr) return {};
    for (const Cell& s : StopsIn(m->col - VIEW_COLUMNS, m->col + 1, m->row - 12, m->row - 1)) {
      bool shaft = true;
      for (int row = s.row - 12; row < s.row; ++row) shaft = shaft && Open(m->col - 8, row);
      if (!shaft) continue;
      int walls = 0;
      for (const Cell& c : cells)
        if (c.kind == KIND_BOSS && !IsBoss(c) && c.row >= s.row + 3 && c.row <= s.row + 8 && c.col >= m->col - 20 &&
            c.col <= m->col)
          ++walls;
      if (walls < 2)
        return RuleFailure("midboss2-walls", "fewer than two wall blocks across the dash" + AtCell(m->col, m->row));
      return {};
    }
    return RuleFailure("midboss2-stop", "no stop read in a shaft while the second mid-boss waits" + AtCell(m->col, m->row));
  }

  std::string BossLoop() const {
    const Cell* boss = nullptr;
    for (const Cell& c : cells)
      if (IsBoss(c)) boss = &c;
    if (boss == nullptr) return {};
    for (int col = boss->col - VIEW_COLUMNS; col < boss->col; ++col)
      if (!Open(col, boss->row))
        return RuleFailure("boss-loop", "the boss cell is not read scrolling right" + AtCell(col, boss->row));
    int startCol = -1, startRow = -1, endCol = -1, endRow = -1;
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) {
        if (Marker(col, row) == 98) startCol = col, startRow = row;
        if (Marker(col, row) == 99) endCol = col, endRow = row;
      }
    if (startCol < 0 || endCol < 0) return RuleFailure("boss-loop", "no loop for the backward scroll");
    if (endCol >= startCol || startCol > boss->col - VIEW_COLUMNS)
      return RuleFailure("boss-loop", "the loop does not run leftward from the boss's view" + AtCell(startCol, startRow));
    const int top = boss->row - 8;
    if (startRow < top - 1 || startRow > top + 12 || endRow < top - 1 || endRow > top + 12)
      return RuleFailure("boss-loop", "the loop markers lie outside the rows the scroll reads" + AtCell(endCol, endRow));
    for (int col = endCol - VIEW_COLUMNS; col < startCol; ++col)
      for (int row = top - 1; row <= top + 12; ++row) {
        if (map.GetCode(LAYER_ENEMY, col, row) >= 1)
          return RuleFailure("boss-loop", "an enemy in the looped stretch" + AtCell(col, row));
        const int m = Marker(col, row);
        if (m >= 0 && m <= 31) return RuleFailure("boss-loop", "a scroll command in the looped stretch" + AtCell(col, row));
        if (row > top && row < top + 11 && !Open(col, row))
          return RuleFailure("boss-loop", "terrain in the looped stretch" + AtCell(col, row));
      }
    return {};
  }
};

// The stage's solid traps, each as the box it may fill whenever a flyer
// passes: a guillotine wall (its box 96 wide from its cell's left edge) and a
// hanging ceiling's slab (n cells: 2n columns from its cell) rise and fall
// through their columns at every height; a hammer sweeps a half disc of its
// head's reach (256, the head's box 96 and 256 more) on its side of the
// pivot (half a cell down and aside from its cell's middle); a wall blade
// lies along its direction, drawn back or shot out, within 112 of a point a
// quarter cell down and right of its cell's middle and 40 across (a slanted
// one within 128 every way). On EASY and NORMAL the first hammer adds two
// more at fixed map points.
constexpr double GUILLOTINE_WIDTH = 96, SLAB_CELL_WIDTH = 64, HAMMER_REACH = 256 + 96 + 256,
                 HAMMER_HEAD_HALF_WIDTH = 96, HAMMER_PIVOT_SHIFT = 16, BLADE_SHIFT = 8,
                 BLADE_HALF_LENGTH = 112, BLADE_HALF_WIDTH = 40, SLANTED_BLADE_REACH = 128;
constexpr int KIND_HAMMER = 27, KIND_BLADE = 31, KIND_GUILLOTINE = 32;

PlacedSolid HammerSweep(int col, int row, double pivotX, double pivotY, bool rightSide) {
  const double left = rightSide ? pivotX - HAMMER_HEAD_HALF_WIDTH : pivotX - HAMMER_REACH;
  const double right = rightSide ? pivotX + HAMMER_REACH : pivotX + HAMMER_HEAD_HALF_WIDTH;
  return {col, row, left, pivotY - HAMMER_REACH, right, pivotY + HAMMER_REACH, "a hammer"};
}

std::vector<PlacedSolid> Stage2Traps(const Stage2Map& m, bool hardMap) {
  std::vector<PlacedSolid> traps;
  const double height = m.map.height * 32.0;
  for (const Cell& c : m.cells) {
    const double x = c.col * 32.0, y = c.row * 32.0;
    if (c.kind == KIND_GUILLOTINE) traps.push_back({c.col, c.row, x, 0, x + GUILLOTINE_WIDTH, height, "a guillotine wall"});
    if (c.kind == KIND_CEILING)
      traps.push_back({c.col, c.row, x, 0, x + SLAB_CELL_WIDTH * (c.param < 1 ? 1 : c.param), height, "a hanging ceiling"});
    if (c.kind == KIND_BLADE) {
      const int code = m.map.GetCode(LAYER_COLLISION, c.col, c.row);
      const int direction = code >= 224 && code < 240 ? (code - 224) * 64 : -1;
      const bool across = direction == 0 || direction == 512, along = direction == 256 || direction == 768;
      const double rx = across ? BLADE_HALF_LENGTH : along ? BLADE_HALF_WIDTH : SLANTED_BLADE_REACH;
      const double ry = along ? BLADE_HALF_LENGTH : across ? BLADE_HALF_WIDTH : SLANTED_BLADE_REACH;
      const double cx = x + 16 + BLADE_SHIFT, cy = y + 16 + BLADE_SHIFT;
      traps.push_back({c.col, c.row, cx - rx, cy - ry, cx + rx, cy + ry, "a wall blade"});
    }
    if (c.kind == KIND_HAMMER) {
      const bool rightSide = c.param <= 0;
      traps.push_back(HammerSweep(c.col, c.row, x + 16 + (rightSide ? -HAMMER_PIVOT_SHIFT : HAMMER_PIVOT_SHIFT),
                                  y + 16 + HAMMER_PIVOT_SHIFT, rightSide));
    }
  }
  if (!hardMap) {
    // The extra hammers' pivots: (4432, 1904) through the left side, (4272, 2416) through the right.
    traps.push_back(HammerSweep(138, 59, 4432 + HAMMER_PIVOT_SHIFT, 1904 + HAMMER_PIVOT_SHIFT, false));
    traps.push_back(HammerSweep(133, 75, 4272 - HAMMER_PIVOT_SHIFT, 2416 + HAMMER_PIVOT_SHIFT, true));
  }
  return traps;
}

}  // namespace

std::string CheckStage2Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind != MapKind::STAGE) return {};
  const Stage2Map m(map);
  for (const std::string& error : {m.Bands(), m.Kinds(), m.Boss(), m.CeilingFloors(), m.LauncherSpace(),
                                   rules.hard ? std::string() : m.ExtraHammers(), m.HubStop(), m.MidBoss2(),
                                   m.BossLoop(), CheckBossMusicAhead(map),
                                   CheckWeavePairsInOpenAir(map, rules, Stage2Traps(m, rules.hard)),
                                   CheckFormationsInOpenAir(map, rules, {})})
    if (!error.empty()) return error;
  return {};
}
