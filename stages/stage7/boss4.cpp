// Boss 4, the last boss: it arrives from the lower left carrying the wreck of
// the drill car, wakes with a flash and its own music, then parks at the
// right edge and in the middle in turn, keeping opposite the aim target,
// with two jointed arms whose blades open and fire and a hidden rear gun
// that grows homing orbs. Part kind 29: roots, links, plates, claws and the
// rear gun; part kind 30: blades, the wreck and the drill.
#include <cmath>
#include <initializer_list>

#include "core/balance.h"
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
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage7/stage7.h"

namespace {

// Below 0 the boss flies by heading and speed, 0 and 1 are the fight, and from 100 on it is
// leaving. The comparisons with WAKING and TIME_OUT rely on this order.
constexpr int16_t SET_OUT = -3, APPROACH = -2, WAKING = -1, PARKED_RIGHT = 0, PARKED_MIDDLE = 1;
constexpr int16_t TIME_OUT = 100, LEVELLING = 101, FLYING_OFF = 102;
constexpr double FAST_SCROLL = 6.4, DASH = 6.4;

// The slot is given apart from the row order, because a link's two blades must hold the two slots
// just before it, where MoveLink looks for them, while the link itself has to be attached first.
struct Boss4Part {
  int16_t slot, kind, subtype;
  double x, y;
  int32_t angle;
  int16_t parent;  // front-list slot, -1 the boss
};

// Parents before the parts that hang from them.
constexpr Boss4Part BOSS4_PARTS[] = {
    {0, STAGE7_PART_BOSS4_ARM, 0, -48, 0, 0, -1},       {3, STAGE7_PART_BOSS4_ARM, 2, -16, -16, 0, 0},
    {6, STAGE7_PART_BOSS4_ARM, 2, -128, 0, 0, 3},       {9, STAGE7_PART_BOSS4_ARM, 4, -128, 0, 0, 6},
    {10, STAGE7_PART_BOSS4_ARM, 1, -48, 0, 0, -1},      {13, STAGE7_PART_BOSS4_ARM, 3, -16, 16, 0, 10},
    {16, STAGE7_PART_BOSS4_ARM, 3, -128, 0, 0, 13},     {19, STAGE7_PART_BOSS4_ARM, 5, -128, 0, 0, 16},
    {1, STAGE7_PART_BOSS4_BLADE, 1, -32, 22, 256, 3},   {2, STAGE7_PART_BOSS4_BLADE, 2, -112, 22, 256, 3},
    {4, STAGE7_PART_BOSS4_BLADE, 3, -32, 22, 256, 6},   {5, STAGE7_PART_BOSS4_BLADE, 4, -112, 22, 256, 6},
    {7, STAGE7_PART_BOSS4_BLADE, 5, -32, 22, 256, 9},   {8, STAGE7_PART_BOSS4_BLADE, 6, -112, 22, 256, 9},
    {11, STAGE7_PART_BOSS4_BLADE, 1, -32, -22, 768, 13}, {12, STAGE7_PART_BOSS4_BLADE, 2, -112, -22, 768, 13},
    {14, STAGE7_PART_BOSS4_BLADE, 3, -32, -22, 768, 16}, {15, STAGE7_PART_BOSS4_BLADE, 4, -112, -22, 768, 16},
    {17, STAGE7_PART_BOSS4_BLADE, 5, -32, -22, 768, 19}, {18, STAGE7_PART_BOSS4_BLADE, 6, -112, -22, 768, 19},
    {20, STAGE7_PART_BOSS4_ARM, 10, 32, -16, 0, 0},     {21, STAGE7_PART_BOSS4_ARM, 9, -80, 0, 0, 3},
    {22, STAGE7_PART_BOSS4_ARM, 8, -80, 0, 0, 6},       {23, STAGE7_PART_BOSS4_ARM, 6, -96, 0, 0, 9},
    {24, STAGE7_PART_BOSS4_ARM, 13, 32, 16, 0, 10},     {25, STAGE7_PART_BOSS4_ARM, 12, -80, 0, 0, 13},
    {26, STAGE7_PART_BOSS4_ARM, 11, -80, 0, 0, 16},     {27, STAGE7_PART_BOSS4_ARM, 7, -96, 0, 0, 19},
    {32, STAGE7_PART_BOSS4_BLADE, 8, -144, 16, 0, -1},  {33, STAGE7_PART_BOSS4_BLADE, 9, -432, 0, 0, -1},
    {28, STAGE7_PART_DRILL, 4, -189, -23, 512, 32},     {29, STAGE7_PART_DRILL, 7, -96, 68, 256, 32},
    {30, STAGE7_PART_DRILL, 7, 0, 68, 256, 32},         {31, STAGE7_PART_DRILL, 7, 96, 68, 256, 32},
    {34, STAGE7_PART_BOSS4_ARM, 14, -20, 0, 0, -1},
};

// True in the two parked phases only. It gates tracking, blades and rear gun, so these rest while
// the boss arrives and leaves.
bool Fights(const Enemy& boss) { return boss.phase >= 0 && boss.phase < TIME_OUT; }

void SetUp(Enemy& e) {
  SpawnEnemy(0, MUSIC_CHANGE_SPAWN_CODE, 0, nullptr, 0, 0, MUSIC_CHANGE_STOP, 0.0, 0.0);
  SetEnemyHp(e, 9600);
  // Hit points stay at -1 until Wake fills them. hitMode is 0 until then as well, which keeps
  // RunFight from counting down the time limit during the flight in.
  e.hp = -1;
  const HitCircle circles[] = {{48, -9, 0}};
  SetHitCircles(e, circles);
  SetBox(e, 16, 16, 16, 16);
  e.drawMargin = 48.0;
  e.removeMargin = -1.0;
  e.hitMode = 0;
  e.hitSoundType = 2;
  JoinBossGroup(e);
  e.timeLimit = BOSS_TIME_LIMIT;
  for (const Boss4Part& p : BOSS4_PARTS) {
    EnemyPart* parent = p.parent >= 0 ? FrontPartAt(e, p.parent) : nullptr;
    if (AttachFrontPart(p.slot, p.kind, e, p.x, p.y, p.angle, parent, p.subtype) < 0) return;
  }
  e.speed = 1.6;
  e.subtype = 0;
  e.angle = 512;
  e.counterA = e.counterB = e.counterC = e.counterD = 0;
  e.phase = SET_OUT;
  e.viewX = -884;
  e.viewY = 192;
  MapFromView(e);
  e.state = 2;
}

// Ends only when both the half turn and the braking are done. The turn rate builds up toward 8 and
// falls back toward 1 within 96 of level; it is cut to whole units, so nothing turns while auxA is
// below 1.
void Wake(Enemy& e) {
  ++e.counterA;
  if (e.counterA <= 7) {
    e.flash = 255;
    e.hitMode = 2;
    e.hp = e.maxHp;
  }
  e.speed = StepToward(e.speed, 0.05, 0.0);
  const bool far = std::abs(SubtractAnglesShort(e.angle, 0)) > 96;
  e.auxA = far ? StepToward(e.auxA, 0.1, 8.0) : StepToward(e.auxA, 0.5, 1.0);
  e.angle = TurnAngleToZero(e.angle, TruncateToShort(e.auxA));
  if (e.angle == 0 && e.speed == 0.0) {
    e.velX = DASH;
    e.auxA = 0;
    // From here auxB is the angle with its fraction kept, which Track turns and then cuts to
    // e.angle. auxA starts again as Track's turn rate.
    e.auxB = e.angle;
    e.counterA = 0;
    e.phase = PARKED_RIGHT;
  }
}

// A velX other than 0 means still travelling. Braking begins past 288 on the way right or below
// 192 on the way back; from 6.4 in steps of 0.2 it takes 32 frames and about 99 more units, so the
// boss rests near 390 or 90. It leaves after 401 frames there.
void Park(Enemy& e, bool right) {
  const bool arrived = right ? e.viewX > 288 : e.viewX < 192;
  if (arrived) e.velX = StepToward(e.velX, 0.2, 0.0);
  if (e.velX != 0.0) return;
  if (++e.counterA <= 400) return;
  e.velX = right ? -DASH : DASH;
  e.counterA = 0;
  e.phase = right ? PARKED_MIDDLE : PARKED_RIGHT;
}

// Keeps opposite the aim target vertically and turns to face it.
void Track(Enemy& e) {
  // The goal is half the target's height on the other side of the middle: a target at view y 100
  // gives -50. Within 4 units of the goal the wanted speed is 0, so the boss settles.
  const double goal = -GetTargetViewY() / 2;
  double target = 0;
  if (goal > e.viewY + 4) target = 4.8;
  else if (goal < e.viewY - 4) target = -4.8;
  e.velY = StepToward(e.velY, 0.05, target);
  const int16_t a = ComputeAngle(e.viewX, e.viewY, GetTargetViewX(), GetTargetViewY());
  e.auxA = std::abs(SubtractAnglesShort(a, 0)) > 64 ? StepToward(e.auxA, 0.1, 4.0) : StepToward(e.auxA, 0.5, 1.0);
  const int16_t rate = TruncateToShort(e.auxA);
  // Body angle 0 faces left, hence the half turn: a target straight to the left gives 512, and 512
  // more wraps to 0.
  if (rate > 0) e.auxB = TurnAngleToward(WrapAngle(a + 512), e.auxB, rate);
  e.angle = TruncateToShort(e.auxB);
}

// Negative phases rebuild the velocity from heading and speed, while later ones ease velX and velY
// directly. The move comes before the phase code, so a new velocity shows on the next frame.
void RunFight(Enemy& e) {
  if (e.phase < 0) {
    e.velX = RotateOffsetX(0.0, e.speed, 0.0, e.heading);
    e.velY = RotateOffsetY(0.0, e.speed, 0.0, e.heading);
  }
  if (e.timeLimit > 0 && e.hitMode != 0) --e.timeLimit;
  // Without the test on the phase, each later frame would throw the boss back from LEVELLING or
  // FLYING_OFF to TIME_OUT.
  if (e.timeLimit <= 0 && e.phase < TIME_OUT) e.phase = TIME_OUT;
  e.viewX += e.velX;
  e.viewY += e.velY;
  MapFromView(e);
  switch (e.phase) {
    case SET_OUT:
      e.heading = ComputeAngle(e.viewX, e.viewY, 96, 0);
      e.speed = 2.4;
      e.phase = APPROACH;
      break;
    case APPROACH:
      if (std::hypot(e.viewX - 96, e.viewY) < 32) {
        e.auxA = 0;
        e.counterA = 0;
        e.phase = WAKING;
      }
      break;
    case WAKING: Wake(e); break;
    case PARKED_RIGHT: Park(e, true); break;
    case PARKED_MIDDLE: Park(e, false); break;
    case TIME_OUT:
      e.phase = LEVELLING;
      // Each step is a sixtieth of the present velocity, so both axes come to rest together after
      // about 60 frames. An axis already at rest gets step 0 and needs none.
      e.auxA = std::fabs(e.velX) / 60;
      e.auxB = std::fabs(e.velY) / 60;
      break;
    case LEVELLING:
      e.angle = TruncateToShort(TurnAngleToward(0, e.angle, 4));
      e.velX = StepToward(e.velX, e.auxA, 0.0);
      e.velY = StepToward(e.velY, e.auxB, 0.0);
      if (e.angle == 0 && e.velX == 0.0 && e.velY == 0.0) e.phase = FLYING_OFF;
      break;
    case FLYING_OFF:
      e.velX = StepToward(e.velX, 0.1, DASH);
      if (FreeEnemyIfAllOffView(e)) bossFinished = 1;
      break;
    default: break;
  }
  if (Fights(e)) Track(e);
  // Tested on each frame from waking on, so the track starts as soon as deathTimer is 0 and is not
  // restarted while it is the current one.
  if (e.phase >= WAKING && deathTimer == 0 && musicTrack != BOSS_MUSIC_TRACK) {
    StopMusic();
    PlayMusicTrack(BOSS_MUSIC_TRACK);
  }
}

// The wreck falls and burns until it lies at the bottom of the view.
void RunWreck(Enemy& e) {
  e.velX = StepToward(e.velX, 0.05, -3.2);
  e.velY += 0.25 * gravity;
  if (e.viewY >= 372) e.velY = 0;
  e.viewX += e.velX;
  e.viewY += e.velY;
  MapFromView(e);
  const bool landed = e.viewY >= 372;
  // The fire goes on until the wreck lies at the bottom and frameCount is above 64, so an early
  // landing still burns for a while. Effects come on even frames, kinds 17 and 27 in turn, up to
  // 48 units off centre.
  if (!landed || e.frameCount <= 64) {
    const int32_t phase = e.frameCount % 4;
    if (phase == 0 || phase == 2) {
      const double dy = GameRand() % 97 - 48;
      const double dx = GameRand() % 97 - 48;
      const int16_t rotation = int16_t(GameRand() % 1024);
      SpawnEffect(phase == 0 ? 17 : 27, rotation, 0, 0, e.mapX + dx, e.mapY + dy, 0.0, 1.0);
    }
    return;
  }
  SpawnExplosionHuge(1, 2, e.mapX - 20, e.mapY);
  SpawnBossDeathBurst(e.mapX - 20, e.mapY, RUSH_BOSS_BONUS, WHITE_FLASH_ON_TOP);
  e.state = 0;
}

// ---- part kind 29 ----

constexpr int16_t ROOT_UPPER = 0, ROOT_LOWER = 1, CLAW_UPPER = 6, CLAW_LOWER = 7, PLATE_FIRST = 8,
                  REAR_GUN = 14;

struct Circle {
  int16_t x, y, radius;
};
constexpr Circle CLAW_CIRCLES[7] = {{-102, 12, 5}, {-85, 11, 6}, {-64, 9, 8},  {-42, 7, 10},
                                    {-19, 5, 12},  {5, 1, 14},   {41, -4, 20}};

void SetUpArmPart(EnemyPart& part) {
  const int32_t role = part.frame;
  part.hp = part.maxHp = -1;
  part.hitMode = 0;
  part.takesDamage = 1;
  part.workAngle = TruncateToShort(part.angle);
  if (role <= ROOT_LOWER) {
    part.drawMargin = 128;
  } else if (role < CLAW_UPPER) {
    part.drawMargin = 192;
    SetPartCircle(part, 0, 21, 0, 0);
  } else if (role <= CLAW_LOWER) {
    part.drawMargin = 112;
    const int16_t sign = role == CLAW_UPPER ? 1 : -1;
    for (int i = 0; i < 7; ++i)
      SetPartCircle(part, i, CLAW_CIRCLES[i].radius, CLAW_CIRCLES[i].x, int16_t(CLAW_CIRCLES[i].y * sign));
  } else {
    part.drawMargin = 80;
    // Roles 8 to 10 sit on the upper arm and 11 to 13 on the lower, so their three circles, at x
    // -34, 0 and 34, lie on opposite sides.
    const int16_t y = role <= 10 ? -10 : 10;
    for (int i = 0; i < 3; ++i) SetPartCircle(part, i, 27, int16_t(-34 + 34 * i), y);
  }
  part.state = 2;
}

// workAngle is the mounting angle relative to the parent. It starts as the table's angle, and
// MoveRoot and MoveLink turn it later, so angles add up along the arm.
void PlaceOnParent(EnemyPart& part) {
  AttachPartToParentPart(part);
  if (part.parentPart != nullptr) part.angle = WrapAngle(part.parentPart->angle + part.workAngle);
}

// The root first slides out 64 units, 4 a frame, and starts to turn only once it is there.
void MoveRoot(EnemyPart& root, const Enemy& boss) {
  const bool upper = root.frame == ROOT_UPPER;
  const double goal = upper ? -64 : 64;
  root.offsetY = StepToward(root.offsetY, 4, goal);
  if (root.offsetY != goal) return;
  const int16_t target = boss.phase == PARKED_RIGHT ? (upper ? 128 : 896) : 0;
  root.workAngle = NudgeAngleToward(target, root.workAngle);
}

// Stretches first, then bends. Parked right, the upper arm's root at 128 and its links at 960, 960
// and 0 add up to 128, 64, 0 and 0, so the outer part lies level with the boss. Otherwise the sums
// are 0, 64, 128 and 192 and the arm curls.
void MoveLink(EnemyPart& link, const Enemy& boss) {
  const bool first = link.listSlot == 3 || link.listSlot == 13;
  const double goal = first ? -48 : -160;
  link.offsetX = StepToward(link.offsetX, 2, goal);
  if (link.offsetX == goal) {
    const bool upper = link.frame == 2 || link.frame == 4;
    int16_t target;
    if (boss.phase == PARKED_RIGHT) target = (link.frame == 2) ? 960 : (link.frame == 3) ? 64 : 0;
    else target = upper ? 64 : 960;
    link.workAngle = NudgeAngleToward(target, link.workAngle);
    if (link.parentPart != nullptr) link.angle = WrapAngle(link.parentPart->angle + link.workAngle);
  }
  // Its two blades were placed before it this frame: they follow it now.
  for (int slot = link.listSlot - 2; slot < link.listSlot; ++slot) {
    EnemyPart* blade = FrontPartAt(boss, slot);
    if (blade != nullptr && blade->state == 2) {
      AttachPartToParentPart(*blade);
      blade->angle = blade->aimAngle = WrapAngle(link.angle + blade->workAngle);
    }
  }
}

// A claw puts one effect at each of its seven hit circles. A plate uses its own x list, with the
// height of circle 0, which its three circles share.
void BurstIntoEffects(const EnemyPart& part) {
  static const int16_t CLAW_KINDS[7] = {3, 3, 3, 2, 2, 2, 1};
  static const int16_t PLATE_KINDS[3] = {1, 1, 0};
  static const int16_t PLATE_XS[3] = {-34, 34, 0};
  const bool claw = part.frame == CLAW_UPPER || part.frame == CLAW_LOWER;
  const int count = claw ? 7 : 3;
  for (int i = 0; i < count; ++i) {
    const double dx = claw ? part.hitOffsetX[i] : PLATE_XS[i];
    const double dy = claw ? part.hitOffsetY[i] : part.hitOffsetY[0];
    const int16_t rotation = int16_t(GameRand() % 1024);
    SpawnEffect(claw ? CLAW_KINDS[i] : PLATE_KINDS[i], rotation, 0, 0, RotateOffsetX(part.mapX, dx, dy, part.angle),
                RotateOffsetY(part.mapY, dx, dy, part.angle), 0.0, 1.0);
  }
}

void FireOrbs(EnemyPart& gun, int32_t volley) {
  static const double SPEEDS[3] = {2.8, 2.7, 2.6};
  static const int16_t ANGLES[3][3] = {{0, 0, 0}, {-96, 96, 0}, {0, -192, 192}};
  // Volleys 1 to 3 send that many orbs. Later numbers fire nothing, and that is what ends a salvo
  // while RunRearGun goes on counting.
  if (volley < 1 || volley > 3) return;
  for (int i = 0; i < volley; ++i) {
    EnemyBullet* orb = SpawnEnemyBullet(STAGE7_BULLET_HOMING_ORB, 0, 0, 0, 0, gun.mapX, gun.mapY, SPEEDS[volley - 1],
                                        WrapAngleShort(ANGLES[volley - 1][i]), -1.0);
    SetEnemyBulletOwner(orb, gun, 0, 0.0, 0.0);
  }
}

void RunRearGun(EnemyPart& gun) {
  const Enemy& boss = *gun.owner;
  if (gun.state == 1) {
    gun.drawMargin = 0;
    gun.state = 2;
    gun.counterA = gun.counterB = gun.counterC = gun.counterD = 0;
  }
  if (gun.state == 3) {
    gun.state = 5;
    return;
  }
  if (gun.state == 5) {
    gun.state = 0;
    return;
  }
  if (gun.state != 2) return;
  AttachPartToOwner(gun);
  gun.angle = boss.angle;
  gun.aimAngle = WrapAngle(boss.angle + 512);
  if (Fights(boss) && CheckPartFireTiming(160, 1, gun, 20, 0)) {
    gun.phase = 1;
    gun.counterA = 0;
  }
  // The phase goes up by one a frame and a volley falls on each multiple of the scaled interval.
  // If that were 12, volleys would come at 12, 24 and 36, and 48 would ask for a fourth, which is
  // empty. The next timing hit starts over.
  if (gun.phase < 1) return;
  ++gun.phase;
  if (gun.phase % ScaleCountByDifficulty(2, 12, 0) != 0) return;
  if (stageCleared != 0) return;
  FireOrbs(gun, ++gun.counterA);
}

// ---- part kind 30 ----

constexpr int16_t WRECK = 8, DRILL = 9;

// boss.counterD hands the pattern from blade to blade. Blade 1 of the upper arm, slots below 10,
// stores a fresh one and uses it; the others take what they find. Blade 6 of the lower arm also
// stores a fresh one, but only after taking the old value for itself.
void OpenBlade(EnemyPart& blade, Enemy& boss) {
  const int16_t number = int16_t(blade.counterC);
  const int32_t found = boss.counterD;
  const int32_t pattern = boss.phase != PARKED_RIGHT ? 4 : 0;
  blade.counterB = found;
  if (blade.listSlot < 10 && number == 1) {
    boss.counterD = pattern;
    blade.counterB = pattern;
  } else if (blade.listSlot >= 10 && number == 6) {
    boss.counterD = pattern;
  }
  blade.phase = 1;
  blade.counterD = 0;
}

void FireBlade(const EnemyPart& blade) {
  if (stageCleared != 0) return;
  const double x = AlongX(blade.mapX, 12, blade.aimAngle), y = AlongY(blade.mapY, 12, blade.aimAngle);
  if (blade.counterB == 4) {
    // Pattern 4 gives a fan of five, with the pair at 48 slower than the pair at 96 and the middle
    // shot. Pattern 0 sends one faster shot straight out.
    for (double d : {-48.0, 48.0}) FirePartShot(STAGE7_BULLET_MEDIUM_SHOT, 1.2, x, y, blade.aimAngle + d);
    for (double d : {-96.0, 96.0, 0.0}) FirePartShot(STAGE7_BULLET_MEDIUM_SHOT, 1.6, x, y, blade.aimAngle + d);
  } else {
    FirePartShot(STAGE7_BULLET_REAIM, 3.2, x, y, blade.aimAngle);
  }
}

void RunBlade(EnemyPart& blade) {
  Enemy& boss = *blade.owner;
  PlaceOnParent(blade);
  blade.aimAngle = blade.angle;
  if (Fights(boss) && CheckPartFireTiming(150, 2, blade, 10 * blade.counterC, 0) && blade.phase == 0)
    OpenBlade(blade, boss);
  if (blade.frameCount % 3 == 0) blade.counterA = StepTowardInt(blade.counterA, 1, blade.phase == 1 ? 3 : 0);
  // counterB is both the pattern and the first picture cell, so a blade shows cells 0 to 3 or 4 to
  // 7. counterA opens it one cell every third frame, and the shot comes on the fourth update fully
  // open, after which it closes.
  blade.frame = blade.counterB + blade.counterA;
  if (blade.phase != 1 || blade.counterA != 3) return;
  if (++blade.counterD < 4) return;
  blade.phase = 0;
  FireBlade(blade);
}

}  // namespace

