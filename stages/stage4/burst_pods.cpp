// Burst pods that grow in on the terrain, burst into a ring of scroll-carried
// shots when the target comes near in front of them and regrow from their
// stumps; and the homing flyers that coast, turn, fire and chase.
#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "stages/stage4/stage4.h"

namespace {

// Drives two kinds of enemy. A pod and its stump share one update and are told apart by subtype: 0
// to 3 are the large pod's cells, 4 to 7 the small pod's, 8 and 9 the stumps. A pod grows,
// watches, counts down, fires its ring and leaves a stump, which waits and then spawns a new pod.
// The flyer steers by heading and goes through three phases: it coasts to a stop, fires, then
// chases with a fading turn rate.
constexpr int16_t LARGE_FIRST = 0;
constexpr int16_t SMALL_FIRST = 4;
constexpr int16_t LARGE_STUMP = 8;
constexpr int16_t SMALL_STUMP = 9;
constexpr int32_t BURST_COUNTDOWN = 96;
constexpr double SHOT_MARGIN = 16.0;

bool IsStump(const Enemy& e) { return e.subtype >= LARGE_STUMP; }
bool IsLargePod(const Enemy& e) { return e.subtype < SMALL_FIRST; }

// The large pod's circles follow its cell.
void SetLargePodCircles(Enemy& e) {
  switch (e.subtype) {
    case 0: SetHitCircles(e, {{17, 15, -11}, {17, 15, 11}, {20, 18, 0}}); break;
    case 2: SetHitCircles(e, {{17, 15, 0}, {17, 15, 0}, {17, 15, 0}}); break;
    default: SetHitCircles(e, {{17, 15, -5}, {17, 15, 5}, {18, 16, 0}}); break;
  }
}

void SetUpStump(Enemy& e) {
  e.drawMargin = 0;
  e.removeMargin = 0;
  SetEnemyHp(e, 0);
  e.hitRadius[0] = -1;
  e.hitMode = 0;
  e.counterA = ScaleCountByDifficulty(2, 64, 1);
  e.state = 2;
}

void SetUpPod(Enemy& e) {
  const bool large = IsLargePod(e);
  e.drawMargin = large ? 48 : 24;
  e.removeMargin = large ? 96 : 48;
  // Only a pod that starts at cell 0 or 4 is fitted to the edge. WaitAndRegrow spawns cell 1 or 5,
  // so a regrown pod skips this and keeps its stump's exact place.
  if (e.subtype == LARGE_FIRST || e.subtype == SMALL_FIRST) {
    ClampToViewEdge(e, 16, 16);
    AlignMountedEnemy(1, e);
  }
  if (e.subtype == LARGE_FIRST) {
    // At angle 256 or 768 the pod shifts along x, at 0 or 512 along y: the 16 goes across the
    // direction it faces.
    if (e.angle % 512 == 256) e.mapX += e.viewX < -384.0 ? -16 : 16;
    else if (e.angle % 512 == 0) e.mapY += e.viewY < -192.0 ? -16 : 16;
    ViewFromMap(e);
  }
  if (large) {
    SetEnemyHp(e, 360);
    SetLargePodCircles(e);
  } else {
    SetEnemyHp(e, 90);
    SetHitCircles(e, {{9, 8, 0}});
  }
  e.counterA = 8;
  e.hitMode = 0;
  e.heading = e.angle;
  e.scale = 0;
  e.state = 2;
}

// Seventeen shots cover the half circle in front, from -256 to 256 in steps of 32. They start on a
// small circle around a point ahead of the pod, so a large pod's straight shot starts 17 + 12 = 29
// from its position.
void Burst(Enemy& e) {
  const bool large = IsLargePod(e);
  double reach = large ? 17 : 8;
  double cx = RotateOffsetX(e.mapX, reach, 0, e.angle);
  double cy = RotateOffsetY(e.mapY, reach, 0, e.angle);
  double ring = large ? 12 : 6;
  for (int offset = -256; offset <= 256; offset += 32) {
    int16_t d = WrapAngleShort(e.angle + offset);
    FireStage4Shot(STAGE4_BULLET_SCROLL_SHOT, large ? 1.6 : 1.2, 0, RotateOffsetX(cx, ring, 0, d),
                   RotateOffsetY(cy, ring, 0, d), d, SHOT_MARGIN);
    // A large pod adds a slower shot in the middle of each gap, 16 more for 33 in all. No gap
    // follows the last offset, and a shot there would leave the half circle.
    if (!large || offset == 256) continue;
    int16_t d2 = WrapAngleShort(d + 16);
    FireStage4Shot(STAGE4_BULLET_SCROLL_SHOT, 1.2, 0, RotateOffsetX(cx, ring, 0, d2), RotateOffsetY(cy, ring, 0, d2),
                   d2, SHOT_MARGIN);
  }
}

void GrowAndWatch(Enemy& e) {
  e.scale = StepToward(e.scale, 5.0, 100.0);
  if (e.scale == 100.0) e.hitMode = 2;
  ViewFromMap(e);
  // The target is looked for only while phase is 0, so an armed pod bursts even if the target
  // leaves. The count drops in this same update, which puts the burst on the 96th update, this one
  // included.
  if (e.phase == 0 && IsTargetInFrontOfMount(e)) e.phase = BURST_COUNTDOWN;
  if (e.phase > 0) {
    e.counterA = 3;
    if (--e.phase == 0) {
      e.state = 3;
      Burst(e);
    }
  }
  if (e.counterA > 0 && e.frameCount % e.counterA == 0) {
    ++e.subtype;
    // Without the wrap, 3 + 1 would turn a large pod into a small one and 7 + 1 a small pod into a
    // stump.
    if (e.subtype == SMALL_FIRST) e.subtype = LARGE_FIRST;
    else if (e.subtype == LARGE_STUMP) e.subtype = SMALL_FIRST;
    if (IsLargePod(e)) SetLargePodCircles(e);
  }
}

void WaitAndRegrow(Enemy& e) {
  ViewFromMap(e);
  if (--e.counterA > 0) return;
  e.state = 0;
  SpawnEnemy(0, STAGE4_STUMP_SPAWN_CODE, e.angle, nullptr, 0, 0, e.subtype == LARGE_STUMP ? 1 : 5, e.mapX, e.mapY);
}

// After its burst or its destruction: one stump in its place.
void EndPod(Enemy& e) {
  const bool large = IsLargePod(e);
  // Out of view only the explosion is skipped; the stump is still spawned, so the cycle goes on.
  if (!IsOffViewBy(e, e.drawMargin)) {
    if (large) SpawnExplosionSmall(1, 1, e.mapX, e.mapY);
    else SpawnExplosionTiny(1, e.mapX, e.mapY);
  }
  e.state = 0;
  SpawnEnemy(0, STAGE4_STUMP_SPAWN_CODE, e.angle, nullptr, 0, 0, large ? LARGE_STUMP : SMALL_STUMP, e.mapX,
             e.mapY);
}

// ---- Homing flyer ----

constexpr int16_t COASTING = 0;
constexpr int16_t FIRING = 1;
constexpr int16_t CHASING = 2;

// Leaves phase and counterA as they are, so the flyer coasts first only if phase is already 0.
void SetUpFlyer(Enemy& e) {
  SetEnemyHp(e, 160);
  SetHitCircles(e, {{16, 5, 0}});
  e.drawMargin = 24;
  e.removeMargin = 36;
  e.hitMode = 2;
  SetBox(e, 16, 16, 16, 16);
  e.speed = 3.2;
  e.subtype = 0;
  e.viewY -= 24 * sinTable[WrapAngleShort(e.angle)];
  MapFromView(e);
  e.auxA = 32;
  e.state = 2;
}

void TurnFlyerToTarget(Enemy& e) {
  double step = ScalePeriodByDifficulty(e.auxA, 0, 2);
  if (step > 0) e.heading = TurnAngleToward(AimAtPlayer(e.mapX, e.mapY), e.heading, step);
}

void FlyHoming(Enemy& e) {
  // heading keeps the fraction that small turn steps add up in; angle is its whole part, fit to
  // index the tables.
  e.angle = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[e.angle];
  e.velY = e.speed * sinTable[e.angle];
  // Terrain destroys it (state 3), but the rest of the frame still runs.
  MoveAndCollide(e.boxHalfWidth, 1, e, 0);
  switch (e.phase) {
    case COASTING:
      e.speed = StepToward(e.speed, 0.1, 0.0);
      if (e.speed == 0) {
        e.phase = FIRING;
        MoveEnemyToBand4(e);
        return;
      }
      break;
    case FIRING:
      TurnFlyerToTarget(e);
      if (CheckEnemyFireTiming(4, e, 2, 2) == 1) {
        // Counting from 0, ticks 0 to 5 pass without a shot, 6 to 11 fire one each, and the 16th
        // tick starts the chase.
        if (e.counterA >= 6 && e.counterA <= 11) {
          FireStage4Shot(BULLET_KIND_BIG, 2.8, 0, RotateOffsetX(e.mapX, 12, 0, e.angle),
                         RotateOffsetY(e.mapY, 12, 0, e.angle), e.heading, SHOT_MARGIN);
        }
        if (++e.counterA > 15) e.phase = CHASING;
      }
      break;
    default:
      TurnFlyerToTarget(e);
      // From 32 the turn rate needs about 640 updates to fade to 0, while the speed reaches 4.8 in
      // about 96.
      e.auxA = StepToward(e.auxA, 0.05, 0.0);
      e.speed = StepToward(e.speed, 0.05, 4.8);
      break;
  }
  if (e.frameCount % 4 == 0) e.subtype = int16_t((e.subtype + 1) % 4);
}

}  // namespace

void UpdateStage4BurstPod(Enemy& e) {
  if (IsStump(e)) {
    switch (e.state) {
      case 1: SetUpStump(e); break;
      case 2: WaitAndRegrow(e); break;
      default: e.state = 0; break;  // a stump ends without a burst or a new stump
    }
    return;
  }
  switch (e.state) {
    case 1: SetUpPod(e); break;
    case 2: GrowAndWatch(e); break;
    case 3: EndPod(e); break;
    // Unlike state 3, this ends the pod with no explosion and no stump.
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage4HomingFlyer(Enemy& e) {
  switch (e.state) {
    case 1: SetUpFlyer(e); break;
    case 2: FlyHoming(e); break;
    case 3:
      SpawnExplosionTiny(1, e.mapX, e.mapY);
      e.state = 0;
      RequestDeathSound(DEATH_SOUND_LIGHT);
      break;
    case 5: e.state = 0; break;
    default: break;
  }
}
