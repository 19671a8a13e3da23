#include <vector>

#include "tools/maps.h"

// Stage 6: a long cave to the right with regenerating walls, bouncers, pipes,
// wall guns and dasher routes; the mid-boss's arena where the scroll stops; a
// shaft down past the snake holes; and a last stretch to the airship's arena.
// The hard map adds walls, holes, pipes and a dead-end dasher route.
namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int LAYER3_DIRECTION = 224;  // + direction / 64: the spawn direction of an open cell
constexpr int LAYER3_ROUTE = 128;      // + direction / 64: a full block that turns a dasher
constexpr int LAYER3_ROUTE_STOP = 144;
constexpr int MARKER_PARAM = 32;
constexpr int COMMAND_SPEED_STOP = 16;
constexpr int MIDBOSS_AT = 72;  // the view's left column when the scroll stops for the mid-boss
constexpr int CEILING_ROWS = 4;  // the deepest a ceiling reaches into the view

// Spawn codes by band (band 1: kind + 8; bands 2..4: band x 48 - 32 + kind).
int Code(int kind, int band) { return band == 1 ? kind + 8 : band * 48 - 32 + kind; }

bool Open(const MapImage& m, int col, int row) {
  int code = m.GetCode(LAYER_COLLISION, col, row);
  return m.Inside(col, row) && (code < 1 || code >= LAYER3_DIRECTION);
}

struct Stage6Map {
  const StageDescription& d;
  MapImage& map;

  void Put(int kind, int band, int col, int row, int param, int direction) {
    map.SetCode(LAYER_ENEMY, col, row, Code(kind, band) + 1);
    if (param >= 0) map.SetCode(LAYER_MARKER, col, row, MARKER_PARAM + param);
    if (direction >= 0) map.SetCode(LAYER_COLLISION, col, row, LAYER3_DIRECTION + direction / 64);
  }

  // The column that enters the view when the view has come `at` cells along, and the view's top row.
  void Column(int at, int& col, int& top) const {
    ViewTopLeftAt(d, at, col, top);
    col += VIEW_COLUMNS;
  }
  int CeilingRow(int col, int top) const {
    int row = top;
    while (row < top + VIEW_ROWS - 1 && !Open(map, col, row)) ++row;
    return row;  // the first open cell from the top
  }
  int FloorRow(int col, int top) const {
    int row = top + VIEW_ROWS - 1;
    while (row > top && !Open(map, col, row)) --row;
    return row;  // the last open cell from the bottom
  }
  void Clear(int col, int row) { map.SetCode(LAYER_COLLISION, col, row, 0); }

  // A wall across the corridor: anchors every second row, each covering the
  // two cells to its lower right.
  void Wall(int at, int subtypeBase, bool wide) {
    int col, top;
    Column(at, col, top);
    int first = CeilingRow(col + 1, top) - 1, last = FloorRow(col + 1, top);
    for (int row = first, k = 0; row + 1 <= last; row += 2, ++k)
      Put(25, 1, col, row, wide ? 0 : 1 + (subtypeBase + k) % 6, -1);
  }
  void Bouncer(int at, int rowInView, int subtype, int heading) {
    int col, top;
    Column(at, col, top);
    int row = top + rowInView;
    Clear(col, row);
    Put(27, 2, col, row, subtype, heading);
  }
  // A pipe hanging from the ceiling (down) or standing on the floor, or lying across.
  void Pipe(int at, int cells, int where) {
    int col, top;
    Column(at, col, top);
    if (where == 0) {
      int row = CeilingRow(col, top);
      Put(32, 3, col, row, cells, 256);
    } else if (where == 1) {
      int row = FloorRow(col, top) - cells + 1;
      Put(32, 3, col, row, cells, 768);
    } else {
      Put(32, 3, col, top + VIEW_ROWS / 2, cells, 0);
    }
  }
  void WallGun(int at, bool ceiling) {
    int col, top;
    Column(at, col, top);
    if (ceiling) Put(34, 3, col, CeilingRow(col, top), -1, 256);
    else Put(34, 3, col, FloorRow(col, top), -1, 768);
  }
  // An emitter in the rock above (or below) the corridor with its route: a
  // run sideways, then straight into the open; or into a stop cell.
  void Dashers(int at, bool fromCeiling, bool deadEnd) {
    int col, top;
    Column(at, col, top);
    const int toOpen = fromCeiling ? 256 : 768;
    const int dr = fromCeiling ? 1 : -1;
    int row = fromCeiling ? top : top + VIEW_ROWS - 1;
    // Make the emitter's rock: its cell and the next two to the right are
    // full blocks of the route.
    map.SetCode(LAYER_COLLISION, col, row, LAYER3_ROUTE + 0);
    map.SetCode(LAYER_COLLISION, col + 1, row, 1);
    if (deadEnd) {
      map.SetCode(LAYER_COLLISION, col + 2, row, LAYER3_ROUTE_STOP);
    } else {
      map.SetCode(LAYER_COLLISION, col + 2, row, LAYER3_ROUTE + toOpen / 64);
      for (int r = row + dr; !Open(map, col + 2, r) && r > top - 1 && r < top + VIEW_ROWS; r += dr)
        map.SetCode(LAYER_COLLISION, col + 2, r, 1);
    }
    map.SetCode(LAYER_ENEMY, col, row, Code(33, 1) + 1);
  }
  // Snake holes in the shaft's side walls: left holes face right, right ones left.
  void Hole(int at, bool left, int pattern, bool slope) {
    int col, top;
    ViewTopLeftAt(d, at, col, top);
    int row = top + VIEW_ROWS;  // the row that enters the view from below
    int c = left ? col : col + VIEW_COLUMNS - 1;
    while (!Open(map, c, row) && c > col - 1 && c < col + VIEW_COLUMNS) c += left ? 1 : -1;
    int direction = left ? (slope ? 64 : 0) : 512;
    Put(29, 1, c, row, pattern, direction);
  }
  // The airship hovers with its hull above the view and its core just
  // inside the view's top: the final view has no ceiling (past the wall that
  // stands in its first two columns), so that no rock hides the core from
  // the eye or stops the shots at it.
  void OpenCeilingOverAirship() {
    int col, top;
    ViewTopLeftAt(d, PathCells(d), col, top);
    for (int row = top; row < top + CEILING_ROWS; ++row)
      for (int c = col + 2; c < col + VIEW_COLUMNS; ++c) {
        map.SetCode(LAYER_COLLISION, c, row, 0);
        map.Set(LAYER_TERRAIN, c, row, FMF_EMPTY);
      }
  }
};