void UpdateStage7Boss4(Enemy& e) {
  if (e.state == 1) SetUp(e);
  else if (e.state == 2) RunFight(e);
  else if (e.state == 3) {
    SpawnExplosionLargeBigFlash(1, 2, e.mapX, e.mapY);
    e.state = 5;
    bossFinished = 1;
  } else if (e.state == 5) {
    RunWreck(e);
  }
  // The scroll is drawn to 6.4 in each state, up or down, and so also while the wreck falls.
  scrollSpeed = StepToward(scrollSpeed, 0.05, FAST_SCROLL);
  if (e.state == 2) AddBossGauge(e.hp, e.maxHp);
}

void UpdateStage7Boss4Arm(EnemyPart& part) {
  if (part.frame == REAR_GUN) {
    RunRearGun(part);
    return;
  }
  if (part.state == 1) SetUpArmPart(part);
  if (part.state == 3) {
    if (part.frame >= CLAW_UPPER) BurstIntoEffects(part);
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  const Enemy& boss = *part.owner;
  // hitMode starts at 0 and turns to 2 once the part's own flash has passed 192; this function
  // does not set it back.
  if (part.flash > 192) part.hitMode = 2;
  const bool root = part.frame <= ROOT_LOWER;
  if (root) {
    AttachPartToOwner(part);
    part.angle = WrapAngle(boss.angle + part.workAngle);
  } else {
    PlaceOnParent(part);
  }
  // Until the boss wakes, the arms keep the positions and angles of the table; only then do they
  // unfold.
  if (boss.phase < WAKING) return;
  if (root) MoveRoot(part, boss);
  else if (part.frame < CLAW_UPPER) MoveLink(part, boss);
}

void UpdateStage7Boss4Blade(EnemyPart& part) {
  Enemy& boss = *part.owner;
  if (part.state == 1) {
    // The sub-type is saved because a blade's frame becomes its picture cell. The wreck and the
    // drill keep theirs.
    part.counterC = part.frame;
    part.hitMode = 0;
    part.workAngle = TruncateToShort(part.angle);
    part.drawMargin = part.frame == WRECK ? 192 : part.frame == DRILL ? 96 : 32;
    part.counterA = part.counterB = part.counterD = 0;
    if (part.frame < WRECK) part.frame = 0;
    part.state = 2;
  }
  const bool blade = part.counterC < WRECK;
  if (part.state == 3) {
    if (blade) {
      part.state = 0;
      return;
    }
    if (part.counterC == WRECK)
      for (double dx : {-96.0, 0.0, 96.0, 192.0}) SpawnExplosionTiny(1, part.mapX + dx, part.mapY);
    part.state = 4;
    part.counterA = 0;
    return;
  }
  // The wreck and the drill stay for two more updates before they are freed, whereas blades go at
  // once.
  if (part.state == 4) {
    if (++part.counterA >= 2) part.state = 0;
    return;
  }
  if (part.state != 2) return;
  if (blade) {
    RunBlade(part);
    return;
  }
  AttachPartToOwner(part);
  part.angle = 0;
  // The boss's waking is what makes it let go of its load: on the next update state 3 runs, and
  // the wreck bursts in four small explosions along its length.
  if (boss.phase >= WAKING) part.state = 3;
}
