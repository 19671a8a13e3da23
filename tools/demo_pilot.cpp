#include "tools/demo_pilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/camera.h"
#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/headless_stage_run.h"
#include "core/input.h"
#include "core/player.h"
#include "core/records.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/view.h"
#include "frontend/options.h"
#include "frontend/replay_files.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

constexpr int DEMO_STAGE = 1;
constexpr double SHIP_STEP = 3.6;      // the ship's speed, pixels a frame
constexpr double CURSOR_STEP = 5.0;    // the flit cursor's
constexpr double DIAGONAL = 1.41;
constexpr int SHIP_RADIUS = 8;         // what bullets and bodies are tested against
constexpr int WALL_RADIUS = 10;        // the distance kept from rock (the game tests 2)
constexpr int LOOKAHEAD = 24;          // frames each move is followed ahead
constexpr int FRAME_LIMIT = DEMO_STAGE_FRAMES + 6000;
constexpr int FLIT_PERIOD = 420;       // stage frames between two flits at least
constexpr int MAX_ATTEMPTS = 60;
constexpr double FLIT_LANDING_RIGHT = 160;  // view x the flit lands left of

struct Threat {
  double x, y, vx, vy, r;
};

// Where a pool slot was seen on the frame before (its motion is the difference).
struct Trace {
  int32_t kind = -1;
  double x = 0, y = 0;
};

double Reach(const int16_t* radius, const int16_t* offX, const int16_t* offY, int count) {
  double reach = 0;
  for (int k = 0; k < count && radius[k] >= 1; ++k)
    reach = std::max(reach, radius[k] + std::hypot(double(offX[k]), double(offY[k])));
  return reach;
}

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

bool Hittable(const Enemy& e) { return e.kind >= 0 && e.state == 2 && e.hitMode >= 2 && e.hp > 0; }

// The pilot: reads the world after each stage frame and picks the next
// frame's buttons. It follows every short move ahead against the bullets,
// bodies and rock (each moving as it moved on the last frame) and takes the
// one that stays clear longest, leaning toward a place left of the middle
// in line with the nearest enemy ahead; now and then it flits past an enemy.
struct Pilot {
  int variant = 0;
  Trace bullets[ENEMY_BULLET_POOL_SIZE];
  Trace bodies[ENEMY_POOL_SIZE];
  Trace parts[ENEMY_PART_POOL_SIZE];
  Trace missiles[ENEMY_MISSILE_POOL_SIZE];
  double lastCameraX = 0, lastCameraY = 0;
  bool seenCamera = false;
  int lastFlit = -FLIT_PERIOD;
  double flitGoalX = 0, flitGoalY = 0;
  int aimFrames = 0;
  std::vector<Threat> threats;

  void Track(Trace& t, int32_t kind, double x, double y, double r) {
    const bool same = t.kind == kind && kind >= 0;
    const double vx = same ? x - t.x : 0, vy = same ? y - t.y : 0;
    t = Trace{kind, x, y};
    if (kind >= 0 && r > 0) threats.push_back({x, y, vx, vy, r});
  }

