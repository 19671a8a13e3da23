// The mid-boss: it stops the scroll, hovers beside the player firing homing
// shots from twelve guns, and every 240 frames slams into the ceiling or the
// floor, which makes a gravity generator turn gravity toward that wall; a
// hatch then releases a fan of gravity dashers. Only its core can be hurt.
#include <algorithm>
#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage5/stage5_shared.h"

namespace {

// Drives a body and its fifteen parts through a repeating cycle of hovering, slamming into a wall,
// resting there and coming back. In UpdateStage5MidBoss, state carries the life from set-up
// through fight, explosion and sinking to the crash, while phase holds the step within the fight.
// RunMidBoss moves the body first and then calls StepPhase, which picks the heading and speed for
// the next call. The parts read the body's phase and counterA through their owner, and the body
// reads part 0 for its death and the gauge. Set-up stops scrollSpeed, so a path that ends the
// fight has to restore it.
constexpr int32_t GENERATOR_SPAWN_CODE = 234;  // kind 26 in band 5
constexpr int32_t DASHER_SPAWN_CODE = 93;      // kind 29 in band 2
constexpr int32_t CORE_HP = 4800;
constexpr int32_t TIME_LIMIT = 3600;
constexpr int32_t KILL_BONUS = 50000;
constexpr int16_t EFFECT_BOSS_FLASH = 4;

enum : int16_t { SUB_CORE = 0, SUB_HATCH = 4, SUB_GUN = 8 };
// The order of the values matters: StepPhase goes from slam to rest to return with ++phase, and
// the parts compare with HOVERING and TIMED_OUT by size.
enum : int16_t {
  ENTERING = -2,
  BRAKING = -1,
  HOVERING = 0,
  SLAM_UP = 10,
  ON_CEILING = 11,
  OFF_CEILING = 12,
  SLAM_DOWN = 20,
  ON_FLOOR = 21,
  OFF_FLOOR = 22,
  TIMED_OUT = 100,
  SINKING = 101,
  LEFT_BEHIND = 102,
};

struct MidBossPart {
  double x, y;
  int32_t angle;
  int16_t subtype;
};
// The index becomes the part's listSlot, and UpdateStage5MidBossPart chooses by it: 0 is the core,
// 1 and 2 the hatches, 3 to 14 the guns. Reordering the rows would change what each part does.
constexpr MidBossPart PARTS[15] = {
    {-48, 0, 512, SUB_CORE},  {0, -55, 768, SUB_HATCH}, {0, 55, 256, SUB_HATCH}, {-74, -45, 576, SUB_GUN},
    {-60, -61, 640, SUB_GUN}, {-40, -72, 704, SUB_GUN}, {74, -45, 960, SUB_GUN}, {60, -61, 896, SUB_GUN},
    {40, -72, 832, SUB_GUN},  {-74, 45, 448, SUB_GUN},  {-60, 61, 384, SUB_GUN}, {-40, 72, 320, SUB_GUN},
    {74, 45, 64, SUB_GUN},    {60, 61, 128, SUB_GUN},   {40, 72, 192, SUB_GUN},
};
constexpr int32_t UPPER_FAN[7] = {672, 864, 704, 832, 736, 800, 768};
constexpr int32_t LOWER_FAN[7] = {160, 352, 192, 320, 224, 288, 256};

void SpawnGenerator(double viewY) {
  Enemy* g = AllocEnemy(0, GENERATOR_SPAWN_CODE);
  if (g == nullptr) return;
  g->mapX = 0;
  g->mapY = ConvertY(CONVERT_VIEW_TO_MAP, viewY);
  ViewFromMap(*g);
  g->angle = 0;
  g->heading = 0.0;
  g->spawnParamA = 0;
  g->spawnParamB = 0;
  g->subtype = 0;
  g->drawMargin = 32;
  g->parent = nullptr;
}

// The 64-frame quake of a wall hit, the body held at the wall.
void HitWall(Enemy& e, double wallY) {
  ShakeScreen(64);
  RequestSound(1, STAGE5_SOUND_QUAKE);
  e.viewY = wallY;
  MapFromView(e);
}

void SetUpMidBoss(Enemy& e) {
  e.state = 2;
  scrollSpeed = 0;
  e.hp = -1;
  e.maxHp = -1;
  SetHitCircles(e, {{28, -42, -44}, {28, -42, 44}, {64, 32, 0}, {32, 0, -40}, {32, 0, 40}});
  SetBox(e, 64, 64, 64, 64);
  e.drawMargin = 128;
  e.removeMargin = -1;
  e.subtype = 0;
  e.angle = 0;
  e.heading = 512;
  e.speed = 0;
  ViewFromMap(e);
  e.viewX += 128;
  e.viewY += 16;
  MapFromView(e);
  for (int16_t slot = 0; slot < 15; ++slot) {
    const MidBossPart& p = PARTS[slot];
    // A negative result means a part could not be made; the fight cannot go on without its core,
    // which RunMidBoss takes as the sign of life.
    if (MakeListedPart(e, true, slot, STAGE5_PART_MIDBOSS, p.x, p.y, p.angle, nullptr, p.subtype) < 0) {
      // Finished without its parts: the scroll it stopped runs again.
      e.state = 0;
      scrollSpeed = 1.0;
      return;
    }
  }
  e.phase = ENTERING;
  e.counterA = 0;
  // Hover flips this sign before it chooses a wall, so the first slam goes against the gravity
  // found here: with gravity down, 1 becomes -1 and the body goes up. Later slams alternate.
  e.counterB = gravity >= 0 ? 1 : -1;
  e.timeLimit = TIME_LIMIT;
}

// Toward the wall at up to 12.8; true on the frame it arrives.
bool SlamToward(Enemy& e, bool down) {
  // From rest, full speed takes eight calls of 1.6. The body is not moved here; RunMidBoss does
  // that on its next call.
  e.speed = StepToward(e.speed, 1.6, 12.8);
  e.heading = down ? 256 : 768;
  if (down ? e.viewY < 160 : e.viewY > -160) return false;
  HitWall(e, down ? 160 : -160);
  e.speed = 0;
  return true;
}

void Hover(Enemy& e) {
  double goalX = std::fmin(GetTargetViewX() + 280, 224.0);
  double toGoal = ComputeAngle(e.viewX, e.viewY, goalX, 0);
  e.heading = TurnAngleToward(toGoal, e.heading, 8);
  double d = std::fabs(SubtractAngles(e.heading, toGoal));
  // The goal speed falls with the turn still to make: 2.4 when facing the goal, 1.2 at a quarter
  // turn (256) and 0 when facing away. The body therefore slows down to turn.
  e.speed = StepToward(e.speed, 0.8, 2.4 * (512 - d) / 512);
  if (++e.counterA > 240) {
    e.counterB = -e.counterB;
    e.counterA = 0;
    e.phase = e.counterB > 0 ? SLAM_DOWN : SLAM_UP;
  }
}

void StepPhase(Enemy& e) {
  switch (e.phase) {
    case ENTERING:
    case BRAKING:
      if (StepMidBossEntry(e, BRAKING)) {
        e.phase = HOVERING;
        e.counterA = 0;
      }
      break;
    case HOVERING: Hover(e); break;
    case SLAM_UP:
    case SLAM_DOWN:
      if (SlamToward(e, e.phase == SLAM_DOWN)) {
        SpawnGenerator(e.phase == SLAM_DOWN ? 32 : -32);
        ++e.phase;
      }
      break;
    case ON_CEILING:
    case ON_FLOOR:
      if (++e.counterA > 160) {
        // Hover counts with the same counter, so it must be back at 0 before the body returns to
        // hovering, or the next slam would come early.
        e.counterA = 0;
        ++e.phase;
      }
      break;
    case OFF_CEILING:
      e.speed = StepToward(e.speed, 0.4, 2.4);
      e.heading = 256;
      if (e.viewY > 0) e.phase = HOVERING;
      break;
    case OFF_FLOOR:
      e.speed = StepToward(e.speed, 0.4, 2.4);
      e.heading = 768;
      if (e.viewY < 0) e.phase = HOVERING;
      break;
    case TIMED_OUT:
      e.angle = TurnAngleToZero(e.angle, e.angle > 512 ? 8 : -8);
      e.speed = StepToward(e.speed, 1.6, 0);
      if (e.speed == 0 && e.angle == 0) {
        e.heading = 256;
        e.phase = SINKING;
      }
      break;
    case SINKING:
      if (SlamToward(e, true)) {
        // The fight may end with gravity pointing up; the generator is made just in that case, to
        // turn it back toward the floor.
        if (gravity < 0) SpawnGenerator(32);
        e.phase = LEFT_BEHIND;
        scrollSpeed = 1.0;
      }
      break;
    case LEFT_BEHIND:
      // From here the map position stands and the view position follows from it, so the wreck
      // scrolls away with the stage. RunMidBoss skips its own move in this phase for the same
      // reason.
      ViewFromMap(e);
      FreeEnemyIfAllOffView(e);
      break;
    default: break;
  }
}

void RunMidBoss(Enemy& e) {
  EnemyPart* core = BackPartAt(e, 0);
  if (core == nullptr || core->state >= 3) {
    e.state = 3;
    return;
  }
  // Copied before StepPhase, whose last phase may free the enemy, so the gauge does not read the
  // part afterwards.
  const int32_t coreHp = core->hp, coreMax = core->maxHp;
  if (e.timeLimit > 0) --e.timeLimit;
  if (e.timeLimit == 0 && e.phase < TIMED_OUT) e.phase = TIMED_OUT;
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  if (e.phase != LEFT_BEHIND) {
    e.viewX += e.velX;
    e.viewY += e.velY;
    MapFromView(e);
  }
  StepPhase(e);
  if (coreHp > 0 && coreMax > 0) {
    bossGaugeShown = 1;
    // Scales to 150 and keeps at least 1 while the core lives: 2400 of 4800 adds 75, and 20 of
    // 4800 would round down to 0 but adds 1. A closed core has hp -1 and adds nothing.
    bossGaugeValue = int16_t(bossGaugeValue + std::max<int32_t>(1, coreHp * 150 / coreMax));
  }
}

void SinkAfterDeath(Enemy& e) {
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  e.viewX += e.velX;
  e.viewY += e.velY;
  MapFromView(e);
  // The heading doubles as the marker of the first stage: the body brakes along its old course,
  // and once stopped it gets 256 and falls from the next call on. A body already heading straight
  // down skips the braking.
  if (e.heading != 256) {
    e.speed = StepToward(e.speed, 1.6, 0);
    if (e.speed == 0) e.heading = 256;
    return;
  }
  e.speed = StepToward(e.speed, 1.6, 12.8);
  if (e.viewY < 160) return;
  HitWall(e, 160);
  if (gravity < 0) SpawnGenerator(32);
  e.speed = 0;
  e.state = 5;
}

void Crash(Enemy& e) {
  SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
  SpawnEffect(EFFECT_BOSS_FLASH, 0, 0, 0, e.mapX, e.mapY, 1.0, 1.0);
  RequestSound(1, SET_SOUND_BOSS_DEATH);
  e.state = 0;
  AddScore(KILL_BONUS);
  scrollSpeed = 1.0;
}

void PlaceOnBody(EnemyPart& p) {
  p.angle = WrapAngleShort(p.owner->angle + p.workAngle);
  p.aimAngle = p.angle;
  AttachPartToOwner(p);
}

void RunCore(EnemyPart& p) {
  const Enemy& body = *p.owner;
  PlaceOnBody(p);
  // Timed out, it is shut to shots at once; only the closing takes its steps.
  if (body.phase >= TIMED_OUT) p.hp = -1;
  if (p.frameCount % 3 != 0) return;
  if (body.phase >= TIMED_OUT) {
    if (p.frame > 0) --p.frame;
  } else if (body.phase >= HOVERING) {
    // Full hp is given once, on the step that reaches the last frame. The frame does not fall
    // again before the time-out, so damage is not undone.
    if (p.frame < 3 && ++p.frame == 3) p.hp = p.maxHp;
  }
}

void ReleaseDashers(const EnemyPart& p, bool upper) {
  const int32_t* fan = upper ? UPPER_FAN : LOWER_FAN;
  const double y = p.mapY + (upper ? -32 : 32);
  for (int i = 0; i < 7; ++i) {
    Enemy* d = SpawnEnemy(0, DASHER_SPAWN_CODE, fan[i], nullptr, 0, 0, 0, p.mapX, y);
    if (d != nullptr) d->drawMargin = 32;
  }
}

void RunHatch(EnemyPart& p) {
  const Enemy& body = *p.owner;
  PlaceOnBody(p);
  const bool upper = p.workAngle == 768;
  // The body's counter passes 70 once in each rest, so a hatch starts once. Gravity, not the
  // phase, picks the hatch: the one facing away from the wall that things fall toward.
  if (body.counterA == 70 && (body.phase == ON_CEILING || body.phase == ON_FLOOR) &&
      ((upper && gravity > 0) || (!upper && gravity < 0))) {
    p.phase = 1;
    p.counterA = 0;
    p.counterB = 0;
  }
  if (p.phase == 1) {
    ++p.counterA;
    if (p.frame < 7 && p.counterA % 3 == 0) ++p.frame;
    if (p.frame == 7) {
      ++p.counterB;
      // From frame 0 the hatch is open on call 21 and releases on call 25. Closing stops at frame
      // 4, so later openings need 9 calls and release on call 13.
      if (p.counterB == 5) ReleaseDashers(p, upper);
      if (p.counterB == 10) p.phase = 0;
    }
  }
  if (p.phase == 0 && p.frame > 4 && p.frameCount % 3 == 0) --p.frame;
}

void RunGun(EnemyPart& p) {
  PlaceOnBody(p);
  if (p.owner->phase == HOVERING && CheckPartFireTiming(24, 2, p, 12, 0) == 1) p.counterA = 1;
  if (p.counterA > 0) {
    p.recoil = 32;
    SpawnEnemyBullet(STAGE5_BULLET_HOMING, 0, 0, 0, 0, p.mapX, p.mapY, 1.6, p.angle, 16);
    p.counterA = 0;
  } else {
    // A full recoil of 32 takes 64 calls to fade.
    p.recoil = StepToward(p.recoil, 0.5, 0);
  }
}

}  // namespace

