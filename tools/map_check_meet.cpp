#include "tools/map_check_meet.h"

#include <algorithm>
#include <cmath>

#include "tools/chip_layout.h"
#include "tools/fmf.h"
#include "tools/map_check.h"

// The formations' members fly as their kinds make them fly (kinds 0, 10 and
// 12 of either enemy set), traced here frame by frame at the stage's scroll
// (FollowScrollPath): the leader is made as its cell comes into the view's
// border, waits at the view's edge and keeps its place in the view, sending
// its members out at its interval; each member flies its pattern, carried
// by the view (the orbit gunships over the map), until it is off the view.
// Where a member steers by the ship, the ship is where a restart puts it and
// a player who presses nothing keeps it: at the view's (-160, 0).
namespace {

constexpr int KIND_FORMATION = 0, KIND_WEAVE_PAIRS = 10, KIND_BIG = 12;
constexpr double HALF_WIDTH = 384, HALF_HEIGHT = 192;
constexpr double SHIP_VIEW_Y = 0;
constexpr int MAX_FLIGHT_FRAMES = 60 * 60;  // a member still flying after a minute is left

enum Difficulty { EASY, NORMAL, HARD };
enum class Pattern { ZIGZAG, LOOP, WEAVE, BRAKING_WEAVE, BIG_WEAVE, GUNSHIP };

double StepToward(double value, double by, double target) {
  return value < target ? std::min(target, value + by) : std::max(target, value - by);
}

double Wrap(double angle) { return angle - 1024 * std::floor(angle / 1024); }

// b - a, in -512..512.
double AngleBetween(double a, double b) {
  const double d = Wrap(b - a);
  return d > 512 ? d - 1024 : d;
}

double TurnToward(double target, double angle, double by) {
  const double d = AngleBetween(angle, target);
  return std::fabs(d) <= by ? target : Wrap(angle + (d > 0 ? by : -by));
}

// The view's camera on a frame of the scroll (its last frame once it has stopped).
const ScrollFrame& At(const std::vector<ScrollFrame>& track, size_t frame) {
  return track[std::min(frame, track.size() - 1)];
}

// What the pattern of each kind needs to know.
struct PatternRule {
  Pattern pattern;
  const char* name;
  double box;       // half width of the member's box against rock
  double offView;   // the margin past the view at which the member is gone
  bool mapFixed;    // flies over the map, not carried by the view
  double waitMargin;
  double shiftIn;   // the leader's view x moved in after the wait
  int interval, perSpawn;
};

const PatternRule ZIGZAG{Pattern::ZIGZAG, "zigzag formation", 16, 36, false, 24, 0, 12, 1};
const PatternRule LOOP{Pattern::LOOP, "looping formation", 16, 36, false, 16, 0, 12, 1};
const PatternRule WEAVE{Pattern::WEAVE, "weaving pairs", 8, 64, false, 16, 0, 12, 2};
const PatternRule BRAKING_WEAVE{Pattern::BRAKING_WEAVE, "weaving pairs", 8, 64, false, 16, 0, 12, 2};
const PatternRule BIG_WEAVE{Pattern::BIG_WEAVE, "big weaving flyers", 8, 256, false, 0, 48, 56, 1};
const PatternRule GUNSHIP{Pattern::GUNSHIP, "orbit gunships", 12, 36, true, 24, 0, 20, 1};

struct Member {
  const PatternRule* rule;
  Difficulty difficulty = NORMAL;
  double viewX = 0, viewY = 0, mapX = 0, mapY = 0;
  double speed = 0, heading = 0;
  double startHeading = 0;  // the heading it set out on
  double flown = 0;         // an orbit gunship's way flown in its phase
  double auxA = 0, auxB = 0, auxC = 0;
  int phase = 0, counter = 0;