  void GatherThreats() {
    threats.clear();
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      const EnemyBullet& b = enemyBullets[i];
      const bool live = b.kind >= 0 && b.state == 2;
      Track(bullets[i], live ? b.kind : -1, b.viewX, b.viewY,
            live ? Reach(b.hitRadius, b.hitOffsetX, b.hitOffsetY, ENEMY_BULLET_HIT_CIRCLES) : 0);
    }
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
      const Enemy& e = enemies[i];
      const bool live = e.kind >= 0 && e.state == 2 && e.solid == 0 && (e.hitMode == 1 || e.hitMode == 2);
      Track(bodies[i], live ? e.kind : -1, e.viewX, e.viewY + e.yOffset,
            live ? Reach(e.hitRadius, e.hitOffsetX, e.hitOffsetY, ENEMY_HIT_CIRCLES) : 0);
    }
    for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) {
      const EnemyPart& p = enemyParts[i];
      const bool live = p.kind >= 0 && p.state == 2 && (p.hitMode == 1 || p.hitMode == 2);
      Track(parts[i], live ? p.kind : -1, p.viewX, p.viewY + p.yOffset, live ? std::max<int>(p.hitRadius[0], 8) : 0);
    }
    for (int i = 0; i < ENEMY_MISSILE_POOL_SIZE; ++i) {
      const EnemyMissile& m = enemyMissiles[i];
      const bool live = m.kind >= 0 && m.state == 2;
      Track(missiles[i], live ? m.kind : -1, m.viewX, m.viewY,
            live ? std::max(8.0, Reach(m.hitRadius, m.hitOffsetX, m.hitOffsetY, ENEMY_MISSILE_HIT_CIRCLES)) : 0);
    }
  }

  static bool RockAt(double mapX, double mapY, double prevX, double prevY, int radius) {
    return CollideWithTiles(static_cast<int16_t>(radius), mapX, mapY, prevX, prevY) >= 0 ||
           CollideWithSolidObjects(mapX, mapY, prevX, prevY, static_cast<int16_t>(radius)) >= 0;
  }

  // The nearest hittable enemy ahead of the ship, in view coordinates.
  bool TargetAhead(double& tx, double& ty) const {
    bool found = false;
    double best = 1e9;
    for (const Enemy& e : enemies) {
      if (!Hittable(e)) continue;
      const double x = e.viewX, y = e.viewY + e.yOffset;
      if (x < player.viewX + 40 || x > 370 || y < -186 || y > 186) continue;
      const double d = x - player.viewX + std::abs(y - player.viewY) * 0.5;
      if (d < best) best = d, tx = x, ty = y, found = true;
    }
    return found;
  }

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

  Outcome Follow(int dx, int dy, int steps, double camDX, double camDY) const {
    double x = player.viewX, y = player.viewY;
    const double sx = dx != 0 && dy != 0 ? dx * SHIP_STEP / DIAGONAL : dx * SHIP_STEP;
    const double sy = dx != 0 && dy != 0 ? dy * SHIP_STEP / DIAGONAL : dy * SHIP_STEP;
    const double mapOffsetX = ConvertX(CONVERT_VIEW_TO_MAP, 0), mapOffsetY = ConvertY(CONVERT_VIEW_TO_MAP, 0);
    double prevMX = x + mapOffsetX, prevMY = y + mapOffsetY;
    Outcome o{LOOKAHEAD + 1, 1e9, x, y};
    for (int t = 1; t <= LOOKAHEAD; ++t) {
      if (t <= steps) {
        x = std::clamp(x + sx, -384.0 + player.marginX, 384.0 - player.marginX);
        y = std::clamp(y + sy, -192.0 + player.marginTop, 192.0 - player.marginBottom);
      }
      const double mx = x + mapOffsetX - camDX * t, my = y + mapOffsetY - camDY * t;
      bool hit = RockAt(mx, my, prevMX, prevMY, WALL_RADIUS);
      prevMX = mx, prevMY = my;
      for (const Threat& th : threats) {
        const double gap = std::hypot(x - (th.x + th.vx * t), y - (th.y + th.vy * t)) - th.r - SHIP_RADIUS;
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

  int Steer(double camDX, double camDY) const {
    double goalX = -100 + 40 * (variant % 3) - 40, goalY;
    double tx, ty;
    goalY = TargetAhead(tx, ty) ? ty : OpenMiddle();
    if (variant % 2 == 1) goalY += (variant % 4 == 1 ? -24 : 24);
    static const int STEPS[3] = {3, 8, LOOKAHEAD};
    double bestScore = -1e18;
    int best = 0;
    for (int k = 0; k < 3; ++k)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const Outcome o = Follow(dx, dy, STEPS[k], camDX, camDY);
          const double score = o.hitAt * 1000.0 + std::min(o.clearance, 48.0) * 6 -
                               0.05 * std::abs(o.endX - goalX) - 0.15 * std::abs(o.endY - goalY) -
                               (dx != 0 || dy != 0 ? 0.5 : 0.0);
          if (score > bestScore) bestScore = score, best = DirectionBits(dx, dy);
        }
    return best;
  }

  // A landing place past an enemy ahead (the slash cuts through it on the
  // way), or a jump forward when the pilot has not flitted for long; clear of
  // rock and of every threat but the enemy cut through.
  bool FlitGoal(int frame, double& gx, double& gy) const {
    double tx = 0, ty = 0;
    const bool target = TargetAhead(tx, ty) && tx < 300;
    if (target) {
      gx = tx + 100, gy = ty;
    } else if (frame - lastFlit >= 2 * FLIT_PERIOD) {
      gx = player.viewX + 200, gy = player.viewY;
    } else {
      return false;
    }
    // Enemies come in at the right edge: the ship never lands near it.
    gx = std::clamp(gx, -360.0, FLIT_LANDING_RIGHT);
    gy = std::clamp(gy, -176.0, 176.0);
    if (std::hypot(gx - player.viewX, gy - player.viewY) < MIN_SLASH_DISTANCE + 8) return false;
    const double mx = ConvertX(CONVERT_VIEW_TO_MAP, gx), my = ConvertY(CONVERT_VIEW_TO_MAP, gy);
    for (int r = 0; r <= 48; r += 16)
      for (int k = 0; k < 8; ++k) {
        const double a = k * 0.785398;
        const double x = mx + r * std::cos(a), y = my + r * std::sin(a);
        if (RockAt(x, y, x, y, 6)) return false;
      }
    for (const Threat& th : threats) {
      if (target && std::abs(th.x - tx) < 1 && std::abs(th.y - ty) < 1) continue;
      if (std::hypot(gx - th.x, gy - th.y) - th.r < 48) return false;
    }
    return true;
  }

  // The buttons of the next frame.
  int Decide(int frame) {
    GatherThreats();
    const double camDX = seenCamera ? cameraX - lastCameraX : 0, camDY = seenCamera ? cameraY - lastCameraY : 0;
    lastCameraX = cameraX, lastCameraY = cameraY, seenCamera = true;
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
    return REPLAY_SHOT | Steer(camDX, camDY);
  }
};

// One run of stage 1 from the title's hand-over: recorded (the pilot, or
// the forced bytes first) or played back as the demo.
struct Run {
  const std::vector<uint8_t>* forced = nullptr;
  Pilot pilot;
  DemoWatch watch;
  HeadlessStageWatch stage;
  bool died = false;
};

Run* current = nullptr;

void AfterStageFrame() {
  Run& run = *current;
  run.watch.Observe();
  if (deathTimer > 0) run.died = true;
  if (!run.stage.recording) return;
  const int index = run.stage.stageFrames;  // the byte of the next stage frame
  if (run.died || index >= DEMO_STAGE_FRAMES) {
    CloseHeadlessStage(run.stage);
    return;
  }
  const int chosen = run.pilot.Decide(index);
  const bool forced = index < static_cast<int>(run.forced->size());
  SetKeys(forced ? (*run.forced)[static_cast<size_t>(index)] : chosen);
}

void Hook(int frame) {
  HeadlessStageWatch& w = current->stage;
  if (FollowHeadlessStage(w, frame, AfterStageFrame)) return;
  if (w.started || (!w.recording && replayEnded == 1)) {
    CloseHeadlessStage(w);
    return;
  }
  PressThroughSkillScreen(w, frame);
}

// The game as the title hands a new game (or its demo) over, then the stage loop.
bool PlayStage(Run& run, const std::vector<int>* playback) {
  run.stage.stage = DEMO_STAGE;
  run.stage.recording = playback == nullptr;
  run.stage.frameLimit = FRAME_LIMIT;
  run.watch.Reset();
  HeadlessStageStart start;
  start.stage = DEMO_STAGE;
  start.difficulty = DEMO_DIFFICULTY;
  start.playback = playback;
  start.playbackMode = GAME_MODE_DEMO;
  // The smallest window (640 x 480, windowed): presenting each frame costs least.
  start.afterOptions = [] { DecodeScreenOption(1, resolutionMode, windowed); };
  current = &run;
  const bool played = PlayHeadlessStage(start, Hook);
  current = nullptr;
  return played;
}

// The stage frames' bytes of a recording (after the difficulty and the levels).
std::vector<uint8_t> StageBytes(const std::vector<int>& replay) {
  std::vector<uint8_t> bytes;
  const size_t first = 1 + SKILL_COUNT;
  const size_t end = std::min(replay.size(), static_cast<size_t>(std::max(replayCursor, 0)));
  for (size_t i = first; i < end; ++i) bytes.push_back(static_cast<uint8_t>(replay[i] & 0xFF));
  return bytes;
}

}  // namespace

