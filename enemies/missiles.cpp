/*
 * Runs the enemy missiles: contact with the player, then the kind's handler, drawing, ageing, and
 * the tests against the view, the player's shots and the terrain. A record is free in state 0, set
 * up in state 1, flying in state 2 and blown up in state 3. Damage and terrain just set state 3,
 * and the handler makes the explosion on its next call. The homing kinds share their set-up and
 * fading; the water mine runs through its own subStates.
 */
#include "enemies/missiles.h"

#include "core/balance.h"
#include "core/camera.h"
#include "core/draw_world.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/player.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "core/weapons.h"
#include "enemies/bullets.h"
#include "enemies/enemy_dispatch.h"
#include "enemies/enemy_routines.h"
#include "enemies/kind_tables.h"
#include "enemies/weapon_hits.h"

namespace {

constexpr int SOUND_HIT = 17;
constexpr int SOUND_DESTROYED = 20;
constexpr int SOUND_MISSILE_LAUNCH = 25;
constexpr int SOUND_MINE_LAUNCH = 26;
// 32 bullets at a spacing of 32 angle units close the circle of 1024, so this count and the
// spacing in BurstMine must change together.
constexpr int MINE_RING_BULLETS = 32;

// The water mine moves in view coordinates in some phases and in map coordinates in others.
// Whichever was changed last has to be converted into the other.
void MapFromView(EnemyMissile& m) {
  m.mapX = ConvertX(CONVERT_VIEW_TO_MAP, m.viewX);
  m.mapY = ConvertY(CONVERT_VIEW_TO_MAP, m.viewY);
}

void ViewFromMap(EnemyMissile& m) {
  m.viewX = ConvertX(CONVERT_MAP_TO_VIEW, m.mapX);
  m.viewY = ConvertY(CONVERT_MAP_TO_VIEW, m.mapY);
}

void SetSingleCircle(EnemyMissile& m, int16_t radius) {
  m.hitRadius[0] = radius;
  m.hitOffsetX[0] = 0;
  m.hitOffsetY[0] = 0;
}

// A missile's explosion, seen only when on view, then the record is finished.
void Explode(EnemyMissile& m) {
  if (!IsOffView(m.mapX, m.mapY, m.drawMargin, -1.0)) SpawnExplosionTinyCurrentSet(m.mapX, m.mapY);
  RequestSound(1, SOUND_DESTROYED);
  m.state = 0;
}

// Set-up shared by the homing kinds; false when the missile was dropped.
bool SetUpHoming(EnemyMissile& m, double drawMargin) {
  m.drawMargin = drawMargin;
  // The same distance is tested at creation and on later updates, so a missile that passes the
  // set-up is not dropped at once for its position.
  m.offViewMargin = 128.0;
  if (IsOffView(m.mapX, m.mapY, 128.0, -1.0)) {
    m.state = 0;  // created too far off view: dropped without effect or sound
    return false;
  }
  m.velX = 0.0;
  m.velY = 0.0;
  m.state = 2;
  m.frame = 0;
  m.drawAngle = int16_t(m.direction);
  RequestSound(1, SOUND_MISSILE_LAUNCH);
  return true;
}

// Homing fades out over 160 frames from age 80 on.
void FadeHoming(EnemyMissile& m) {
  // Once the rate is 0 the missile flies straight on. The step is a fixed share of the starting
  // rate, so the fade lasts equally long at every difficulty.
  if (m.age > 80) m.turnRate = StepToward(m.turnRate, m.turnRateStep, 0.0);
}

void TestPlayerWeaponHits(EnemyMissile& m) {
  for (int slot = 0; slot < PLAYER_SHOT_COUNT; ++slot) {
    // Tested again for each slot, because one hit can destroy the missile and later shots must not
    // be spent on it.
    if (m.state != 2 || m.hitMode < 2) return;
    if (!IsShotHittingNow(slot)) continue;
    if (IsSlashSlot(slot)) {
      double x = playerShots.originX[slot];
      double y = playerShots.originY[slot];
      // A result below -1 is a miss. Negative hp marks a missile that cannot be hurt, which a
      // slash passes through without a spark.
      if (TestSegmentHitsMissile(x, y, playerShots.hitRadius[slot][0], playerShots.mapX[slot],
                                 playerShots.mapY[slot], m) < -1 ||
          m.hp < 0)
        continue;
      SpawnSlashHitSpark(int16_t(slot), x, y);
      DamageEnemyMissile(playerShots.damage[slot], m);
      continue;
    }
    const bool hit = ShotCirclesHit(
        slot, [&m](double x, double y, int16_t radius) { return TestCircleHitsMissile(radius, x, y, m) >= -1; });
    if (!hit) continue;
    // Other shots are spent even on a missile that cannot be hurt. This comes before the damage,
    // so the flag reflects the hp at impact.
    SpendShotOnHit(slot, m.hp >= 0);
    if (m.hp >= 0) DamageEnemyMissile(playerShots.damage[slot], m);
  }
}

void BurstMine(EnemyMissile& m) {
  if (stageCleared == 1) return;
  for (int k = 0; k < MINE_RING_BULLETS; ++k) {
    int a = WrapAngleShort(m.drawAngle + 32 * k);
    // Each bullet starts 8 units from the centre in its own flight direction; k = 8 lies a quarter
    // turn from k = 0.
    SpawnEnemyBullet(BULLET_KIND_GLOW_BALL, 1, 0, 0, 0, m.mapX + cosTable[a] * 8.0, m.mapY + sinTable[a] * 8.0, 2.4,
                     a, 16.0);
  }
}

}  // namespace