void UpdateStage5MidBoss(Enemy& e) {
  switch (e.state) {
    case 1: SetUpMidBoss(e); break;
    case 2: RunMidBoss(e); break;
    case 3:
      SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
      e.state = 4;
      break;
    case 4: SinkAfterDeath(e); break;
    case 5: Crash(e); break;
    default: e.state = 0; break;
  }
}

void UpdateStage5MidBossPart(EnemyPart& p) {
  if (p.state == 1) {
    p.workAngle = int16_t(TruncateToInt(p.angle));
    if (p.listSlot == 0) {
      SetPartHitCircles(p, {{30, 0, 0}});
      MakePartHittable(p, -1, CORE_HP);
      p.drawMargin = 64;
    } else if (p.listSlot > 2) {
      SetPartHitCircles(p, {{9, 7, 0}, {5, 20, 0}});
      MakePartHittable(p, -1, -1);
      p.drawMargin = 32;
    } else {
      p.hitRadius[0] = 0;
      p.drawMargin = 16;
    }
    p.state = 2;
  }
  // The core keeps its record for one more call, so that RunMidBoss can see a state of 3 or more.
  if (p.state == 3 && p.listSlot == 0) {
    p.state = 4;
    return;
  }
  if (p.state >= 3) {
    p.state = 0;
    return;
  }
  if (p.listSlot == 0) RunCore(p);
  else if (p.listSlot <= 2) RunHatch(p);
  else RunGun(p);
}
