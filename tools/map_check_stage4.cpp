#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"

// Stage 4's own map rules:
//
//   stage4-boss        one boss (kind 24), by a code of bands 2 to 5, and
//                      exactly one boss-group marker 89
//   stage4-boss-loop   the boss lies outside the cells a loop spawns again
//                      on every pass, so it comes once
//   stage4-boss-music  a music switch to the boss track lies before the boss
//   stage4-midboss     one mid-boss (kind 29), spawned just before loop 0,
//                      which climbs or falls (a vertical loop) with a
//                      checkpoint before the mid-boss and no marker 89 on it
//   stage4-mount       every egg pod, burst pod and extending arm has its
//                      mounting direction and rock behind it
//   stage4-burst-pod   a placed burst pod is large (parameter 0) or small (4)
//   stage4-arm         an extending arm stands on a floor (768) or hangs
//                      from a ceiling (256) in a stretch that scrolls on to
//                      the right, so that it passes the view's left edge
//   stage4-flyer       homing flyers are placed in bands 2 to 5
//   weave-air,         every formation (the braking weave pairs, the looping
//   formation-air      flyers, the orbit gunships) flies its whole pattern in
//                      open air, clear of the rock (the stage places no solid
//                      objects), and leaves the view
namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int LAYER3_DIRECTION = 224;  // + direction / 64
constexpr int MARKER_CHECKPOINT = 80;
constexpr int MARKER_BOSS_GROUP = 89;
constexpr int MARKER_LOOP_START = 98;
constexpr int MUSIC_CHANGE = 22;
constexpr int BOSS_TRACK = 1;

constexpr int BOSS = 24;
constexpr int EGG_POD = 25;
constexpr int BURST_POD = 27;
constexpr int EXTENDING_ARM = 28;
constexpr int MIDBOSS = 29;
constexpr int HOMING_FLYER = 30;

struct Placed {
  int col, row, code, kind, band, param, direction;
};

int BandOfCode(int code) {
  if (code < 32) return 0;
  if (code < 64) return 1;
  if (code < 112) return 2;
  if (code < 160) return 3;
  if (code < 208) return 4;
  return 5;
}

int KindOfCode(int code) {
  static const int BASE[6] = {-24, 8, 64, 112, 160, 208};
  return code - BASE[BandOfCode(code)];
}

bool IsRock(const MapImage& map, int col, int row) {
  int code = map.GetCode(LAYER_COLLISION, col, row);
  return (code >= 1 && code < 32) || (code >= 128 && code <= 144);
}

bool IsOpen(const MapImage& map, int col, int row) {
  return map.Inside(col, row) && !IsRock(map, col, row);
}

std::vector<Placed> PlacedEnemies(const MapImage& map) {
  std::vector<Placed> list;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int code = map.GetCode(LAYER_ENEMY, col, row) - 1;
      if (code < 0) continue;
      int marker = map.GetCode(LAYER_MARKER, col, row);
      int layer3 = map.GetCode(LAYER_COLLISION, col, row);
      int direction = layer3 >= LAYER3_DIRECTION && layer3 < LAYER3_DIRECTION + 16 ? (layer3 - LAYER3_DIRECTION) * 64 : -1;
      list.push_back({col, row, code, KindOfCode(code), BandOfCode(code), marker >= 32 && marker < 48 ? marker - 32 : -1,
                      direction});
    }
  return list;
}

// The cells a loop spawns again on every pass: a loop scrolling right spawns
// the columns one view-width beyond its start to its end; a climbing loop
// the view's top rows from its end up to its start, a falling one the rows
// below the view.
struct Band {
  bool present = false, vertical = false;
  int col0 = 0, col1 = -1, row0 = 0, row1 = -1;
  bool Contains(int col, int row) const {
    return present && col >= col0 && col <= col1 && row >= row0 && row <= row1;
  }
};

Band LoopBand(const MapImage& map, int loop) {
  int sc = -1, sr = -1, ec = -1, er = -1;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int m = map.GetCode(LAYER_MARKER, col, row);
      if (m == MARKER_LOOP_START + 2 * loop) sc = col, sr = row;
      if (m == MARKER_LOOP_START + 2 * loop + 1) ec = col, er = row;
    }
  Band b;
  if (sc < 0 || ec < 0) return b;
  b.present = true;
  if (sc != ec) {
    b.col0 = std::min(sc, ec) + VIEW_COLUMNS;
    b.col1 = std::max(sc, ec) + VIEW_COLUMNS;
    b.row0 = sr - VIEW_ROWS - 1;
    b.row1 = sr + VIEW_ROWS + 1;
    return b;
  }
  b.vertical = true;
  b.col0 = sc - VIEW_COLUMNS;
  b.col1 = sc + VIEW_COLUMNS;
  if (er < sr) {
    b.row0 = er - VIEW_ROWS;
    b.row1 = sr - VIEW_ROWS;
  } else {
    b.row0 = sr + VIEW_ROWS;
    b.row1 = er + VIEW_ROWS;
  }
  return b;
}

int CountMarkers(const MapImage& map, int code) {
  int n = 0;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_MARKER, col, row) == code) ++n;
  return n;
}

