/*
 * Steps a boss record and its core parts through a fight, with the body's phase as the shared
 * signal. CountDownBossTimeLimit writes the time-out phase, UpdateBossCoreOpening closes the cores
 * on that same value, and UpdateBossTimeOut brakes the body and sends it off. These helpers set
 * heading and speed but do not move the body; MoveBossWithScreen turns the two into motion.
 * Mid-bosses also depend on scrollSpeed: entry waits for it to reach 0, and the ending helpers set
 * it back to 1.0.
 */
#include "stages/boss_pattern.h"

#include <cstdint>
#include <initializer_list>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_dispatch.h"
#include "enemies/enemy_routines.h"
#include "enemies/solid_objects.h"

namespace {

constexpr int16_t CORE_STEP_FRAMES = 3;  // a core opens or closes one frame every third frame
constexpr double TIME_OUT_BRAKE = 1.6;
constexpr double LEAVE_SPEED = 8.0;
constexpr double LEAVE_ACCELERATION = 0.8;
constexpr double LEAVE_HEADING = 512.0;
constexpr double MIDBOSS_ENTRY_SPEED = 8.0;
constexpr double MIDBOSS_ENTRY_STOP_X = 192.0;  // view x
constexpr double MIDBOSS_BRAKE = 0.8;
constexpr int16_t ABANDONED_PHASE = -100;  // no fight uses it

}  // namespace

void SetUpBossBody(Enemy& body, const HitCircle* circles, int count) {
  body.hp = -1;
  body.maxHp = -1;
  body.score = 0;
  body.drawMargin = 128.0;
  body.removeMargin = -1.0;
  SetBox(body, 64, 64, 64, 64);
  SetHitCircles(body, circles, count);
  body.speed = 0.0;
  body.heading = 512.0;
  body.subtype = 0;
  body.angle = 0;
  body.viewX += 160;
  body.viewY += 16;
  // Must follow the two view offsets, or the map position would still be that of the spawn point.
  MapFromView(body);
}

void MoveBossWithScreen(Enemy& body) {
  const int16_t h = WrapAngleShort(TruncateToInt(body.heading));
  body.velX = cosTable[h] * body.speed;
  body.velY = sinTable[h] * body.speed;
  MoveAndCollide(-1, 0, body, 0);
}

bool CreateBossParts(Enemy& body, const BossPartSpec* specs, int count) {
  for (int i = 0; i < count; ++i) {
    const BossPartSpec& s = specs[i];
    const int32_t index = s.back ? AttachBackPart(s.listSlot, s.kind, body, s.offsetX, s.offsetY, s.angle, nullptr,
                                                  s.frame)
                                 : AttachFrontPart(s.listSlot, s.kind, body, s.offsetX, s.offsetY, s.angle,
                                                   nullptr, s.frame);
    // The caller must stop its set-up on false, as later entries of the table were never created.
    if (index < 0) {
      body.state = 0;
      return false;
    }
  }
  return true;
}

void AbandonBossSetUp(Enemy& body, bool stageBoss) {
  body.state = 0;
  if (!stageBoss) return;
  body.inBossGroup = 1;
  bossPresent = 1;
  bossFinished = 1;
}

void SetUpBossCore(EnemyPart& core, int32_t openHp) {
  core.state = 2;
  // Reads the frame the part was created with, so creation comes first: a part made with frame 4
  // opens from 4 to 7.
  core.counterA = core.frame;
  core.counterB = core.frame + BOSS_CORE_OPEN_STEPS;
  core.maxHp = openHp;
  core.hp = -1;
  core.hitMode = 2;
  core.takesDamage = 1;
}

void SetBossCoreCircle(EnemyPart& core, int16_t radius) {
  core.hitRadius[0] = radius;
  core.hitOffsetX[0] = 0;
  core.hitOffsetY[0] = 0;
  core.hitRadius[1] = -1;
  core.score = 0;
}

void UpdateBossCoreOpening(EnemyPart& core, int16_t ownerPhase) {
  if (ownerPhase < 0) return;
  const bool step = core.frameCount % CORE_STEP_FRAMES == 0;
  if (ownerPhase < BOSS_PHASE_TIME_OUT) {
    if (step && core.frame < core.counterB) {
      ++core.frame;
      // Hp is filled on the one step that reaches counterB. After that the frame test above fails,
      // so damage taken later is not refilled.
      if (core.frame == core.counterB) core.hp = core.maxHp;
    }
    return;
  }
  // Set on each call from phase 100 on, so a core stops being hurtable before its closing frames
  // have played.
  core.hp = -1;
  if (step && core.frame > core.counterA) --core.frame;
}

void EndBossCore(EnemyPart& core) {
  if (core.state == 3) {
    SpawnExplosionSmall(1, 1, core.mapX, core.mapY);
    core.state = 5;
  } else if (core.state == 5) {
    core.state = 0;
  }
}

void CountDownBossTimeLimit(Enemy& body) {
  --body.timeLimit;
  // The phase test keeps a body that is already leaving (101) from being put back to braking
  // (100).
  if (body.timeLimit < 1 && body.phase < BOSS_PHASE_TIME_OUT) body.phase = BOSS_PHASE_TIME_OUT;
}

