#include "tools/pilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/game_flow.h"
#include "core/headless_stage_run.h"
#include "core/hud.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"
#include "frontend/replay_files.h"
#include "frontend/skill_screen.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "stages/stage4/stage4.h"
#include "stages/stage5/stage5_boss.h"
#include "tools/fight_limits.h"
#include "tools/pilot_stage5.h"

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
constexpr int MAX_AIM_FRAMES = 90;     // the pilot jumps wherever the cursor is after aiming this long
constexpr int AIM_REACH_MARGIN = 8;    // frames of aim kept in hand
constexpr double ESCAPE_CLEARANCE = 16;  // an escape lands at least this far from every threat
constexpr int ESCAPE_GAUGE_MARGIN = 1600;  // gauge kept for the aiming
constexpr double BOSS_PREFERENCE = 300;  // view pixels a boss's mark counts nearer
constexpr int BOSS_SLASH_PERIOD = 40;  // stage frames between two flits through a boss's slash-only mark
constexpr double SLASH_LANDING_REACH = 330;  // view x a flit through a boss's mark may land left of
constexpr int SIDE_SHOTS_DOWN_LEVEL = 3;  // the shot power from which side shots fan down steeply
constexpr double STAGE4_SLASH_MARGIN = 10;  // pixels of a slash's band kept inside stage 4's weak point
constexpr double STAGE4_SLASH_START_PULL = 4;  // the place a slash through it starts from is leaned toward this much harder
constexpr int STAGE4_SLASH_GAUGE_MARGIN = 400;  // gauge kept back by a slash through it
constexpr double STAGE4_START_FLIT_MIN = 120;  // view pixels from that start a flit there is worth it
constexpr double SIDE_SHOT_REACH = 110;  // view pixels up and left of a covered mark they reach it from
constexpr double SLASH_LANDING_ROOM = 24;  // pixels a flit through a boss's mark lands clear of every threat
constexpr double LONGEST_AIM = 400;    // view pixels the cursor is moved at most (90 aim frames)
constexpr double BOSS_STANDOFF = 140;  // view x the ship keeps left of a boss's mark at least
constexpr int LANDING_LOOKAHEAD = 16;  // frames a flit's landing place is kept clear of threats' motion
constexpr double SLASH_OVERSHOOT = 72;  // a slash-only boss: landing this far past its circle
constexpr double BEHIND_COST = 150;    // view pixels a mark behind the ship counts further off
constexpr int BOSS_DEATH_EFFECT = 4;   // the flash of a mid-boss's or boss's death
constexpr int GAUGE_GAP = 240;         // frames the boss gauge is down between two fights
constexpr int SAME_SPOT = 30;          // a failure this close to the furthest one is at the same spot
constexpr int TRIES_PER_SPOT = 32;     // tries at one spot before its death is kept
constexpr int TIME_OVERS_KEPT_AFTER = 32;  // fights left at their time limit in a row before the time over is kept
constexpr int FIRST_BACK_STEP = 30;    // frames gone back before a failure, doubling at the same spot
// Up to a fight's whole time limit: a fight lost late (a boss not destroyed
// before its attacks speed up) is flown again from before it came in.
constexpr int LONGEST_BACK_STEP = 3840;
constexpr int SKILL_PRESS_PERIOD = 10;  // frames between two presses on the skill screen
constexpr int DECIDE_BEFORE_FORCED_END = 2;  // the pilot follows the world these frames before it takes over

struct Threat {
  double x, y, vx, vy, ax, ay, r;
  char pool;  // 'b'ullet, 'l' beam, 'e'nemy, 'p'art, 'm'issile
  int32_t kind;
  int pivot = -1;  // turns about this pivot (an index into the pilot's pivots) instead of moving in a line
  int armPart = -1;  // a stage-5 boss arm piece (its enemyParts index): goes where the arm forecast says
};