  Member(const PatternRule& r, Difficulty d, double heading, int b)
      : rule(&r), difficulty(d), heading(heading), startHeading(heading) {
    switch (r.pattern) {
      case Pattern::ZIGZAG: speed = 3.2; break;
      case Pattern::LOOP:
        speed = 4.4;
        auxA = heading == 0 || heading == 512 ? 9.0 : 5.0;
        break;
      case Pattern::WEAVE: speed = 2.4, auxA = b * 4.8, auxB = -auxA; break;
      case Pattern::BRAKING_WEAVE: speed = 4.8, auxA = b * 3.2, auxB = -auxA; break;
      case Pattern::BIG_WEAVE: speed = 3.2, auxA = b * 1.6, auxB = -auxA; break;
      case Pattern::GUNSHIP: speed = 3.2; break;
    }
  }

  // The braking member's speed, set before it moves.
  void Brake() {
    if (rule->pattern != Pattern::BRAKING_WEAVE) return;
    if (phase == 0 && (speed = StepToward(speed, 0.1, 1.0)) <= 1.0) speed = 1.0, counter = 0, phase = 1;
    else if (phase == 1 && ++counter > 80) phase = 2;
    else if (phase == 2) speed = StepToward(speed, 0.1, 6.4);
  }

  // One frame's velocity; then Steer, the pattern's steps after the move.
  void Velocity(double& dx, double& dy) const {
    double c, s;
    switch (rule->pattern) {
      case Pattern::WEAVE:
      case Pattern::BRAKING_WEAVE:
        dx = -speed, dy = auxA;
        if (difficulty == EASY) dy = auxA * 0.25, dx = -speed * 2 / 3;
        if (difficulty == NORMAL) dy = auxA * 0.5;
        return;
      case Pattern::BIG_WEAVE: dx = -speed, dy = auxA; return;
      default:
        DirectionVector(static_cast<int>(heading), c, s);
        dx = c * speed, dy = s * speed;
        return;
    }
  }

