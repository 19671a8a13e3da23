#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/chip_layout.h"
#include "tools/maps.h"
#include "tools/raster.h"

namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int MARGIN = 3;  // solid cells around the swept corridor

constexpr int MARKER_CHECKPOINT = 80;
constexpr int MARKER_BOSS_GROUP = 89;
constexpr int MARKER_BOUND_POINT = 90;
constexpr int MARKER_LOOP_START = 98;  // 98/99 loop 0, 100/101 loop 1
constexpr int COMMAND_SPEED_STOP = 16;
constexpr int LAYER3_DIRECTION = 224;  // + direction / 64: a spawn direction

struct Cell {
  int col, row;
};

struct Geometry {
  std::vector<Cell> steps;          // view top-left at every cell of the path
  std::vector<int> segmentStart;    // step index where each segment starts
  int width = 0, height = 0;
};

Cell StepOf(int direction) {
  switch (direction) {
    case SCROLL_DOWN: return {0, 1};
    case SCROLL_UP: return {0, -1};
    case SCROLL_LEFT: return {-1, 0};
    default: return {1, 0};
  }
}

bool Horizontal(int direction) { return direction == SCROLL_RIGHT || direction == SCROLL_LEFT; }

Geometry TracePath(const StageDescription& d) {
  Geometry g;
  Cell p{0, 0};
  g.steps.push_back(p);
  for (const PathSegment& seg : d.path) {
    g.segmentStart.push_back(static_cast<int>(g.steps.size()) - 1);
    Cell step = StepOf(seg.direction);
    for (int k = 0; k < seg.cells; ++k) {
      p.col += step.col, p.row += step.row;
      g.steps.push_back(p);
    }
  }
  int minC = 0, minR = 0, maxC = 0, maxR = 0;
  for (Cell c : g.steps) {
    minC = std::min(minC, c.col), minR = std::min(minR, c.row);
    maxC = std::max(maxC, c.col), maxR = std::max(maxR, c.row);
  }
  for (Cell& c : g.steps) c.col += MARGIN - minC, c.row += MARGIN - minR;
  g.width = maxC - minC + VIEW_COLUMNS + 2 * MARGIN;
  g.height = maxR - minR + VIEW_ROWS + 2 * MARGIN;
  return g;
}

// Surface heights (pixels into the corridor) at the column edges of a stretch
// of floor or ceiling: flat runs between rises and falls of one cell, spread
// over 1, 2 or 4 columns so that every slope shape appears.
std::vector<int> MakeProfile(int columns, ArtRandom& rnd, bool flat) {
  std::vector<int> edge(columns + 1, 32);
  if (flat) return edge;
  int level = 1, x = 0;
  static const int WIDTHS[3] = {1, 2, 4};
  int turn = rnd.Below(3);
  while (x < columns) {
    int run = 5 + rnd.Below(9);
    for (int k = 0; k < run && x < columns; ++k) edge[++x] = level * 32;
    int target = level == 1 ? 2 : level == 3 ? 2 : (rnd.Below(2) ? 1 : 3);
    int w = WIDTHS[turn++ % 3];
    int from = level * 32, to = target * 32;
    for (int k = 1; k <= w && x < columns; ++k) edge[++x] = from + (to - from) * k / w;
    level = target;
  }
  return edge;
}

// The floor code whose top line runs from tL to tR pixels below the cell top.
int FloorCode(int tL, int tR) {
  for (int code = 1; code < 16; ++code) {
    TileShape s = GetShapeOfCode(code);
    if (s.topLeft == tL && s.topRight == tR) return code;
  }
  return 1;
}

int CeilingCode(int bL, int bR) {
  if (bL == 32 && bR == 32) return 1;
  for (int code = 18; code < 32; ++code) {
    TileShape s = GetShapeOfCode(code);
    if (s.bottomLeft == bL && s.bottomRight == bR) return code;
  }
  return 1;
}

struct Builder {
  const StageDescription& d;
  bool hard;
  Geometry g;
  MapImage map;
  std::vector<uint8_t> open;  // 1 where the view sweeps
  ArtRandom rnd;

  Builder(const StageDescription& desc, bool hardMap)
      : d(desc), hard(hardMap), g(TracePath(desc)), rnd(desc.seed * 2654435761u + (hardMap ? 7 : 0)) {}

