// Egg pods that hatch when the target comes near in front of them (or when
// they are shot), the large hatchling that waits, aims and dashes leaving a
// slash trail, and the small one that chases at once.
#include <cstdlib>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/services.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "stages/stage4/stage4.h"

namespace {

// Runs the egg pods, both sizes of hatchling and the slash trail. A pod that has seen the target
// counts down, then is replaced by one hatchling. Hatchlings and trail segments share one update
// and are told apart by subtype: 0 to 3 large, 4 to 9 trail, 10 to 13 small. A hatchling goes
// round through dash and re-aim, with a turn from the wall when terrain stops it. Its auxA is the
// dash length, auxB the distance covered, and counterB the current phase's counter, which has to
// be cleared on each change of phase.
constexpr int16_t SMALL_POD = 1;
constexpr int32_t HATCH_COUNTDOWN = 128;
constexpr double WOBBLE_STEP = 8.0;
constexpr double WOBBLE_LIMIT = 16.0;
constexpr int16_t LARGE_SHELL_EFFECT = 30;
constexpr int16_t SMALL_SHELL_EFFECT = 31;

constexpr int16_t TRAIL_FIRST = 4;
constexpr int16_t TRAIL_HARMLESS = 8;
// Equal to SMALL_FIRST, so FadeTrail has to clear the state in the same step that reaches it, or
// the segment would run on as a small hatchling.
constexpr int16_t TRAIL_GONE = 10;
constexpr int16_t SMALL_FIRST = 10;
constexpr int32_t LIFETIME_STEERING = 1280;
constexpr int32_t REAIM_WAIT = 32;
constexpr double DASH_SPEED = 16.0;
constexpr double SMALL_DASH_SPEED = 6.0;
constexpr double DASH_BRAKE = 1.2;
constexpr double WALL_TURN = 16.0;

// Hatchling steps.
constexpr int16_t FIRST_AIM = -1;
constexpr int16_t DASH = 0;
constexpr int16_t TURN_FROM_WALL = 1;
constexpr int16_t REAIM = 2;

bool IsSmallPod(const Enemy& e) { return e.subtype == SMALL_POD; }

void SetUpEggPod(Enemy& e) {
  const bool small = IsSmallPod(e);
  e.drawMargin = small ? 48 : 96;
  e.removeMargin = small ? 96 : 192;
  e.hitMode = 2;
  if (scrollDirection <= 512) {
    // The margins swap with the mount: a large pod takes 96 by 64 at angle 0 or 512, and 64 by 96
    // otherwise.
    const bool across = e.angle == 0 || e.angle == 512;
    double mx = small ? (across ? 48 : 32) : (across ? 96 : 64);
    double my = small ? (across ? 32 : 48) : (across ? 64 : 96);
    ClampToViewEdge(e, mx, my);
    AlignMountedEnemy(1, e);
  } else {
    // For scroll directions above 512 fixed offsets replace the fit to the edge. A large pod at
    // angle 256 moves up 48 + 32 = 80.
    e.mapY -= small ? 16 : 48;
    switch (e.angle) {
      case 0: e.mapX -= small ? 16 : 60; break;
      case 256: e.mapY -= 32; break;
      case 512: e.mapX += small ? 16 : 60; break;
      default: break;
    }
    ViewFromMap(e);
  }
  if (small) {
    SetEnemyHp(e, 90);
    SetHitCircles(e, {{24, 9, 0}});
  } else {
    SetEnemyHp(e, 360);
    SetHitCircles(e, {{49, 18, 0}});
  }
  // Keeps the resting angle, because the shaking overwrites angle.
  e.heading = e.angle;
  e.auxA = 0;
  e.auxB = WOBBLE_STEP;
  e.state = 2;
}

void WatchAndShake(Enemy& e) {
  ViewFromMap(e);
  if (e.phase == 0 && IsTargetInFrontOfMount(e)) e.phase = HATCH_COUNTDOWN;
  if (e.phase <= 0) return;
  if (--e.phase == 0) e.state = 3;
  // The swing about heading runs 0, 8, 16, 8, 0, -8, -16, -8 and repeats every eight updates. A
  // full countdown of 128 ends on the last of these, so Hatch then works from heading - 8.
  e.angle = WrapAngleShort(TruncateToInt(e.heading + e.auxA));
  e.auxA += e.auxB;
  if (e.auxA >= WOBBLE_LIMIT) e.auxB = -WOBBLE_STEP;
  else if (e.auxA <= -WOBBLE_LIMIT) e.auxB = WOBBLE_STEP;
}

void Hatch(Enemy& e) {
  const bool small = IsSmallPod(e);
  const int16_t shell = small ? SMALL_SHELL_EFFECT : LARGE_SHELL_EFFECT;
  SpawnEffect(shell, int16_t(GameRand() % 1024), 0, 0, e.mapX, e.mapY, 0.0, 1.0);
  for (int spread : {-192, -96, 96, 192}) {
    SpawnEffect(shell, int16_t(GameRand() % 1024), WrapAngleShort(e.angle + spread), 0, e.mapX, e.mapY,
                small ? 2.4 : 4.8, 1.0);
  }
  RequestSound(0, STAGE4_SOUND_EGG);
  e.state = 0;
  Enemy* h = AllocEnemy(0, STAGE4_HATCHLING_SPAWN_CODE);
  // With no enemy record to be had, the pod still goes but leaves no hatchling.
  if (h == nullptr) return;
  double reach = small ? 8 : 16;
  h->mapX = RotateOffsetX(e.mapX, reach, 0, e.angle);
  h->mapY = RotateOffsetY(e.mapY, reach, 0, e.angle);
  h->heading = 0;
  h->angle = 0;
  h->drawMargin = 32;
  h->spawnParamA = 0;
  h->spawnParamB = 0;
  h->parent = nullptr;
  h->subtype = small ? SMALL_FIRST : 0;
  ViewFromMap(*h);
}

// ---- Hatchlings and their trail ----

bool IsTrail(const Enemy& e) { return e.subtype >= TRAIL_FIRST && e.subtype < SMALL_FIRST; }
bool IsLarge(const Enemy& e) { return e.subtype < TRAIL_FIRST; }

void SetUpTrail(Enemy& e) {
  e.hp = -1;
  e.maxHp = -1;
  e.score = 0;
  SetHitCircles(e, {{12, -9, 0}, {12, 9, 0}, {12, 0, 0}});
  SetBox(e, 16, 16, 16, 16);
  e.drawMargin = 32;
  e.removeMargin = 48;
  e.hitMode = 1;
  e.blendMode = 1;
  e.blendParam = 255;
  RequestSound(0, STAGE4_SOUND_TRAIL);
  e.state = 2;
}

void FadeTrail(Enemy& e) {
  MapFromView(e);  // it stays put on the screen
  // From cell 4 a segment turns harmless at 8 and ends at 10: six steps, one every second update.
  if (e.frameCount % 2 == 0) ++e.subtype;
  if (e.subtype >= TRAIL_HARMLESS) e.hitMode = 0;
  if (e.subtype >= TRAIL_GONE) e.state = 0;
}

void StartDash(Enemy& e, double speed) {
  e.speed = speed;
  e.phase = DASH;
  // The dash is meant to run 16 past the target's present distance. For a target 300 away auxA is
  // 316: at speed 16 the 19th update has covered 304 and the 20th 320, so braking starts on the
  // 20th.
  e.auxA = DistanceToTarget(e.mapX, e.mapY) + 16;
  e.auxB = 0;
  e.counterB = 0;
}

void SetUpHatchling(Enemy& e) {
  if (IsLarge(e)) {
    SetEnemyHp(e, 560);
    SetHitCircles(e, {{27, -12, 0}, {12, 14, 0}});
    SetBox(e, 8, 8, 8, 8);
    e.drawMargin = 48;
  } else {
    SetEnemyHp(e, 160);
    SetHitCircles(e, {{12, -9, 0}, {9, 4, 0}});
    SetBox(e, 4, 4, 4, 4);
    e.drawMargin = 24;
  }
  e.removeMargin = 256;
  e.hitMode = 2;
  e.state = 2;
  e.angle = AimAtPlayer(e.mapX, e.mapY);
  // The small hatchling dashes at once and needs this length now; the large one gets a new one
  // from StartDash.
  e.auxA = DistanceToTarget(e.mapX, e.mapY) + 16;
  e.auxB = 0;
  e.counterA = e.counterB = e.counterC = 0;
  if (IsLarge(e)) {
    e.phase = FIRST_AIM;
    e.speed = 0;
  } else {
    e.phase = DASH;
    e.speed = SMALL_DASH_SPEED;
  }
}

// A difficulty outside the table waits 0, which lets AimAndWait dash in the same update it is
// aligned.
int32_t FirstAimWait() {
  static constexpr int32_t WAITS[DIFFICULTY_COUNT] = {140, 105, 70, 35, 0};
  return difficulty >= 0 && difficulty < DIFFICULTY_COUNT ? WAITS[difficulty] : 0;
}

// Riding with the terrain it turns to the target, then waits before the dash.
void AimAndWait(Enemy& e, int32_t wait, double dashSpeed) {
  MoveAndCollide(e.boxHalfWidth, 0, e, 1);
  e.counterA = AimAtPlayer(e.mapX, e.mapY);
  e.angle = WrapAngleShort(TruncateToInt(TurnAngleToward(e.counterA, e.angle, WALL_TURN)));
  // Coming within 10 of the aim starts the count, which then runs on even if the target moves
  // away. A wait of 35 ends on the 35th update, the aligned one included.
  if (std::abs(SubtractAnglesShort(e.angle, e.counterA)) <= 10 && e.counterB == 0) e.counterB = 1;
  if (e.counterB <= 0) return;
  if (e.counterB >= wait) StartDash(e, dashSpeed);
  else ++e.counterB;
}

void Dash(Enemy& e) {
  ++e.counterB;
  if (e.frameCount > LIFETIME_STEERING) {
    // Too old to steer: straight on until terrain or the view's edge ends it.
    MoveAndCollide(e.boxHalfWidth, 1, e, 0);
    // Until now the margin of 256 let it overshoot the view and return; from here it is removed
    // much closer to the edge.
    e.removeMargin = e.drawMargin;
    return;
  }
  double turn = IsLarge(e) ? 2.0 : 0.9;
  e.angle = WrapAngleShort(TruncateToInt(TurnAngleToward(AimAtPlayer(e.mapX, e.mapY), e.angle, turn)));
  int contact = MoveAndCollide(e.boxHalfWidth, 0, e, 0);
  if (contact >= 0) {
    e.mapX = e.prevMapX;
    e.mapY = e.prevMapY;
    ViewFromMap(e);
    e.phase = TURN_FROM_WALL;
    e.speed = 0;
    // The bounce is taken from heading, the direction of this update's move, since angle has
    // already been turned toward the target.
    e.counterA = ReflectAngle(TruncateToShort(e.heading), int16_t(contact));
    // counterC counts only dashes stopped on their first update; a dash that runs its length and
    // brakes to a stop clears it.
    if (e.counterB <= 1 && ++e.counterC > 1) {
      // Twice stopped at the very start: turn right round instead.
      e.counterA = WrapAngleShort(e.counterA + 512);
      e.counterC = 0;
    }
    e.counterB = 0;
    return;
  }
  e.auxB += e.speed;
  if (e.auxB > e.auxA) {
    e.speed = StepToward(e.speed, DASH_BRAKE, 0.0);
    if (e.speed == 0) {
      e.phase = REAIM;
      e.counterB = 0;
      e.counterC = 0;
    }
  } else if (e.speed >= DASH_SPEED && IsLarge(e)) {
    // Braking and the slow move after a wall leave no trail, as both are below full dash speed.
    SpawnEnemy(0, STAGE4_TRAIL_SPAWN_CODE, e.angle, nullptr, 0, 0, TRAIL_FIRST, e.mapX, e.mapY);
  }
}

void TurnFromWall(Enemy& e) {
  MoveAndCollide(e.boxHalfWidth, 0, e, 1);
  e.angle = WrapAngleShort(TruncateToInt(TurnAngleToward(e.counterA, e.angle, WALL_TURN)));
  if (e.angle != e.counterA) return;
  // Once it faces the new way it holds for 16 updates, then moves off slowly: 96 at 2.4 takes
  // about 40 updates before it brakes.
  if (++e.counterB >= 16) {
    e.phase = DASH;
    e.speed = 2.4;
    e.auxA = 96;
    e.auxB = 0;
    e.counterB = 0;
  }
}

void StepHatchling(Enemy& e) {
  // Velocity comes from the angle the last update left; a turn made in the phase below shows in
  // the next move.
  e.heading = e.angle;
  e.velX = e.speed * cosTable[WrapAngleShort(e.angle)];
  e.velY = e.speed * sinTable[WrapAngleShort(e.angle)];
  if (e.frameCount % 3 == 0) {
    ++e.subtype;
    // Wrapping at 4 keeps a large hatchling out of the trail's subtypes.
    if (e.subtype == 4) e.subtype = 0;
    else if (e.subtype == 14) e.subtype = SMALL_FIRST;
  }
  switch (e.phase) {
    case FIRST_AIM: AimAndWait(e, FirstAimWait(), DASH_SPEED); break;
    case DASH: Dash(e); break;
    case TURN_FROM_WALL: TurnFromWall(e); break;
    case REAIM: AimAndWait(e, REAIM_WAIT, IsLarge(e) ? DASH_SPEED : SMALL_DASH_SPEED); break;
    default: break;
  }
}

}  // namespace

void UpdateStage4EggPod(Enemy& e) {
  switch (e.state) {
    case 1: SetUpEggPod(e); break;
    case 2: WatchAndShake(e); break;
    case 3: Hatch(e); break;
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage4Hatchling(Enemy& e) {
  if (IsTrail(e)) {
    switch (e.state) {
      case 1:
        SetUpTrail(e);
        FadeTrail(e);
        break;
      case 2: FadeTrail(e); break;
      default: e.state = 0; break;  // a trail segment ends without a burst
    }
    return;
  }
  switch (e.state) {
    case 1: SetUpHatchling(e); break;
    case 2: StepHatchling(e); break;
    case 3:
      if (IsLarge(e)) SpawnExplosionSmallDebris(e.mapX, e.mapY);
      else SpawnExplosionSmaller(1, 1, e.mapX, e.mapY);
      e.state = 0;
      break;
    case 5: e.state = 0; break;
    default: break;
  }
}