  void Steer() {
    switch (rule->pattern) {
      case Pattern::ZIGZAG:
        if (phase == 0 && viewX < -120) phase = 1;
        else if (phase == 1 && (speed = StepToward(speed, 0.8, 0)) == 0)
          phase = 2, counter = 0, heading = SHIP_VIEW_Y < viewY ? 896 : 128;
        else if (phase == 2 && (speed = StepToward(speed, 0.8, 4.4), ++counter > 40)) phase = 3;
        else if (phase == 3 && (speed = StepToward(speed, 0.8, 0)) == 0) heading = 512, phase = 4;
        else if (phase == 4) speed = StepToward(speed, 0.8, 5.2);
        return;
      case Pattern::LOOP:
        if (phase == 0) {
          bool starts = false, positive = false;
          if (heading == 0) starts = viewX >= 0, positive = viewY < 0;
          else if (heading == 256) starts = viewY >= 0, positive = viewX > 0;
          else if (heading == 512) starts = viewX <= 0, positive = viewY >= 0;
          else if (heading == 768) starts = viewY <= 0, positive = viewX <= 0;
          if (!starts) return;
          phase = 1;
          auxA *= positive ? 1 : -1;
          auxC = Wrap(auxA > 0 ? heading - 256 : heading + 256);
        } else if (phase == 1) {
          heading = Wrap(heading + auxA);
          if (std::fabs(AngleBetween(heading, auxC)) < 128) phase = 2;
        } else {
          heading = TurnToward(startHeading, heading, std::fabs(auxA));
        }
        return;
      case Pattern::BRAKING_WEAVE:
      case Pattern::WEAVE:
        auxA = StepToward(auxA, 0.1, auxB);
        if (auxA == auxB) auxB = -auxB;
        return;
      case Pattern::BIG_WEAVE:
        if (viewX < 0) speed += 0.02;
        auxA = StepToward(auxA, 0.1, auxB);
        if (auxA == auxB) auxB = SHIP_VIEW_Y < viewY ? -std::fabs(auxB) : std::fabs(auxB);
        return;
      case Pattern::GUNSHIP:
        if (phase == 0) {
          flown += std::fabs(speed);
          if (flown > 96 && (speed = StepToward(speed, 0.8, 0)) == 0)
            phase = 1, heading = Wrap(std::trunc(heading) + 256), flown = 0, auxB = mapX, auxC = mapY;
        } else if (phase == 1) {
          speed = StepToward(speed, 0.1, 1.6);
          flown += std::fabs(speed);
          if (flown > 24) phase = 2;
        } else {
          const double toCentre = std::atan2(auxC - mapY, auxB - mapX) * 512 / 3.14159265358979323846;
          heading = Wrap(std::round(toCentre) + 256);
          speed = StepToward(speed, 0.1, 1.6);
        }
        return;
    }
  }
};

// Whether a circle of radius r about (x, y) reaches the box.
bool CircleMeetsBox(double x, double y, double r, double left, double top, double right, double bottom) {
  const double nx = std::clamp(x, left, right), ny = std::clamp(y, top, bottom);
  return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= r * r;
}

// Whether it reaches the segment from (ax, ay) to (bx, by).
bool CircleMeetsSegment(double x, double y, double r, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
  const double nx = ax + t * dx - x, ny = ay + t * dy - y;
  return nx * nx + ny * ny <= r * r;
}

// Whether the circle meets the cell's rock as the game's tile test finds it:
// a full block (code 1, and the solid blocks 128 to 144) as a box, a shaped
// tile by its top and bottom lines; outside the map is rock.
bool MeetsRockCell(const MapImage& map, int col, int row, double x, double y, double r) {
  const double left = col * 32.0, top = row * 32.0;
  const int c = map.Inside(col, row) ? map.GetCode(LAYER_COLLISION, col, row) : 1;
  if (c == 1 || (c >= 128 && c <= 144)) return CircleMeetsBox(x, y, r, left, top, left + 32, top + 32);
  if (!IsTerrainCode(c)) return false;
  const TileShape s = GetShapeOfCode(c);
  return CircleMeetsSegment(x, y, r, left, top + s.topLeft, left + 32, top + s.topRight) ||
         CircleMeetsSegment(x, y, r, left, top + s.bottomLeft, left + 32, top + s.bottomRight);
}

// Stage 2's guillotine walls (kind 32) slam across a passage and draw back
// on a clock of their own from the frame they are made: a wall sets itself
// 32 right of and 16 below its cell's middle, the point it strikes, and rests
// 256 pixels above it (placed facing down, direction 256) or below it; 73
// frames after it is made it strikes at 4 pixels a frame (6.4 on HARD and
// above), waits 41 frames, draws back at 1.2 and rests 73 frames again. Its
// box reaches 48 either side and 128 up and down.
struct Guillotine {
  size_t made = 0;
  double x = 0, strike = 0, home = 0, fast = 4.0;

  static constexpr int KIND = 32, DOWNWARD_MARKER = 52;
  static constexpr double SWEEP = 256, HALF_WIDTH = 48, HALF_HEIGHT = 128, BACK = 1.2;
  static constexpr int REST = 73, WAIT = 41;

