#include "tools/map_check_meet.h"

#include <algorithm>
#include <cmath>

#include "tools/fmf.h"

// The weaving pairs' members fly as their kind makes them fly (kind 10 of
// either enemy set), traced here frame by frame: the leader waits just right
// of the view and keeps its place in the view, sending a pair every 12
// frames; each member flies left, carried by the view, and swings up and
// down until it is 64 pixels past the view's left edge.
namespace {

constexpr int KIND_WEAVE_PAIRS = 10;
constexpr double LEADER_VIEW_X = 400;   // the view's middle to the leader, as it comes in
constexpr double GONE_VIEW_X = -448;    // 4 x its draw margin of 16 past the left edge
constexpr double SCROLL = 1.0;          // the view's pixels a frame along the stretch
constexpr double BOX = 8;               // the member's half width against rock
constexpr int PAIR_INTERVAL = 12;

enum Difficulty { EASY, NORMAL, HARD };

struct Member {
  bool braking;   // the second enemy set's member
  Difficulty difficulty;
  double swing;   // its vertical speed now (spawn parameter B x the kind's speed)
  double turn;    // the speed the swing turns toward
  double speed;   // leftward, in the view
  int phase = 0, hover = 0;

  Member(bool secondSet, Difficulty d, int b) : braking(secondSet), difficulty(d) {
    swing = b * (braking ? 3.2 : 4.8);
    turn = -swing;
    speed = braking ? 4.8 : 2.4;
  }
  static double Step(double value, double target, double by) {
    return value < target ? std::min(target, value + by) : std::max(target, value - by);
  }
  // One frame: the move in the view (dx, dy).
  void Fly(double& dx, double& dy) {
    if (braking) {
      if (phase == 0) {
        speed = Step(speed, 1.0, 0.1);
        if (speed <= 1.0) speed = 1.0, phase = 1;
      } else if (phase == 1) {
        if (++hover > 80) phase = 2;
      } else {
        speed = Step(speed, 6.4, 0.1);
      }
    }
    dx = -speed;
    dy = swing;
    if (difficulty == EASY) dy = swing * 0.25, dx = -speed * 2 / 3;
    if (difficulty == NORMAL) dy = swing * 0.5;
    swing = Step(swing, turn, 0.1);
    if (swing == turn) turn = -turn;
  }
};

bool RockAt(const MapImage& map, double x, double y) {
  const int col = static_cast<int>(std::floor(x / 32)), row = static_cast<int>(std::floor(y / 32));
  if (!map.Inside(col, row)) return true;
  const int c = map.GetCode(LAYER_COLLISION, col, row);
  return (c >= 1 && c < 32 && c % 16 != 0 && c != 17) || (c >= 128 && c <= 144);
}

// What a member made at map (x, y) runs into first, "" when it leaves the view.
std::string FirstContact(const MapImage& map, const std::vector<PlacedSolid>& solids, Member m, double x, double y) {
  for (double viewX = LEADER_VIEW_X; viewX >= GONE_VIEW_X;) {
    for (double cx : {x - BOX, x + BOX})
      for (double cy : {y - BOX, y + BOX})
        if (RockAt(map, cx, cy)) return "rock";
    for (const PlacedSolid& s : solids)
      if (x + BOX > s.left && x - BOX < s.right && y + BOX > s.top && y - BOX < s.bottom) return s.what;
    double dx = 0, dy = 0;
    m.Fly(dx, dy);
    viewX += dx;
    x += dx + SCROLL;
    y += dy;
  }
  return {};
}

}  // namespace

std::string CheckWeavePairsInOpenAir(const MapImage& map, const MapRules& rules,
                                     const std::vector<PlacedSolid>& solids) {
  const bool secondSet = rules.enemySet == 1;
  const std::vector<Difficulty> difficulties = rules.hard ? std::vector<Difficulty>{HARD}
                                                          : std::vector<Difficulty>{EASY, NORMAL};
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e < 1 || KindOfSpawnCode(e - 1) != KIND_WEAVE_PAIRS) continue;
      const int m = map.GetCode(LAYER_MARKER, col, row);
      const int pairs = m >= 33 && m <= 47 ? m - 32 : 0;
      for (Difficulty d : difficulties)
        for (int pair = 0; pair < pairs; ++pair)
          for (int b : {-1, 1}) {
            const double x = col * 32.0 + 16 + pair * PAIR_INTERVAL * SCROLL, y = row * 32.0 + 16;
            const std::string hit = FirstContact(map, solids, Member(secondSet, d, b), x, y);
            if (!hit.empty())
              return RuleFailure("weave-air", "a member of the weaving pairs flies into " + hit, col, row);
          }
    }
  return {};
}

std::string CheckBossMusicAhead(const MapImage& map) {
  constexpr int KIND_MUSIC_SWITCH = 22, KIND_BOSS = 24, BOSS_TRACK = 1, LEAD_LEAST = 6, LEAD_MOST = 12;
  struct Found {
    int col, row;
  };
  std::vector<Found> bosses, switches;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e < 1) continue;
      const int kind = KindOfSpawnCode(e - 1), m = map.GetCode(LAYER_MARKER, col, row);
      if (kind == KIND_BOSS && !(m >= 32 && m <= 47)) bosses.push_back({col, row});
      if (kind == KIND_MUSIC_SWITCH && m == 32 + BOSS_TRACK) switches.push_back({col, row});
    }
  for (const Found& boss : bosses) {
    bool ahead = false;
    for (const Found& s : switches) {
      const int lead = std::max(boss.col - s.col, s.row - boss.row);
      ahead = ahead || (lead >= LEAD_LEAST && lead <= LEAD_MOST);
    }
    if (!ahead)
      return RuleFailure("boss-music", "no switch to the boss track 6 to 12 cells ahead of the boss", boss.col,
                         boss.row);
  }
  return {};
}
