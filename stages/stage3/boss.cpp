// The boss's first form: a wheel of four arms and four cores that drops in,
// circles the view centre and fires homing missiles (and, late in the fight,
// bursting shells) from the three muzzles at the end of each arm; with its
// cores gone or its time up it pulls in, spins to a diagonal and splits into
// the two halves of the second form.
#include <algorithm>

#include "core/balance.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage3/stage3.h"

namespace {

using namespace stage3;

constexpr int32_t TIME_LIMIT = 3600;
// Phases are compared by range: below 0 the wheel still drops, 0 is the fight, and 100 or more
// starts the ending in the parts too.
constexpr int16_t PHASE_DROPPING = -1;
constexpr int16_t PHASE_FINISHING = 100;
constexpr int16_t PHASE_SPLITTING = 101;
constexpr int32_t HALF_SPAWN_CODE = 93;  // band 2, kind 29
constexpr int SOUND_SPLIT = 49;          // the stage's own slot
constexpr int32_t CORE_HP = 2400;
// The frame number also tells the spoke parts apart: below 0 the hub, 0 an arm, 1 to 4 a muzzle, 5
// and up a core. An animation must stay inside its range, or the next update would run the code of
// another part.
constexpr int32_t HUB_FRAME = -1;
constexpr int32_t ARM_FRAME = 0;
constexpr int32_t MUZZLE_FRAME = 1;
constexpr int32_t MUZZLE_OPEN_FRAME = 4;
constexpr int32_t CORE_FRAME = 5;
constexpr int32_t CORE_OPEN_FRAME = 8;
constexpr int32_t CORE_GONE_FRAME = 9;
constexpr int16_t FIRST_MUZZLE_SLOT = 9;
constexpr int16_t FIRST_CORE_SLOT = 1;
constexpr int16_t FIRST_ARM_SLOT = 5;

struct Place {
  double x, y;
  int32_t angle;
};
const Place CORES[4] = {{69, 69, 128}, {-69, 69, 384}, {-69, -69, 640}, {69, -69, 896}};
// Three muzzles to an arm, each triple being the one before turned by 256. Entries six apart
// therefore face opposite ways, and OpensAt relies on this order.
const Place MUZZLES[12] = {{96, -19, 0},    {96, 0, 0},     {96, 19, 0},     {19, 96, 256},
                           {0, 96, 256},    {-19, 96, 256}, {-96, 19, 512},  {-96, 0, 512},
                           {-96, -19, 512}, {-19, -96, 768}, {0, -96, 768},  {19, -96, 768}};

EnemyPart* Hub(const Enemy& wheel) { return BackPartAt(wheel, 0); }

void SetUpWheel(Enemy& wheel) {
  wheel.hp = wheel.maxHp = -1;
  SetHitCircles(wheel, {{67, 0, 0}});
  wheel.drawMargin = 80.0;
  wheel.removeMargin = -1.0;
  wheel.state = 2;
  wheel.speed = 6.4;
  wheel.heading = 256.0;
  wheel.subtype = 0;
  wheel.viewX += 16.0;
  wheel.viewY += 16.0 - 2.0 * wheel.drawMargin;
  MapFromView(wheel);
  wheel.angle = 0;
  // The hub comes first because arms, muzzles and cores take it as their parent; if it gets no
  // slot they receive a null parent, for which HubAngle gives 0.
  int32_t hub = AttachBackPart(0, STAGE3_PART_BOSS_SPOKE, wheel, 0, 0, 0, nullptr, HUB_FRAME);
  EnemyPart* hubPart = hub >= 0 ? &enemyParts[hub] : nullptr;
  for (int16_t k = 0; k < 4; ++k)
    AttachBackPart(int16_t(FIRST_ARM_SLOT + k), STAGE3_PART_BOSS_SPOKE, wheel, 48, 0, 256 * k, hubPart, ARM_FRAME);
  for (int16_t k = 0; k < 12; ++k)
    AttachBackPart(int16_t(FIRST_MUZZLE_SLOT + k), STAGE3_PART_BOSS_SPOKE, wheel, MUZZLES[k].x, MUZZLES[k].y,
                   MUZZLES[k].angle, hubPart, MUZZLE_FRAME);
  for (int16_t k = 0; k < 4; ++k)
    AttachBackPart(int16_t(FIRST_CORE_SLOT + k), STAGE3_PART_BOSS_SPOKE, wheel, CORES[k].x, CORES[k].y, CORES[k].angle,
                   hubPart, CORE_FRAME);
  wheel.phase = PHASE_DROPPING;
  // The first volley raises this to 0, so the burst shells, which need a value above 10, start
  // with the twelfth volley.
  wheel.counterC = -1;
  wheel.timeLimit = TIME_LIMIT;
}

void RunWheel(Enemy& wheel) {
  int32_t hp = 0, maxHp = 0;
  bool coreStanding = false;
  for (int k = 0; k < 4; ++k) {
    const EnemyPart* core = BackPartAt(wheel, FIRST_CORE_SLOT + k);
    if (core == nullptr) continue;
    hp += core->hp;
    maxHp += core->maxHp;
    if (core->state == 2) coreStanding = true;
  }
  // A core counts as standing in state 2 alone, so the cores must have left their set-up state
  // before the wheel first runs, or the fight would end at once.
  if ((!coreStanding || wheel.timeLimit == 0) && wheel.phase < PHASE_FINISHING) wheel.phase = PHASE_FINISHING;
  if (wheel.timeLimit > 0) --wheel.timeLimit;
  int16_t h = WrapAngleShort(TruncateToInt(wheel.heading));
  wheel.velX = cosTable[h] * wheel.speed;
  wheel.velY = sinTable[h] * wheel.speed;
  if (wheel.phase < 0) {
    wheel.viewX += wheel.velX;
    wheel.viewY += wheel.velY;
  } else {
    // After the drop the place is polar around the view centre, with auxA as radius and auxB as
    // angle; velX and velY no longer move the wheel here.
    wheel.viewX = RotateOffsetX(0.0, wheel.auxA, 0.0, wheel.auxB);
    wheel.viewY = RotateOffsetY(0.0, wheel.auxA, 0.0, wheel.auxB);
  }
  MapFromView(wheel);
  switch (wheel.phase) {
    case PHASE_DROPPING:
      // Braking begins at the centre line: the speed falls from 6.4 to 0 in 16 frames, which
      // carries the wheel about 48 units further down.
      if (wheel.viewY >= 0.0) wheel.speed = StepToward(wheel.speed, 0.4, 0.0);
      if (wheel.speed == 0.0) {
        wheel.heading = 0.0;
        wheel.phase = 0;
        // Angle 256 points down, so a radius of viewY keeps the wheel at its height when the polar
        // form takes over; another start angle would make it jump.
        wheel.auxA = wheel.viewY;
        wheel.auxB = 256.0;
        wheel.auxC = 0.0;
      }
      break;
    case 0:
      // At 0.01 a frame the radius grows by at most 36 within the 3600-frame limit, so from about
      // 50 it ends near 86, short of 128.
      wheel.auxA = StepToward(wheel.auxA, 0.01, 128.0);
      wheel.auxB = WrapAngle(wheel.auxB + wheel.auxC);
      wheel.auxC = StepToward(wheel.auxC, 0.0025, 3.0);
      if (CheckEnemyFireTiming(48, wheel, 1, 24) == 1) {
        wheel.counterA = (wheel.counterA + 1) % 2;
        ++wheel.counterC;
        wheel.counterB = 1;
      }
      break;
    case PHASE_FINISHING: {
      wheel.auxB = WrapAngle(wheel.auxB + wheel.auxC);
      wheel.auxC = StepToward(wheel.auxC, 0.005, 4.0);
      wheel.auxA = StepToward(wheel.auxA, 2.0, 0.0);
      const EnemyPart* hub = Hub(wheel);
      // Both must be met: the wheel at the centre and the hub resting on a diagonal. counterA,
      // until now the choice of arm pair, is then reused as the frame count before the split.
      if (wheel.auxA == 0.0 && hub != nullptr && hub->phase == 1) {
        wheel.phase = PHASE_SPLITTING;
        wheel.counterA = 0;
      }
      break;
    }
    case PHASE_SPLITTING:
      if (++wheel.counterA > 64) wheel.state = 5;
      break;
    default: break;
  }
  if (wheel.state == 2 && hp > 0 && maxHp > 0) AddBossGauge(hp, maxHp, 1);
}

void SplitWheel(Enemy& wheel) {
  SpawnExplosionLarge(1, 1, wheel.mapX, wheel.mapY);
  RequestSound(1, SOUND_SPLIT);
  const double side[2] = {-40.0, 40.0};
  for (int k = 0; k < 2; ++k) {
    Enemy* half = SpawnEnemy(0, HALF_SPAWN_CODE, k == 0 ? 0 : 512, nullptr, 0, 0, 0, wheel.mapX + side[k], wheel.mapY);
    if (half != nullptr) half->drawMargin = 32.0;
  }
  wheel.state = 0;
  StartScreenShake(60);
  // Missiles still in flight read stageLink and stop homing once it is above 0.
  stageLink = 1;
  AddScore(50000);
}

const Enemy& Wheel(const EnemyPart& p) { return *p.owner; }

void RunHub(EnemyPart& hub) {
  if (hub.state == 1) {
    hub.drawMargin = 144.0;
    hub.state = 2;
    hub.hp = hub.maxHp = -1;
    hub.hitMode = 0;
    hub.takesDamage = 1;
    hub.auxA = GameRand() % 33 - 16;
  } else if (hub.state == 2) {
    AttachPartToOwner(hub);
    if (Wheel(hub).phase < PHASE_FINISHING) {
      hub.angle = WrapAngle(hub.angle - 1.0);
      return;
    }
    for (int32_t diagonal : {128, 384, 640, 896}) {
      // The hub turns 4 units a frame, less than the width of this window, so it can't step over a
      // diagonal: 134 misses, the next value 130 lies between 128 and 133 and is set to 128. There
      // it stays, as the return skips the turn.
      if (hub.angle >= diagonal && hub.angle <= diagonal + 5) {
        hub.angle = diagonal;
        hub.phase = 1;
        return;
      }
    }
    hub.phase = 0;
    hub.angle = WrapAngle(hub.angle - 4.0);
  } else if (hub.state == 3) {
    SpawnExplosionSmall(1, 1, hub.mapX, hub.mapY);
    hub.state = 0;
  }
}

double HubAngle(const EnemyPart& p) { return p.parentPart != nullptr ? p.parentPart->angle : 0.0; }

void RunArm(EnemyPart& arm) {
  if (arm.state == 1) {
    arm.drawMargin = 80.0;
    arm.state = 2;
    arm.hitRadius[0] = 18, arm.hitOffsetX[0] = 23, arm.hitOffsetY[0] = -48;
    arm.hitRadius[1] = 18, arm.hitOffsetX[1] = 23, arm.hitOffsetY[1] = 48;
    arm.hitRadius[2] = 30, arm.hitOffsetX[2] = 23, arm.hitOffsetY[2] = 0;
    arm.hitRadius[3] = -1;
    arm.hp = arm.maxHp = -1;
    arm.hitMode = 2;
    arm.takesDamage = 1;
    arm.workAngle = TruncateToShort(arm.angle);
  } else if (arm.state == 2) {
    const EnemyPart* hub = arm.parentPart;
    arm.placed = 1;
    double baseX = hub != nullptr ? hub->viewX : arm.owner->viewX;
    double baseY = hub != nullptr ? hub->viewY : arm.owner->viewY;
    arm.viewX = RotateOffsetX(baseX, arm.offsetX, 0.0, arm.angle);
    arm.viewY = RotateOffsetY(baseY, arm.offsetX, 0.0, arm.angle);
    arm.mapX = ConvertX(CONVERT_VIEW_TO_MAP, arm.viewX);
    arm.mapY = ConvertY(CONVERT_VIEW_TO_MAP, arm.viewY);
    arm.angle = WrapAngle(arm.workAngle + HubAngle(arm));
    // In the ending the arms slide outward from 48 to 80 at 2 units a frame, which takes 16
    // frames.
    if (Wheel(arm).phase >= PHASE_FINISHING) arm.offsetX = StepToward(arm.offsetX, 2.0, 80.0);
  } else if (arm.state == 3) {
    SpawnExplosionSmall(1, 1, arm.mapX, arm.mapY);
    arm.state = 0;
  }
}

// Muzzle i (1..12) of the pair the sequence opens at step k (1..3).
bool OpensAt(int32_t muzzle, int32_t step, int32_t pair) {
  // Step 2 of pair 1 gives 5, so muzzles 5 and 11 open, on opposite arms.
  int32_t first = step + 3 * pair;
  return muzzle == first || muzzle == first + 6;
}

void FireMuzzleShot(const EnemyPart& m, int32_t kind) {
  FireEnemyShot(kind, 1.6, m.mapX, m.mapY, m.aimAngle);
}

void RunMuzzle(EnemyPart& m) {
  if (m.state == 1) {
    m.drawMargin = 16.0;
    m.state = 2;
    SetPartCircle(m, 8);
    m.hp = m.maxHp = -1;
    m.hitMode = 2;
    m.takesDamage = 1;
    m.workAngle = TruncateToShort(m.angle);
    return;
  }
  if (m.state == 3) {
    m.state = 0;
    SpawnEffect(2, int16_t(GameRand() % 1024), 0, 0, m.mapX, m.mapY, 0.0, 1.0);
    return;
  }
  if (m.state != 2) return;
  Enemy& wheel = *m.owner;
  const int32_t i = m.listSlot - (FIRST_MUZZLE_SLOT - 1);
  AttachPartToParentPart(m);
  m.angle = m.aimAngle = WrapAngle(m.workAngle + HubAngle(m));
  if (wheel.counterB > 0 && wheel.phase < PHASE_FINISHING) {
    // The twelve muzzles share this clock, so the first one alone advances it; otherwise it would
    // run twelve times too fast.
    if (i == 1) ++wheel.counterB;
    // The three steps open at n, 2n and 3n on the clock, which then runs on without a match until
    // the next volley sets it back to 1.
    const int32_t n = ScaleCountByDifficulty(1, 16, 0);
    for (int32_t step = 1; step <= 3; ++step)
      if (wheel.counterB == step * n && OpensAt(i, step, wheel.counterA)) m.phase = 1;
  }
  if (m.phase > 0) {
    ++m.phase;
    // phase is already 2 in the opening frame, so a closed muzzle advances at 3, 6 and 9 and
    // reaches its open frame 4 in the eighth frame; the shots are timed from there.
    if (m.phase % 3 == 0 && m.frame < MUZZLE_OPEN_FRAME) ++m.frame;
    if (m.frame == MUZZLE_OPEN_FRAME) {
      ++m.counterA;
      if (m.counterA == ScaleCountByDifficulty(1, 8, 0)) FireMuzzleShot(m, STAGE3_BULLET_HOMING_MISSILE);
      // i % 3 == 2 picks the middle muzzle of an arm: 2, 5, 8 or 11.
      if (m.counterA == ScaleCountByDifficulty(1, 16, 0))
        FireMuzzleShot(m, wheel.counterC > 10 && i % 3 == 2 ? STAGE3_BULLET_BURST_SHELL : STAGE3_BULLET_HOMING_MISSILE);
      if (m.counterA == ScaleCountByDifficulty(1, 24, 0)) {
        m.phase = 0;
        m.frameCount = 0;
      }
    }
  }
  if (m.phase <= 0) {
    if (m.frameCount % 3 == 0 && m.frame > MUZZLE_FRAME) --m.frame;
    m.counterA = 0;
  }
  if (wheel.phase >= PHASE_FINISHING) m.state = 3;
}

void RunCore(EnemyPart& core) {
  const Enemy& wheel = Wheel(core);
  switch (core.state) {
    case 1: SetUpClosedCore(core, 31, CORE_HP, 48.0); break;
    case 2:
      AttachPartToParentPart(core);
      core.angle = WrapAngle(core.workAngle + HubAngle(core));
      if (wheel.phase >= PHASE_FINISHING) {
        CloseCore(core, CORE_FRAME);
        if (core.frame == CORE_FRAME) core.state = 3;
      } else if (wheel.phase >= 0) {
        OpenCore(core, CORE_OPEN_FRAME);
      }
      if (wheel.state != 2) core.state = 3;
      break;
    case 3:
      SpawnExplosionSmall(1, 1, core.mapX, core.mapY);
      core.state = 5;
      break;
    case 5:
      core.frame = CORE_GONE_FRAME;
      // A burst core stays in state 5, where RunWheel no longer counts it as standing, until the
      // wheel leaves state 2.
      if (wheel.state != 2) core.state = 0;
      break;
    default: break;
  }
}

// Straight for 16 frames, then turning toward the point where the target
// was at frame 16 until it points there or has turned half a circle; then it
// flies on, faster every frame.
void FlyMissile(EnemyBullet& b) {
  if (b.state == 1) {
    b.state = 2;
    RequestSound(1, SOUND_SHOT2);
    SetBulletCircle(b, 0, 3);
    b.counterA = 0;
    // auxA carries the heading with its fractions; angle holds the truncated value, and turning
    // that instead would lose part of a step.
    b.auxA = b.angle;
    b.auxD = 0.0;
    b.removeMargin = 80.0;
    b.size = 24.0;
    return;
  }
  if (b.state != 2) return;
  int16_t a = WrapAngleShort(b.angle);
  b.velX = cosTable[a] * b.speed;
  b.velY = sinTable[a] * b.speed;
  b.viewX += b.velX;
  b.viewY += b.velY;
  MapFromView(b);
  b.angle = b.drawAngle = TruncateToShort(b.auxA);
  const int32_t f1 = BalanceFactor(1);
  if (b.frameCount > std::max<int32_t>(2, f1 * 120 / 1000) || stageLink > 0) b.counterA = 1;
  if (b.frameCount >= 16 && b.counterA == 0) {
    if (b.frameCount == 16) {
      b.auxB = GetTargetMapX();
      b.auxC = GetTargetMapY();
    }
    int16_t goal = ComputeAngle(b.mapX, b.mapY, b.auxB, b.auxC);
    // The turn slows as the balance factor grows. At 1000 the step is 12.8, so half a circle takes
    // 40 frames and homing stops after frame 120 at the latest; at 2000 the step is 6.4 and the
    // limit 240.
    double step = 12800.0 / f1;
    b.auxA = TurnAngleToward(goal, b.auxA, step);
    b.auxD += step;
    if (b.auxA == goal || b.auxD >= 512.0) b.counterA = 1;
  }
  if (b.counterA == 1) b.speed += 0.02;
  LoopFlightFrames(b, 3);
}

void BurstShell(EnemyBullet& b) {
  // Eight shots 128 units apart fill the full turn of 1024, and they start 8 units out from the
  // shell's centre.
  for (int k = 0; k < 8; ++k) {
    int16_t d = WrapAngleShort(b.drawAngle + 128 * k);
    FireEnemyShot(BULLET_KIND_SMALL_SHOT, 1.0, b.mapX + cosTable[d] * 8.0, b.mapY + sinTable[d] * 8.0, d);
  }
  b.state = 0;
}

}  // namespace