std::string CheckBoss(const MapImage& map, const std::vector<Placed>& enemies) {
  const Placed* boss = nullptr;
  int bosses = 0;
  for (const Placed& e : enemies) {
    if (e.kind != BOSS) continue;
    ++bosses;
    boss = &e;
    if (e.band < 2) return RuleFailure("stage4-boss", "the boss has a code of band " + std::to_string(e.band) + AtCell(e.col, e.row));
  }
  if (bosses != 1) return RuleFailure("stage4-boss", std::to_string(bosses) + " boss cells, needs exactly 1");
  int markers = CountMarkers(map, MARKER_BOSS_GROUP);
  if (markers != 1) return RuleFailure("stage4-boss", std::to_string(markers) + " boss-group markers, needs exactly 1");
  for (int loop = 0; loop < 2; ++loop)
    if (LoopBand(map, loop).Contains(boss->col, boss->row))
      return RuleFailure("stage4-boss-loop", "the boss lies in loop " + std::to_string(loop) + "'s re-spawned cells" +
                                          AtCell(boss->col, boss->row));
  for (const Placed& e : enemies)
    if (e.kind == MUSIC_CHANGE && e.param == BOSS_TRACK && e.col < boss->col) return {};
  return RuleFailure("stage4-boss-music", "no music switch to track 1 before the boss" + AtCell(boss->col, boss->row));
}

// The checkpoint the camera passes before it reaches the mid-boss's row
// from below (a climbing loop) or above (a falling one).
bool HasCheckpointBefore(const MapImage& map, const Placed& midBoss, bool climbing) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int m = map.GetCode(LAYER_MARKER, col, row);
      if (m < MARKER_CHECKPOINT || m > MARKER_CHECKPOINT + 8) continue;
      if (std::abs(col - midBoss.col) > VIEW_COLUMNS) continue;
      if (climbing ? row > midBoss.row : row + VIEW_ROWS < midBoss.row) return true;
    }
  return false;
}

std::string CheckMidBoss(const MapImage& map, const std::vector<Placed>& enemies) {
  const Placed* midBoss = nullptr;
  int count = 0;
  for (const Placed& e : enemies)
    if (e.kind == MIDBOSS) ++count, midBoss = &e;
  if (count != 1) return RuleFailure("stage4-midboss", std::to_string(count) + " mid-boss cells, needs exactly 1");
  const Placed& m = *midBoss;
  if (map.GetCode(LAYER_MARKER, m.col, m.row) == MARKER_BOSS_GROUP)
    return RuleFailure("stage4-midboss", "a boss-group marker on the mid-boss" + AtCell(m.col, m.row));
  Band loop = LoopBand(map, 0);
  if (!loop.present || !loop.vertical) return RuleFailure("stage4-midboss", "loop 0 is missing or does not climb or fall");
  if (loop.Contains(m.col, m.row)) return RuleFailure("stage4-midboss", "the mid-boss lies in loop 0's re-spawned cells" + AtCell(m.col, m.row));
  const bool climbing = loop.row1 < m.row;
  const int gap = climbing ? m.row - loop.row1 : loop.row0 - m.row;
  if (m.col < loop.col0 || m.col > loop.col1 || gap < 1 || gap > 2)
    return RuleFailure("stage4-midboss", "the mid-boss is not spawned just before loop 0" + AtCell(m.col, m.row));
  if (!HasCheckpointBefore(map, m, climbing))
    return RuleFailure("stage4-midboss", "no checkpoint before the mid-boss" + AtCell(m.col, m.row));
  return {};
}

// Rock behind the mount: the cell one step against the mounting direction.
bool HasRockBehind(const MapImage& map, const Placed& e) {
  switch (e.direction) {
    case 0: return IsRock(map, e.col - 1, e.row);
    case 256: return IsRock(map, e.col, e.row - 1);
    case 512: return IsRock(map, e.col + 1, e.row);
    case 768: return IsRock(map, e.col, e.row + 1);
    default: return false;
  }
}

// The corridor goes on to the left of the arm for a view's width, so the
// scroll to the right carries it past the view's left edge.
bool CorridorRunsLeft(const MapImage& map, const Placed& e) {
  for (int k = 1; k <= VIEW_COLUMNS; ++k) {
    bool open = false;
    for (int dr = -3; dr <= 3 && !open; ++dr) open = IsOpen(map, e.col - k, e.row + dr);
    if (!open) return false;
  }
  return true;
}

std::string CheckMounted(const MapImage& map, const std::vector<Placed>& enemies) {
  for (const Placed& e : enemies) {
    if (e.kind == HOMING_FLYER && e.band < 2)
      return RuleFailure("stage4-flyer", "a homing flyer in band " + std::to_string(e.band) + AtCell(e.col, e.row));
    if (e.kind != EGG_POD && e.kind != BURST_POD && e.kind != EXTENDING_ARM) continue;
    if (e.band < 2) return RuleFailure("stage4-mount", "kind " + std::to_string(e.kind) + " in band " + std::to_string(e.band) + AtCell(e.col, e.row));
    if (e.direction < 0 || e.direction % 256 != 0 || !HasRockBehind(map, e))
      return RuleFailure("stage4-mount", "kind " + std::to_string(e.kind) + " without a mount" + AtCell(e.col, e.row));
    if (e.kind == BURST_POD && e.param > 0 && e.param != 4)
      return RuleFailure("stage4-burst-pod", "parameter " + std::to_string(e.param) + " is no pod size" + AtCell(e.col, e.row));
    if (e.kind == EXTENDING_ARM) {
      if (e.direction != 768 && e.direction != 256)
        return RuleFailure("stage4-arm", "an arm mounted at " + std::to_string(e.direction) + AtCell(e.col, e.row));
      if (!CorridorRunsLeft(map, e))
        return RuleFailure("stage4-arm", "an arm the scroll does not carry out to the left" + AtCell(e.col, e.row));
    }
  }
  return {};
}

}  // namespace

std::string CheckStage4Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind != MapKind::STAGE) return {};
  std::vector<Placed> enemies = PlacedEnemies(map);
  for (auto check : {CheckBoss, CheckMidBoss, CheckMounted}) {
    std::string failure = check(map, enemies);
    if (!failure.empty()) return failure;
  }
  return CheckFormationsInOpenAir(map, rules, {});
}