  double YOn(size_t frame) const {
    if (frame <= made) return home;
    const int strikeFrames = static_cast<int>(std::ceil(SWEEP / fast)), backFrames = static_cast<int>(std::ceil(SWEEP / BACK));
    const int period = REST + strikeFrames + WAIT + backFrames;
    const int t = static_cast<int>(frame - made - 1) % period;
    const double toward = strike > home ? 1 : -1;
    if (t < REST) return home;
    if (t < REST + strikeFrames) return home + toward * std::min(SWEEP, (t - REST + 1) * fast);
    if (t < REST + strikeFrames + WAIT) return strike;
    return strike - toward * std::min(SWEEP, (t - REST - strikeFrames - WAIT + 1) * BACK);
  }
};

// What the members may run into besides rock: the solids the stage names,
// and where they move on a clock, those at the frame.
struct Obstacles {
  const std::vector<PlacedSolid>& solids;
  std::vector<Guillotine> guillotines;
};

// What a member at map (x, y) touches on the frame, as the game tests its
// move: the circle of its box's half width against each rock cell and each
// solid's box. "rock", a solid's name, or "".
std::string Touches(const MapImage& map, const Obstacles& in, size_t frame, double x, double y, double r) {
  const int c0 = static_cast<int>(std::floor((x - r) / 32)), c1 = static_cast<int>(std::floor((x + r) / 32));
  const int r0 = static_cast<int>(std::floor((y - r) / 32)), r1 = static_cast<int>(std::floor((y + r) / 32));
  for (int col = c0; col <= c1; ++col)
    for (int row = r0; row <= r1; ++row)
      if (MeetsRockCell(map, col, row, x, y, r)) return "rock";
  for (const PlacedSolid& s : in.solids)
    if (CircleMeetsBox(x, y, r, s.left, s.top, s.right, s.bottom)) return s.what;
  for (const Guillotine& g : in.guillotines) {
    const double gy = g.YOn(frame);
    if (CircleMeetsBox(x, y, r, g.x - Guillotine::HALF_WIDTH, gy - Guillotine::HALF_HEIGHT, g.x + Guillotine::HALF_WIDTH,
                       gy + Guillotine::HALF_HEIGHT))
      return "a guillotine wall";
  }
  return {};
}

// A member's flight from its leader's map point on the given frame of the
// scroll: what it runs into first, "" when it leaves the view.
std::string FlyMember(const MapImage& map, const Obstacles& solids,
                      const std::vector<ScrollFrame>& track, size_t frame, Member m, double x, double y) {
  const PatternRule& r = *m.rule;
  ScrollFrame cam = At(track, frame);
  m.mapX = x, m.mapY = y;
  m.viewX = x - HALF_WIDTH + cam.cameraX, m.viewY = y - HALF_HEIGHT + cam.cameraY;
  for (int t = 0; t < MAX_FLIGHT_FRAMES; ++t) {
    cam = At(track, frame + 1 + t);
    double dx = 0, dy = 0;
    m.Brake();
    m.Velocity(dx, dy);
    if (r.mapFixed) {
      m.mapX += dx, m.mapY += dy;
      m.viewX = m.mapX - HALF_WIDTH + cam.cameraX, m.viewY = m.mapY - HALF_HEIGHT + cam.cameraY;
    } else {
      m.viewX += dx, m.viewY += dy;
      m.mapX = m.viewX + HALF_WIDTH - cam.cameraX, m.mapY = m.viewY + HALF_HEIGHT - cam.cameraY;
    }
    const std::string hit = Touches(map, solids, frame + 1 + t, m.mapX, m.mapY, r.box);
    if (!hit.empty()) return hit;
    m.Steer();
    if (std::fabs(m.viewX) > HALF_WIDTH + r.offView || std::fabs(m.viewY) > HALF_HEIGHT + r.offView) return {};
  }
  return {};
}

// The frame the cell comes into the view's border (the spawner makes it
// then), track.size() when never.
size_t FrameMade(const std::vector<ScrollFrame>& track, int col, int row) {
  for (size_t f = 0; f < track.size(); ++f) {
    const int c0 = static_cast<int>(std::floor(-track[f].cameraX / 32));
    const int r0 = static_cast<int>(std::floor(-track[f].cameraY / 32));
    if (col >= c0 - 1 && col <= c0 + 24 && row >= r0 - 1 && row <= r0 + 12) return f;
  }
  return track.size();
}

// The frame the leader made on frame `made` at map (x, y) stops waiting at
// the view's edge (its view point then in vx, vy), track.size() when never.
size_t FrameCameIn(const std::vector<ScrollFrame>& track, size_t made, double x, double y, double distance,
                   double margin, double& vx, double& vy) {
  const double m = distance / 15.0;
  for (size_t f = made; f < track.size(); ++f) {
    vx = x - HALF_WIDTH + track[f].cameraX, vy = y - HALF_HEIGHT + track[f].cameraY;
    double c, s;
    DirectionVector(track[f].direction, c, s);
    const double sx = c * track[f].speed, sy = s * track[f].speed;
    const double edgeX = 400.0 - 800.0 * m, edgeY = 208.0 - 416.0 * m;
    if ((sx > 0 && vx <= edgeX) || (sx < 0 && vx >= -edgeX) || (sy > 0 && vy <= edgeY) || (sy < 0 && vy >= -edgeY)) {
      if (std::fabs(vx) > HALF_WIDTH) vx = vx < 0 ? -HALF_WIDTH - margin : HALF_WIDTH + margin;
      if (std::fabs(vy) > HALF_HEIGHT) vy = vy < 0 ? -HALF_HEIGHT - margin : HALF_HEIGHT + margin;
      return f;
    }
  }
  return track.size();
}

bool Weaves(const PatternRule& r) { return r.pattern == Pattern::WEAVE || r.pattern == Pattern::BRAKING_WEAVE; }

const PatternRule* RuleOfKind(int kind, int enemySet) {
  const bool second = enemySet == 1;
  if (kind == KIND_FORMATION) return second ? &LOOP : &ZIGZAG;
  if (kind == KIND_WEAVE_PAIRS) return second ? &BRAKING_WEAVE : &WEAVE;
  if (kind == KIND_BIG) return second ? &GUNSHIP : &BIG_WEAVE;
  return nullptr;
}

// Every formation of the map: the first thing a member of each runs into,
// "" for one whose members all fly their whole pattern in open air.
struct FormationFlight {
  int col, row;
  const PatternRule* rule;
  std::string hit;  // "rock" or a solid's name
  Difficulty difficulty;
};

std::vector<FormationFlight> FlyFormations(const MapImage& map, const MapRules& rules,
                                           const std::vector<PlacedSolid>& solids, bool onlyWeavePairs) {
  std::vector<FormationFlight> flights;
  // The mid-bosses of stages 1 and 5 stop the scroll as they come and set it
  // going at 1 pixel a frame when they are done.
  std::vector<MapCell> holds;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      const int kind = e >= 1 ? KindOfSpawnCode(e - 1) : -1;
      if ((rules.stage == 1 && kind == 30) || (rules.stage == 5 && kind == 28)) holds.push_back({col, row});
    }
  const std::vector<ScrollFrame> track = FollowScrollPath(map, rules, holds);
  if (track.empty()) return flights;
  Obstacles obstacles{solids, {}};
  for (int row = 0; row < map.height && rules.stage == 2; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e < 1 || KindOfSpawnCode(e - 1) != Guillotine::KIND) continue;
      Guillotine g;
      g.made = FrameMade(track, col, row);
      const int marker = map.GetCode(LAYER_MARKER, col, row);
      const int direction = marker >= 48 && marker <= 63 ? (marker - 48) * 64 : (At(track, g.made).direction + 512) & 1023;
      g.x = col * 32.0 + 48, g.strike = row * 32.0 + 32;
      g.home = g.strike + (direction == 256 ? -Guillotine::SWEEP : Guillotine::SWEEP);
      g.fast = rules.hard ? 6.4 : 4.0;
      obstacles.guillotines.push_back(g);
    }
  const std::vector<Difficulty> difficulties = rules.hard ? std::vector<Difficulty>{HARD}
                                                          : std::vector<Difficulty>{EASY, NORMAL};
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e < 1) continue;
      const int kind = KindOfSpawnCode(e - 1);
      const PatternRule* rule = RuleOfKind(kind, rules.enemySet);
      if (rule == nullptr || (onlyWeavePairs && kind != KIND_WEAVE_PAIRS)) continue;
      const int marker = map.GetCode(LAYER_MARKER, col, row);
      const int param = marker >= 32 && marker <= 47 ? marker - 32 : 0;
      const size_t made = FrameMade(track, col, row);
      if (made >= track.size()) continue;
      const int direction = marker >= 48 && marker <= 63 ? SnapDirection((marker - 48) * 64)
                                                         : (At(track, made).direction + 512) & 1023;
      const double x = col * 32.0 + 16, y = row * 32.0 + 16;
      // Who flies: a kind-0 record placed without a count flies alone from its cell.
      const bool alone = kind == KIND_FORMATION && param == 0;
      const int members = alone ? 1 : rule->pattern == Pattern::GUNSHIP ? 6 : kind == KIND_WEAVE_PAIRS ? 2 * param : param;
      size_t leaderIn = made;
      double vx = 0, vy = 0;
      if (!alone) {
        leaderIn = FrameCameIn(track, made, x, y, rule->pattern == Pattern::GUNSHIP ? param : 0, rule->waitMargin, vx, vy);
        if (leaderIn >= track.size()) continue;
        vx += rule->shiftIn;
      }
      const bool weaves = Weaves(*rule);
      std::string hit;
      Difficulty at = NORMAL;
      for (Difficulty d : weaves ? difficulties : std::vector<Difficulty>{NORMAL}) {
        size_t frame = leaderIn;
        for (int k = 0; k < members && hit.empty(); ++k) {
          // A leader sends its members on the frames its count is a multiple of its interval.
          if (!alone && k % rule->perSpawn == 0) {
            frame += 1;
            while ((frame - made) % rule->interval != 0) frame += 1;
          }
          int b = 0;
          if (weaves) b = k % 2 == 0 ? -1 : 1;
          if (rule->pattern == Pattern::BIG_WEAVE) b = k == members - 1 ? -1 : 1;
          const ScrollFrame& cam = At(track, frame);
          const double mx = alone ? x : vx + HALF_WIDTH - cam.cameraX, my = alone ? y : vy + HALF_HEIGHT - cam.cameraY;
          hit = FlyMember(map, obstacles, track, frame, Member(*rule, d, direction, b), mx, my);
          at = d;
        }
        if (!hit.empty()) break;
      }
      flights.push_back({col, row, rule, hit, at});
    }
  return flights;
}

