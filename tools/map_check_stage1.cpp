#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"

// Stage 1's own map rules, each failure "<rule>: what is wrong":
//
//   stage-bands     every stage-1 kind that can be hit or touched lies in a band 2-5
//   ride-car        one ride car (kind 32, sub-type 0), in the view of checkpoint 0
//   boulders        every boulder (kind 32, sub-types 2-5) in that view, short of the
//                   car's stop x + 320, so that the moving car smashes it
//   parked-car      a parked car (kind 32, sub-type 1) stands in the view of checkpoint
//                   1 (marker 81), and the ride car is not in that view
//   container-rail  every container and dispenser meets a rail cell (attribute 48-63
//                   turns, 64 stops) and never runs into rock before it stops or leaves
//   falling-ceiling every falling ceiling (kind 26, sub-type 0) lies above map y 288
//   slab-room       every wall slab has 96 pixels of open room where it fetches turrets
//   midboss-scroll  no scroll stop within a view's width around the mid-boss
//   boss-arena      a loop starts within 32 cells after the boss, so that its arena
//                   lasts its whole time limit
//   boss-music      the switch to the boss track lies 6 to 12 cells ahead of the boss
//   weave-air       the weaving pairs swing in open air across the view, clear of the
//                   rock and of the wall slabs and the falling ceiling in their way
//   formation-air   every other formation (the zigzag flyers, the big weaving flyers)
//                   flies its whole pattern in open air, clear of the same machines
//   restart-flyers  no flyer is made by a checkpoint's restart within a quarter of
//                   the view's width of the ship
namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int CELL = 32;
constexpr int KIND_BOSS = 24, KIND_CONTAINER = 25, KIND_CEILING = 26, KIND_WALKER = 28;
constexpr int KIND_DISPENSER = 29, KIND_MIDBOSS = 30, KIND_SLAB = 31, KIND_CAR = 32, KIND_BLOCK = 27;
constexpr int COMMAND_SPEED_STOP = 16;
constexpr int RAIL_STOP = 64;

struct Placed {
  int kind, band, col, row, param;
};

int BandOfCode(int code) {
  return code < 32 ? 0 : code < 64 ? 1 : code < 112 ? 2 : code < 160 ? 3 : code < 208 ? 4 : 5;
}
int KindOfCode(int code) {
  static const int FIRST[6] = {-24, 32, 64, 112, 160, 208};
  return code - FIRST[BandOfCode(code)];
}

std::vector<Placed> StageKinds(const MapImage& map) {
  std::vector<Placed> list;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e < 1) continue;
      const int kind = KindOfCode(e - 1);
      if (kind < 24) continue;
      const int m = map.GetCode(LAYER_MARKER, col, row);
      list.push_back({kind, BandOfCode(e - 1), col, row, m >= 32 && m <= 47 ? m - 32 : 0});
    }
  return list;
}

bool Solid(const MapImage& map, int col, int row) {
  if (!map.Inside(col, row)) return true;
  const int c = map.GetCode(LAYER_COLLISION, col, row);
  return (c >= 128 && c <= 144) || (c >= 1 && c < 32 && c % 16 != 0 && c != 17);
}

// The attribute a cell gives (layer 3 codes 224-240, or marker codes 48-64), -1 none.
int Attribute(const MapImage& map, int col, int row) {
  const int m = map.GetCode(LAYER_MARKER, col, row);
  if (m >= 48 && m <= 64) return m;
  const int c = map.GetCode(LAYER_COLLISION, col, row);
  if (c >= 224 && c <= 240) return c - 176;
  if (c >= 128 && c <= 144) return c - 80;
  return -1;
}

bool FindCheckpoint(const MapImage& map, int k, int& col, int& row) {
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c)
      if (map.GetCode(LAYER_MARKER, c, r) == 80 + k) {
        col = c, row = r;
        return true;
      }
  return false;
}

bool InView(const Placed& p, int col, int row) {
  return p.col >= col && p.col < col + VIEW_COLUMNS && p.row >= row && p.row < row + VIEW_ROWS;
}

