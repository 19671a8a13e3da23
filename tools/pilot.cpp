#include "tools/pilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_flow.h"
#include "core/headless_stage_run.h"
#include "core/hud.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "core/terrain.h"
#include "core/view.h"
#include "frontend/replay_files.h"
#include "frontend/skill_screen.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

constexpr double SHIP_STEP = 3.6;      // the ship's speed, pixels a frame
constexpr double WATER_SLOWDOWN = 3.0;  // the ship's speed is divided by this in water
constexpr double MAX_PUSH = 4;         // pixels a frame a current is thought to push the ship at most
constexpr double CURSOR_STEP = 5.0;    // the flit cursor's
constexpr double DIAGONAL = 1.41;
constexpr int SHIP_RADIUS = 8;         // what bullets and bodies are tested against
constexpr int WALL_RADIUS = 10;        // the distance kept from rock (the game tests 2)
constexpr int LOOKAHEAD = 40;          // frames each move is followed ahead
constexpr double BEAM_STEP = 16;       // a beam is followed as circles this far apart
constexpr double BEAM_REACH = 900;     // and as far as this, across the view
constexpr int FRAME_LIMIT_MARGIN = 6000;  // frames of screens around the stage
constexpr int FLIT_PERIOD = 420;       // stage frames between two flits at least
constexpr double FLIT_LANDING_RIGHT = 160;  // view x the flit lands left of
constexpr int DANGER_FRAMES = 10;      // a hit this near on every move: flit out of it
constexpr double ESCAPE_CLEARANCE = 16;  // an escape lands at least this far from every threat
constexpr int ESCAPE_GAUGE_MARGIN = 1600;  // gauge kept for the aiming
constexpr double BOSS_PREFERENCE = 300;  // view pixels a boss's mark counts nearer
constexpr double BOSS_STANDOFF = 140;  // view x the ship keeps left of a boss's mark at least
constexpr int LANDING_LOOKAHEAD = 16;  // frames a flit's landing place is kept clear of threats' motion
constexpr double SLASH_OVERSHOOT = 72;  // a slash-only boss: landing this far past its circle
constexpr double BEHIND_COST = 150;    // view pixels a mark behind the ship counts further off
constexpr int FIGHT_TIME_LIMIT_MIN = 1800;  // a boss's or mid-boss's time limit is no shorter
constexpr int BOSS_DEATH_EFFECT = 4;   // the flash of a mid-boss's or boss's death
constexpr int GAUGE_GAP = 240;         // frames the boss gauge is down between two fights
constexpr int SAME_SPOT = 30;          // a failure this close to the furthest one is at the same spot
constexpr int TRIES_PER_SPOT = 16;     // tries at one spot before its death is kept
constexpr int FIRST_BACK_STEP = 30;    // frames gone back before a failure, doubling at the same spot
constexpr int LONGEST_BACK_STEP = 960;
constexpr int SKILL_PRESS_PERIOD = 10;  // frames between two presses on the skill screen
constexpr int DECIDE_BEFORE_FORCED_END = 2;  // the pilot follows the world these frames before it takes over

struct Threat {
  double x, y, vx, vy, ax, ay, r;
  char pool;  // 'b'ullet, 'l' beam, 'e'nemy, 'p'art, 'm'issile
  int32_t kind;
};

// Where a pool slot was seen on the frame before (its motion is the difference).
struct Trace {
  int32_t kind = -1;
  double x = 0, y = 0, vx = 0, vy = 0;
  bool moving = false;  // vx, vy were seen
};

void SetKeys(int bits) {
  SetHeadlessKeyState(KEY_UP, (bits & REPLAY_UP) != 0);
  SetHeadlessKeyState(KEY_DOWN, (bits & REPLAY_DOWN) != 0);
  SetHeadlessKeyState(KEY_LEFT, (bits & REPLAY_LEFT) != 0);
  SetHeadlessKeyState(KEY_RIGHT, (bits & REPLAY_RIGHT) != 0);
  SetHeadlessKeyState(keyShot, (bits & REPLAY_SHOT) != 0);
  SetHeadlessKeyState(keyFlit, (bits & REPLAY_FLIT) != 0);
}

int DirectionBits(int dx, int dy) {
  return (dx < 0 ? REPLAY_LEFT : dx > 0 ? REPLAY_RIGHT : 0) | (dy < 0 ? REPLAY_UP : dy > 0 ? REPLAY_DOWN : 0);
}

// A hit circle the player's shots hurt, in view coordinates: of an enemy's
// body, or of a part that takes hits itself or passes them to its owner.
struct Mark {
  double x, y, r;
  bool boss;       // of a boss or mid-boss (in the boss group, or with a time limit while the gauge shows)
  bool slashOnly;  // the main weapon passes through it; only a flit's attacks hurt it
};

// An enemy whose body or parts shots are tested against at all.
bool TakesShots(const Enemy& e) {
  return e.kind >= 0 && e.state == 2 && e.scale == 100.0 && !(e.solid && e.specialHitCircles != 1);
}

// Calls add(x, y, r) for each hit circle of a record (mirrored while it
// faces right, turned by its angle), as the game places them.
template <typename Add>
void EachCircle(double x, double y, const int16_t* radius, const int16_t* offX, const int16_t* offY, int count,
                double mirror, double angle, Add add) {
  for (int k = 0; k < count && radius[k] >= 1; ++k) {
    const double dx = mirror * offX[k], dy = offY[k];
    add(RotateOffsetX(x, dx, dy, angle), RotateOffsetY(y, dx, dy, angle), static_cast<double>(radius[k]));
  }
}

double Mirror(int16_t facing) { return facing >= 2 ? -1.0 : 1.0; }

