// The pulse flyer, which crosses the view in pulses of speed, and the wall
// hatch, which slides out of its wall and opens its shutters when the aim
// target comes close in front of it.
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage5/stage5_shared.h"

namespace {

// Moves two independent enemies. The flyer heads right and alternates between a fast and a slow
// phase by counting frames. The hatch and its two shutters share one cycle, held in the hatch's
// phase: RunHatch waits in 0, then slides out and opens in 1; in 2 the shutters swing out, and
// they set 3 to swing back and 4 when shut; RunHatch then closes, slides in and returns to 0. The
// shutters also copy the hatch's hitMode, so they change together with it.
constexpr int16_t SPARK_EFFECT_KIND = 17;
constexpr int32_t HATCH_HP = 240;
constexpr int16_t HATCH_FACES_DOWN = 256;

void SetUpPulseFlyer(Enemy& e) {
  if (WaitAtViewEdge(15, 40, e, 40) == 0) return;
  SetEnemyHp(e, 150);
  SetHitCircles(e, {{11, 30, 0}, {17, 13, 0}, {10, -14, 0}});
  SetBox(e, 8, 8, 8, 8);
  e.drawMargin = 40;
  e.removeMargin = 60;
  e.speed = 1.6;
  e.heading = 0;
  e.subtype = 0;
  e.angle = 0;
  e.phase = 0;
  e.counterA = 0;
  e.counterB = 0;
  e.state = 2;
}

// A fast phase lasts 51 frames and a slow one 31, because the counters are raised before they are
// compared with 50 and 30. At 0.2 a frame, the change between 3.2 and 0.4 takes about 14 frames.
void RunPulseFlyer(Enemy& e) {
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  MoveAndCollide(8, 1, e, 0);
  if (e.phase == 0) {
    e.speed = StepToward(e.speed, 0.2, 3.2);
    ++e.counterA;
    e.counterB = 0;
    if (e.frameCount % 3 == 0 && ++e.subtype > 2) e.subtype = 0;
    if (e.counterA > 50) e.phase = 1;
  } else {
    e.speed = StepToward(e.speed, 0.2, 0.4);
    ++e.counterB;
    e.counterA = 0;
    if (e.frameCount % 6 == 0 && ++e.subtype > 2) e.subtype = 0;
    if (e.counterB > 30) e.phase = 0;
  }
}

bool HatchFacesDown(const Enemy& e) { return e.angleOffset == HATCH_FACES_DOWN; }

void SetUpHatch(Enemy& e) {
  e.drawMargin = 16;
  e.removeMargin = -1;
  e.state = 2;
  e.hitMode = 0;
  e.angleOffset = e.angle;
  // For a hatch with a parent, velX and velY hold its offset from that parent, not a speed.
  // RunHatch slides the hatch by rewriting velY before it follows the parent.
  if (e.parent != nullptr) {
    e.velX += 32;
    e.velY += 32;
    FollowParentEnemy(e);
  }
  if (MakeListedPart(e, false, 0, STAGE5_PART_HATCH_SHUTTER, 0, -32, 0, nullptr, 0) < 0 ||
      MakeListedPart(e, false, 1, STAGE5_PART_HATCH_SHUTTER, 0, 32, 0, nullptr, 1) < 0) {
    e.state = 0;
    return;
  }
  SetEnemyHp(e, HATCH_HP);
  SetHitCircles(e, {{31, 0, 0}});
  // counterA keeps the real hit points while hp is -1, the value used whenever the hatch is
  // closed.
  e.counterA = HATCH_HP;
  e.hp = -1;
  e.auxA = e.velY;
  e.auxC = e.velY;
  // auxA is the retracted offset, auxB the extended one and auxC the current one. With velY at 32
  // and the hatch facing down they are 32, 96 and 32, and the slide takes 16 frames at 4 a frame.
  e.auxB = HatchFacesDown(e) ? e.velY + 64 : e.velY - 64;
  e.subtype = 0;
  e.counterB = 0;
  e.counterC = 0;
}

bool TargetInFront(const Enemy& e, bool below) {
  const double tx = GetTargetViewX(), ty = GetTargetViewY();
  if (tx - e.viewX > 128 || e.viewX - tx > 128 || ty - e.viewY > 160 || e.viewY - ty > 160) return false;
  return below ? ty > e.viewY : ty < e.viewY;
}

void RunHatch(Enemy& e) {
  if (e.parent != nullptr) {
    e.velY = e.auxC;
    FollowParentEnemy(e);
  } else {
    ViewFromMap(e);
  }
  switch (e.phase) {
    case 0:
      if (HatchFacesDown(e)) {
        if (++e.counterB >= 60 && TargetInFront(e, true)) e.phase = 1;
      } else if (gravity < 0) {
        // A hatch that does not face down counts and looks for the target only while gravity is
        // negative. Otherwise counterB pauses and keeps its value.
        if (++e.counterB >= 60 && TargetInFront(e, false)) e.phase = 1;
      }
      break;
    case 1:
      e.auxC = StepToward(e.auxC, 4, e.auxB);
      // The opening images wait until the slide is complete; on the way back in phase 4, closing
      // and sliding run side by side.
      if (e.auxC != e.auxB) break;
      if (++e.counterC % 3 != 0) break;
      ++e.subtype;
      if (e.subtype == 1) {
        e.hp = e.counterA;
        e.hitMode = 2;
      }
      if (e.subtype == 3) {
        e.phase = 2;
        e.counterC = 0;
      }
      break;
    case 3: e.counterC = 0; break;
    case 4:
      e.auxC = StepToward(e.auxC, 4, e.auxA);
      if (++e.counterC % 3 == 0 && e.subtype > 0) {
        --e.subtype;
        // Saving hp here carries the damage over to the next opening.
        if (e.subtype == 2) {
          e.counterA = e.hp;
          e.hp = -1;
          e.hitMode = 0;
        }
      }
      if (e.subtype == 0 && e.auxC == e.auxA) {
        e.phase = 0;
        e.counterB = 0;
      }
      break;
    default: break;
  }
}

}  // namespace