// The map x the drill car's front has when it is last moving, for a view at checkpoint column col:
// it drives in from 768 pixels left of the view at 7.2, brakes by 0.2 past view x -160.
double CarReach(int viewCol) {
  double x = -1152.0, speed = 7.2, last = x;
  bool braking = false;
  for (int f = 0; f < 1000 && speed > 0; ++f) {
    last = x;
    x += speed;
    if (braking) speed = std::fmax(0.0, speed - 0.2);
    else if (x >= -160) braking = true;
  }
  return viewCol * CELL + 384 + last + 320;
}

std::string CheckRide(const MapImage& map, const std::vector<Placed>& kinds) {
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  if (!FindCheckpoint(map, 0, c0, r0)) return {};  // the common rules report it
  const Placed* ride = nullptr;
  for (const Placed& p : kinds) {
    if (p.kind != KIND_CAR || p.param != 0) continue;
    if (ride != nullptr) return RuleFailure("ride-car", "a second ride car" + AtCell(p.col, p.row));
    ride = &p;
  }
  if (ride == nullptr) return RuleFailure("ride-car", "no ride car (kind 32, sub-type 0)");
  if (!InView(*ride, c0, r0)) return RuleFailure("ride-car", "the ride car lies outside checkpoint 0's view" + AtCell(ride->col, ride->row));
  const double reach = CarReach(c0);
  for (const Placed& p : kinds) {
    if (p.kind != KIND_CAR || p.param < 2) continue;
    if (!InView(p, c0, r0)) return RuleFailure("boulders", "a boulder outside checkpoint 0's view" + AtCell(p.col, p.row));
    if (p.col * CELL + 16 + 16 >= reach - 8)
      return RuleFailure("boulders", "a boulder beyond the drill car's reach" + AtCell(p.col, p.row));
  }
  const bool second = FindCheckpoint(map, 1, c1, r1);
  for (const Placed& p : kinds) {
    if (p.kind != KIND_CAR || p.param != 1) continue;
    if (!second) return RuleFailure("parked-car", "a parked car but no checkpoint 1 (marker 81)");
    if (!InView(p, c1, r1)) return RuleFailure("parked-car", "a parked car outside checkpoint 1's view" + AtCell(p.col, p.row));
  }
  if (second && InView(*ride, c1, r1)) return RuleFailure("parked-car", "the ride car lies in checkpoint 1's view");
  return {};
}

// Follows a container cell by cell from (col, row) along direction d.
std::string FollowRails(const MapImage& map, int col, int row, int d, int fromCol, int fromRow) {
  bool railMet = false;
  for (int step = 0; step < 200; ++step) {
    const int a = Attribute(map, col, row);
    if (a == RAIL_STOP) return {};
    if (a >= 48 && a <= 63) {
      railMet = true;
      d = (a - 48) * 64;
    }
    if (d % 256 != 0) return railMet ? std::string() : RuleFailure("container-rail", "a container that meets no rail" + AtCell(fromCol, fromRow));
    if (step > 0 && Solid(map, col, row))
      return RuleFailure("container-rail", "a container from" + AtCell(fromCol, fromRow) + " runs into rock" + AtCell(col, row));
    if (step >= 2 * VIEW_COLUMNS) break;  // long gone from the view
    col += d == 0 ? 1 : d == 512 ? -1 : 0;
    row += d == 256 ? 1 : d == 768 ? -1 : 0;
    if (!map.Inside(col, row)) break;
  }
  return railMet ? std::string() : RuleFailure("container-rail", "a container that meets no rail" + AtCell(fromCol, fromRow));
}

std::string CheckContainers(const MapImage& map, const std::vector<Placed>& kinds) {
  for (const Placed& p : kinds) {
    if (p.kind != KIND_CONTAINER && p.kind != KIND_DISPENSER) continue;
    const int a = Attribute(map, p.col, p.row);
    const int d = a >= 48 && a <= 63 ? (a - 48) * 64 : 512;  // as the spawner gives the direction
    std::string bad = FollowRails(map, p.col, p.row, d, p.col, p.row);
    if (!bad.empty()) return bad;
  }
  return {};
}