void GatherMarks(std::vector<Mark>& marks) {
  marks.clear();
  for (const Enemy& e : enemies) {
    if (!TakesShots(e)) continue;
    const bool boss = e.inBossGroup != 0 || (bossGaugeShown != 0 && e.timeLimit > 0);
    const bool slashOnly = e.specialHitCircles == 1;
    auto add = [&](double x, double y, double r) {
      if (std::abs(x) < 384 + r && std::abs(y) < 192 + r) marks.push_back({x, y, r, boss, slashOnly});
    };
    if (e.hitMode >= 2 && e.hp > 0)
      EachCircle(e.viewX, e.viewY + e.yOffset, e.hitRadius, e.hitOffsetX, e.hitOffsetY, ENEMY_HIT_CIRCLES,
                 Mirror(e.facing), e.angle, add);
    const int16_t counts[2] = {e.backPartCount, e.frontPartCount};
    const int16_t* lists[2] = {e.backParts, e.frontParts};
    for (int list = 0; list < 2; ++list)
      for (int i = 0; i < std::min<int>(counts[list], ENEMY_PART_LIST_SIZE); ++i) {
        const int index = lists[list][i];
        if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
        const EnemyPart& p = enemyParts[index];
        if (p.kind < 0 || p.state != 2 || p.placed == 0 || p.hitMode < 2 || p.facing % 3 != 0) continue;
        if ((p.takesDamage == 0 ? e.hp : p.hp) <= 0) continue;
        EachCircle(p.viewX, p.viewY + p.yOffset, p.hitRadius, p.hitOffsetX, p.hitOffsetY, ENEMY_PART_HIT_CIRCLES,
                   Mirror(p.facing), p.angle, add);
      }
  }
}

// The pilot: reads the world after each stage frame and picks the next
// frame's buttons. It follows every short move ahead against the bullets,
// bodies, beams and rock, moving solids among it (each moving as it moved on
// the last frame, the ship as water and currents move it) and takes the one
// that stays clear longest, leaning toward a place in line with the nearest
// hit circle that shots hurt, left of the middle, or closer in before a
// boss; now and then it flits through a target (also one the shots cannot
// reach). The variant shifts the place it leans toward, so that each try
// after a rollback flies another way.
struct Pilot {
  int variant = 0;
  Trace bullets[ENEMY_BULLET_POOL_SIZE];
  Trace bodies[ENEMY_POOL_SIZE];
  Trace parts[ENEMY_PART_POOL_SIZE];
  Trace missiles[ENEMY_MISSILE_POOL_SIZE];
  double lastCameraX = 0, lastCameraY = 0;
  bool lastStepped = false;  // the last frame's keys were a move of the pilot's
  double lastViewY = 0, lastStepY = 0, pushY = 0;
  bool seenCamera = false;
  int lastFlit = -FLIT_PERIOD;
  double flitGoalX = 0, flitGoalY = 0;
  int aimFrames = 0;
  std::vector<Threat> threats;
  std::vector<Mark> marks;

  // The slot's motion since the last frame and its change (falling debris
  // speeds up); a new record moves as its own velocity says.
  static void Track(Trace& t, int32_t kind, double x, double y, double ownVX, double ownVY, double& vx, double& vy,
                    double& ax, double& ay) {
    const bool same = t.kind == kind && kind >= 0;
    vx = same ? x - t.x : ownVX, vy = same ? y - t.y : ownVY;
    ax = same && t.moving ? vx - t.vx : 0, ay = same && t.moving ? vy - t.vy : 0;
    t = Trace{kind, x, y, vx, vy, same};
  }

  // Each hit circle of a record as a threat, placed as the game places it
  // (x offsets mirrored while it faces right, turned by its angle), at
  // least minRadius large.
  void AddCircles(char pool, Trace& t, int32_t kind, double x, double y, double ownVX, double ownVY, const int16_t* radius,
                  const int16_t* offX, const int16_t* offY, int count, double mirror, double angle,
                  double minRadius) {
    double vx, vy, ax, ay;
    Track(t, kind, x, y, ownVX, ownVY, vx, vy, ax, ay);
    if (kind < 0) return;
    bool any = false;
    EachCircle(x, y, radius, offX, offY, count, mirror, angle, [&](double cx, double cy, double r) {
      threats.push_back({cx, cy, vx, vy, ax, ay, std::max(r, minRadius), pool, kind});
      any = true;
    });
    if (!any && minRadius > 0) threats.push_back({x, y, vx, vy, ax, ay, minRadius, pool, kind});
  }

  // A solid record's box (half width, top, bottom about its place, turned
  // by its angle) as a threat: rows of circles covering it.
  void AddBox(char pool, Trace& t, int32_t kind, double x, double y, int hw, int top, int bottom, double angle) {
    double vx, vy, ax, ay;
    Track(t, kind, x, y, 0, 0, vx, vy, ax, ay);
    if (kind < 0) return;
    const double r = std::max(4.0, std::min<double>(hw, (top + bottom) / 2.0));
    for (double u = -hw + r; u <= hw - r + 0.5 || u == -hw + r; u += r)
      for (double v = -top + r; v <= bottom - r + 0.5 || v == -top + r; v += r)
        threats.push_back(
            {RotateOffsetX(x, u, v, angle), RotateOffsetY(y, u, v, angle), vx, vy, ax, ay, r, pool, kind});
  }

  static bool HasBox(int16_t hw, int16_t top, int16_t bottom) { return hw != 0 && top != 0 && bottom != 0; }

  // A record's trace moved on the map (not only with the view) on the last frame.
  static bool MovedOnMap(const Trace& t, double camDX, double camDY) {
    return t.moving && (std::abs(t.vx - camDX) > 0.25 || std::abs(t.vy - camDY) > 0.25);
  }