void UpdateStage5PulseFlyer(Enemy& e) { LiveSmallKind(e, SetUpPulseFlyer, RunPulseFlyer, 0); }

void UpdateStage5WallHatch(Enemy& e) {
  switch (e.state) {
    case 1: SetUpHatch(e); break;
    case 2: RunHatch(e); break;
    case 3:
      SpawnExplosionSmall(1, 1, e.mapX, e.mapY);
      e.state = 5;
      RequestDeathSound(SET_SOUND_DEATH_LIGHT);
      break;
    default: e.state = 0; break;
  }
}

void UpdateStage5HatchShutter(EnemyPart& p) {
  if (p.state == 1) {
    const bool lower = p.frame == 1;
    const int16_t sign = lower ? 1 : -1;
    SetPartHitCircles(p, {{16, 6, int16_t(59 * sign)}, {22, 3, int16_t(42 * sign)}, {12, 2, int16_t(9 * sign)}});
    MakePartHittable(p, -1, -1);
    p.drawMargin = 96;
    p.workAngle = int16_t(TruncateToInt(p.angle));
    p.counterA = 0;
    p.auxA = 0;
    // The two shutters swing a quarter turn in opposite directions: the upper from 0 up to 256,
    // the lower from 0 back through 1024 to 768. At 16 a frame that takes 16 frames.
    p.auxB = lower ? 768 : 256;
    p.state = 2;
  }
  if (p.state >= 3) {
    for (int i = 0; i < 3; ++i) {
      double x = RotateOffsetX(p.mapX, p.hitOffsetX[i], p.hitOffsetY[i], p.angle);
      double y = RotateOffsetY(p.mapY, p.hitOffsetX[i], p.hitOffsetY[i], p.angle);
      SpawnEffect(SPARK_EFFECT_KIND, int16_t(GameRand() % 1024), 0, 0, x, y, 0, 1.0);
    }
    p.state = 0;
    return;
  }
  Enemy& hatch = *p.owner;
  p.hitMode = hatch.hitMode;
  AttachPartToOwner(p);
  p.workAngle = int16_t(TruncateToInt(p.auxA));
  p.angle = WrapAngleShort(hatch.angle + p.workAngle);
  if (hatch.phase == 2) {
    p.auxA = TurnAngleToward(p.auxB, p.auxA, 16);
    // The first shutter to count 12 frames fully open moves the hatch on for both.
    if (p.auxA == p.auxB && ++p.counterA == 12) hatch.phase = 3;
  } else {
    p.counterA = 0;
    // This branch also runs in phases 4, 0 and 1, so a shutter that lags behind its twin still
    // closes fully after the phase has moved on. The way back takes 32 frames at 8 a frame.
    p.auxA = TurnAngleToward(0, p.auxA, 8);
    if (hatch.phase == 3 && p.auxA == 0) hatch.phase = 4;
  }
}
