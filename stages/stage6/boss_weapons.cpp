// The airship's weapons: the core behind two bay doors, which fires fans of
// charge orbs while the bay is open, and the two cannon arms of three
// swaying links and an armed tip with an aiming rail each.
#include <cmath>

#include "core/balance.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/part_routines.h"
#include "stages/stage6/stage6.h"

namespace {

// These repeat the phase values of the airship in boss.cpp and have to change together with them.
constexpr int16_t AIRSHIP_FIGHT = 0;
constexpr int16_t AIRSHIP_HOLD = 10;
constexpr int16_t AIRSHIP_BRAKE = 100;
constexpr int32_t CORE_HP = 7200;
constexpr int32_t TIP_HP = 6400;
constexpr int32_t FRAME_LEFT_DOOR = 4;
constexpr int32_t FRAME_LEFT_TIP = 6, FRAME_RIGHT_TIP = 7;
constexpr int32_t FRAME_RAIL = 10;
// Values of the airship's counterB. StepPhase asks, the left door reports open and later closed,
// and the core fires only while it is open.
constexpr int BAY_CLOSED = 0, BAY_ASKED = 1, BAY_OPEN = 2;
constexpr int16_t ARM_SWAY = 0, ARM_SWING = 1, ARM_HOLD = 10;

void SetCircles(EnemyPart& p, const int16_t (*circles)[3], int count) {
  // Every entry is set to -1 first, so circles beyond the given count do not keep a radius from an
  // earlier use.
  for (int i = 0; i < ENEMY_PART_HIT_CIRCLES; ++i) p.hitRadius[i] = -1;
  for (int i = 0; i < count; ++i) {
    p.hitOffsetX[i] = circles[i][0];
    p.hitOffsetY[i] = circles[i][1];
    p.hitRadius[i] = circles[i][2];
  }
}

constexpr int16_t CORE_CIRCLES[3][3] = {{-35, -10, 50}, {35, -10, 50}, {0, -7, 55}};
constexpr int16_t DOOR_CIRCLES[8][3] = {{0, 5, 23},   {11, 45, 21},  {31, 77, 18},   {54, 95, 14},
                                        {78, 107, 10}, {94, 113, 8}, {112, 118, 7}, {125, 119, 6}};
constexpr int16_t TIP_CIRCLES[6][3] = {{11, -1, 39}, {64, 0, 20}, {96, 2, 17}, {124, 3, 15}, {149, 5, 12}, {171, 6, 10}};

// Cannon parts 0..7: sway amplitude, phase, step.
constexpr int32_t CANNON_SWAY[8][3] = {{32, 512, 4},  {32, 0, -4}, {40, 768, 5}, {40, 768, -5},
                                       {48, 0, 6},    {48, 512, -6}, {40, 256, 5}, {40, 256, -5}};

bool IsLeftDoor(const EnemyPart& p) { return p.frame == FRAME_LEFT_DOOR; }
bool IsTip(const EnemyPart& p) { return p.frame == FRAME_LEFT_TIP || p.frame == FRAME_RIGHT_TIP; }
bool IsBrokenTip(const EnemyPart& p) { return p.frame == 8 || p.frame == 9; }

// ---- Core and bay doors ----

void SetUpCore(EnemyPart& p) {
  p.state = 2;
  p.drawMargin = 112;
  SetCircles(p, CORE_CIRCLES, 3);
  p.maxHp = CORE_HP;
  // The core starts at -1 and gets its full points in RunCore, once its picture has opened.
  p.hp = -1;
  p.hitMode = 2;
  p.score = 0;
  p.counterA = p.counterB = p.counterC = 0;
}

// The two fans interlock: the second one's angles fall between the first one's. The trailing 0 in
// each second row only fills up the array; the counts of 4 and 6 stop before it.
void FireFan(EnemyPart& core) {
  static const int16_t EASY_FANS[2][5] = {{-192, -96, 0, 96, 192}, {-144, -48, 48, 144, 0}};
  static const int16_t FANS[2][7] = {{-192, -128, -64, 0, 64, 128, 192}, {-160, -96, -32, 32, 96, 160, 0}};
  const int which = core.counterC != 0 ? 1 : 0;
  const int count = difficulty == 0 ? (which == 0 ? 5 : 4) : (which == 0 ? 7 : 6);
  for (int i = 0; i < count && stageCleared == 0; ++i) {
    const int16_t offset = difficulty == 0 ? EASY_FANS[which][i] : FANS[which][i];
    EnemyBullet* orb =
        SpawnEnemyBullet(STAGE6_BULLET_CHARGE_ORB, 0, 0, 0, 0, 0.0, 0.0, 2.8, WrapAngleShort(offset), -1.0);
    SetEnemyBulletOwner(orb, core, 0, 80, 0);
  }
}

void RunCore(EnemyPart& p) {
  Enemy& ship = *p.owner;
  AttachPartToOwner(p);
  p.angle = ship.angle;
  p.aimAngle = WrapAngle(p.angle + 256);
  // From the braking phase on, the core closes by one frame every three and goes back to -1 hit
  // points.
  if (ship.phase >= AIRSHIP_BRAKE) {
    if (p.frame > 0) {
      p.hp = -1;
      if (p.frameCount % 3 == 0) --p.frame;
    }
  } else if (ship.phase >= AIRSHIP_FIGHT && p.frame < 3) {
    // Opening takes the frame from 0 to 3. The points are given only on the step that reaches 3,
    // so later damage is not undone.
    if (p.frameCount % 3 == 0 && ++p.frame == 3) p.hp = p.maxHp;
  }
  if (ship.counterB != BAY_OPEN) {
    p.counterA = p.counterB = 0;
    return;
  }
  ++p.counterA;
  // counterB advances only inside the window of 12 to 124, because the tests before it cut the
  // expression short. With a scaled count of 7 the first fan leaves at 18 and the next at 25. The
  // window ends before the door's 140 frames are up.
  if (p.counterA >= 12 && p.counterA <= 124 && ++p.counterB == ScaleCountByDifficulty(2, 7, 0)) {
    p.counterB = 0;
    FireFan(p);
    p.counterC ^= 1;
  }
}

void SetUpDoor(EnemyPart& p) {
  p.state = 2;
  p.drawMargin = 160;
  int16_t circles[8][3];
  for (int i = 0; i < 8; ++i) {
    // The table describes the left door; the right one is its mirror image in x.
    circles[i][0] = int16_t(IsLeftDoor(p) ? DOOR_CIRCLES[i][0] : -DOOR_CIRCLES[i][0]);
    circles[i][1] = DOOR_CIRCLES[i][1];
    circles[i][2] = DOOR_CIRCLES[i][2];
  }
  SetCircles(p, circles, 8);
  p.hp = p.maxHp = -1;
  p.hitMode = 2;
  // Phase 1 is closing. The doors are created at 256 and 768, swung open, so they first close to
  // 0, which takes 32 frames at 8 a frame.
  p.phase = 1;
  p.counterA = 0;
  p.auxA = p.auxB = 0;
  p.workAngle = int16_t(TruncateToInt(p.angle));
}

// The door is placed where its last swing left it, then swings on.
void RunDoor(EnemyPart& p) {
  Enemy& ship = *p.owner;
  const bool left = IsLeftDoor(p);
  const double reach = left ? -137.0 : 137.0;
  p.placed = 1;
  p.viewX = RotateOffsetX(ship.viewX, p.offsetX + p.auxA, p.offsetY + p.auxB, ship.angle);
  p.viewY = RotateOffsetY(ship.viewY, p.offsetX + p.auxA, p.offsetY + p.auxB, ship.angle);
  MapFromView(p);
  p.angle = WrapAngle(ship.angle + p.workAngle);
  if (p.phase == 0) {
    p.workAngle = int16_t(TruncateToInt(TurnAngleToward(left ? 256 : 768, p.workAngle, 6.0)));
    // At 6 a frame the door needs 43 frames for the 256 units. Only then is the bay reported open,
    // so the core does not fire through moving doors.
    if (left && p.workAngle == 256) ship.counterB = BAY_OPEN;
    if (ship.counterB == BAY_OPEN && ++p.counterA == 140) {
      p.phase = 1;
      p.counterA = 0;
      // Only the left door writes to the airship. Clearing counterA here starts the interval to
      // the next request.
      if (left) {
        ship.counterA = 0;
        ship.counterB = BAY_CLOSED;
      }
    }
  } else {
    p.workAngle = int16_t(TruncateToInt(TurnAngleToward(0, p.workAngle, 8.0)));
    if (ship.counterB == BAY_ASKED) {
      p.phase = 0;
      p.counterA = 0;
    }
  }
  const int w = WrapAngleShort(p.workAngle);
  // The door's centre circles the point given by its offset: for the left door, 0 puts it 137 to
  // the left and 256 puts it 137 above.
  p.auxA = cosTable[w] * reach;
  p.auxB = sinTable[w] * reach;
}

void BreakDoor(EnemyPart& p) {
  for (int i = 1; i <= 7; ++i)
    SpawnEffect(17, RandomRotation(), 0, 0, RotateOffsetX(p.mapX, p.hitOffsetX[i], p.hitOffsetY[i], p.angle),
                RotateOffsetY(p.mapY, p.hitOffsetX[i], p.hitOffsetY[i], p.angle), 0.0, 1.0);
}

// ---- Cannon arms ----

void SetUpCannonPart(EnemyPart& p) {
  p.state = 2;
  p.workAngle = int16_t(TruncateToInt(p.angle));
  p.counterD = 0;
  p.historyA[2] = 0;
  if (p.frame >= FRAME_RAIL) {
    p.drawMargin = 512;
    p.hp = p.maxHp = -1;
    p.hitMode = 0;
    p.frame = FRAME_RAIL;
    return;
  }
  p.hitMode = 2;
  const int32_t* s = CANNON_SWAY[p.frame & 7];
  SetSway(p, s[0], s[1], s[2]);
  p.auxB = 0;
  p.phase = ARM_SWAY;
  if (IsTip(p)) {
    const bool left = p.frame == FRAME_LEFT_TIP;
    // The tips start 64 to either side of straight down (256).
    p.angle = left ? 192 : 320;
    // The step in an eight-beat cycle that TickTip reads. Starting the tips at 0 and 4 puts their
    // arm swings half a cycle apart.
    p.historyA[0] = left ? 0 : 4;
    p.historyA[1] = 0;
    p.hp = p.maxHp = TIP_HP;
    p.hitSoundType = 2;
    p.drawMargin = 224;
    int16_t circles[6][3];
    for (int i = 0; i < 6; ++i) {
      circles[i][0] = TIP_CIRCLES[i][0];
      circles[i][1] = int16_t(left ? TIP_CIRCLES[i][1] : -TIP_CIRCLES[i][1]);
      circles[i][2] = TIP_CIRCLES[i][2];
    }
    SetCircles(p, circles, 6);
  } else {
    p.hp = p.maxHp = -1;
    p.drawMargin = 256;
    int16_t circles[11][3];
    for (int i = 0; i < 11; ++i) {
      // Eleven circles 20 apart reach from 0 to 200, nearly the 202 to the next joint, and with a
      // radius of 24 they overlap without gaps.
      circles[i][0] = int16_t(20 * i);
      circles[i][1] = 0;
      circles[i][2] = 24;
    }
    SetCircles(p, circles, 11);
  }
  p.score = 0;
}

// Even frames are the left arm and odd ones the right, with opposite signs. A broken tip (8 or 9)
// keeps the target it had when intact.
double SwingTarget(int32_t frame) {
  switch (frame) {
    case 0:
    case 2: return -128;
    case 4: return -16;
    case 6:
    case 8: return 32;
    case 1:
    case 3: return 128;
    case 5: return 16;
    default: return -32;
  }
}

void PlaceCannonPart(EnemyPart& p, const Enemy& ship) {
  double rest;
  if (p.parentPart == nullptr) {
    AttachPartToOwner(p);
    rest = WrapAngle(ship.angle + p.workAngle + p.auxB);
  } else {
    AttachPartToParentPart(p);
    rest = WrapAngle(p.workAngle + p.auxB + p.parentPart->angle);
  }
  if (IsTip(p)) {
    const double target =
        p.counterD == 0 ? ClampAngleToArc(int16_t(TruncateToInt(rest)), -64, 64, AimAtPlayer(p.mapX, p.mapY)) : p.angle;
    p.angle = TurnAngleToward(target, p.angle, 4.0);
  } else {
    p.angle = rest;
  }
}

// Walks from the tip up through its parents, so the tip and its three links start swinging on the
// same frame.
void StartSwing(EnemyPart& tip) {
  EnemyPart* p = &tip;
  for (int i = 0; i < 4 && p != nullptr; ++i, p = p->parentPart) {
    p->phase = ARM_SWING;
    p->counterC = 0;
  }
}

void TickTip(EnemyPart& p) {
  const int32_t phase = p.frame == FRAME_LEFT_TIP ? 0 : 45;
  if (CheckPartFireTiming(90, 2, p, phase, 0) != 1) return;
  // The first beat only counts. The left tip then fires on steps 1, 2 and 3, swings its arm on
  // step 4 and fires on the next seven; the right tip starts at 4 and fires seven times before its
  // first swing.
  if (p.historyA[1] >= 1) {
    if (p.historyA[0] == 4) StartSwing(p);
    else p.counterD = 1;
  }
  p.historyA[0] = (p.historyA[0] + 1) % 8;
  ++p.historyA[1];
}

// Up to 24 the tip only aims. Shots then leave at 28, 32 and so on up to 72, twelve in all, and at
// 73 the counters clear so that TickTip can run again. historyA[2] marks the firing part for the
// rail.
void RunVolley(EnemyPart& p) {
  ++p.counterD;
  p.aimAngle = p.angle;
  if (p.counterD > 24) {
    p.historyA[2] = 1;
    if (p.counterD % 4 == 0 && stageCleared == 0)
      SpawnEnemyBullet(STAGE6_BULLET_MAIN_SHOT, 1, 0, 0, 0, RotateOffsetX(p.mapX, 160, 0, p.angle),
                       RotateOffsetY(p.mapY, 160, 0, p.angle), 5.6, p.angle, 244.0);
  }
  if (p.counterD > 72) {
    p.counterD = 0;
    p.historyA[2] = 0;
  }
}

void RunCannonPart(EnemyPart& p) {
  Enemy& ship = *p.owner;
  PlaceCannonPart(p, ship);
  switch (p.phase) {
    case ARM_SWAY:
      p.auxB = StepToward(p.auxB, 3.2, StepSway(p));
      // A volley in progress is finished before the arm goes to hold.
      if (ship.phase == AIRSHIP_HOLD && p.counterD == 0) p.phase = ARM_HOLD;
      break;
    case ARM_SWING:
      // Difficulty sets how far an arm gets in its 81 frames: at 0 it moves 0.2 a frame, about 16
      // units in all, while at 2 it moves 1.6 and reaches its full 128.
      p.auxB = StepToward(p.auxB, 0.7 * difficulty + 0.2, SwingTarget(p.frame));
      if (++p.counterC > 80) p.phase = ARM_SWAY;
      break;
    default:
      p.auxB = StepToward(p.auxB, 3.0, 0.0);
      if (ship.phase != AIRSHIP_HOLD) p.phase = ARM_SWAY;
      break;
  }
  // TickTip comes first, so a volley it starts has its first step on the same frame.
  if (IsTip(p) && p.phase == ARM_SWAY && p.counterD == 0) TickTip(p);
  if (p.counterD > 0) RunVolley(p);
}

void RunRail(EnemyPart& p) {
  const EnemyPart* tip = p.parentPart;
  if (p.state != 2 || tip == nullptr) {
    p.frame = FRAME_RAIL;  // dark for good; a rail never flies apart
    return;
  }
  p.angle = tip->angle;
  AttachPartToParentPart(p);
  // The rail flickers between 11 and 12, two frames each, only while the tip aims; it goes dark
  // when the shots begin.
  p.frame = tip->counterD > 0 && tip->historyA[2] == 0 ? 11 + (p.frameCount / 2) % 2 : FRAME_RAIL;
  // A tip that has broken shows frame 8 or 9, which switches its rail off for good.
  if (!IsTip(*tip)) {
    p.state = 3;
    p.frame = FRAME_RAIL;
  }
}

void BreakCannonPart(EnemyPart& p) {
  const Enemy& ship = *p.owner;
  if (IsTip(p) && ship.state == 2) {
    // Shot down while the airship fights: it stays as a broken tip.
    p.frame += 2;
    p.drawMargin = 96;
    p.hp = p.maxHp = -1;
    // Only the first two circles, nearest the joint, are kept for the stump. Going back to state 2
    // lets it sway on with the arm, and its new frame shortens the interval in DoorInterval.
    for (int i = 2; i < 6; ++i) p.hitRadius[i] = 0;
    p.state = 2;
    return;
  }
  // A rail (frame 10 and up) is not in the table: it never flies apart.
  const int16_t direction = BrokenArmDirection(p.frame, true);
  if (direction < 0) p.state = 0;
  else StartFlyingApart(p, direction);
}

}  // namespace