  void GatherThreats(double camDX, double camDY) {
    GatherMarks(marks);
    threats.clear();
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      const EnemyBullet& b = enemyBullets[i];
      const bool live = b.kind >= 0 && b.state == 2;
      AddCircles('b', bullets[i], live ? b.kind : -1, b.viewX, b.viewY, b.velX, b.velY, b.hitRadius, b.hitOffsetX, b.hitOffsetY,
                 ENEMY_BULLET_HIT_CIRCLES, 1.0, b.drawAngle, 0);
    }
    // A beam (and the aim line a burning beam follows) as circles along it
    // from its muzzle across the view: it grows, and where the ship cut it
    // short it goes on once it burns.
    for (const EnemyBullet& b : enemyBullets) {
      if (b.kind < 0 || b.state != 2 || b.beamEndX < -9000.0) continue;
      const double length = std::hypot(b.beamEndX - b.mapX, b.beamEndY - b.mapY);
      if (length < 1) continue;
      const double ux = (b.beamEndX - b.mapX) / length, uy = (b.beamEndY - b.mapY) / length;
      const double r = std::max<double>(b.hitRadius[0], 4) + 4;
      for (double along = 0; along <= BEAM_REACH; along += BEAM_STEP) {
        const double x = b.viewX + ux * along, y = b.viewY + uy * along;
        if (std::abs(x) > 400 || std::abs(y) > 210) break;
        threats.push_back({x, y, 0, 0, 0, 0, r, 'l', b.kind});
      }
    }
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
      const Enemy& e = enemies[i];
      // A solid one (with its parts) is rock; one that moves on the map: its
      // box or circles as a threat, moving as it moves.
      const bool solid = e.solid != 0;
      const size_t before = threats.size();
      const bool live = e.kind >= 0 && e.state == 2 && (solid ? e.hitMode != 0 : e.hitMode == 1 || e.hitMode == 2);
      if (solid && HasBox(e.boxHalfWidth, e.boxTop, e.boxBottom))
        AddBox('e', bodies[i], live ? e.kind : -1, e.viewX, e.viewY, e.boxHalfWidth, e.boxTop, e.boxBottom, e.angle);
      else
        AddCircles('e', bodies[i], live ? e.kind : -1, e.viewX, e.viewY + e.yOffset, 0, 0, e.hitRadius, e.hitOffsetX,
                   e.hitOffsetY, ENEMY_HIT_CIRCLES, solid ? 1.0 : Mirror(e.facing), e.angle, 0);
      if (solid && !MovedOnMap(bodies[i], camDX, camDY)) threats.resize(before);
    }
    for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) {
      const EnemyPart& p = enemyParts[i];
      const bool solid = p.kind >= 0 && p.owner != nullptr && p.owner->solid != 0 && p.hitMode != 0 &&
                         (p.state == 2 || p.state == 3);
      const bool live = solid || (p.kind >= 0 && p.state == 2 && (p.hitMode == 1 || p.hitMode == 2));
      const size_t before = threats.size();
      if (solid && HasBox(p.boxHalfWidth, p.boxTop, p.boxBottom))
        AddBox('p', parts[i], p.kind, p.viewX, p.viewY, p.boxHalfWidth, p.boxTop, p.boxBottom, p.angle);
      else
        AddCircles('p', parts[i], live ? p.kind : -1, p.viewX, p.viewY + p.yOffset, 0, 0, p.hitRadius, p.hitOffsetX,
                   p.hitOffsetY, ENEMY_PART_HIT_CIRCLES, solid ? 1.0 : Mirror(p.facing), p.angle, 8);
      if (solid && !MovedOnMap(parts[i], camDX, camDY)) threats.resize(before);
    }
    for (int i = 0; i < ENEMY_MISSILE_POOL_SIZE; ++i) {
      const EnemyMissile& m = enemyMissiles[i];
      const bool live = m.kind >= 0 && m.state == 2;
      AddCircles('m', missiles[i], live ? m.kind : -1, m.viewX, m.viewY, m.velX, m.velY, m.hitRadius, m.hitOffsetX, m.hitOffsetY,
                 ENEMY_MISSILE_HIT_CIRCLES, 1.0, m.drawAngle, 8);
    }
  }

  static bool RockAt(double mapX, double mapY, double prevX, double prevY, int radius) {
    return CollideWithTiles(static_cast<int16_t>(radius), mapX, mapY, prevX, prevY) >= 0 ||
           CollideWithSolidObjects(mapX, mapY, prevX, prevY, static_cast<int16_t>(radius)) >= 0;
  }

  // The mark to aim at: the nearest ahead (one behind the ship counts
  // further off), one of a boss's before any other; the main weapon's
  // marks, or (slash) those only a flit hurts. None left of leftmost.
  const Mark* Target(bool slash, double leftmost) const {
    const Mark* best = nullptr;
    double bestScore = 1e9;
    for (const Mark& m : marks) {
      if (m.slashOnly != slash || m.x < leftmost || m.x > 370 || std::abs(m.y) > 186) continue;
      const double ahead = m.x - player.viewX - 40;
      const double score = (ahead >= 0 ? ahead : BEHIND_COST - 2 * ahead) + std::abs(m.y - player.viewY) * 0.5 -
                           (m.boss ? BOSS_PREFERENCE : 0);
      if (score < bestScore) bestScore = score, best = &m;
    }
    return best;
  }

  static double LeftmostShip() { return -384.0 + player.marginX; }

  // The middle of the open span above and below the ship.
  double OpenMiddle() const {
    const double mx = ConvertX(CONVERT_VIEW_TO_MAP, player.viewX);
    const double my = ConvertY(CONVERT_VIEW_TO_MAP, player.viewY);
    double up = 0, down = 0;
    while (up < 380 && player.viewY - up > -188 && !RockAt(mx, my - up, mx, my - up, 2)) up += 8;
    while (down < 380 && player.viewY + down < 188 && !RockAt(mx, my + down, mx, my + down, 2)) down += 8;
    return player.viewY + (down - up) / 2;
  }

  struct Outcome {
    int hitAt;  // first frame ahead with a hit, LOOKAHEAD + 1 when none
    double clearance;
    double endX, endY;
  };

  static double StepOf(int d, int other) { return d * SHIP_STEP / (other != 0 ? DIAGONAL : 1.0); }

  static bool InWater(double viewY) {
    return (waterMode > 0 && viewY > waterLevel) || (waterMode < 0 && viewY < waterLevel);
  }

  // The ship's move on the last frame beyond what its keys made of it (a
  // current pushing it), kept for the moves ahead.
  void MeasurePush() {
    pushY = 0;
    if (lastStepped && player.aiming == 0 && deathTimer == 0 &&
        std::abs(player.viewY) < 192.0 - std::max(player.marginTop, player.marginBottom)) {
      const double push = player.viewY - lastViewY - lastStepY / (InWater(lastViewY) ? WATER_SLOWDOWN : 1.0);
      if (std::abs(push) > 0.5) pushY = std::clamp(push, -MAX_PUSH, MAX_PUSH);
    }
    lastStepped = false;
  }

  Outcome Follow(int dx, int dy, int steps, double camDX, double camDY) const {
    double x = player.viewX, y = player.viewY;
    const double sx = StepOf(dx, dy), sy = StepOf(dy, dx);
    const double mapOffsetX = ConvertX(CONVERT_VIEW_TO_MAP, 0), mapOffsetY = ConvertY(CONVERT_VIEW_TO_MAP, 0);
    double prevMX = x + mapOffsetX, prevMY = y + mapOffsetY;
    Outcome o{LOOKAHEAD + 1, 1e9, x, y};
    for (int t = 1; t <= LOOKAHEAD; ++t) {
      const double slow = InWater(y) ? WATER_SLOWDOWN : 1.0;
      x = std::clamp(x + (t <= steps ? sx / slow : 0), -384.0 + player.marginX, 384.0 - player.marginX);
      y = std::clamp(y + (t <= steps ? sy / slow : 0) + pushY, -192.0 + player.marginTop, 192.0 - player.marginBottom);
      const double mx = x + mapOffsetX - camDX * t, my = y + mapOffsetY - camDY * t;
      bool hit = RockAt(mx, my, prevMX, prevMY, WALL_RADIUS);
      prevMX = mx, prevMY = my;
      for (const Threat& th : threats) {
        const double half = 0.5 * t * t;
        const double gap =
            std::hypot(x - (th.x + th.vx * t + th.ax * half), y - (th.y + th.vy * t + th.ay * half)) - th.r -
            SHIP_RADIUS;
        o.clearance = std::min(o.clearance, gap + t * 0.5);  // nearer frames weigh more
        if (gap < 3) hit = true;
      }
      if (hit) {
        o.hitAt = t;
        break;
      }
    }
    o.endX = x, o.endY = y;
    return o;
  }

  // -> the buttons of the move that stays clear longest; hitAt: its first frame with a hit.
  int Steer(double camDX, double camDY, int& hitAt) const {
    // Ahead of a boss the ship closes in (the shots that hit come back
    // sooner); the way varies the distance kept and the line flown.
    const Mark* target = Target(false, LeftmostShip() + 30);  // the shots fly right
    double goalX = -140 + 40 * (variant % 3), goalY = target ? target->y - player.muzzleY : OpenMiddle();
    if (target && target->boss)
      goalX = std::clamp(target->x - BOSS_STANDOFF - 50 * (variant % 3), LeftmostShip(), FLIT_LANDING_RIGHT);
    else if (target)
      goalX = std::max(std::min(goalX, target->x - 60), LeftmostShip());
    const double shift = target ? std::min(24.0, target->r * 0.5) : 24;
    if (variant % 2 == 1) goalY += (variant % 4 == 1 ? -shift : shift);
    static const int STEPS[3] = {3, 10, LOOKAHEAD};
    double bestScore = -1e18;
    int best = 0;
    for (int k = 0; k < 3; ++k)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const Outcome o = Follow(dx, dy, STEPS[k], camDX, camDY);
          const double score = o.hitAt * 1000.0 + std::min(o.clearance, 48.0) * 6 -
                               0.05 * std::abs(o.endX - goalX) - 0.15 * std::abs(o.endY - goalY) -
                               (dx != 0 || dy != 0 ? 0.5 : 0.0);
          if (score > bestScore) bestScore = score, best = DirectionBits(dx, dy), hitAt = o.hitAt;
        }
    return best;
  }

  // A landing place past a target (the slash cuts through it on the
  // way), or a jump forward when the pilot has not flitted for long; clear of
  // rock and of every threat but the target cut through.
  bool FlitGoal(int frame, double& gx, double& gy) const {
    // The slash reaches what the shots cannot: a mark at the left edge too.
    const Mark* mark = Target(true, -384);
    if (!mark) mark = Target(false, -384);
    const bool target = mark && mark->x < 300;
    if (target && mark->slashOnly && mark->boss) return SlashThroughGoal(*mark, gx, gy);
    if (target) {
      // Past it, or (one behind the ship) to its left, where the shots reach it.
      gx = mark->x < player.viewX ? mark->x - BOSS_STANDOFF : mark->x + 100, gy = mark->y;
    } else if (frame - lastFlit >= 2 * FLIT_PERIOD) {
      gx = player.viewX + 200, gy = player.viewY;
    } else {
      return false;
    }
    return LandingClear(target ? mark : nullptr, gx, gy);
  }

  // A boss only the flit's attacks hurt (often solid itself, in a ring of
  // rock): a landing just past its circle on the far side from the ship, the
  // line straight through its centre or a little aside while that spot is
  // taken, so that the slash crosses the circle and the landing's round
  // attack reaches it too.
  bool SlashThroughGoal(const Mark& m, double& gx, double& gy) const {
    const double dx = m.x - player.viewX, dy = m.y - player.viewY, d = std::hypot(dx, dy);
    if (d < 1) return false;
    const double reach = m.r + SLASH_OVERSHOOT;
    for (double turn : {0.0, 0.25, -0.25, 0.5, -0.5}) {
      const double c = std::cos(turn), s = std::sin(turn);
      gx = std::clamp(m.x + reach * (dx * c - dy * s) / d, -360.0, FLIT_LANDING_RIGHT);
      gy = std::clamp(m.y + reach * (dx * s + dy * c) / d, -176.0, 176.0);
      // The slash is the segment from the ship to the landing: it must pass over the circle.
      const double lx = gx - player.viewX, ly = gy - player.viewY, length = std::hypot(lx, ly);
      if (length < 1 || std::abs(lx * dy - ly * dx) / length > m.r) continue;
      if (LandingClear(&m, gx, gy)) return true;
    }
    return false;
  }

  // A landing place (clamped into the view) far enough for a slash, clear of
  // rock and of every threat but the target (when there is one) cut through.
  bool LandingClear(const Mark* target, double& gx, double& gy) const {
    // Enemies come in at the right edge: the ship never lands near it.
    gx = std::clamp(gx, -360.0, FLIT_LANDING_RIGHT);
    gy = std::clamp(gy, -176.0, 176.0);
    if (std::hypot(gx - player.viewX, gy - player.viewY) < MIN_SLASH_DISTANCE + 8) return false;
    if (!ClearOfRock(gx, gy)) return false;
    if (target && std::hypot(gx - target->x, gy - target->y) < target->r + ESCAPE_CLEARANCE) return false;
    // Each threat where it is and where its motion takes it in the frames
    // after the landing (a boss driving at the spot reaches it in a few).
    for (const Threat& th : threats) {
      if (target && std::abs(th.x - target->x) < 1 && std::abs(th.y - target->y) < 1) continue;
      for (int t = 0; t <= LANDING_LOOKAHEAD; t += 4) {
        const double half = 0.5 * t * t;
        if (std::hypot(gx - (th.x + th.vx * t + th.ax * half), gy - (th.y + th.vy * t + th.ay * half)) - th.r < 48)
          return false;
      }
    }
    return true;
  }

  // The threats the pilot saw nearest the ship on the frame before, and the
  // rock (what a rollback line tells of a death).
  std::string DescribeNearest() const {
    std::vector<std::pair<double, const Threat*>> near;
    for (const Threat& th : threats)
      near.push_back({std::hypot(th.x - player.viewX, th.y - player.viewY) - th.r, &th});
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const double mx = ConvertX(CONVERT_VIEW_TO_MAP, player.viewX), my = ConvertY(CONVERT_VIEW_TO_MAP, player.viewY);
    char text[96];
    std::snprintf(text, sizeof text, "ship view (%.0f, %.0f) map (%.0f, %.0f), rock %s;", player.viewX, player.viewY,
                  mx, my, RockAt(mx, my, mx, my, 4) ? "touching" : "clear");
    std::string out = text;
    for (size_t i = 0; i < near.size() && i < 3; ++i) {
      const Threat& th = *near[i].second;
      std::snprintf(text, sizeof text, " %c%d %.0f away moving (%.1f, %.1f)", th.pool, th.kind, near[i].first, th.vx,
                    th.vy);
      out += text;
    }
    return out;
  }

  // No rock within 48 pixels of a view point.
  static bool ClearOfRock(double gx, double gy) {
    const double mx = ConvertX(CONVERT_VIEW_TO_MAP, gx), my = ConvertY(CONVERT_VIEW_TO_MAP, gy);
    for (int r = 0; r <= 48; r += 16)
      for (int k = 0; k < 8; ++k) {
        const double a = k * 0.785398;
        const double x = mx + r * std::cos(a), y = my + r * std::sin(a);
        if (RockAt(x, y, x, y, 6)) return false;
      }
    return true;
  }

  // Where to flit when no move stays clear: the view point that stays
  // furthest from every threat over the next frames, clear of rock.
  bool EscapeGoal(double& gx, double& gy) const {
    double best = ESCAPE_CLEARANCE;
    bool found = false;
    for (double x = -344; x <= FLIT_LANDING_RIGHT; x += 32)
      for (double y = -176; y <= 176; y += 22) {
        double gap = 1e9;
        for (const Threat& th : threats)
          for (int t = 0; t <= LOOKAHEAD; t += 4) {
            const double half = 0.5 * t * t;
            gap = std::min(gap, std::hypot(x - (th.x + th.vx * t + th.ax * half), y - (th.y + th.vy * t + th.ay * half)) -
                                    th.r - SHIP_RADIUS);
          }
        // Nearer landings aim sooner.
        const double score = std::min(gap, 80.0) - 0.02 * std::hypot(x - player.viewX, y - player.viewY);
        if (score > best && ClearOfRock(x, y)) best = score, gx = x, gy = y, found = true;
      }
    return found;
  }

  // The buttons of the next frame.
  int Decide(int frame) {
    const double camDX = seenCamera ? cameraX - lastCameraX : 0, camDY = seenCamera ? cameraY - lastCameraY : 0;
    lastCameraX = cameraX, lastCameraY = cameraY, seenCamera = true;
    GatherThreats(camDX, camDY);
    MeasurePush();
    if (stageCleared == 1) return REPLAY_SHOT;  // the ship flies out on its own
    if (player.aiming != 0) {
      // Aiming (the world stands still): the cursor goes to the landing place.
      aimFrames += 1;
      const double ex = flitGoalX - player.cursorX, ey = flitGoalY - player.cursorY;
      if ((std::abs(ex) < CURSOR_STEP && std::abs(ey) < CURSOR_STEP) || aimFrames > 90) return REPLAY_SHOT;
      return REPLAY_FLIT | DirectionBits(std::abs(ex) < CURSOR_STEP ? 0 : (ex < 0 ? -1 : 1),
                                         std::abs(ey) < CURSOR_STEP ? 0 : (ey < 0 ? -1 : 1));
    }
    aimFrames = 0;
    if (frame > 120 && frame - lastFlit >= FLIT_PERIOD && player.flitGauge >= FLIT_GAUGE_FULL &&
        FlitGoal(frame, flitGoalX, flitGoalY)) {
      lastFlit = frame;
      return REPLAY_FLIT;
    }
    int hitAt = LOOKAHEAD + 1;
    const int steer = Steer(camDX, camDY, hitAt);
    if (hitAt <= DANGER_FRAMES && player.flitGauge > FLIT_AIM_MIN + ESCAPE_GAUGE_MARGIN &&
        EscapeGoal(flitGoalX, flitGoalY)) {
      lastFlit = frame;
      return REPLAY_FLIT;
    }
    lastStepped = true;
    lastViewY = player.viewY;
    lastStepY = StepOf((steer & REPLAY_DOWN) ? 1 : (steer & REPLAY_UP) ? -1 : 0, steer & (REPLAY_LEFT | REPLAY_RIGHT));
    return REPLAY_SHOT | steer;
  }
};