  int Collision(int col, int row) const { return map.GetCode(LAYER_COLLISION, col, row); }
  bool IsOpen(int col, int row) const { return map.Inside(col, row) && Collision(col, row) < 1; }
  void SetSolid(int col, int row, int code) { map.SetCode(LAYER_COLLISION, col, row, code); }

  void Carve() {
    open.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (Cell c : g.steps)
      for (int r = 0; r < VIEW_ROWS; ++r)
        for (int k = 0; k < VIEW_COLUMNS; ++k)
          open[static_cast<size_t>(c.row + r) * g.width + c.col + k] = 1;
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col)
        if (!open[static_cast<size_t>(row) * g.width + col]) SetSolid(col, row, 1);
  }

  // Shapes the floor and the ceiling of a horizontal segment where the
  // corridor is exactly the view's height. Two columns are left at either
  // end for the turn into the next segment; the path's last segment has
  // none, so its floor and ceiling go on flat, at the heights they end at,
  // to the right edge of the final view.
  void ShapeHorizontal(size_t s, const PathSegment& seg) {
    int first = g.segmentStart[s], last = first + seg.cells;
    int row = g.steps[first].row;
    int c0 = std::min(g.steps[first].col, g.steps[last].col) + 2;
    int c1 = std::max(g.steps[first].col, g.steps[last].col) + VIEW_COLUMNS - 2;
    // Pure columns only: open exactly rows row..row+11.
    auto pure = [&](int col) {
      for (int r = 0; r < g.height; ++r) {
        bool inView = r >= row && r < row + VIEW_ROWS;
        if ((open[static_cast<size_t>(r) * g.width + col] != 0) != inView) return false;
      }
      return true;
    };
    while (c0 < c1 && !pure(c0)) ++c0;
    while (c1 > c0 && !pure(c1 - 1)) --c1;
    if (c1 - c0 < 4) return;
    bool flat = seg.loop >= 0 || seg.flat;
    std::vector<int> floor = MakeProfile(c1 - c0, rnd, flat);
    std::vector<int> ceiling = MakeProfile(c1 - c0, rnd, flat);
    for (int x = 0; x < c1 - c0; ++x) ShapeColumn(c0 + x, row, floor[x], floor[x + 1], ceiling[x], ceiling[x + 1]);
    const bool lastSegment = s + 1 == d.path.size();
    const int viewEnd = std::max(g.steps[first].col, g.steps[last].col) + VIEW_COLUMNS;
    if (!lastSegment || seg.direction != SCROLL_RIGHT || c1 != viewEnd - 2) return;
    for (int col = c1; col < viewEnd; ++col)
      if (pure(col)) ShapeColumn(col, row, floor.back(), floor.back(), ceiling.back(), ceiling.back());
  }

  // One column of a horizontal corridor whose view rows start at `row`: the
  // floor from heights hL, hR (pixels above the corridor's bottom edge at the
  // column's left and right edges) down, the ceiling from depths gL, gR up.
  void ShapeColumn(int col, int row, int hL, int hR, int gL, int gR) {
    int bottomEdge = (row + VIEW_ROWS) * 32;
    for (int k = 0; k < 4; ++k) {
      int cellTop = bottomEdge - (k + 1) * 32;
      // The surface measured from this cell's top.
      int tL = std::clamp((bottomEdge - hL) - cellTop, 0, 32);
      int tR = std::clamp((bottomEdge - hR) - cellTop, 0, 32);
      if (tL >= 32 && tR >= 32) continue;
      SetSolid(col, row + VIEW_ROWS - 1 - k, FloorCode(tL, tR));
    }
    int topEdge = row * 32;
    for (int k = 0; k < 4; ++k) {
      int cellTop = topEdge + k * 32;
      int bL = std::clamp(topEdge + gL - cellTop, 0, 32);
      int bR = std::clamp(topEdge + gR - cellTop, 0, 32);
      if (bL <= 0 && bR <= 0) continue;
      SetSolid(col, row + k, CeilingCode(bL, bR));
    }
  }

  // Side walls of a vertical segment: steps of full blocks.
  void ShapeVertical(size_t s, const PathSegment& seg) {
    int first = g.segmentStart[s], last = first + seg.cells;
    int col = g.steps[first].col;
    int r0 = std::min(g.steps[first].row, g.steps[last].row) + VIEW_ROWS + 1;
    int r1 = std::max(g.steps[first].row, g.steps[last].row) - 1;
    int left = 1, right = 2;
    for (int row = r0; row < r1; ++row) {
      if (rnd.Below(6) == 0) left = 1 + rnd.Below(3);
      if (rnd.Below(6) == 0) right = 1 + rnd.Below(3);
      for (int k = 0; k < left; ++k) SetSolid(col + k, row, 1);
      for (int k = 0; k < right; ++k) SetSolid(col + VIEW_COLUMNS - 1 - k, row, 1);
    }
  }

  // Which of a shape's two textures a cell shows: chosen per cell from the
  // seeded generator, so that no stretch of wall looks like another.
  static bool VariantAt(int col, int row, uint32_t seed) {
    uint32_t h = seed ^ (static_cast<uint32_t>(col) * 0x9E3779B1u) ^ (static_cast<uint32_t>(row) * 0x85EBCA77u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 1u) != 0;
  }

  void PaintTiles() {
    const uint32_t textureSeed = rnd.Next();
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col) {
        int code = Collision(col, row);
        if (code >= 1) {
          bool inside = code == 1 && !IsOpen(col - 1, row) && !IsOpen(col + 1, row) &&
                        !IsOpen(col, row - 1) && !IsOpen(col, row + 1);
          int chip = inside ? TERRAIN_CHIP_INSIDE : code + (VariantAt(col, row, textureSeed) ? TERRAIN_CHIP_VARIANT : 0);
          map.SetCode(LAYER_TERRAIN, col, row, chip);
        } else {
          // Back tiles: wall panels with lights, girders every eighth column.
          int pattern = col % 8 == 0 ? BACK_CHIP_GIRDER
                        : row % 6 == 2 ? BACK_CHIP_PIPE_H
                        : (col * 7 + row * 3) % 11 == 0 ? BACK_CHIP_WINDOW
                                                        : BACK_CHIP_PANEL;
          if ((col / 16 + row / 8) % 3 != 0) map.SetCode(LAYER_BACK, col, row, pattern);
        }
      }
  }

  // Puts a marker in the first free marker cell from (col, row) along the
  // given step; commands must stay on the edge the camera reads.
  void PutMarker(int col, int row, int code, Cell step) {
    for (int tries = 0; tries < 6; ++tries) {
      if (map.GetCode(LAYER_MARKER, col, row) < 0) {
        map.SetCode(LAYER_MARKER, col, row, code);
        return;
      }
      col += step.col, row += step.row;
    }
    std::fprintf(stderr, "stage %d: no free marker cell near %d,%d\n", d.stage, col, row);
  }

  // The reading edge a camera moving in `direction` scans at view position p:
  // a cell on it and the step along it.
  void EdgeCell(int direction, Cell p, int along, Cell& at, Cell& step) const {
    switch (direction) {
      case SCROLL_DOWN: at = {p.col + along, p.row}, step = {1, 0}; return;
      case SCROLL_UP: at = {p.col + along, p.row + VIEW_ROWS}, step = {1, 0}; return;
      case SCROLL_LEFT: at = {p.col + VIEW_COLUMNS, p.row + along}, step = {0, 1}; return;
      default: at = {p.col, p.row + along}, step = {0, 1}; return;
    }
  }

  void WriteCommands() {
    int checkpoint = 0;
    for (size_t s = 0; s < d.path.size(); ++s) {
      const PathSegment& seg = d.path[s];
      Cell p = g.steps[g.segmentStart[s]];
      // The edge read when the view arrives here is that of the previous
      // segment's direction (the first segment: any cell near the start).
      int readDirection = s == 0 ? seg.direction : d.path[s - 1].direction;
      Cell at, step;
      if (seg.checkpoint) {
        PutMarker(p.col, p.row, MARKER_CHECKPOINT + checkpoint++, {1, 0});
        EdgeCell(readDirection, p, 1, at, step);
      } else {
        EdgeCell(readDirection, p, 5, at, step);
      }
      PutMarker(at.col, at.row, seg.direction / 64, step);
      PutMarker(at.col + step.col, at.row + step.row, seg.speedCode, step);
      if (seg.loop >= 0) {
        // One cell into the section, apart from the commands read on arrival;
        // the next segment must go on in the same direction past the end.
        Cell end = g.steps[g.segmentStart[s] + seg.cells];
        Cell ahead = StepOf(seg.direction);
        EdgeCell(seg.direction, {p.col + ahead.col, p.row + ahead.row}, 8, at, step);
        PutMarker(at.col, at.row, MARKER_LOOP_START + 2 * seg.loop, step);
        EdgeCell(seg.direction, {end.col + ahead.col, end.row + ahead.row}, 8, at, step);
        PutMarker(at.col, at.row, MARKER_LOOP_START + 2 * seg.loop + 1, step);
      }
    }
    // The final arena: the scroll stops, the boss group waits here.
    Cell end = g.steps.back();
    Cell at, step;
    EdgeCell(d.path.back().direction, end, 5, at, step);
    PutMarker(at.col, at.row, COMMAND_SPEED_STOP, step);
    for (int k = 0; k < d.bossGroup; ++k)
      PutMarker(end.col + 16 + k, end.row + 6, MARKER_BOSS_GROUP, {0, 1});
    for (int p = 0; p < d.boundPoints; ++p) {
      Cell c = g.steps[g.steps.size() * (p + 1) / (d.boundPoints + 1)];
      PutMarker(c.col + 12, d.rowBoundPoints ? c.row : c.row + 6, MARKER_BOUND_POINT + p, {0, 1});
    }
  }

  int SegmentAt(int stepIndex) const {
    int s = 0;
    for (size_t k = 0; k < g.segmentStart.size(); ++k)
      if (g.segmentStart[k] <= stepIndex) s = static_cast<int>(k);
    return s;
  }

  void PutEnemy(const EnemyPlacement& e, int col, int row) {
    // Bands 0 and 1 hold stage kinds 24..34 only (codes 0..10 and 32..42);
    // bands 2..4 start at codes 64, 112 and 160, band 5 at 208.
    int code = e.band == 0   ? e.kind - 24
               : e.band == 1 ? e.kind + 8
               : e.band == 5 ? 208 + e.kind
                             : e.band * 48 - 32 + e.kind;
    map.SetCode(LAYER_ENEMY, col, row, code + 1);
    if (e.param >= 0) map.SetCode(LAYER_MARKER, col, row, 32 + e.param);
    if (e.place == Place::FLOOR) map.SetCode(LAYER_COLLISION, col, row, LAYER3_DIRECTION + SCROLL_UP / 64);
    if (e.place == Place::CEILING) map.SetCode(LAYER_COLLISION, col, row, LAYER3_DIRECTION + SCROLL_DOWN / 64);
  }

  void PlaceEnemies() {
    for (const EnemyPlacement& e : d.enemies) {
      if ((e.hardOnly && !hard) || (e.easyOnly && hard)) continue;
      int at = std::clamp(e.at, 0, static_cast<int>(g.steps.size()) - 1);
      const PathSegment& seg = d.path[SegmentAt(at)];
      if (seg.loop >= 0) continue;
      Cell p = g.steps[at];
      int col, row;
      if (Horizontal(seg.direction)) {
        col = p.col + VIEW_COLUMNS;
        row = p.row + std::clamp(e.offset, 1, VIEW_ROWS - 2);
        if (e.place == Place::FLOOR) {
          row = p.row + VIEW_ROWS / 2;
          while (row + 1 < p.row + VIEW_ROWS && IsOpen(col, row + 1)) ++row;
        } else if (e.place == Place::CEILING) {
          row = p.row + VIEW_ROWS / 2;
          while (row - 1 >= p.row && IsOpen(col, row - 1)) --row;
        }
      } else {
        row = seg.direction == SCROLL_DOWN ? p.row + VIEW_ROWS : p.row;
        col = p.col + std::clamp(e.offset * 2, 4, VIEW_COLUMNS - 5);
      }
      // Never inside rock or on another enemy: step up the column.
      while (row > p.row && (!IsOpen(col, row) || map.GetCode(LAYER_ENEMY, col, row) >= 1)) --row;
      if (!IsOpen(col, row)) continue;
      PutEnemy(e, col, row);
    }
  }

  bool FindMarkerCell(int code, Cell& at) const {
    for (int row = 0; row < g.height; ++row)
      for (int col = 0; col < g.width; ++col)
        if (map.GetCode(LAYER_MARKER, col, row) == code) {
          at = {col, row};
          return true;
        }
    return false;
  }

  // A loop's jump back must show no change of texture: wherever the rock
  // has the same shape on both sides (a cell and its neighbours), the view
  // the jump lands on, a cell more for the camera's part-cell positions, is
  // drawn as the view it leaves. Loop markers lie on the view's reading
  // edge, 8 cells along it.
  void SealLoopSeams() {
    for (int z = 0; z < 2; ++z) {
      Cell start, end;
      if (!FindMarkerCell(MARKER_LOOP_START + 2 * z, start) || !FindMarkerCell(MARKER_LOOP_START + 2 * z + 1, end))
        continue;
      const int dc = end.col - start.col, dr = end.row - start.row;
      int c0, c1, r0, r1;
      if (dr == 0) {
        const int span = std::min(VIEW_COLUMNS + 1, std::abs(dc));
        c0 = dc > 0 ? start.col : start.col - span;
        c1 = c0 + span;
        r0 = start.row - VIEW_ROWS, r1 = start.row + VIEW_ROWS;
      } else {
        const int span = std::min(VIEW_ROWS + 1, std::abs(dr));
        r0 = dr > 0 ? start.row : start.row - span;
        r1 = r0 + span;
        c0 = start.col - VIEW_COLUMNS, c1 = start.col + VIEW_COLUMNS;
      }
      static const Cell AROUND[5] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (int row = r0; row < r1; ++row)
        for (int col = c0; col < c1; ++col) {
          bool sameShape = true;
          for (Cell n : AROUND)
            sameShape = sameShape && Collision(col + n.col, row + n.row) == Collision(col + n.col + dc, row + n.row + dr);
          if (sameShape && map.Inside(col, row) && map.Inside(col + dc, row + dr))
            map.Set(LAYER_TERRAIN, col, row, map.Get(LAYER_TERRAIN, col + dc, row + dr));
        }
    }
  }

  MapImage Build() {
    map.Reset(g.width, g.height, 5);
    Carve();
    for (size_t s = 0; s < d.path.size(); ++s) {
      if (Horizontal(d.path[s].direction)) ShapeHorizontal(s, d.path[s]);
      else ShapeVertical(s, d.path[s]);
    }
    if (d.carve) d.carve(map, hard);
    PaintTiles();
    WriteCommands();
    PlaceEnemies();
    if (d.finish) d.finish(map, hard);
    SealLoopSeams();
    return map;
  }
};

}  // namespace