bool UpdateBossTimeOut(Enemy& body, bool settled) {
  if (body.phase == BOSS_PHASE_TIME_OUT) {
    body.speed = StepToward(body.speed, TIME_OUT_BRAKE, 0.0);
    // The exact comparison relies on StepToward landing on its target. An unsettled body stays in
    // this phase at speed 0.
    if (body.speed == 0.0 && settled) {
      body.heading = LEAVE_HEADING;
      body.phase = BOSS_PHASE_LEAVING;
    }
    return false;
  }
  if (body.phase != BOSS_PHASE_LEAVING) return false;
  body.speed = StepToward(body.speed, LEAVE_ACCELERATION, LEAVE_SPEED);
  return FreeEnemyIfAllOffView(body) == 1;
}

bool StepMidBossEntry(Enemy& body, int16_t brakingPhase) {
  if (body.phase != brakingPhase) {
    // Coming in before the scroll stops would let the view move on during the entry.
    if (scrollSpeed != 0.0) return false;
    body.viewY = 0.0;
    MapFromView(body);
    // Heading is not set here: the 512 from SetUpBossBody carries the body left. Braking from 8 by
    // 0.8 takes about ten frames, so a body moved once a frame by its speed runs on about 44
    // pixels (8 + 7.2 + ... + 0.8) after the test below passes.
    body.speed = MIDBOSS_ENTRY_SPEED;
    if (body.mapX < ConvertX(CONVERT_VIEW_TO_MAP, MIDBOSS_ENTRY_STOP_X)) {
      body.phase = brakingPhase;
      body.counterA = 0;
    }
    return false;
  }
  body.speed = StepToward(body.speed, MIDBOSS_BRAKE, 0.0);
  if (body.speed != 0.0) return false;
  body.heading = 0.0;
  return true;
}

void AbandonMidBossSetUp(Enemy& body) {
  ReleaseSolidObject(body);
  body.solid = 0;
  // The lists hold indexes into enemyParts; the range test skips entries that name no part.
  for (int16_t* list : {body.backParts, body.frontParts})
    for (int i = 0; i < ENEMY_PART_LIST_SIZE; ++i)
      if (list[i] >= 0 && list[i] < ENEMY_PART_POOL_SIZE) FreeEnemyPart(enemyParts[list[i]]);
  body.backPartCount = body.frontPartCount = 0;
  body.hitRadius[0] = -1;
  body.subtype = -1;
  body.hp = body.maxHp = -1;
  body.hitMode = 0;
  body.removeMargin = -1.0;
  body.phase = ABANDONED_PHASE;
  body.state = 4;
}

// The phase is tested too, so that a fight using state 4 for something else is not taken for an
// abandoned one.
bool IsAbandonedMidBoss(const Enemy& body) { return body.state == 4 && body.phase == ABANDONED_PHASE; }

void WaitToGiveBackTheScroll(Enemy& body) {
  // Ending before the map's stop would leave nobody to restart the scroll once it came.
  if (scrollSpeed != 0.0) return;
  scrollSpeed = 1.0;
  body.state = 0;
}

void AddBossGauge(int32_t hpSum, int32_t maxHpSum) {
  if (hpSum <= 0 || maxHpSum <= 0) return;
  // Widened to 64 bits because hpSum * 150 overflows 32 bits above about 14.3 million. 1200 of
  // 3600 gives 50; 1 of 3600 gives 0, raised to 1 so that a living boss still shows.
  int64_t share = int64_t(hpSum) * BOSS_GAUGE_WIDTH / maxHpSum;
  if (share < 1) share = 1;
  bossGaugeShown = 1;
  bossGaugeValue = int16_t(bossGaugeValue + share);
}

void AddBossGaugeForCores(const EnemyPart* const* cores, int count) {
  int32_t hp = 0;
  int32_t maxHp = 0;
  for (int i = 0; i < count; ++i) {
    if (cores[i] == nullptr) continue;
    // A closed core brings hp -1 but its full maxHp, so with every core closed the sum is negative
    // and nothing is added to the gauge.
    hp += cores[i]->hp;
    maxHp += cores[i]->maxHp;
  }
  AddBossGauge(hp, maxHp);
}

void JoinBossGroup(Enemy& body) {
  body.inBossGroup = 1;
  bossPresent = 1;
}

void MarkBossFinished() { bossFinished = 1; }

void StartBossWreck(Enemy& body) {
  SpawnExplosionLarge(1, 1, body.mapX + 32, body.mapY);
  body.state = 5;
  MarkBossFinished();
  body.frameCount = 0;
}

void SpawnBossDeathBurst(double mapX, double mapY, int32_t points, DeathFlash flash) {
  SpawnEffect(BOSS_DEATH_EFFECT_KIND, 0, 0, flash.layer, mapX, mapY, flash.speed, 1.0);
  RequestSound(1, BOSS_DEATH_SOUND_SLOT);
  AddScore(points);
  StartScreenShake(BOSS_DEATH_SHAKE_FRAMES);
}

void EndMidBoss(Enemy& body) {
  SpawnBossDeathBurst(body.mapX, body.mapY, MIDBOSS_DEATH_POINTS);
  scrollSpeed = 1.0;
  body.state = 0;
}

void SpawnWreckEdgeBursts(double mapX, double mapY) {
  for (const double edge : {-118.0, 118.0}) {
    // With a non-negative draw, y falls 150 to 86 above the centre, then 86 to 150 below it, and x
    // within 100 either side. Swapping the two draws would change the positions a given random
    // sequence produces.
    const double y = mapY + edge - 32 + GameRand() % 65;
    const double x = mapX - 100 + GameRand() % 201;
    SpawnExplosionTiny(1, x, y);
  }
}