void Say(const PilotFlight& flight, const std::string& what) {
  std::printf("pilot, stage %d difficulty %d: %s\n", flight.stage, flight.difficulty, what.c_str());
  std::fflush(stdout);
}

// Follows a run frame by frame for its tally and for the failures a try ends on.
struct RunWatch {
  PilotTally tally;
  bool wasDying = false;
  bool gaugeUp = false;
  int gaugeDownFrames = GAUGE_GAP;
  int fightStart = -1;      // stage frame the current boss fight began
  int bossStart = -1;       // stage frame the boss group came in
  bool timedOutNow = false;  // a fight was left at its time limit on the last frame
  int32_t effectKind[EFFECT_POOL_SIZE];
  int32_t effectState[EFFECT_POOL_SIZE];
  // Each enemy slot's time limit as last seen, and the stage frame it was
  // first seen running.
  int32_t limitKind[ENEMY_POOL_SIZE];
  int32_t limitLeft[ENEMY_POOL_SIZE];
  int limitFrom[ENEMY_POOL_SIZE];
  int32_t limitFirst[ENEMY_POOL_SIZE];  // as first seen: a fight's is long, other enemies count down less
  bool limitSeen[ENEMY_POOL_SIZE];      // the enemy came into view while its limit ran
  int16_t limitState[ENEMY_POOL_SIZE];
  int lastTimeOutFrom = -1;  // start of the latest fight left at its time limit (-1: none)