void Finish(const StageDescription& d, MapImage& map, bool hard) {
  Stage6Map s{d, map};
  // The long cave.
  s.Wall(6, 0, false);
  s.Bouncer(12, 4, 0, 576);
  s.Pipe(18, 4, 0);
  s.Pipe(20, 3, 2);
  s.WallGun(24, false);
  s.WallGun(26, true);
  s.Dashers(30, true, false);
  s.Bouncer(36, 7, 1, 448);
  // The wide wall stands left of where a restart at the second checkpoint
  // puts the ship, the standing pipe out of its way while the scroll
  // carries it on.
  s.Wall(41, 3, true);
  s.Pipe(52, 6, 1);
  s.Dashers(56, false, false);
  if (hard) {
    s.Wall(16, 2, false);
    s.Bouncer(40, 3, 0, 320);
    s.WallGun(48, true);
    s.Dashers(60, true, true);
  }
  // The mid-boss's arena: the scroll stops, the walls stand in its way.
  const ScrollRestart& stop = d.scrollRestarts[0];
  map.SetCode(LAYER_MARKER, stop.col, stop.row, COMMAND_SPEED_STOP);
  s.Put(30, 3, stop.col + VIEW_COLUMNS, stop.row + 2, -1, -1);
  s.Wall(MIDBOSS_AT - 14, 1, false);
  s.Wall(MIDBOSS_AT - 8, 4, false);
  s.WallGun(MIDBOSS_AT + 12, false);
  s.Bouncer(MIDBOSS_AT + 26, 5, 0, 704);
  // The shaft down (its holes above the last stretch's corridor).
  s.Hole(113, true, 1, false);
  s.Hole(116, false, 2, false);
  s.Hole(119, true, 3, false);
  s.Hole(122, false, 4, false);
  if (hard) {
    s.Hole(114, false, 5, false);
    s.Hole(117, true, 6, true);
    s.Hole(120, false, 7, false);
    s.Hole(123, true, 8, false);
  }
  // The last stretch to the airship.
  s.Pipe(142, 5, 0);
  s.Wall(148, 5, false);
  s.Dashers(152, true, false);
  s.Pipe(158, 7, 1);
  s.Bouncer(162, 6, 1, 576);
  s.Pipe(168, 8, 0);
  s.WallGun(172, false);
  s.Wall(176, 0, true);
  if (hard) {
    s.Pipe(146, 3, 2);
    s.Bouncer(156, 4, 0, 448);
    s.Dashers(166, false, false);
  }
  s.OpenCeilingOverAirship();
}

}  // namespace

StageDescription DescribeStage6() {
  StageDescription d = BaseStageDescription(6, 1, 3);
  d.path = {{SCROLL_RIGHT, 64, 18, true},
            {SCROLL_RIGHT, 48, 18, true},
            {SCROLL_DOWN, 24, 18, true},
            {SCROLL_RIGHT, 64, 18, true}};
  d.boundPoints = 2;
  // The airship flies in band 1: drawn over the background layers and the
  // wall panels (band 0 is drawn behind them), and like band 0 never rammed.
  d.bossBand = 1;
  // The mid-boss sets the scroll going again when it ends.
  int stopCol, viewTop;
  ViewTopLeftAt(d, MIDBOSS_AT, stopCol, viewTop);
  d.scrollRestarts = {{stopCol, viewTop + 4, SCROLL_RIGHT, 1.0}};
  d.enemies = {
      InAir(5, 10, -1, 3),    // hover drone
      OnFloor(16, 46, -1),    // four-legged walker
      // The looping formation after the mid-boss, where it loops above the
      // mouth of the shaft: in the long cave its loop met the floor and its
      // way out the pipes.
      InAir(0, 99, 4, 4),
      InAir(23, 100, 1, 4),   // medal block
      // Braking weave pairs, as the view turns out of the shaft: clear of
      // the walls and pipes of the last stretch over their whole flight.
      InAir(10, 138, 2, 6),
      OnFloor(1, 170, -1, true),
  };
  d.enemies.push_back(BossMusicSwitch(BossCell(d)));
  d.finish = [d](MapImage& map, bool hard) { Finish(d, map, hard); };
  return d;
}