// A centre that threats turn about: it moves (with its change of motion)
// and turns them by spin radians a frame, the spin itself changing by
// spinChange a frame.
struct Pivot {
  double x, y, vx, vy, ax, ay, spin, spinChange;
  bool forecast = false;  // the stage-5 boss's body: moves and turns as its forecast says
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
  int partKind;    // of a part of this kind (-1: of an enemy's body)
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

// A circle that spends the player's shots without harm: of a body or part
// that cannot be hurt (negative HP) but is tested against shots.
struct ShotStop {
  double x, y, r;
};

// The main weapon flies right along the ship's row: a mark whose row meets
// a shot-spending circle first (between the ship and the mark) is out of
// its reach, and only a flit's attacks hurt it.
void MarkShadowed(std::vector<Mark>& marks, const std::vector<ShotStop>& stops) {
  const double muzzle = player.viewX + player.muzzleX;
  for (Mark& m : marks) {
    if (m.slashOnly) continue;
    const double reachedAt = m.x - m.r;
    for (const ShotStop& s : stops) {
      const double dy = std::abs(s.y - m.y);
      if (dy >= s.r) continue;
      const double half = std::sqrt(s.r * s.r - dy * dy);
      if (s.x - half < reachedAt && s.x + half > muzzle) {
        m.slashOnly = true;
        break;
      }
    }
  }
}

void GatherMarks(std::vector<Mark>& marks) {
  marks.clear();
  std::vector<ShotStop> stops;
  auto addStop = [&](double x, double y, double r) {
    if (std::abs(x) < 384 + r && std::abs(y) < 192 + r) stops.push_back({x, y, r});
  };
  for (const Enemy& e : enemies) {
    if (!TakesShots(e)) continue;
    const bool boss = e.inBossGroup != 0 || (bossGaugeShown != 0 && e.timeLimit > 0);
    const bool slashOnly = e.specialHitCircles == 1;
    int partKind = -1;
    auto add = [&](double x, double y, double r) {
      if (std::abs(x) < 384 + r && std::abs(y) < 192 + r) marks.push_back({x, y, r, boss, slashOnly, partKind});
    };
    auto addByHp = [&](int32_t hp) {
      return [&, hp](double x, double y, double r) { hp > 0 ? add(x, y, r) : addStop(x, y, r); };
    };
    if (e.hitMode >= 2 && e.hp != 0)
      EachCircle(e.viewX, e.viewY + e.yOffset, e.hitRadius, e.hitOffsetX, e.hitOffsetY, ENEMY_HIT_CIRCLES,
                 Mirror(e.facing), e.angle, addByHp(e.hp));
    const int16_t counts[2] = {e.backPartCount, e.frontPartCount};
    const int16_t* lists[2] = {e.backParts, e.frontParts};
    for (int list = 0; list < 2; ++list)
      for (int i = 0; i < std::min<int>(counts[list], ENEMY_PART_LIST_SIZE); ++i) {
        const int index = lists[list][i];
        if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
        const EnemyPart& p = enemyParts[index];
        if (p.kind < 0 || p.state != 2 || p.placed == 0 || p.hitMode < 2 || p.facing % 3 != 0) continue;
        const int32_t hp = p.takesDamage == 0 ? e.hp : p.hp;
        if (hp == 0) continue;
        partKind = p.kind;
        EachCircle(p.viewX, p.viewY + p.yOffset, p.hitRadius, p.hitOffsetX, p.hitOffsetY, ENEMY_PART_HIT_CIRCLES,
                   Mirror(p.facing), p.angle, addByHp(hp));
      }
  }
  MarkShadowed(marks, stops);
}

// What the pilot sees of stage 5 beyond bullets and bodies moving in lines:
// a wall hatch's reach before it turns harmful, and the boss, whose body
// spins and whose arms swing about it.
struct Stage5Sight {
  static constexpr int32_t BOSS_KIND = 24;
  static constexpr int32_t WALL_HATCH_KIND = 34;
  static constexpr int16_t HATCH_FACES_DOWN = 256;
  static constexpr double RADIANS_PER_ANGLE_UNIT = 6.283185307179586 / ANGLE_UNITS;
  static constexpr double MAX_SPIN_CHANGE = 0.004;  // radians a frame per frame: an arm tip's swing stays below

  // How a record turned about the boss's centre on the frames before.
  struct Turn {
    int32_t kind = -1;
    double angle = 0, spin = 0;
    bool spinning = false;  // spin was seen
  };
  Turn bodyTurns[ENEMY_POOL_SIZE];
  Turn partTurns[ENEMY_PART_POOL_SIZE];
  int bossPivot[ENEMY_POOL_SIZE];  // this frame's pivot of each boss body, -1 none
  double hatchX[ENEMY_POOL_SIZE], hatchY[ENEMY_POOL_SIZE];
  int32_t hatchKind[ENEMY_POOL_SIZE];

  // The boss's body and arms run ahead by their own rules (while a boss fights).
  std::vector<BossPose> poses;
  ArmForecast arms;

  Stage5Sight() {
    std::fill(std::begin(bossPivot), std::end(bossPivot), -1);
    std::fill(std::begin(hatchKind), std::end(hatchKind), -1);
  }

  bool Forecasting() const { return !poses.empty(); }

  void BeginFrame() {
    poses.clear();
    arms.slotOfPart.clear();
  }

  // Where a forecast threat is t frames ahead: an arm piece's place moves
  // as the arm forecast says; a circle of the body turns with the body's
  // forecast angle about its forecast centre.
  void ArmAt(const Threat& th, int t, double& x, double& y) const {
    x = th.x + arms.X(th.armPart, t) - arms.X(th.armPart, 0);
    y = th.y + arms.Y(th.armPart, t) - arms.Y(th.armPart, 0);
  }
  void BodyAt(const Threat& th, int t, double& x, double& y) const {
    const BossPose& now = poses.front();
    const BossPose& then = poses[static_cast<size_t>(std::clamp<int>(t, 0, static_cast<int>(poses.size()) - 1))];
    const double turn = (then.angle - now.angle) * RADIANS_PER_ANGLE_UNIT, cs = std::cos(turn), sn = std::sin(turn);
    const double dx = th.x - now.x, dy = th.y - now.y;
    x = then.x + dx * cs - dy * sn;
    y = then.y + dx * sn + dy * cs;
  }

  static bool IsBoss(const Enemy& e) { return e.kind == BOSS_KIND && e.state == 2 && e.inBossGroup != 0; }

  // The turn since the last frame (radians, wrapped), and its change.
  static void Measure(Turn& turn, int32_t kind, double now, double& spin, double& spinChange) {
    const bool same = turn.kind == kind && kind >= 0;
    spin = same ? std::remainder(now - turn.angle, 6.283185307179586) : 0;
    spinChange = same && turn.spinning ? std::clamp(spin - turn.spin, -MAX_SPIN_CHANGE, MAX_SPIN_CHANGE) : 0;
    turn.kind = kind, turn.angle = now, turn.spin = spin, turn.spinning = same;
  }

  // The boss body's circles (threats from `from` on) turn with its spin
  // about its centre, which moves as the body moved (its trace).
  void TurnBossBody(int slot, const Trace& trace, size_t from, std::vector<Threat>& threats,
                    std::vector<Pivot>& pivots) {
    const Enemy& e = enemies[slot];
    bossPivot[slot] = -1;
    if (!IsBoss(e)) {
      bodyTurns[slot].kind = -1;
      return;
    }
    double spin, spinChange;
    Measure(bodyTurns[slot], e.kind, e.angle * RADIANS_PER_ANGLE_UNIT, spin, spinChange);
    const bool moving = trace.kind == e.kind && trace.moving;
    const double ax = from < threats.size() ? threats[from].ax : 0, ay = from < threats.size() ? threats[from].ay : 0;
    bossPivot[slot] = static_cast<int>(pivots.size());
    pivots.push_back({e.viewX, e.viewY + e.yOffset, moving ? trace.vx : 0, moving ? trace.vy : 0, ax, ay, spin,
                      spinChange});
    if (poses.empty() && e.yOffset == 0) {  // (its circles and parts hang on its view position)
      poses = ForecastStage5BossBody(e, LOOKAHEAD);
      ForecastStage5BossArms(e, poses, arms);
      pivots.back().forecast = true;
    }
    for (size_t k = from; k < threats.size(); ++k) threats[k].pivot = bossPivot[slot];
  }