MapImage BuildStageMap(const StageDescription& stage, bool hard) { return Builder(stage, hard).Build(); }

void ViewTopLeftAt(const StageDescription& stage, int at, int& col, int& row) {
  const Geometry g = TracePath(stage);
  const Cell c = g.steps[std::clamp(at, 0, static_cast<int>(g.steps.size()) - 1)];
  col = c.col;
  row = c.row;
}

MapImage BuildBackgroundMap(const StageDescription& stage) {
  MapImage map;
  int columns = std::min(36, stage.backgroundWrap * stage.backgroundVariants);
  const int ROWS = 8;
  map.Reset(columns, ROWS, 2);
  for (int row = 0; row < ROWS; ++row)
    for (int col = 0; col < columns; ++col) {
      int variant = col / std::max(1, stage.backgroundWrap);
      // Far layer: sky bands from dark to light; each variant starts a band lower.
      map.Set(0, col, row, static_cast<uint16_t>(std::min(FAR_CHIP_BANDS - 1, row * 2 + variant)));
      // A variant drawn without the far layer has no sky for a ridge to stand against.
      int near = variant == stage.nearLayerOnlyVariant ? NEAR_CHIP_BODY
                 : row < 5                             ? NEAR_CHIP_EMPTY
                 : row == 5 ? NEAR_CHIP_RIDGE + (col * 5 + variant) % NEAR_CHIP_RIDGE_COUNT
                            : NEAR_CHIP_BODY;
      map.Set(1, col, row, static_cast<uint16_t>(near));
    }
  return map;
}

MapRules RulesForStage(const StageDescription& stage) {
  MapRules rules;
  rules.kind = MapKind::STAGE;
  rules.stage = stage.stage;
  rules.bossGroupMarkers = stage.bossGroup;
  rules.boundPoints = stage.boundPoints;
  rules.enemySet = stage.enemySet;
  rules.scrollRestarts = stage.scrollRestarts;
  rules.loopsAfterStop = stage.loopsAfterStop;
  for (const PathSegment& seg : stage.path)
    if (seg.loop >= 0) rules.loops = std::max(rules.loops, seg.loop + 1);
  return rules;
}