void UpdateEnemyMissiles() {
  for (EnemyMissile& m : enemyMissiles) {
    if (deathTimer == 0 && autoPilot == 0 && (m.hitMode == 1 || m.hitMode == 2) && TestPlayerTouchesMissile(m)) {
      HitPlayer(0);
      // 128 destroys both homing kinds, with 10 and 96 hp, but leaves a fresh mine 32 of its 160.
      // A missile destroyed here explodes in the update that follows.
      if (m.hp >= 0) DamageEnemyMissile(128, m);
    }
    UpdateEnemyMissile(m);
  }
}

void UpdateEnemyMissile(EnemyMissile& m) {
  if (m.kind < 0) {
    m.state = 0;
    return;
  }
  if (m.state == 0) {
    ResetEnemyMissile(m);
    return;
  }
  // Taken before the handler moves the missile, so the terrain test covers the whole step and not
  // just its end.
  const double prevX = m.mapX, prevY = m.mapY;
  if (MissileHandler handler = GetMissileHandler(m.kind)) handler(m);
  DrawEnemyMissile(m);
  m.age = (m.age + 1) % COUNTER_WRAP;
  // Leaving the view frees the record without an explosion, and before any hit is tested.
  if (IsOffView(m.mapX, m.mapY, m.offViewMargin, -1.0)) {
    m.state = 0;
    return;
  }
  if (m.state == 2) TestPlayerWeaponHits(m);
  // Skipped when a shot has just destroyed the missile.
  if (m.state == 2 && TestMissileTerrainHit(prevX, prevY, m) >= 0) m.state = 3;
  if (m.state == 2 && stageCleared == 1) m.state = 3;
  if (m.state == 4) {
    m.frame = -1;
    m.state = 0;
  }
}

void DamageEnemyMissile(int32_t amount, EnemyMissile& m) {
  m.hp -= amount;
  RequestSound(1, SOUND_DESTROYED);
  // Exactly 0 counts as destroyed. hp is held at 0 because a negative value means it cannot be
  // hurt, so callers must check hp >= 0 before calling.
  if (m.hp <= 0) {
    m.hp = 0;
    m.state = 3;
    return;
  }
  RequestSound(1, SOUND_HIT);
  if (m.flash < 128) m.flash = 128;
}

void UpdateHomingMissile(EnemyMissile& m) {
  if (m.state == 1) {
    if (!SetUpHoming(m, 16.0)) return;
    m.hp = 10;
    SetSingleCircle(m, 8);
    m.hitRadius[1] = 8;
    m.hitOffsetX[1] = 8;
    m.hitOffsetY[1] = 0;
    m.speed = ScaleSpeedByDifficulty(4.0, 0);
    // A larger table entry makes a slower turn: 1000 would give 8 with a fade step of 0.05. The
    // entry must not be 0.
    m.turnRate = 8000.0 / balanceTable[BalanceRow()][1];
    m.turnRateStep = m.turnRate / 160.0;
    m.targetSpeed = m.speed * 0.5;
    return;
  }
  if (m.state == 2) {
    // Frames 0 to 3 play once, then 4 to 7 repeat, changing on every third frame of age.
    if (m.age % 3 == 0 && ++m.frame > 7) m.frame = 4;
    FadeHoming(m);
    SteerMissileToTarget(m.turnRate, m);
    // The speed falls from its starting value to half in 20 frames, whatever the difficulty, since
    // the step is a twentieth of the target.
    m.speed = StepToward(m.speed, m.targetSpeed / 20.0, m.targetSpeed);
    m.drawAngle = int16_t(m.direction);
    if (!IsOffView(m.mapX, m.mapY, 16.0, -1.0) && m.age % 8 == 0) {
      // The effect appears 9 units behind the missile's centre, turned with its flight.
      double x = RotateOffsetX(m.mapX, -9.0, 0.0, m.drawAngle);
      double y = RotateOffsetY(m.mapY, -9.0, 0.0, m.drawAngle);
      SpawnEffect(26, int16_t(GameRand() % 1024), 0, 0, x, y, 0.0, 1.0);
    }
    return;
  }
  if (m.state == 3) Explode(m);
}