  RunWatch() {
    std::fill(std::begin(effectKind), std::end(effectKind), -1);
    std::fill(std::begin(effectState), std::end(effectState), 0);
    std::fill(std::begin(limitKind), std::end(limitKind), -1);
    std::fill(std::begin(limitLeft), std::end(limitLeft), 0);
    std::fill(std::begin(limitFrom), std::end(limitFrom), 0);
    std::fill(std::begin(limitFirst), std::end(limitFirst), 0);
    std::fill(std::begin(limitSeen), std::end(limitSeen), false);
    std::fill(std::begin(limitState), std::end(limitState), int16_t{0});
  }

  // Counts the bosses and mid-bosses met and those destroyed before their
  // time limit ran out. -> true when one's limit ran out on this frame while
  // it was still fighting, lastTimeOutFrom the frame it came in.
  bool WatchTimeLimits() {
    bool out = false;
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
      const Enemy& e = enemies[i];
      const bool same = e.kind >= 0 && e.kind == limitKind[i];
      // One that never came into view could not be fought: its time-out stands.
      if (same && limitLeft[i] > 0 && e.timeLimit <= 0 && e.state == 2 && limitFirst[i] >= FIGHT_TIME_LIMIT_MIN &&
          limitSeen[i]) {
        lastTimeOutFrom = limitFrom[i];
        out = true;
      }
      if (same && limitLeft[i] > 0 && limitFirst[i] >= FIGHT_TIME_LIMIT_MIN && limitState[i] == 2 &&
          (e.state == 3 || e.state == 5))
        tally.fightsBeaten += 1;
      if (!same || limitLeft[i] <= 0) {
        limitFrom[i] = tally.stageFrames;
        limitFirst[i] = e.timeLimit;
        limitSeen[i] = false;
        if (e.kind >= 0 && e.timeLimit >= FIGHT_TIME_LIMIT_MIN) tally.fightsMet += 1;
      }
      limitSeen[i] = limitSeen[i] || (std::abs(e.viewX) < 384 && std::abs(e.viewY) < 192);
      limitKind[i] = e.kind;
      limitLeft[i] = e.timeLimit;
      limitState[i] = e.state;
    }
    return out;
  }

  // After stage frame tally.stageFrames; true when the ship died on it.
  bool Observe() {
    PilotTally& t = tally;
    t.stageFrames += 1;
    t.cleared = t.cleared || stageCleared == 1;
    const bool dying = deathTimer > 0;
    const bool died = dying && !wasDying;
    if (died) t.livesLost += 1;
    wasDying = dying;
    if (bossGaugeShown != 0) {
      if (!gaugeUp && gaugeDownFrames >= GAUGE_GAP) {
        t.bossFights += 1;
        fightStart = t.stageFrames;
      }
      gaugeUp = true;
      gaugeDownFrames = 0;
    } else {
      gaugeUp = false;
      gaugeDownFrames += 1;
    }
    if (bossPresent == 1 && bossStart < 0) bossStart = t.stageFrames;
    timedOutNow = WatchTimeLimits();
    for (int i = 0; i < EFFECT_POOL_SIZE; ++i) {
      const Effect& fx = effects[i];
      if (fx.kind == BOSS_DEATH_EFFECT && fx.state != 0 && (effectKind[i] != fx.kind || effectState[i] == 0))
        t.bossesDestroyed += 1;
      effectKind[i] = fx.kind;
      effectState[i] = fx.state;
    }
    // The result screen as its last stage frame left it (the next stage's
    // load clears the rank).
    t.score = score;
    if (resultRank != 0) t.resultRank = resultRank;
    t.upgradePointsEarned = upgradePointsEarned;
    t.bossBeatenInTime = bossBeatenInTime;
    return died;
  }
};


