// The carrier of the flooded section: a hull that cannot be hurt, two
// water-mine launchers, two guns that turn within their arcs, and the core
// hatch whose destruction destroys it. stageLink holds its pool index while
// it lives (the swimmers and spin bombs read it).
#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/missiles.h"
#include "enemies/part_routines.h"
#include "stages/stage5/stage5_shared.h"

namespace {

// Runs the carrier through its life and drives the parts mounted on it. SetUpCarrier creates the
// six parts and publishes the carrier's slot in stageLink; SailCarrier then shuttles it left and
// right across the view, with phase naming the leg. The parts follow their owner and read its
// phase: at 0 the turrets hold fire and the core hatch stays shut. Destruction travels the other
// way: a core in state 3 puts its owner in state 3, which leads to DestroyCarrier. stageLink
// returns to -1 when a part cannot be made, when the carrier leaves the view and when it is
// destroyed.
constexpr int32_t CORE_HP = 4700;
constexpr double SECTION_END = 8640.0;  // map x of the view's left edge

struct CarrierPart {
  int16_t kind;
  double x, y;
  int32_t angle;
  int16_t subtype;
};
// The row index becomes the part's listSlot, and the turret code tells left from right by it (1
// and 3 are the left ones), so the order of the rows matters. The last column picks a launcher (0)
// or a gun (1). Angles run 1024 to a turn, with 256 pointing down.
constexpr CarrierPart CARRIER_PARTS[6] = {
    {STAGE5_PART_CARRIER_HULL, 0, -41, 0, 0},     {STAGE5_PART_CARRIER_TURRET, -96, 16, 352, 0}, {STAGE5_PART_CARRIER_TURRET, 96, 16, 160, 0},
    {STAGE5_PART_CARRIER_TURRET, -132, 1, 352, 1}, {STAGE5_PART_CARRIER_TURRET, 132, 1, 160, 1},  {STAGE5_PART_CARRIER_CORE, 0, 53, 256, 0},
};

void SetUpCarrier(Enemy& e) {
  if (WaitAtViewEdge(0, 160, e, 0) == 0) return;
  // WaterTarget puts the water 32 higher on these difficulties (-16 instead of 16), and the
  // carrier rises by the same 32.
  if (difficulty <= 1) {
    e.viewY -= 32;
    MapFromView(e);
  }
  e.hp = -1;
  e.maxHp = -1;
  e.drawMargin = 160;
  e.removeMargin = 240;
  SetBox(e, 80, 8, 8, 80);
  e.subtype = 0;
  e.angle = 0;
  SetHitCircles(e, {{42, 0, -9},
                    {23, -78, -25},
                    {23, 78, -25},
                    {32, -124, -5},
                    {32, 124, -5},
                    {44, -71, 5},
                    {44, 71, 5},
                    {12, -59, -51},
                    {12, 59, -51}});
  e.speed = 3.2;
  e.heading = 512;
  e.state = 2;
  e.phase = 0;
  e.counterA = 0;
  e.counterB = 0;
  bool complete = true;
  for (int16_t slot = 0; slot < 6; ++slot) {
    const CarrierPart& c = CARRIER_PARTS[slot];
    if (MakeListedPart(e, true, slot, c.kind, c.x, c.y, c.angle, nullptr, c.subtype) < 0) complete = false;
  }
  if (!complete) {
    // Finished for lack of parts: it never sails, so it must not stay linked.
    e.state = 0;
    stageLink = -1;
    return;
  }
  stageLink = e.slot;
}

// At the end of a leg the carrier brakes by 0.1 a frame; at rest it turns to
// heading for the next leg (phase).
void BrakeAndTurn(Enemy& e, double heading, int16_t phase) {
  // Shedding the first leg's speed of 3.2 takes about 32 frames, and the carrier drifts on past
  // the turning point meanwhile.
  e.speed = StepToward(e.speed, 0.1, 0);
  if (e.speed == 0) {
    e.heading = heading;
    e.phase = phase;
  }
}

void SailCarrier(Enemy& e) {
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  // A collision destroys it where it stands; the phases and the link still
  // step on that frame.
  MoveAndCollide(80, 1, e, 0);
  switch (e.phase) {
    case 0:
    case 1:
      // Leaving phase 0 wakes the turrets and lets the core hatch open.
      if (e.viewX < 96) e.phase = 1;
      if (e.viewX < -304) BrakeAndTurn(e, 0, 2);
      break;
    case 2:
      if (e.viewX <= 304) e.speed = StepToward(e.speed, 0.1, 1.6);
      else BrakeAndTurn(e, 512, 3);
      break;
    default:
      // Once the view's left edge has reached SECTION_END the carrier no longer turns back but
      // keeps sailing left until it is out of view. Only this leg makes the test, so a rightward
      // leg is finished first.
      if (e.viewX >= -304 || ConvertX(CONVERT_VIEW_TO_MAP, -384) >= SECTION_END)
        e.speed = StepToward(e.speed, 0.1, 2.4);
      else
        BrakeAndTurn(e, 0, 2);
      break;
  }
  if (IsOffViewPoint(e.mapX, e.mapY + e.yOffset, 239)) stageLink = -1;
}

void DestroyCarrier(Enemy& e) {
  SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
  SpawnEffect(17, int16_t(GameRand() % 1024), 0, 0, e.mapX - 110, e.mapY, 0, 1.0);
  SpawnEffect(17, int16_t(GameRand() % 1024), 0, 0, e.mapX + 110, e.mapY, 0, 1.0);
  SpawnEffect(27, int16_t(GameRand() % 1024), 0, 0, e.mapX - 130, e.mapY, 0, 1.0);
  SpawnEffect(27, int16_t(GameRand() % 1024), 0, 0, e.mapX + 130, e.mapY, 0, 1.0);
  e.state = 0;
  stageLink = -1;
}

// Fires along aimAngle, which for a launcher stays at its mounting angle because only RunGun turns
// it.
void RunLauncher(EnemyPart& p) {
  if (CheckPartFireTiming(80, 2, p, p.listSlot == 1 ? 10 : 50, 0) == 1) p.phase = 1;
  if (p.phase <= 0) return;
  double x = RotateOffsetX(p.mapX, 30, 0, p.aimAngle), y = RotateOffsetY(p.mapY, 30, 0, p.aimAngle);
  SpawnEnemyMissile(MISSILE_KIND_WATER_MINE, x, y, p.aimAngle);
  p.recoil = 24;
  p.phase = 0;
}

void RunGun(EnemyPart& p, const Enemy& carrier) {
  double x = RotateOffsetX(p.mapX, 31, 0, p.aimAngle), y = RotateOffsetY(p.mapY, 31, 0, p.aimAngle);
  int16_t a = AimAtPlayer(x, y);
  const bool left = p.listSlot == 3;
  // The left gun covers 352 to 512, the right one 0 to 160. A target up to 32 outside the arc is
  // still fired at from the arc's edge; beyond that fireCount is held at zero. For the left gun, a
  // target at 330 clamps to 352, a gap of 22, and firing goes on; at 300 the gap is 52 and the
  // count restarts.
  double c = ClampAngleToArc(carrier.angle, left ? 352 : 0, left ? 512 : 160, a);
  if (std::fabs(SubtractAngles(a, c)) > 32) p.fireCount = 0;
  if (CheckPartFireTiming(40, 2, p, left ? 10 : 30, 0) == 1) p.phase = 1;
  p.aimAngle = TurnAngleToward(c, p.aimAngle, 8);
  if (p.phase > 0) {
    // After the stage is cleared the gun still recoils and resets its phase, but no bullet leaves
    // it.
    if (stageCleared == 0) {
      EnemyBullet* b = FireEnemyShot(BULLET_KIND_LONG_B, 2.0, x, y, p.aimAngle);
      if (b != nullptr) {
        b->removeMargin = 64;
        b->size = 16;
      }
    }
    p.recoil = 4;
    p.phase = 0;
  }
  p.angle = p.aimAngle;
}

}  // namespace