void UpdateArmoredHomingMissile(EnemyMissile& m) {
  bool inWater = m.viewY > waterLevel;  // below the surface line on the screen
  if (m.state == 1) {
    if (!SetUpHoming(m, 24.0)) return;
    m.hp = 96;
    SetSingleCircle(m, 14);
    m.turnRate = 16000.0 / balanceTable[BalanceRow()][2];
    m.turnRateStep = m.turnRate / 160.0;
    m.speed = inWater ? 2.4 : 1.6;
    return;
  }
  if (m.state == 2) {
    if (m.age % 3 == 0 && ++m.frame > 3) m.frame = 0;
    FadeHoming(m);
    // It turns and moves at the speed it had, then steps its speed, as the
    // light homing missile does.
    SteerMissileToTarget(m.turnRate, m);
    // Chosen anew each frame so that crossing the surface changes the speed. Before scaling, going
    // from 1.6 to 2.4 in steps of 0.2 takes 4 frames.
    m.targetSpeed = ScaleSpeedByDifficulty(inWater ? 2.4 : 1.6, 0);
    m.speed = StepToward(m.speed, 0.2, m.targetSpeed);
    m.drawAngle = int16_t(m.direction);
    return;
  }
  if (m.state == 3) Explode(m);
}

void UpdateWaterMine(EnemyMissile& m) {
  if (m.state == 1) {
    m.drawMargin = 24.0;
    m.offViewMargin = 240.0;
    if (IsOffView(m.mapX, m.mapY, 240.0, -1.0)) {
      m.state = 0;
      return;
    }
    m.state = 2;
    m.hp = 160;
    SetSingleCircle(m, 18);
    m.speed = 5.2;
    m.frame = 0;
    // This random angle also sets where the ring of bullets begins.
    m.drawAngle = int16_t(GameRand() % 1024);
    RequestSound(1, SOUND_MINE_LAUNCH);
    int d = WrapAngleShort(int32_t(m.direction));
    m.velX = 5.2 * cosTable[d];
    m.velY = 5.2 * sinTable[d];
    m.subState = 0;
    m.timer = 8;
    m.timer2 = 0;
    return;
  }
  if (m.state == 3) {
    Explode(m);
    return;
  }
  if (m.state != 2) return;
  const double surface = waterLevel - 8.0;
  if (m.subState == 0) {  // thrown: carried by the screen until it reaches the surface
    m.velY += gravity / 2.0;
    m.viewX += m.velX;
    m.viewY += m.velY;
    MapFromView(m);
    // y grows downward, so this is true at or above the water line.
    if (m.viewY <= waterLevel) m.subState = 1;
  } else {
    m.velX = StepToward(m.velX, 0.05, 0.0);
    m.mapX += m.velX;
    m.mapY += m.velY;
    ViewFromMap(m);
    if (m.subState == 1) {  // breaking the surface, then falling back onto it
      m.velY += 0.4;
      // The test for falling keeps the mine from snapping to the surface while it is still on its
      // way up.
      if (m.velY > 0 && m.viewY >= surface) {
        m.viewY = surface;
        // The mine does not home, so turnRate serves as its bob below the rest line. velY is kept,
        // and the landing speed drives the first dip.
        m.turnRate = 0.0;
        m.subState = 2;
        MapFromView(m);
      }
    } else if (m.subState == 2) {  // settling: placed at the bob, then the bob moves on
      m.viewY = surface + m.turnRate;
      MapFromView(m);
      // A landing speed of 2.0 steps to 1.2, 0.4 and 0, which takes the bob to 1.2 and then 1.6,
      // where it ends.
      m.velY = StepToward(m.velY, 0.8, 0.0);
      m.turnRate += m.velY;
      if (m.velY == 0.0) m.subState = 3;
    } else {  // floating, then bursting into a ring of bullets
      m.timer = 3;
      m.viewY = surface + m.turnRate;
      MapFromView(m);
      m.turnRate = StepToward(m.turnRate, 0.8, 8.0);
      ++m.timer2;
      // The bob settles at 8, level with the water line, and the mine waits for that even after 96
      // frames. A mine shot down earlier goes straight to state 3 and releases no ring.
      if (m.timer2 >= 96 && m.turnRate == 8.0) {
        BurstMine(m);
        m.state = 3;
      }
    }
  }
  if (m.frame < 4) {
    // Frames 0 to 3 play once, then 4 to 7 repeat at the pace of the timer: every 8 frames at
    // first, every 3 once floating.
    if (m.age % 2 == 0) ++m.frame;
  } else if (m.timer > 0 && m.age % m.timer == 0 && ++m.frame > 7) {
    m.frame = 4;
  }
}