// One run of the stage from the title's hand-over: recorded (the forced
// bytes first, then the pilot) or played back.
struct Run {
  const PilotFlight* flight = nullptr;
  const std::vector<uint8_t>* forced = nullptr;
  const std::function<void()>* afterStageFrame = nullptr;
  std::unique_ptr<Pilot> pilot = std::make_unique<Pilot>();
  RunWatch watch;
  SkillBuyer skills;
  HeadlessStageWatch stage;
  int newDeathAt = 0;  // stage frame of a death past the forced bytes (0: none)
  std::string death;   // what was near the ship then
  int timeOverAt = 0;  // stage frame a fight began, when it was left at its time limit
  int keptTimeOutFrom = -SAME_SPOT - 1;  // time-outs of fights begun up to this frame are kept
  int firstElement = 1 + SKILL_COUNT;  // the replay element of the stage's first frame
};

Run* current = nullptr;

void AfterStageFrame() {
  Run& run = *current;
  const bool died = run.watch.Observe();
  if (run.watch.tally.stageFrames == 1) run.firstElement = replayCursor - 1;
  if (*run.afterStageFrame) (*run.afterStageFrame)();
  if (!run.stage.recording) return;
  const int frames = run.stage.stageFrames;  // the next byte's index
  const int forcedCount = static_cast<int>(run.forced->size());
  if (died && frames > forcedCount) {
    run.newDeathAt = frames;
    if (run.flight->verbose) run.death = run.pilot->DescribeNearest();
  }
  // A boss or mid-boss left at its time limit: again from before it came
  // in; the boss group's verdict at the clear, again from before the boss
  // group came in (or, without one, the last boss fight began). Not for a
  // fight whose time-out the pilot gave up on.
  const int bossFrom = run.watch.bossStart >= 0 ? run.watch.bossStart : run.watch.fightStart;
  int timeOutFrom = -1;
  if (run.watch.timedOutNow) timeOutFrom = run.watch.lastTimeOutFrom;
  if (run.watch.tally.cleared && stageCleared == 1 && bossBeatenInTime == 0 && timeOutFrom < 0) timeOutFrom = bossFrom;
  if (timeOutFrom >= 0 && frames > forcedCount && run.timeOverAt == 0 && timeOutFrom > run.keptTimeOutFrom + SAME_SPOT)
    run.timeOverAt = std::max(timeOutFrom, 1);
  const int stop = run.flight->stopAtStageFrames;
  if (run.newDeathAt != 0 && !run.flight->keepDeaths) {
    CloseHeadlessStage(run.stage);
    return;
  }
  if (run.newDeathAt != 0 || run.timeOverAt != 0 || (stop > 0 && frames >= stop)) {
    CloseHeadlessStage(run.stage);
    return;
  }
  if (frames < forcedCount) {
    if (frames + DECIDE_BEFORE_FORCED_END >= forcedCount) run.pilot->Decide(frames);
    SetKeys((*run.forced)[static_cast<size_t>(frames)]);
    return;
  }
  const int bits = run.pilot->Decide(frames);
  SetKeys(run.flight->adjustButtons ? run.flight->adjustButtons(bits) : bits);
}