  // A part of the boss (a plate, a gun, an arm's link or tip) turns about
  // the body's centre as it turned on the frames before: the arms swing on
  // top of the body's spin.
  void TurnBossPart(int index, size_t from, std::vector<Threat>& threats, std::vector<Pivot>& pivots) {
    const EnemyPart& p = enemyParts[index];
    Turn& turn = partTurns[index];
    const Enemy* owner = p.owner;
    const int slot = owner != nullptr ? static_cast<int>(owner - enemies) : -1;
    if (p.kind < 0 || slot < 0 || slot >= ENEMY_POOL_SIZE || bossPivot[slot] < 0) {
      turn.kind = -1;
      return;
    }
    const Pivot centre = pivots[static_cast<size_t>(bossPivot[slot])];
    if (centre.forecast && arms.Has(index)) {
      for (size_t k = from; k < threats.size(); ++k) threats[k].armPart = index;
      turn.kind = -1;
      return;
    }
    if (centre.forecast && p.kind == STAGE5_PART_BOSS_BODY) {  // a plate, gun, core or cannon: fixed on the body
      for (size_t k = from; k < threats.size(); ++k) threats[k].pivot = bossPivot[slot];
      turn.kind = -1;
      return;
    }
    const double relX = p.viewX - centre.x, relY = p.viewY + p.yOffset - centre.y;
    double spin = centre.spin, spinChange = centre.spinChange;
    // Near the centre the part's own place says little of its turn.
    if (std::hypot(relX, relY) > 24) Measure(turn, p.kind, std::atan2(relY, relX), spin, spinChange);
    else turn.kind = -1;
    if (from >= threats.size()) return;
    const int pivot = static_cast<int>(pivots.size());
    pivots.push_back({centre.x, centre.y, centre.vx, centre.vy, centre.ax, centre.ay, spin, spinChange});
    for (size_t k = from; k < threats.size(); ++k) threats[k].pivot = pivot;
  }

  // The beams of this frame, each from its first threat on (a beam's
  // threats follow one another, each beam's after the last one's).
  std::vector<std::pair<const EnemyBullet*, size_t>> beams;
  void NoteBeam(const EnemyBullet& b, size_t from) {
    if (b.owner != nullptr) beams.push_back({&b, from});
  }

  // A beam of the boss's cannons sweeps as the body spins.
  void TurnBossBeams(std::vector<Threat>& threats, const std::vector<Pivot>& pivots) {
    for (size_t k = 0; k < beams.size(); ++k) {
      const Enemy* owner = beams[k].first->owner->owner;
      const int slot = owner != nullptr ? static_cast<int>(owner - enemies) : -1;
      if (slot < 0 || slot >= ENEMY_POOL_SIZE || bossPivot[slot] < 0 || pivots.empty()) continue;
      const size_t end = k + 1 < beams.size() ? beams[k + 1].second : threats.size();
      for (size_t i = beams[k].second; i < end && i < threats.size(); ++i)
        if (threats[i].pool == 'l') threats[i].pivot = bossPivot[slot];
    }
    beams.clear();
  }