std::string CheckPlacements(const MapImage& map, const std::vector<Placed>& kinds) {
  for (const Placed& p : kinds) {
    const bool meets = p.kind == KIND_BOSS || p.kind == KIND_CONTAINER || p.kind == KIND_CEILING ||
                       p.kind == KIND_BLOCK || p.kind == KIND_WALKER || p.kind == KIND_MIDBOSS ||
                       p.kind == KIND_SLAB || p.kind == KIND_CAR;
    if (meets && p.band < 2)
      return RuleFailure("stage-bands", "kind " + std::to_string(p.kind) + " in band " + std::to_string(p.band) +
                                     ", where nothing meets it" + AtCell(p.col, p.row));
    if (p.kind == KIND_CEILING && p.param == 0 && p.row * CELL + 32 >= 288)
      return RuleFailure("falling-ceiling", "a falling ceiling at or below map y 288" + AtCell(p.col, p.row));
    if (p.kind == KIND_SLAB) {
      const int dr = p.param == 1 ? 1 : -1;  // sub-type 1 sinks to fetch, 0 rises
      for (int k = 0; k <= 3; ++k)
        for (int c = p.col; c < p.col + 4; ++c)
          if (Solid(map, c, p.row + dr * k))
            return RuleFailure("slab-room", "no 96 pixels of room for a wall slab" + AtCell(p.col, p.row));
    }
    if (p.kind == KIND_MIDBOSS)
      for (int c = p.col - VIEW_COLUMNS; c <= p.col + VIEW_COLUMNS; ++c)
        for (int r = 0; r < map.height; ++r)
          if (map.GetCode(LAYER_MARKER, c, r) == COMMAND_SPEED_STOP)
            return RuleFailure("midboss-scroll", "a scroll stop near the mid-boss" + AtCell(c, r));
    if (p.kind == KIND_BOSS) {
      bool loop = false;
      for (int r = 0; r < map.height && !loop; ++r)
        for (int c = p.col - VIEW_COLUMNS; c <= p.col + 32 && !loop; ++c) {
          const int m = map.GetCode(LAYER_MARKER, c, r);
          loop = m == 98 || m == 100;
        }
      if (!loop) return RuleFailure("boss-arena", "no loop for the boss's arena" + AtCell(p.col, p.row));
    }
  }
  return {};
}

// The solid machines a flyer may run into: each wall slab over the height it
// slides to fetch its turrets, and the falling ceiling's twelve segments over
// the height they fall.
std::vector<PlacedSolid> StageOneSolids(const std::vector<Placed>& kinds) {
  constexpr double SLAB_SHIFT = 48, SLAB_HALF_WIDTH = 64, SLAB_HALF_HEIGHT = 16, SLAB_FETCH = 96;
  constexpr double SEGMENT = 64, SEGMENTS = 12, CEILING_LANDS_AT = 288;
  std::vector<PlacedSolid> solids;
  for (const Placed& p : kinds) {
    const double x = p.col * CELL + 16, y = p.row * CELL + 16;
    if (p.kind == KIND_SLAB) {
      const double fetchY = y + (p.param == 1 ? SLAB_FETCH : -SLAB_FETCH);
      solids.push_back({p.col, p.row, x + SLAB_SHIFT - SLAB_HALF_WIDTH, std::fmin(y, fetchY) - SLAB_HALF_HEIGHT,
                        x + SLAB_SHIFT + SLAB_HALF_WIDTH, std::fmax(y, fetchY) + SLAB_HALF_HEIGHT, "a wall slab"});
    }
    if (p.kind == KIND_CEILING && p.param == 0)
      solids.push_back({p.col, p.row, x - SEGMENT / 2, y - SEGMENT / 2, x + SEGMENT * (SEGMENTS - 0.5),
                        std::fmax(y, CEILING_LANDS_AT) + SEGMENT / 2, "the falling ceiling"});
  }
  return solids;
}

}  // namespace

std::string CheckStage1Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind != MapKind::STAGE) return {};
  const std::vector<Placed> kinds = StageKinds(map);
  std::string bad = CheckPlacements(map, kinds);
  if (bad.empty()) bad = CheckRide(map, kinds);
  if (bad.empty()) bad = CheckContainers(map, kinds);
  if (bad.empty()) bad = CheckBossMusicAhead(map);
  if (bad.empty()) bad = CheckWeavePairsInOpenAir(map, rules, StageOneSolids(kinds));
  if (bad.empty()) bad = CheckFormationsInOpenAir(map, rules, StageOneSolids(kinds));
  if (bad.empty()) bad = CheckRestartViewFlyers(map, rules);
  return bad;
}