void Hook(int frame) {
  Run& run = *current;
  HeadlessStageWatch& w = run.stage;
  if (FollowHeadlessStage(w, frame, AfterStageFrame)) return;
  // Past the stage: its result is over once the game went on to the next
  // stage (or, after the last one, to the ending or the GAME END menu).
  if (w.started && (stageNumber != w.stage || stageEndAction == END_ACTION_GAME_END)) {
    run.watch.tally.resultReached = run.watch.tally.cleared;
    CloseHeadlessStage(w);
    return;
  }
  if (w.started && stageEndAction == END_ACTION_GAME_OVER) {
    run.watch.tally.gameOver = true;
    CloseHeadlessStage(w);
    return;
  }
  if (!w.recording && replayEnded == 1) {
    CloseHeadlessStage(w);
    return;
  }
  if (w.recording && !w.started) run.skills.Press(frame);
}

bool Play(Run& run, const std::vector<int>* playback) {
  const PilotFlight& flight = *run.flight;
  run.stage.stage = static_cast<int16_t>(flight.stage);
  run.stage.recording = playback == nullptr;
  run.stage.maxStageFrames = flight.maxStageFrames;
  run.stage.frameLimit = flight.maxStageFrames + FRAME_LIMIT_MARGIN;
  HeadlessStageStart start;
  start.stage = static_cast<int16_t>(flight.stage);
  start.difficulty = static_cast<int16_t>(flight.difficulty);
  start.playback = playback;
  start.playbackMode = flight.playbackMode;
  start.pixels = false;
  start.afterOptions = flight.afterOptions;
  current = &run;
  const bool played = flight.startGame ? flight.startGame(Hook) : PlayHeadlessStage(start, Hook);
  current = nullptr;
  run.watch.tally.timedOut = run.stage.timedOut;
  return played;
}

// The stage frames' bytes of the recording just made, from its first element.
std::vector<uint8_t> StageBytes(int firstElement) {
  std::vector<uint8_t> bytes;
  const size_t first = static_cast<size_t>(std::max(firstElement, 0));
  const size_t end = std::min(replayBuffer.size(), static_cast<size_t>(std::max(replayCursor, 0)));
  for (size_t i = first; i < end; ++i) bytes.push_back(static_cast<uint8_t>(replayBuffer[i] & 0xFF));
  return bytes;
}

}  // namespace

