#include <cmath>
#include <cstdio>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"

// Stage 3's own map rules.
//
//   stage3-band   every stage-3 kind of the stage map (spawn codes below 64
//                 stand for stage kinds in bands 0 and 1) lies in band 2..5,
//                 where it can be hit or touched
//   maze-hubs     one hub of the first maze (parameter 0) and one of the
//                 second (parameter 1)
//   maze-room     no rock within the reach of a maze's hub
//   ring-room     no rock within a ring's radius
//   boss-wheel    exactly one wheel
//   maze-band     a maze's riders lie in band 2..5 (on EASY the first maze's
//                 turrets become common turrets of their own band)
//   maze-fits     every rider, slides included, stays within the reach a
//                 corridor gives a turning maze
//   maze-midboss  at most one mid-boss in a maze
//   weave-air     the weaving pairs swing in open air across the
//                 view, clear of the rock and of the rings and mazes turning
//                 in their way
//   boss-music    the switch to the boss track lies 6 to 12 rows below the wheel
namespace {

constexpr int FIRST_HITTABLE_CODE = 64;
constexpr double MAZE_REACH = 192.0;  // half the view's height
constexpr int MAZE_CELLS = 8;         // a maze's width, for its hub's centre
constexpr int KIND_WHEEL = 24, KIND_MAZE = 25, KIND_BLOCK = 26, KIND_MIDBOSS = 27, KIND_BRICK = 28;
constexpr int KIND_BIG_RING = 30, KIND_SMALL_RING = 31;

// The first rock cell whose centre lies within radius of (x, y), or false.
bool RockWithin(const MapImage& map, double x, double y, double radius, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col) {
      int code = map.GetCode(LAYER_COLLISION, col, row);
      if (code >= 1 && code <= 31 && std::hypot(col * 32.0 + 16 - x, row * 32.0 + 16 - y) < radius) return true;
    }
  return false;
}

}  // namespace

// The rings and mazes of the map, as the square each may sweep while it turns.
std::vector<PlacedSolid> Stage3PlacedSolids(const MapImage& map) {
  std::vector<PlacedSolid> solids;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int code = map.GetCode(LAYER_ENEMY, col, row) - 1;
      if (code < FIRST_HITTABLE_CODE) continue;
      int kind = KindOfSpawnCode(code);
      double x = col * 32.0 + 16, y = row * 32.0 + 16, r = 0;
      const char* what = "";
      if (kind == KIND_MAZE) x += MAZE_CELLS * 16 - 16, y += 16, r = MAZE_REACH, what = "a maze";
      if (kind == KIND_BIG_RING) x += 208, y += 16, r = 176 + 26, what = "a ring";
      if (kind == KIND_SMALL_RING) x += 96, r = 88 + 13, what = "a ring";
      if (r > 0) solids.push_back({col, row, x - r, y - r, x + r, y + r, what});
    }
  return solids;
}