  // A wall hatch that may slide out, or is sliding out, is harmless until it
  // has opened a crack: its body and shutters count as threats where the
  // slide will leave them, moving as the hatch (on its maze) moves.
  void AddHatchReach(std::vector<Threat>& threats) {
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
      const Enemy& e = enemies[i];
      const bool hatch = e.kind == WALL_HATCH_KIND && e.state == 2;
      const bool seen = hatch && hatchKind[i] == e.kind;
      const double vx = seen ? e.viewX - hatchX[i] : 0, vy = seen ? e.viewY - hatchY[i] : 0;
      hatchKind[i] = hatch ? e.kind : -1, hatchX[i] = e.viewX, hatchY[i] = e.viewY;
      if (!hatch || e.hitMode != 0) continue;
      const bool mayOpen = e.angleOffset == HATCH_FACES_DOWN || gravity < 0;
      if (e.phase > 1 || (e.phase == 0 && !mayOpen)) continue;
      const double slide = e.parent != nullptr ? e.auxB - e.auxC : 0;  // one of its own keeps its place
      auto add = [&](double x, double y, double r) {
        threats.push_back({x, y + slide, vx, vy, 0, 0, r, 'e', e.kind});
      };
      EachCircle(e.viewX, e.viewY + e.yOffset, e.hitRadius, e.hitOffsetX, e.hitOffsetY, ENEMY_HIT_CIRCLES, 1.0,
                 e.angle, add);
      for (int k = 0; k < std::min<int>(e.frontPartCount, ENEMY_PART_LIST_SIZE); ++k) {
        const int index = e.frontParts[k];
        if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
        const EnemyPart& shutter = enemyParts[index];
        if (shutter.kind < 0 || shutter.state != 2) continue;
        EachCircle(shutter.viewX, shutter.viewY + shutter.yOffset, shutter.hitRadius, shutter.hitOffsetX,
                   shutter.hitOffsetY, ENEMY_PART_HIT_CIRCLES, Mirror(shutter.facing), shutter.angle, add);
      }
    }
  }
};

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
  int focusPartKind = -1;  // PilotFlight::focusPartKind
  Trace bullets[ENEMY_BULLET_POOL_SIZE];
  Trace bodies[ENEMY_POOL_SIZE];
  Trace parts[ENEMY_PART_POOL_SIZE];
  Trace missiles[ENEMY_MISSILE_POOL_SIZE];
  double lastCameraX = 0, lastCameraY = 0;
  bool lastStepped = false;  // the last frame's keys were a move of the pilot's
  double lastViewY = 0, lastStepY = 0, pushY = 0;
  bool seenCamera = false;
  int lastFlit = -FLIT_PERIOD;
  int decidedAt = 0;  // the stage frame of the last decision
  double flitGoalX = 0, flitGoalY = 0;
  int aimFrames = 0;
  std::vector<Threat> threats;
  std::vector<Pivot> pivots;
  std::vector<Mark> marks;
  Stage5Sight stage5;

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

  // Where a threat is thought to be t frames ahead.
  void At(const Threat& th, int t, double& x, double& y) const {
    const double half = 0.5 * t * t;
    if (th.armPart >= 0) {
      stage5.ArmAt(th, t, x, y);
      return;
    }
    if (th.pivot >= 0 && pivots[static_cast<size_t>(th.pivot)].forecast) {
      stage5.BodyAt(th, t, x, y);
      return;
    }
    if (th.pivot < 0) {
      x = th.x + th.vx * t + th.ax * half, y = th.y + th.vy * t + th.ay * half;
      return;
    }
    const Pivot& c = pivots[static_cast<size_t>(th.pivot)];
    const double turn = c.spin * t + c.spinChange * half, cs = std::cos(turn), sn = std::sin(turn);
    const double dx = th.x - c.x, dy = th.y - c.y;
    x = c.x + c.vx * t + c.ax * half + dx * cs - dy * sn;
    y = c.y + c.vy * t + c.ay * half + dx * sn + dy * cs;
  }

  // A record's trace moved on the map (not only with the view) on the last frame.
  static bool MovedOnMap(const Trace& t, double camDX, double camDY) {
    return t.moving && (std::abs(t.vx - camDX) > 0.25 || std::abs(t.vy - camDY) > 0.25);
  }

  void GatherThreats(double camDX, double camDY) {
    GatherMarks(marks);
    threats.clear();
    pivots.clear();
    stage5.BeginFrame();
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      const EnemyBullet& b = enemyBullets[i];
      const bool live = b.kind >= 0 && b.state == 2;
      AddCircles('b', bullets[i], live ? b.kind : -1, b.viewX, b.viewY, b.velX, b.velY, b.hitRadius, b.hitOffsetX, b.hitOffsetY,
                 ENEMY_BULLET_HIT_CIRCLES, 1.0, b.drawAngle, 0);
    }
    // A beam (and the aim line a burning beam follows) as circles along it
    // from its muzzle across the view: it grows, and where the ship cut it
    // short it goes on once it burns. Its muzzle may lie outside the view.
    for (const EnemyBullet& b : enemyBullets) {
      if (b.kind < 0 || b.state != 2 || b.beamEndX < -9000.0) continue;
      const double length = std::hypot(b.beamEndX - b.mapX, b.beamEndY - b.mapY);
      if (length < 1) continue;
      if (stageNumber == 5) stage5.NoteBeam(b, threats.size());
      const double ux = (b.beamEndX - b.mapX) / length, uy = (b.beamEndY - b.mapY) / length;
      const double r = std::max<double>(b.hitRadius[0], 4) + 4;
      for (double along = 0; along <= BEAM_REACH; along += BEAM_STEP) {
        const double x = b.viewX + ux * along, y = b.viewY + uy * along;
        if (std::abs(x) > 400 || std::abs(y) > 210) continue;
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
      if (stageNumber == 5) stage5.TurnBossBody(i, bodies[i], before, threats, pivots);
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
      if (stageNumber == 5) stage5.TurnBossPart(i, before, threats, pivots);
    }
    if (stageNumber == 5) {
      stage5.TurnBossBeams(threats, pivots);
      stage5.AddHatchReach(threats);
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
    const bool focus = FocusInView();
    for (const Mark& m : marks) {
      if (m.slashOnly != slash || m.x < leftmost || m.x > 370 || std::abs(m.y) > 186) continue;
      if (focus && m.partKind != focusPartKind) continue;
      const double ahead = m.x - player.viewX - 40;
      const double score = (ahead >= 0 ? ahead : BEHIND_COST - 2 * ahead) + std::abs(m.y - player.viewY) * 0.5 -
                           (m.boss ? BOSS_PREFERENCE : 0);
      if (score < bestScore) bestScore = score, best = &m;
    }
    return best;
  }

  // A mark of the focused part kind is in view.
  bool FocusInView() const {
    if (focusPartKind < 0) return false;
    for (const Mark& m : marks)
      if (m.partKind == focusPartKind && std::abs(m.x) < 370 && std::abs(m.y) < 186) return true;
    return false;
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
        double thX, thY;
        At(th, t, thX, thY);
        const double gap = std::hypot(x - thX, y - thY) - th.r - SHIP_RADIUS;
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
    // A boss the main shot cannot reach: above and left of it, where the
    // side shots fanning down reach it, or to where a flit's slash cuts
    // through it.
    double pull = 1;  // how strongly the place is leaned toward
    const Mark* covered = target == nullptr || !target->boss ? BossSlashMark() : nullptr;
    if (covered != nullptr) {
      const bool slashesFirst = SlashesFirst(*covered);
      double startX = 0, startY = 0;
      if (slashesFirst && BossSlashStart(*covered, startX, startY)) {
        goalX = startX, goalY = startY;
        pull = STAGE4_SLASH_START_PULL;
      } else if (mainShotLevel >= SIDE_SHOTS_DOWN_LEVEL) {
        goalX = std::clamp(covered->x - SIDE_SHOT_REACH, LeftmostShip(), FLIT_LANDING_RIGHT);
        goalY = std::clamp(covered->y - SIDE_SHOT_REACH, -176.0, 176.0);
      } else if (!slashesFirst && BossSlashStart(*covered, startX, startY)) {
        goalX = startX, goalY = startY;
      }
    }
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
                               pull * (0.05 * std::abs(o.endX - goalX) + 0.15 * std::abs(o.endY - goalY)) -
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
    return stageNumber != 5 || (WithinAimReach(gx, gy) && LandingStaysClear(gx, gy));
  }

  // The cursor gets to a view point before the aim ends: before the pilot
  // gives up aiming, and before the flit gauge runs dry (the game then jumps
  // wherever the cursor is, in stage 5 often into the boss's way).
  static bool WithinAimReach(double gx, double gy) {
    const double ax = std::abs(gx - player.viewX), ay = std::abs(gy - player.viewY);
    const double frames = std::min(ax, ay) * DIAGONAL / CURSOR_STEP + std::abs(ax - ay) / CURSOR_STEP;
    const double gaugeFrames = (player.flitGauge - FLIT_FIRST_AIM_DRAIN) / static_cast<double>(FLIT_AIM_DRAIN);
    return frames + AIM_REACH_MARGIN < std::min<double>(MAX_AIM_FRAMES, gaugeFrames);
  }

  // Stage 5's boss sweeps and spins through a landing place that is clear
  // as the jump starts: the place must stay clear of every threat (as it is
  // followed ahead) for the first frames after the landing too.
  bool LandingStaysClear(double gx, double gy) const {
    // The boss's arm ends move up to 17 pixels a frame: followed frame by frame.
    const int every = stage5.Forecasting() ? 1 : 2;
    for (const Threat& th : threats)
      for (int t = 0; t <= 2 * DANGER_FRAMES; t += every) {
        double thX, thY;
        At(th, t, thX, thY);
        if (std::hypot(gx - thX, gy - thY) - th.r - SHIP_RADIUS < 4) return false;
      }
    return true;
  }

  // The gauge a flit whose cursor travels this far takes, with the reserve
  // an escape needs.
  static bool GaugeForAim(double travel, int reserve = ESCAPE_GAUGE_MARGIN) {
    const double frames = travel / CURSOR_STEP + 4;
    return player.flitGauge > FLIT_AIM_MIN + player.aimDrainStep + FLIT_AIM_DRAIN * frames + reserve;
  }

  bool ClearOfThreats(double x, double y, double room) const {
    for (const Threat& th : threats)
      if (std::hypot(x - th.x, y - th.y) - th.r < room) return false;
    return true;
  }

  // A boss's mark that only a flit hurts, or none.
  const Mark* BossSlashMark() const {
    const Mark* mark = Target(true, -384);
    return mark != nullptr && mark->boss ? mark : nullptr;
  }

  // Landing places around a mark for a flit whose slash cuts through it,
  // clear of rock and of every threat.
  std::vector<std::pair<double, double>> SlashLandings(const Mark& mark) const {
    std::vector<std::pair<double, double>> landings;
    for (double d = mark.r + 32; d <= mark.r + 200; d += 24)
      for (int k = 0; k < 32; ++k) {
        const double a = k * 2 * 3.14159265358979 / 32;
        const double x = mark.x + d * std::cos(a), y = mark.y + d * std::sin(a);
        if (x < -360 || x > SLASH_LANDING_REACH || std::abs(y) > 176) continue;
        if (ClearOfRock(x, y) && ClearOfThreats(x, y, SLASH_LANDING_ROOM)) landings.push_back({x, y});
      }
    return landings;
  }

  // Stage 4's mid-boss keeps its right weak point behind its own body, where
  // the shots spend themselves: that one is cut by slashes first, the ship
  // waiting where a slash through it lands clear (not in the side shots' lane).
  static bool SlashesFirst(const Mark& mark) {
    return stageNumber == 4 && mark.partKind == STAGE4_PART_MIDBOSS_WEAK_POINT;
  }

  // How far from a mark's centre a slash through it may pass: a little
  // inside the circle, or for stage 4's weak point anywhere its band (the
  // slash's half width about the line) still overlaps the circle.
  static double SlashGapAllowed(const Mark& mark) {
    if (!SlashesFirst(mark)) return mark.r * 0.6;
    const bool heavy = slashLevel > 3;
    const int halfWidth = SlashWidth(static_cast<int16_t>(std::max(1, slashLevel - (heavy ? 3 : 0))), heavy) / 2;
    return mark.r + halfWidth - STAGE4_SLASH_MARGIN;
  }

  // The nearest landing whose slash from (sx, sy) crosses the mark, within
  // the cursor's reach: -> its travel, or -1 when there is none.
  static double SlashFrom(const Mark& mark, const std::vector<std::pair<double, double>>& landings, double sx,
                          double sy, double& gx, double& gy) {
    double best = -1;
    const double allowed = SlashGapAllowed(mark);
    for (const auto& [x, y] : landings) {
      const double travel = std::hypot(x - sx, y - sy);
      if (travel < MIN_SLASH_DISTANCE + 8 || travel > LONGEST_AIM || (best >= 0 && travel >= best)) continue;
      if (SegmentGap(mark.x, mark.y, sx, sy, x, y) > allowed) continue;
      best = travel, gx = x, gy = y;
    }
    return best;
  }

  // A flit from where the ship is whose slash cuts through a boss's mark
  // that only a flit hurts.
  bool BossSlashGoal(double& gx, double& gy) const {
    const Mark* mark = BossSlashMark();
    if (mark == nullptr) return false;
    const double travel = SlashFrom(*mark, SlashLandings(*mark), player.viewX, player.viewY, gx, gy);
    return travel >= 0 && GaugeForAim(travel, SlashesFirst(*mark) ? STAGE4_SLASH_GAUGE_MARGIN : ESCAPE_GAUGE_MARGIN);
  }

  // Stage 4's covered weak point, while the ship keeps far from it: with a
  // full gauge, a flit to where a slash through it starts (the slashes follow
  // from there).
  bool Stage4SlashStartGoal(double& gx, double& gy) const {
    const Mark* mark = BossSlashMark();
    if (mark == nullptr || !SlashesFirst(*mark) || player.flitGauge < FLIT_GAUGE_FULL) return false;
    if (!BossSlashStart(*mark, gx, gy)) return false;
    const double travel = std::hypot(gx - player.viewX, gy - player.viewY);
    return travel > STAGE4_START_FLIT_MIN && travel <= LONGEST_AIM && LandingClear(nullptr, gx, gy);
  }

  // Where the ship waits for a flit through a boss's mark that only a flit
  // hurts: the place nearest to it, clear of threats, from which a slash
  // through the mark lands clear. Sets nothing when there is none.
  bool BossSlashStart(const Mark& mark, double& sx, double& sy) const {
    const std::vector<std::pair<double, double>> landings = SlashLandings(mark);
    if (landings.empty()) return false;
    double best = 1e9, gx, gy;
    for (double x = -352; x <= FLIT_LANDING_RIGHT; x += 32)
      for (double y = -176; y <= 176; y += 32) {
        const double away = std::hypot(x - player.viewX, y - player.viewY);
        if (away >= best || SlashFrom(mark, landings, x, y, gx, gy) < 0) continue;
        if (!ClearOfThreats(x, y, SLASH_LANDING_ROOM) || !ClearOfRock(x, y)) continue;
        best = away, sx = x, sy = y;
      }
    return best < 1e9;
  }

  // How far a point lies from the segment a to b.
  static double SegmentGap(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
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
    std::snprintf(text, sizeof text, " last flit %d frames before, to (%.0f, %.0f), gauge %d;", decidedAt - lastFlit,
                  flitGoalX, flitGoalY, player.flitGauge);
    out += text;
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
        if (stageNumber == 5 && !WithinAimReach(x, y)) continue;
        double gap = 1e9;
        for (const Threat& th : threats)
          for (int t = 0; t <= LOOKAHEAD; t += 4) {
            double thX, thY;
            At(th, t, thX, thY);
            gap = std::min(gap, std::hypot(x - thX, y - thY) - th.r - SHIP_RADIUS);
          }
        // Nearer landings aim sooner.
        const double score = std::min(gap, 80.0) - 0.02 * std::hypot(x - player.viewX, y - player.viewY);
        if (score > best && ClearOfRock(x, y)) best = score, gx = x, gy = y, found = true;
      }
    return found;
  }

  // Facing stage 5's boss no place stays clear for long: its arms sweep the
  // whole view within the frames followed. An escape there lands where the
  // foreseen body, arms and bullets leave the ship longest (and longer than
  // any move from where it is, hitAt), with the most room on those frames,
  // anywhere the cursor reaches in the view clear of rock.
  bool BossEscapeGoal(double& gx, double& gy, int hitAt) const {
    double best = -1e9;
    for (double x = -344; x <= 344; x += 24)
      for (double y = -176; y <= 176; y += 16) {
        if (!WithinAimReach(x, y)) continue;
        int clearFor = LOOKAHEAD + 1;
        double gap = 1e9;
        for (int t = 0; t <= LOOKAHEAD && clearFor > LOOKAHEAD; ++t)
          for (const Threat& th : threats) {
            double thX, thY;
            At(th, t, thX, thY);
            const double g = std::hypot(x - thX, y - thY) - th.r - SHIP_RADIUS;
            if (g < 4) {
              clearFor = t;
              break;
            }
            gap = std::min(gap, g);
          }
        if (clearFor <= std::max(hitAt, DANGER_FRAMES)) continue;
        const double score = clearFor * 4.0 + std::min(gap, 48.0) - 0.02 * std::hypot(x - player.viewX, y - player.viewY);
        if (score > best && ClearOfRock(x, y)) best = score, gx = x, gy = y;
      }
    return best > -1e9;
  }

  // The buttons of the next frame.
  int Decide(int frame) {
    decidedAt = frame;
    const double camDX = seenCamera ? cameraX - lastCameraX : 0, camDY = seenCamera ? cameraY - lastCameraY : 0;
    lastCameraX = cameraX, lastCameraY = cameraY, seenCamera = true;
    GatherThreats(camDX, camDY);
    MeasurePush();
    if (stageCleared == 1) return REPLAY_SHOT;  // the ship flies out on its own
    if (player.aiming != 0) {
      // Aiming (the world stands still): the cursor goes to the landing place.
      aimFrames += 1;
      const double ex = flitGoalX - player.cursorX, ey = flitGoalY - player.cursorY;
      if ((std::abs(ex) < CURSOR_STEP && std::abs(ey) < CURSOR_STEP) || aimFrames > MAX_AIM_FRAMES) return REPLAY_SHOT;
      return REPLAY_FLIT | DirectionBits(std::abs(ex) < CURSOR_STEP ? 0 : (ex < 0 ? -1 : 1),
                                         std::abs(ey) < CURSOR_STEP ? 0 : (ey < 0 ? -1 : 1));
    }
    aimFrames = 0;
    if (frame > 120 && frame - lastFlit >= BOSS_SLASH_PERIOD &&
        (BossSlashGoal(flitGoalX, flitGoalY) || Stage4SlashStartGoal(flitGoalX, flitGoalY))) {
      lastFlit = frame;
      return REPLAY_FLIT;
    }
    if (frame > 120 && frame - lastFlit >= FLIT_PERIOD && player.flitGauge >= FLIT_GAUGE_FULL &&
        FlitGoal(frame, flitGoalX, flitGoalY)) {
      lastFlit = frame;
      return REPLAY_FLIT;
    }
    int hitAt = LOOKAHEAD + 1;
    const int steer = Steer(camDX, camDY, hitAt);
    // Facing stage 5's boss the escape's landing is held within the aim's
    // reach of the gauge there is: a part-filled gauge still jumps clear.
    const int escapeGauge = FLIT_AIM_MIN + (stage5.Forecasting() ? FLIT_FIRST_AIM_DRAIN : ESCAPE_GAUGE_MARGIN);
    if (hitAt <= DANGER_FRAMES && player.flitGauge > escapeGauge &&
        (stage5.Forecasting() ? BossEscapeGoal(flitGoalX, flitGoalY, hitAt) : EscapeGoal(flitGoalX, flitGoalY))) {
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
  FightLimits limits;
  int lastTimeOutFrom = -1;  // start of the latest fight left at its time limit (-1: none)

  RunWatch() {
    std::fill(std::begin(effectKind), std::end(effectKind), -1);
    std::fill(std::begin(effectState), std::end(effectState), 0);
  }

  // Counts the bosses and mid-bosses met and those destroyed before their
  // time limit ran out. -> true when one's limit ran out on this frame while
  // it was still fighting (one that never came into view could not be
  // fought: its time-out stands), lastTimeOutFrom the frame it came in.
  bool WatchTimeLimits() {
    const FightLimits::Step step = limits.Note(tally.stageFrames);
    tally.fightsMet += step.met;
    tally.fightsBeaten += step.beaten;
    if (step.timedOutInView == 0) return false;
    lastTimeOutFrom = step.timedOutFrom;
    return true;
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
  bool searchInForks = false;  // at the stage's first frame, search the tries in processes of their own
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
  if (run.flight->fightLost && frames > forcedCount && run.timeOverAt == 0 && run.flight->fightLost())
    run.timeOverAt = std::max(bossFrom, 1);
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

bool SearchInForks(Run& run);

void Hook(int frame) {
  Run& run = *current;
  HeadlessStageWatch& w = run.stage;
  // The stage's first frame is about to run: the tries go on from here.
  if (run.searchInForks && w.recording && !w.started && !w.closing && stageNumber == w.stage &&
      stageSheetsLoaded == 1 && paused == 0 && leaveStageLoop == 0) {
    run.searchInForks = false;
    if (!SearchInForks(run)) {
      CloseHeadlessStage(w);
      return;
    }
  }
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
  start.window = flight.window;
  start.afterOptions = flight.afterOptions;
  current = &run;
  const bool played = flight.startGame ? flight.startGame(Hook) : PlayHeadlessStage(start, Hook);
  current = nullptr;
  run.watch.tally.timedOut = run.stage.timedOut;
  return played;
}


// What one try showed: its tally, its recording and where it failed.
struct TryOutcome {
  bool played = false;  // the headless game started
  PilotTally tally;
  std::vector<int> replay;  // replayBuffer up to the cursor
  int firstElement = 0;
  int newDeathAt = 0, timeOverAt = 0;
  std::string death;
};

// How a try starts: the bytes forced before the pilot takes over, its way
// of flying and the time-outs it keeps.
struct TryStart {
  std::vector<uint8_t> forced;
  int variant = 0;
  int keptTimeOutFrom = 0;
};

void BeginTry(Run& run, const TryStart& start) {
  const PilotFlight& flight = *run.flight;
  static std::vector<uint8_t> forced;  // the run's forced bytes live as long as the try
  forced = start.forced;
  run.forced = &forced;
  if (flight.onTry) flight.onTry();
  run.pilot->variant = start.variant;
  run.pilot->focusPartKind = flight.focusPartKind;
  run.keptTimeOutFrom = start.keptTimeOutFrom;
}

TryOutcome OutcomeOf(const Run& run, bool played) {
  TryOutcome o;
  o.played = played;
  o.tally = run.watch.tally;
  o.replay = replayBuffer;
  o.replay.resize(std::min(o.replay.size(), static_cast<size_t>(std::max(replayCursor, 0))));
  o.firstElement = run.firstElement;
  o.newDeathAt = run.newDeathAt;
  o.timeOverAt = run.timeOverAt;
  o.death = run.death;
  return o;
}

// The stage frames' bytes of a try's recording, from its first element.
std::vector<uint8_t> StageBytesOf(const TryOutcome& o) {
  std::vector<uint8_t> bytes;
  for (size_t i = static_cast<size_t>(std::max(o.firstElement, 0)); i < o.replay.size(); ++i)
    bytes.push_back(static_cast<uint8_t>(o.replay[i] & 0xFF));
  return bytes;
}

// The search for a way through the stage: tries, each from an earlier
// point of the furthest one, until one reaches the stage's end. found: the
// try that did (when out.error is "").
PilotResult SearchTries(const PilotFlight& flight, const std::function<TryOutcome(const TryStart&)>& attempt,
                        TryStart& found) {
  PilotResult out;
  std::vector<uint8_t> forced = flight.startBytes, furthestBytes;
  int variant = 0, furthest = -1, backStep = FIRST_BACK_STEP, triesAtSpot = 0;
  int timeOversInARow = 0;  // fights left at their time limit since the last death or kept time-out
  // Time-outs of fights begun up to this frame are kept; keepTimeOver keeps
  // every one from the first try.
  int keptTimeOutFrom = flight.keepTimeOver ? flight.maxStageFrames : -SAME_SPOT - 1;
  const auto began = std::chrono::steady_clock::now();
  for (int tryIndex = 0; tryIndex < flight.maxTries; ++tryIndex) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    if (flight.maxSeconds > 0 && spent.count() > flight.maxSeconds) {
      out.error = "no way through within " + std::to_string(static_cast<int>(flight.maxSeconds)) + " s";
      return out;
    }
    const TryStart start{forced, variant, keptTimeOutFrom};
    const TryOutcome run = attempt(start);
    if (!run.played) {
      out.error = "the headless game did not start";
      return out;
    }
    out.tries = tryIndex + 1;
    out.tally = run.tally;
    out.replay = run.replay;
    const std::vector<uint8_t> bytes = StageBytesOf(run);
    if (bytes.size() < forced.size() || !std::equal(forced.begin(), forced.end(), bytes.begin())) {
      out.error = "the forced input did not record as given";
      return out;
    }
    const int failedAt = run.newDeathAt != 0 ? run.newDeathAt : run.timeOverAt;
    if (failedAt == 0) {
      if (run.tally.gameOver) {
        out.error = "game over";
        return out;
      }
      if (run.tally.timedOut) {
        out.error = "the stage did not end within " + std::to_string(flight.maxStageFrames) + " stage frames";
        return out;
      }
      found = TryStart{bytes, variant, keptTimeOutFrom};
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
    // A fight's start moves a little with each way flown in before it: time
    // overs in a row are the same fight's, and one begun within a fight's
    // shortest limit of the kept one is that fight.
    timeOversInARow = run.timeOverAt != 0 ? timeOversInARow + 1 : 0;
    if (run.timeOverAt != 0 && (triesAtSpot >= TRIES_PER_SPOT || timeOversInARow >= TIME_OVERS_KEPT_AFTER)) {
      keptTimeOutFrom = failedAt + FIGHT_TIME_LIMIT_MIN;
      timeOversInARow = 0;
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

// A whole try, from the program's start.
TryOutcome TryFromTheStart(const PilotFlight& flight, const TryStart& start) {
  const std::function<void()> none;
  Run run;
  run.flight = &flight;
  run.afterStageFrame = flight.observe ? &flight.observe : &none;
  BeginTry(run, start);
  const bool played = Play(run, nullptr);
  return OutcomeOf(run, played);
}

// The tries' processes: a child goes on from the stage's first frame with
// its try and, once its run is over, hands its outcome up the pipe.
int tryPipe = -1;  // in a try's process: where its outcome goes
struct GoOnWithTry {};
PilotResult forkSearch;   // the search made at the stage's first frame
TryStart forkFound;

void Put(std::string& bytes, const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }

template <typename T>
bool Take(const std::string& bytes, size_t& at, T& value) {
  if (bytes.size() < at + sizeof value) return false;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

std::string EncodeOutcome(const TryOutcome& o) {
  std::string bytes;
  const uint32_t replaySize = static_cast<uint32_t>(o.replay.size()), deathSize = static_cast<uint32_t>(o.death.size());
  Put(bytes, &o.tally, sizeof o.tally);
  Put(bytes, &o.firstElement, sizeof o.firstElement);
  Put(bytes, &o.newDeathAt, sizeof o.newDeathAt);
  Put(bytes, &o.timeOverAt, sizeof o.timeOverAt);
  Put(bytes, &replaySize, sizeof replaySize);
  Put(bytes, o.replay.data(), replaySize * sizeof(int));
  Put(bytes, &deathSize, sizeof deathSize);
  Put(bytes, o.death.data(), deathSize);
  return bytes;
}

// -> false when the bytes are not a whole outcome.
bool DecodeOutcome(const std::string& bytes, TryOutcome& o) {
  size_t at = 0;
  uint32_t replaySize = 0, deathSize = 0;
  if (!Take(bytes, at, o.tally) || !Take(bytes, at, o.firstElement) || !Take(bytes, at, o.newDeathAt) ||
      !Take(bytes, at, o.timeOverAt) || !Take(bytes, at, replaySize) ||
      bytes.size() < at + static_cast<size_t>(replaySize) * sizeof(int))
    return false;
  o.replay.resize(replaySize);
  std::memcpy(o.replay.data(), bytes.data() + at, replaySize * sizeof(int));
  at += replaySize * sizeof(int);
  if (!Take(bytes, at, deathSize) || bytes.size() != at + deathSize) return false;
  o.death.assign(bytes.data() + at, deathSize);
  o.played = true;
  return true;
}

// A try in a process of its own (the child throws GoOnWithTry to leave the
// search and go on with the game); -> its outcome, not played when the
// process gave none.
TryOutcome TryInFork(Run& run, const TryStart& start) {
  TryOutcome o;
  int fds[2];
  if (pipe(fds) != 0) return o;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return o;
  }
  if (pid == 0) {
    close(fds[0]);
    tryPipe = fds[1];
    BeginTry(run, start);
    throw GoOnWithTry{};
  }
  close(fds[1]);
  std::string bytes;
  char buffer[65536];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !DecodeOutcome(bytes, o)) o = TryOutcome{};
  return o;
}

// At the stage's first frame: the search, each try in a fork. -> true in a
// try's process (it goes on with the game), false in the searching one.
bool SearchInForks(Run& run) {
  try {
    forkSearch = SearchTries(*run.flight, [&](const TryStart& start) { return TryInFork(run, start); }, forkFound);
  } catch (const GoOnWithTry&) {
    return true;
  }
  return false;
}

// In a try's process, once its run is over: the outcome up the pipe, and the process ends.
[[noreturn]] void HandUpOutcome(const TryOutcome& o) {
  const std::string bytes = EncodeOutcome(o);
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(tryPipe, bytes.data() + at, bytes.size() - at);
    if (n <= 0) _exit(1);
    at += static_cast<size_t>(n);
  }
  _exit(0);
}

}  // namespace

PilotResult FlyStage(const PilotFlight& flight) {
  TryStart found;
  if (!flight.tryInForks)
    return SearchTries(flight, [&](const TryStart& start) { return TryFromTheStart(flight, start); }, found);
  // One run up to the stage's first frame, where the search is made.
  const std::function<void()> none;
  Run run;
  run.flight = &flight;
  run.afterStageFrame = flight.observe ? &flight.observe : &none;
  run.searchInForks = true;
  forkSearch = PilotResult{};
  forkSearch.error = "the stage's first frame was not reached";
  const bool played = Play(run, nullptr);
  if (tryPipe >= 0) HandUpOutcome(OutcomeOf(run, played));
  if (!played) forkSearch.error = "the headless game did not start";
  PilotResult out = forkSearch;
  if (!out.error.empty()) return out;
  // The way found, played once more from the program's start.
  const TryOutcome again = TryFromTheStart(flight, found = forkFound);
  if (!again.played || again.replay != out.replay || again.newDeathAt != 0 || again.timeOverAt != 0) {
    out.error = "the way found did not play again as its try";
    return out;
  }
  out.tally = again.tally;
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