PilotResult FlyStage(const PilotFlight& flight) {
  PilotResult out;
  const std::function<void()> none;
  std::vector<uint8_t> forced, furthestBytes;
  int variant = 0, furthest = -1, backStep = FIRST_BACK_STEP, triesAtSpot = 0;
  // Time-outs of fights begun up to this frame are kept; keepTimeOver keeps
  // every one from the first try.
  int keptTimeOutFrom = flight.keepTimeOver ? flight.maxStageFrames : -SAME_SPOT - 1;
  const auto began = std::chrono::steady_clock::now();
  for (int attempt = 0; attempt < flight.maxTries; ++attempt) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    if (flight.maxSeconds > 0 && spent.count() > flight.maxSeconds) {
      out.error = "no way through within " + std::to_string(static_cast<int>(flight.maxSeconds)) + " s";
      return out;
    }
    Run run;
    run.flight = &flight;
    run.forced = &forced;
    run.afterStageFrame = flight.observe ? &flight.observe : &none;
    if (flight.onTry) flight.onTry();
    run.pilot->variant = variant;
    run.keptTimeOutFrom = keptTimeOutFrom;
    if (!Play(run, nullptr)) {
      out.error = "the headless game did not start";
      return out;
    }
    out.tries = attempt + 1;
    out.tally = run.watch.tally;
    out.replay = replayBuffer;
    out.replay.resize(std::min(out.replay.size(), static_cast<size_t>(std::max(replayCursor, 0))));
    const std::vector<uint8_t> bytes = StageBytes(run.firstElement);
    if (bytes.size() < forced.size() || !std::equal(forced.begin(), forced.end(), bytes.begin())) {
      out.error = "the forced input did not record as given";
      return out;
    }
    const int failedAt = run.newDeathAt != 0 ? run.newDeathAt : run.timeOverAt;
    if (failedAt == 0) {
      if (run.watch.tally.gameOver) {
        out.error = "game over";
        return out;
      }
      if (run.watch.tally.timedOut) {
        out.error = "the stage did not end within " + std::to_string(flight.maxStageFrames) + " stage frames";
        return out;
      }
      return out;
    }
    // Back to before the failure, further each time the same stretch
    // fails, and on with another way of flying; a death the pilot cannot get
    // past is kept (the furthest run up to its death), a time over is not.
    const bool sameSpot = failedAt <= furthest + SAME_SPOT;
    backStep = sameSpot ? std::min(backStep * 2, LONGEST_BACK_STEP) : FIRST_BACK_STEP;
    triesAtSpot = sameSpot ? triesAtSpot + 1 : 0;
    if (failedAt > furthest) {
      furthest = failedAt;
      furthestBytes = bytes;
    }
    variant += 1;
    if (run.newDeathAt != 0 && flight.keepDeaths && triesAtSpot >= TRIES_PER_SPOT) {
      forced.assign(furthestBytes.begin(),
                    furthestBytes.begin() + std::min<size_t>(static_cast<size_t>(furthest), furthestBytes.size()));
      out.deathsKept += 1;
      triesAtSpot = 0;
      backStep = FIRST_BACK_STEP;
      furthest = static_cast<int>(forced.size()) + SAME_SPOT + 1;  // what follows is a new spot
      if (flight.verbose) Say(flight, "death at stage frame " + std::to_string(forced.size()) + " kept");
      continue;
    }
    if (run.timeOverAt != 0 && triesAtSpot >= TRIES_PER_SPOT) {
      keptTimeOutFrom = failedAt;
      if (flight.verbose) Say(flight, "time over at the boss group kept");
    }
    const int keep = std::max(0, failedAt - backStep);
    forced.assign(bytes.begin(), bytes.begin() + std::min<size_t>(static_cast<size_t>(keep), bytes.size()));
    if (flight.verbose)
      Say(flight, std::string(run.newDeathAt != 0 ? "died" : "time over") + " at stage frame " +
                      std::to_string(failedAt) + ", again from " + std::to_string(keep) + " (way " +
                      std::to_string(variant) + ") " + run.death);
  }
  out.error = "the pilot found no way through in " + std::to_string(flight.maxTries) + " tries";
  return out;
}

PilotTally PlayBackStage(const PilotFlight& flight, const std::vector<int>& replay,
                         const std::function<void()>& afterStageFrame) {
  Run run;
  run.flight = &flight;
  run.afterStageFrame = &afterStageFrame;
  Play(run, &replay);
  return run.watch.tally;
}

void SkillBuyer::Press(int frame) {
  if (frame % SKILL_PRESS_PERIOD != 0) return;
  static const int ORDER[] = {SKILL_MAIN_SHOT, SKILL_SLASH_ATTACK, SKILL_FLIT_CHARGE, SKILL_SHIELD_CHARGE,
                              SKILL_DECOY,     SKILL_ROUND_ATTACK, SKILL_MEGA_CRASH};
  for (int skill : ORDER) {
    const int wanted = upTo.size() > static_cast<size_t>(skill) ? upTo[static_cast<size_t>(skill)] : skillMaxLevels[skill];
    if (skillAvailable[skill] == 0 || skillLevels[skill] >= wanted) continue;
    if (skill == cursor) {
      SetHeadlessKeyState(keyShot, true);
    } else {
      SetHeadlessKeyState(skill > cursor ? KEY_DOWN : KEY_UP, true);
      cursor += skill > cursor ? 1 : -1;
    }
    return;
  }
}

std::string ReplayFileBytes(const std::vector<int>& replay) {
  const std::vector<int> kept = replayBuffer;
  const int keptCursor = replayCursor;
  replayBuffer = replay;
  replayCursor = static_cast<int>(replay.size());
  std::string bytes = EncodeReplayBytes();
  replayBuffer = kept;
  replayCursor = keptCursor;
  return bytes;
}

void PressReplayButtons(int bits) { SetKeys(bits); }