namespace {

std::string CheckStage(const MapImage& map, const MapRules& rules) {
  int hubs[2] = {0, 0}, wheels = 0;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int code = map.GetCode(LAYER_ENEMY, col, row) - 1;
      if (code < 0) continue;
      if (code < FIRST_HITTABLE_CODE) return RuleFailure("stage3-band", "a stage kind below band 2", col, row);
      int kind = KindOfSpawnCode(code);
      int param = map.GetCode(LAYER_MARKER, col, row) - 32;
      double x = col * 32.0 + 16, y = row * 32.0 + 16;
      int rc = 0, rr = 0;
      if (kind == KIND_MAZE) {
        ++hubs[param == 1 ? 1 : 0];
        if (RockWithin(map, x + MAZE_CELLS * 16 - 16, y + 16, MAZE_REACH - 16, rc, rr))
          return RuleFailure("maze-room", "rock within the reach of a maze", rc, rr);
      }
      if ((kind == KIND_BIG_RING && RockWithin(map, x + 208, y + 16, 176 + 26 - 16, rc, rr)) ||
          (kind == KIND_SMALL_RING && RockWithin(map, x + 96, y, 88 + 13 - 16, rc, rr)))
        return RuleFailure("ring-room", "rock within the radius of a ring", rc, rr);
      if (kind == KIND_WHEEL) ++wheels;
    }
  if (hubs[0] != 1 || hubs[1] != 1)
    return "maze-hubs: the map has " + std::to_string(hubs[0]) + " first and " + std::to_string(hubs[1]) +
           " second mazes, needs one of each";
  if (wheels != 1) return "boss-wheel: the map has " + std::to_string(wheels) + " wheels, needs 1";
  // The square a maze may sweep is the most it can reach, half the view's
  // height about its hub: the other formations, held to it, would be refused
  // where they pass beside a maze that never reaches them. Only the weaving
  // pairs are held to the squares; the rest to the rock.
  for (const std::string& bad : {CheckWeavePairsInOpenAir(map, rules, Stage3PlacedSolids(map)),
                                 CheckFormationsInOpenAir(map, rules, {}), CheckBossMusicAhead(map)})
    if (!bad.empty()) return bad;
  return {};
}

// The half extents of a rider's block in the hub's frame, from the cell
// corner: centre offset and half size, and how far it slides along x.
struct Extent {
  double cx, cy, hw, hh, slide;
};

Extent RiderExtent(int kind, int subtype) {
  if (kind == KIND_BLOCK) {
    if (subtype >= 4 && subtype <= 6) return {32, 32, 64, 32, subtype == 5 ? -160.0 : subtype == 6 ? 160.0 : 0.0};
    if (subtype == 7) return {32, 32, 64, 64, 0};
    return {32, 32, 32, 32, 0};
  }
  if (kind == KIND_BRICK) {
    switch (subtype) {
      case 2: return {32, 16, 32, 16, 0};
      case 3: return {16, 32, 16, 32, 0};
      case 4: return {32, 16, 64, 16, 0};
      case 5: return {16, 32, 16, 64, 0};
      default: return {16, 16, 16, 16, 0};
    }
  }
  return {16, 16, 16, 16, 0};
}

int MazeCell(const MapImage& map, int layer, int col, int row) {
  uint16_t c = map.Get(layer, col, row);
  if ((c & 0xFF) >= 16) return -1;
  return (c >> 8) * 16 + (c & 0xFF);
}

std::string CheckMaze(const MapImage& map) {
  int midBosses = 0;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int code = MazeCell(map, 1, col, row) - 1;
      if (code < 0 || code > 255) continue;
      if (code < FIRST_HITTABLE_CODE) return RuleFailure("maze-band", "a rider below band 2", col, row);
      int kind = KindOfSpawnCode(code);
      int s = MazeCell(map, 3, col, row) - 32;
      int subtype = s >= 0 && s <= 15 ? s : 0;
      if (kind == KIND_MIDBOSS && subtype == 0) {
        if (++midBosses > 1) return RuleFailure("maze-midboss", "a second mid-boss", col, row);
        continue;  // it sits on the hub's centre
      }
      Extent e = RiderExtent(kind, subtype);
      double x = 32.0 * col - 16.0 * map.width + e.cx, y = 32.0 * row - 16.0 * map.height + e.cy;
      double far = 0;
      for (double end : {0.0, e.slide})
        for (double sx : {-1.0, 1.0})
          for (double sy : {-1.0, 1.0}) far = std::fmax(far, std::hypot(x + end + sx * e.hw, y + sy * e.hh));
      if (far > MAZE_REACH)
        return RuleFailure("maze-fits", "a rider reaches " + std::to_string(static_cast<int>(far)) +
                                     " pixels from the hub, more than 192,",
                    col, row);
    }
  return {};
}

}  // namespace

std::string CheckStage3Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind == MapKind::MAZE) return CheckMaze(map);
  if (rules.kind == MapKind::STAGE) return CheckStage(map, rules);
  return {};
}