std::string FirstFailure(const std::vector<FormationFlight>& flights) {
  for (const FormationFlight& f : flights)
    if (!f.hit.empty())
      return RuleFailure(Weaves(*f.rule) ? "weave-air" : "formation-air", "a member of the " + std::string(f.rule->name) + " flies into " + f.hit, f.col,
                         f.row);
  return {};
}

}  // namespace

std::string CheckWeavePairsInOpenAir(const MapImage& map, const MapRules& rules,
                                     const std::vector<PlacedSolid>& solids) {
  return FirstFailure(FlyFormations(map, rules, solids, true));
}

std::string CheckFormationsInOpenAir(const MapImage& map, const MapRules& rules,
                                     const std::vector<PlacedSolid>& solids) {
  return FirstFailure(FlyFormations(map, rules, solids, false));
}

std::vector<std::string> FormationsMeetingRock(const MapImage& map, const MapRules& rules,
                                               const std::vector<PlacedSolid>& solids) {
  std::vector<std::string> found;
  for (const FormationFlight& f : FlyFormations(map, rules, solids, false))
    if (!f.hit.empty())
      found.push_back(std::string(f.rule->name) + AtCell(f.col, f.row) + ": into " + f.hit +
                      (Weaves(*f.rule) ? f.difficulty == EASY ? " (EASY)" : f.difficulty == NORMAL ? " (NORMAL)" : " (HARD)"
                           : ""));
  return found;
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