void UpdateStage3Boss(Enemy& wheel) {
  switch (wheel.state) {
    case 1: SetUpWheel(wheel); break;
    case 2: RunWheel(wheel); break;
    case 3:
      SpawnExplosionHuge(1, 1, wheel.mapX, wheel.mapY);
      wheel.state = 5;
      break;
    case 5: SplitWheel(wheel); break;
    default: break;
  }
}

void UpdateStage3BossSpoke(EnemyPart& part) {
  const int32_t frame = part.frame;
  if (frame < 0) RunHub(part);
  else if (frame == ARM_FRAME) RunArm(part);
  else if (frame < CORE_FRAME) RunMuzzle(part);
  else RunCore(part);
}

void UpdateStage3HomingMissile(EnemyBullet& b) {
  if (b.state == 3) AnimateBulletVanish(b);
  else FlyMissile(b);
}

void UpdateStage3BurstShell(EnemyBullet& b) {
  if (b.state < 3) {
    FlyMissile(b);
    // With a balance factor of 1000 the shell bursts after frame 60, half the homing limit of a
    // missile. State 3 means the burst here, not the vanishing it means for the homing missile,
    // and it runs on the next update.
    if (b.state == 2 && b.frameCount > std::max<int32_t>(2, BalanceFactor(1) * 60 / 1000)) b.state = 3;
    return;
  }
  if (b.state == 3) BurstShell(b);
}