void UpdateStage5Carrier(Enemy& e) {
  switch (e.state) {
    case 1: SetUpCarrier(e); break;
    case 2: SailCarrier(e); break;
    case 3: DestroyCarrier(e); break;
    default: e.state = 0; break;
  }
}

void UpdateStage5CarrierHull(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 160;
    SetPartHitCircles(p, {{27, -114, 19}, {27, 114, 19}});
    MakePartHittable(p, -1, -1);
    p.state = 2;
  }
  if (p.state >= 3) {
    p.state = 0;
    return;
  }
  AttachPartToOwner(p);
  if (p.frameCount % 10 == 0 && ++p.frame > 3) p.frame = 0;
}

void UpdateStage5CarrierTurret(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 64;
    p.aimAngle = p.angle;
    p.state = 2;
    if (p.frame == 0) {
      SetPartHitCircles(p, {{18, 18, 0}});
      MakePartHittable(p, -1, -1);
    }
  }
  if (p.state >= 3) {
    p.state = 0;
    return;
  }
  AttachPartToOwner(p);
  const Enemy& carrier = *p.owner;
  if (carrier.phase == 0) return;
  if (p.frame == 0) RunLauncher(p);
  else RunGun(p, carrier);
}

void UpdateStage5CarrierCore(EnemyPart& p) {
  if (p.state == 1) {
    p.drawMargin = 48;
    SetPartHitCircles(p, {{29, 2, 0}, {14, 1, -23}, {14, 1, 23}});
    MakePartHittable(p, -1, CORE_HP);
    p.state = 2;
  }
  if (p.state == 3) {
    p.owner->state = 3;
    p.state = 4;
    return;
  }
  if (p.state >= 4) {
    p.state = 0;
    return;
  }
  AttachPartToOwner(p);
  // The hatch opens one image every third frame, and hp stays at -1 until the last image, when it
  // takes the full CORE_HP. The test for frame below 3 makes this happen once; without it the core
  // would be refilled later.
  if (p.frame < 3 && p.owner->phase >= 1 && p.frameCount % 3 == 0 && ++p.frame == 3) p.hp = p.maxHp;
}