void UpdateStage6BossCore(EnemyPart& p) {
  const bool door = p.frame == 4 || p.frame == 5;
  switch (p.state) {
    case 1:
      if (door) SetUpDoor(p);
      else SetUpCore(p);
      break;
    case 2:
      if (door) RunDoor(p);
      else RunCore(p);
      break;
    case 3:
      if (door) BreakDoor(p);
      else SpawnExplosionHuge(0, 1, p.mapX, p.mapY);
      // State 5 keeps the part until its next update removes it. RunAirship takes a core state of
      // 3 or more as the end of the fight.
      p.state = 5;
      break;
    default: p.state = 0; break;
  }
}

void UpdateStage6BossCannonArm(EnemyPart& p) {
  if (p.state == 1) {
    SetUpCannonPart(p);
    return;
  }
  // Rails turn off here whatever their state, so the explosions and the break-up below are for
  // links and tips alone.
  if (p.frame >= FRAME_RAIL) {
    RunRail(p);
    return;
  }
  switch (p.state) {
    case 2: RunCannonPart(p); break;
    case 3:
      if (IsTip(p) || IsBrokenTip(p)) SpawnExplosionLarge(1, 2, p.mapX, p.mapY);
      else SpawnExplosionLarge(0, 1, p.mapX, p.mapY);
      p.state = 4;
      break;
    case 4: BreakCannonPart(p); break;
    case 5: StepFlyingPiece(p, gravity * 0.5, 17); break;
    default: break;
  }
}