void DemoWatch::Reset() {
  tally_ = DemoTally{};
  wasAiming_ = false;
  std::fill(std::begin(state_), std::end(state_), int16_t{0});
  std::fill(std::begin(kind_), std::end(kind_), int32_t{-1});
  std::fill(std::begin(hittable_), std::end(hittable_), false);
}

void DemoWatch::Observe() {
  tally_.stageFrames += 1;
  if (deathTimer > 0) tally_.died = true;
  if (!tally_.died) tally_.framesAlive = tally_.stageFrames;
  const bool aiming = player.aiming != 0;
  if (wasAiming_ && !aiming) tally_.flits += 1;
  wasAiming_ = aiming;
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = enemies[i];
    if (e.kind == kind_[i] && hittable_[i] && state_[i] == 2 && (e.state == 3 || e.state == 5)) tally_.kills += 1;
    kind_[i] = e.kind;
    state_[i] = e.state;
    hittable_[i] = Hittable(e);
  }
}

DemoRecording RecordDemo() {
  DemoRecording out;
  std::vector<uint8_t> forced;
  int variant = 0, lastDeath = -1, backStep = 30;
  for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
    auto owned = std::make_unique<Run>();  // the pilot's traces are large
    Run& run = *owned;
    run.forced = &forced;
    run.pilot.variant = variant;
    if (!PlayStage(run, nullptr)) {
      out.error = "the headless game did not start";
      return out;
    }
    out.attempts = attempt + 1;
    out.recorded = run.watch.Tally();
    out.replay = replayBuffer;
    out.replay.resize(std::min(out.replay.size(), static_cast<size_t>(std::max(replayCursor, 0))));
    const std::vector<uint8_t> bytes = StageBytes(replayBuffer);
    if (bytes.size() < forced.size() || !std::equal(forced.begin(), forced.end(), bytes.begin())) {
      out.error = "the forced input did not record as given";
      return out;
    }
    if (!run.died) break;
    // Back to before the death, further each time the same stretch fails,
    // and on with another way of flying.
    const int deathAt = run.stage.stageFrames;
    backStep = deathAt <= lastDeath + 30 ? std::min(backStep * 2, 960) : 30;
    lastDeath = std::max(lastDeath, deathAt);
    const int keep = std::max(0, deathAt - backStep);
    forced.assign(bytes.begin(), bytes.begin() + std::min<size_t>(static_cast<size_t>(keep), bytes.size()));
    variant += 1;
    std::printf("demo pilot: died at stage frame %d, again from %d (way %d)\n", deathAt, keep, variant);
    if (attempt + 1 == MAX_ATTEMPTS) {
      out.error = "the pilot found no way through";
      return out;
    }
  }
  auto playback = std::make_unique<Run>();
  if (!PlayStage(*playback, &out.replay)) {
    out.error = "the headless game did not start for the playback";
    return out;
  }
  out.played = playback->watch.Tally();
  return out;
}

std::string DemoReplayBytes(const std::vector<int>& replay) {
  const std::vector<int> kept = replayBuffer;
  const int keptCursor = replayCursor;
  replayBuffer = replay;
  replayCursor = static_cast<int>(replay.size());
  std::string bytes = EncodeReplayBytes();
  replayBuffer = kept;
  replayCursor = keptCursor;
  return bytes;
}
