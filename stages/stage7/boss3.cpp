// Boss 3: a dashing boss that stalks the aim target, charges through it
// leaving harmful after-images, leaps to a corner and sweeps the edge, and
// raises a shield that bursts once a quarter of its hit points has gone.
// The same kind runs its after-images (sub-types 4..9). Part kind 26 is its
// arm, gun and shield; part kind 34 the shield ring and the core cover that
// bosses 1 and 2 share.
#include <cmath>
#include <initializer_list>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage7/stage7.h"

namespace {

// Negative phases are the arrival, 0 to 3 the stalk-and-charge loop and 10 to 14 the corner leap.
// RunFight tests phase < 0, so a new arrival phase has to be negative too.
constexpr int16_t ARRIVING = -3, UNVEILING = -1, STALKING = 0, WIND_UP = 1, CHARGE = 2, RECOVERY = 3;
constexpr int16_t LEAP_WIND_UP = 10, LEAP = 11, SWEEP_START = 12, SWEEP = 13, SWEEP_BRAKE = 14;
// These slots are row numbers of BOSS3_PARTS, because SetUpBoss uses the row as the front-list
// slot. Moving a row means changing them as well.
constexpr int SLOT_GUN = 3, SLOT_SHIELD = 4, SLOT_COVER = 5, SLOT_RING = 6;
constexpr int16_t LINK_TIP = 2, GUN = 3, SHIELD = 4;
constexpr int16_t RING_LAST_CELL = 3, COVER_CELL = 4, NO_PICTURE = -1;
constexpr int16_t SHIELD_DOWN_CELL = 8;
constexpr double DASH_SPEED = 24.0;
constexpr int16_t INSANE = 3;

struct Boss3Part {
  int16_t kind, subtype;
  double x, y;
  int32_t angle;
  int16_t parent;  // front-list slot, -1 the boss
};

// A parent needs an earlier row than its child, since SetUpBoss looks the parent up in the front
// list while attaching. Rows 0 to 2 form a chain, link 1 on link 0 and link 2 on link 1.
constexpr Boss3Part BOSS3_PARTS[] = {
    {STAGE7_PART_BOSS3, 0, 5, 4, 512, -1}, {STAGE7_PART_BOSS3, 1, 10, 0, 384, 0},       {STAGE7_PART_BOSS3, 2, 10, 0, 64, 1},
    {STAGE7_PART_BOSS3, 3, 0, 0, 0, -1},   {STAGE7_PART_BOSS3, 4, 0, 0, 0, -1},         {STAGE7_PART_SHIELD_RING, 4, 0, 0, 0, -1},
    {STAGE7_PART_SHIELD_RING, 0, 0, 0, 0, -1},
};

// RunFight sets historyA[2] once timeLimit has run out, and nothing but SetUpBoss clears it. From
// then on the leap is no longer chosen, the pause is 4 frames and a completed charge ends in state
// 3.
bool TimedOut(const Enemy& e) { return e.historyA[2] == 1; }

bool FacesLeftSide(int16_t facing) { return facing <= 1; }

void SpawnBigBlast(double x, double y) {
  if (stageCleared != 0) return;
  SpawnEnemyBullet(STAGE7_BULLET_BIG_BLAST, 0, 1, 0, 0, x, y, 0.0, 0.0, 16.0);
}

void SpawnAfterimage(const Enemy& e) {
  SpawnEnemy(0, CODE_AFTERIMAGE, TruncateToInt(e.heading), nullptr, 0, 0, 4, e.mapX, e.mapY);
}

void ViewToMap(double vx, double vy, double& mx, double& my) {
  mx = ConvertX(CONVERT_VIEW_TO_MAP, vx);
  my = ConvertY(CONVERT_VIEW_TO_MAP, vy);
}

// During the wind-up counterA counts frames and counterB holds the 16 it must reach. counterD
// decides whether the charge stops short of the target (0) or runs past it (1).
void StartWindUp(Enemy& e) {
  e.counterA = 0;
  e.counterB = 16;
  e.counterC = 0;
  e.counterD = GameRand() % 2;
}

// Steers to a point beside the aim target, on the side the boss has its back to, and attacks once
// the pause in counterC is over. Here counterB is the time left at close range, not the wind-up
// length.
void RunStalking(Enemy& e, EnemyPart* gun) {
  const int16_t gunPhase = PartPhase(gun);
  UpdateWalkerFacing(e, TimedOut(e) ? 0 : 1, gunPhase == 0 ? 1 : 0);
  double offset = 384;
  if (e.counterB > 0) {
    --e.counterB;
    offset = 192;
  }
  double goalX = GetTargetMapX() + (FacesLeftSide(e.facing) ? offset : -offset);
  double goalY = GetTargetMapY();
  double vx = ConvertX(CONVERT_MAP_TO_VIEW, goalX), vy = ConvertY(CONVERT_MAP_TO_VIEW, goalY);
  // The limits apply in view coordinates and the result goes back to map ones, so the goal stays
  // inside the view even when the target is near its edge.
  vx = vx < -320 ? -320 : vx > 320 ? 320 : vx;
  vy = vy < -128 ? -128 : vy > 128 ? 128 : vy;
  ViewToMap(vx, vy, goalX, goalY);
  const double goalAngle = ComputeAngle(e.mapX, e.mapY, goalX, goalY);
  e.heading = TurnAngleToward(goalAngle, e.heading, 4);
  // Speed drops as the heading strays from the goal. Straight on, s is 512 and the usual target is
  // 2.4; at 128 off, s is 384 and the target 1.8; facing away it is 0. A firing gun halves this,
  // and the close approach raises it to 6.0 at most.
  const double s = 512 - std::fabs(SubtractAngles(e.heading, goalAngle));
  double target = s * 2.4 / 512, step = 0.8;
  if (gunPhase > 0) {
    target = s * 1.2 / 512;
    step = 0.4;
  } else if (e.counterB > 0) {
    target = s * 4.8 / 512 + 1.2;
  }
  e.speed = StepToward(e.speed, step, target);
  ++e.counterA;
  if (e.counterA % 120 == 0 && e.counterB == 0) e.counterB = 60;
  // Attacks wait for the gun's burst to end and for facing 0 or 3, the settled ends of a turn,
  // because StartCharge picks its arc from the facing.
  if (e.counterA >= e.counterC && gunPhase == 0 && e.facing % 3 == 0) {
    StartWindUp(e);
    const bool leap = GameRand() % 2 == 0;
    e.phase = leap && !TimedOut(e) ? LEAP_WIND_UP : WIND_UP;
  }
}

void StartCharge(Enemy& e) {
  e.phase = CHARGE;
  double aim, distance;
  if (TimedOut(e)) {
    aim = ComputeAngle(e.mapX, e.mapY, player.mapX, player.mapY);
    distance = std::hypot(player.mapX - e.mapX, player.mapY - e.mapY);
  } else {
    aim = AimAtPlayer(e.mapX, e.mapY);
    distance = std::hypot(GetTargetMapX() - e.mapX, GetTargetMapY() - e.mapY);
  }
  const bool left = e.facing == 0;
  e.heading = ClampAngleToArc(0, left ? 256 : 768, left ? 768 : 1280, aim);
  // The heading was limited to the half circle the boss faces. If that moved it 64 or more from
  // the aim, the target is well behind, and the charge is given up without the dash sound.
  if (std::abs(SubtractAnglesShort(TruncateToInt(e.heading), TruncateToInt(aim))) >= 64) e.phase = RECOVERY;
  e.auxA = 0;
  // auxA adds up the distance covered and auxB is where to stop. A target 300 away with counterD 1
  // gives 428, covered in 18 frames at 24 each; one 200 away with counterD 0 gives 72, raised to
  // 128.
  e.auxB = distance + (e.counterD == 0 ? -128 : 128) + (TimedOut(e) ? 32 : 0);
  if (e.auxB < 128) e.auxB = 128;
  e.speed = DASH_SPEED;
  if (e.phase == CHARGE) RequestSound(1, SOUND_BOSS_DASH);
}

void RunCharge(Enemy& e) {
  e.auxA += e.speed;
  const bool reached = e.auxA >= e.auxB;
  if (reached) {
    e.phase = RECOVERY;
    if (!IsOffView(e.mapX, e.mapY, 16, -1.0)) SpawnBigBlast(e.mapX, e.mapY);
  }
  // After the time-out this charge is the last one. It bends toward the player by up to 32 a frame
  // and goes to state 3 at full length or within 128 of the player, whichever comes first.
  if (TimedOut(e)) {
    if (reached) e.state = 3;
    e.heading = TurnAngleToward(ComputeAngle(e.mapX, e.mapY, player.mapX, player.mapY), e.heading, 32);
    if (std::hypot(player.viewX - e.viewX, player.viewY - e.viewY) < 128) {
      if (!IsOffView(e.mapX, e.mapY, 16, -1.0)) SpawnBigBlast(e.mapX, e.mapY);
      e.state = 3;
    }
  }
  SpawnAfterimage(e);
}

void RunPhase(Enemy& e, EnemyPart* gun) {
  switch (e.phase) {
    case ARRIVING:
      SetPhaseOfPart(FrontPartAt(e, SLOT_COVER), 1);
      SetPhaseOfPart(FrontPartAt(e, SLOT_RING), 1);
      // Hit points climb by 180 a frame, capped at maxHp. The arrival ends only when they are
      // full.
      e.hp = e.hp + 180 > e.maxHp ? e.maxHp : e.hp + 180;
      if (e.hp == e.maxHp) {
        e.phase = UNVEILING;
        e.hitMode = 2;
      }
      break;
    case UNVEILING:
      SetPhaseOfPart(FrontPartAt(e, SLOT_COVER), -1);
      SetPhaseOfPart(FrontPartAt(e, SLOT_RING), 0);
      e.phase = STALKING;
      break;
    case STALKING: RunStalking(e, gun); break;
    case WIND_UP:
      ++e.counterA;
      e.speed = StepToward(e.speed, 0.05, 0.0);
      if (e.counterA >= e.counterB && e.speed == 0.0) StartCharge(e);
      break;
    case CHARGE: RunCharge(e); break;
    case RECOVERY: {
      e.speed = 0;
      e.counterA = e.counterB = e.counterD = 0;
      const int32_t pause = GameRand() % 321 + 4;  // drawn even when timed out, so replays keep their sequence
      e.counterC = TimedOut(e) ? 4 : pause;
      e.phase = STALKING;
      break;
    }
    case LEAP_WIND_UP:
      e.speed = StepToward(e.speed, 0.05, 0.0);
      if (e.speed != 0.0) break;
      e.phase = LEAP;
      // Facing left it leaps to the right edge, facing right to the left one, so it lands looking
      // into the view. Vertically it picks the half it is not in.
      e.auxC = e.facing == 0 ? 360 : -360;
      e.auxD = e.viewY > 0 ? -168 : 168;
      e.auxA = 0;
      e.heading = ComputeAngle(e.viewX, e.viewY, e.auxC, e.auxD);
      e.auxB = std::hypot(e.auxC - e.viewX, e.auxD - e.viewY);
      e.speed = DASH_SPEED;
      RequestSound(1, SOUND_BOSS_DASH);
      break;
    case LEAP:
      e.auxA += e.speed;
      if (e.auxA >= e.auxB) {
        // The last step can overshoot, so the position is set to the exact corner, and MapFromView
        // brings the map position into line before the blast uses it.
        e.viewX = e.auxC;
        e.viewY = e.auxD;
        MapFromView(e);
        e.phase = SWEEP_START;
        if (!IsOffView(e.mapX, e.mapY, 16, -1.0)) SpawnBigBlast(e.mapX, e.mapY);
      }
      SpawnAfterimage(e);
      break;
    case SWEEP_START:
      e.speed = 4.8;
      e.phase = SWEEP;
      e.counterA = e.counterB = e.counterC = e.counterD = 0;
      // From the top corner it sweeps down (256), from the bottom one up (768). Going from -168 to
      // beyond 216 at 4.8 takes about 80 frames, and the gun fires level meanwhile.
      e.heading = e.viewY < 0 ? 256 : 768;
      break;
    case SWEEP:
      if (e.viewY > 216 || e.viewY < -216) e.phase = SWEEP_BRAKE;
      break;
    case SWEEP_BRAKE:
      e.speed = StepToward(e.speed, 0.5, 0.0);
      if (e.speed != 0.0) break;
      e.counterA = e.counterB = e.counterD = 0;
      e.counterC = GameRand() % 321;
      e.phase = STALKING;
      if (GameRand() % 2 == 0) {
        StartWindUp(e);
        e.phase = WIND_UP;
      }
      break;
    default: break;
  }
}

// Leans by up to 64 while moving the way it faces, 2 units a frame; 960 is 64 the other way round
// the 1024-unit circle. In mid-turn the lean is dropped at once.
void Tilt(Enemy& e) {
  double target = 0;
  if (e.facing == 0) target = e.velX < 0 ? 960 : 0;
  else if (e.facing == 3) target = e.velX > 0 ? 64 : 0;
  else {
    e.angle = 0;
    return;
  }
  e.angle = TruncateToShort(TurnAngleToward(target, e.angle, 2));
}

// The speed is only ever raised here. A target of 0.0, used in the arrival left of view x 256,
// therefore leaves the scroll as it is and does not stop it.
void ApplyScrollRule(const Enemy& e) {
  double target = 6.4;
  if (e.state == 2 && e.phase == ARRIVING) target = e.viewX < 256 ? 0.0 : e.viewX < 384 ? 1.0 : 2.0;
  if (target > scrollSpeed) scrollSpeed = StepToward(scrollSpeed, 0.05, target);
}

void SetUpBoss(Enemy& e) {
  e.drawMargin = 48.0;
  e.removeMargin = -1.0;
  SetEnemyHp(e, 9600);
  const HitCircle circles[] = {{16, 0, 0}, {10, 31, -13}};
  SetHitCircles(e, circles);
  SetBox(e, 16, 16, 16, 16);
  for (int slot = 0; slot < int(sizeof(BOSS3_PARTS) / sizeof(BOSS3_PARTS[0])); ++slot) {
    const Boss3Part& p = BOSS3_PARTS[slot];
    EnemyPart* parent = p.parent >= 0 ? FrontPartAt(e, p.parent) : nullptr;
    if (AttachFrontPart(int16_t(slot), p.kind, e, p.x, p.y, p.angle, parent, p.subtype) < 0) {
      e.state = 0;
      return;
    }
  }
  StartRushArrival(e);
  e.counterA = e.counterB = e.counterD = 0;
  e.counterC = 320;
  e.historyA[0] = 0;
  e.historyA[1] = 360;
  e.historyA[2] = 0;
}

// Counts only while the shield is down. Each raise shortens the next wait by 60, from 360 down to
// 60: 120 is still above 80 and becomes 60, which then stays.
void RunShieldTimer(Enemy& e) {
  EnemyPart* shield = FrontPartAt(e, SLOT_SHIELD);
  if (shield == nullptr || shield->phase != 0) return;
  if (++e.historyA[0] != e.historyA[1]) return;
  shield->phase = 1;
  e.historyA[0] = 0;
  if (e.historyA[1] > 80) e.historyA[1] -= 60;
}

// Velocity comes from the heading and speed the previous RunPhase left, so a change of phase moves
// the boss one frame later. The gauge gets the hit points from before the arrival's refill, and
// nothing once RunPhase has ended the fight.
void RunFight(Enemy& e) {
  e.velX = e.speed * cosTable[WrapAngleShort(TruncateToInt(e.heading))];
  e.velY = e.speed * sinTable[WrapAngleShort(TruncateToInt(e.heading))];
  const int32_t hp = e.hp, maxHp = e.maxHp;
  if (e.timeLimit > 0 && e.hitMode != 0) --e.timeLimit;
  if (e.timeLimit <= 0) e.historyA[2] = 1;
  RunShieldTimer(e);
  MoveAndCollide(-1, 0, e, e.phase < 0 ? 1 : 0);
  RunPhase(e, FrontPartAt(e, SLOT_GUN));
  Tilt(e);
  ApplyScrollRule(e);
  if (e.state == 2) AddBossGauge(hp, maxHp);
}

// The wreck falls; below view y 288 it hands over (state 5), and where it is
// the last boss of the rush it also ends the stage through the boss group.
void RunWreck(Enemy& e) {
  ++e.counterA;
  if (e.counterA % 2 == 0) {
    const int16_t direction = int16_t(GameRand() % 1024);
    const int16_t rotation = int16_t(GameRand() % 1024);
    SpawnEffect(2, rotation, direction, 1, e.mapX, e.mapY, 3.2, 1.0);
  }
  // State 3 cleared the velocity, so the wreck hangs still in the view for 32 frames. After that
  // it falls at a quarter of gravity and drifts back with the scroll.
  if (e.counterA >= 33) {
    e.velX = StepToward(e.velX, 0.05, -scrollSpeed);
    e.velY += gravity * 0.25;
  }
  e.viewX += e.velX;
  e.viewY += e.velY;
  MapFromView(e);
  if (e.viewY <= 288) return;
  e.counterA = 0;
  e.state = 5;
  if (difficulty >= INSANE) return;
  e.inBossGroup = 1;
  bossFinished = 1;
}

// The sub-type serves as the age and rises every second frame. Starting from 4, the image can hurt
// until it reaches 8, then stays harmless until it is removed at 10.
void RunAfterimage(Enemy& e) {
  if (e.state == 1) {
    e.hitMode = 1;
    e.hp = e.maxHp = -1;
    e.blendMode = 1;
    e.blendParam = 255;
    e.drawMargin = 48.0;
    e.removeMargin = 72.0;
    const HitCircle circles[] = {{24, 0, 0}};
    SetHitCircles(e, circles);
    SetBox(e, 16, 16, 16, 16);
    e.state = 2;
  }
  if (e.state != 2) {
    e.state = 0;
    return;
  }
  MapFromView(e);
  if (e.frameCount % 2 == 0) ++e.subtype;
  if (e.subtype >= 8) e.hitMode = 0;
  if (e.subtype >= 10) e.state = 0;
}

// ---- part kind 26 ----

void FireLevel(EnemyPart& gun, const Enemy& owner, double muzzleX, double muzzleY) {
  const double level = FacesLeftSide(owner.facing) ? 512 : 0;
  gun.aimAngle = TurnAngleToward(level, gun.aimAngle, 16);
  // The timing check stands first so that it is called on each frame of the sweep, even while the
  // gun is still turning level.
  if (!CheckPartFireTiming(4, 2, gun, 2, 0) || std::fabs(SubtractAngles(gun.aimAngle, level)) > 4) return;
  FirePartShot(3, 5.6, muzzleX, muzzleY, gun.aimAngle);
  const double spread = gun.counterC == 0 ? 64 : 32;
  for (double d : {spread, 0.0, -spread}) FirePartShot(1, 4.0, muzzleX, muzzleY, gun.aimAngle + d);
  gun.counterC = 1 - gun.counterC;
  gun.recoil = 4.0;
}

// gun.phase is above 0 during a burst, and RunStalking reads it to slow the boss and hold back its
// attack. New bursts begin only while stalking.
void RunGun(EnemyPart& gun) {
  Enemy& owner = *gun.owner;
  gun.facing = owner.facing;
  AttachPartToOwner(gun);
  ApplyPartDisplayOffset(0, 2.0, gun);
  MirrorPartAngles(gun);
  const double pointY = gun.mapY + gun.yOffset;
  const bool left = FacesLeftSide(gun.facing);
  const double goal =
      ClampAngleToArc(owner.angle, left ? 384 : 896, left ? 640 : 1152, AimAtPlayer(gun.mapX, pointY));
  const double muzzleX = AlongX(gun.mapX, 37, gun.aimAngle), muzzleY = AlongY(pointY, 37, gun.aimAngle);
  if (owner.phase == STALKING && CheckPartFireTiming(60, 2, gun, 30, 0) && gun.phase == 0 && gun.facing % 3 == 0)
    gun.phase = 1;
  if (owner.phase == SWEEP) {
    FireLevel(gun, owner, muzzleX, muzzleY);
  } else if (gun.phase > 0) {
    ++gun.counterA;
    if (gun.counterA % ScaleCountByDifficulty(2, 4, 0) == 0) {
      FirePartShot(3, 5.6, muzzleX, muzzleY, gun.aimAngle);
      // The fan grows with counterB. The first volley is a single shot, the second adds a pair at
      // 14, the third has pairs at 28 and 14. After 12 volleys, 54 shots in all, the burst ends.
      if (gun.counterB >= 1)
        for (double d : {gun.auxA, -gun.auxA}) FirePartShot(1, 4.4, muzzleX, muzzleY, gun.aimAngle + d);
      if (gun.counterB >= 2)
        for (double d : {gun.auxB, -gun.auxB}) FirePartShot(1, 3.2, muzzleX, muzzleY, gun.aimAngle + d);
      ++gun.counterB;
      gun.recoil = 4.0;
      gun.auxA += 14;
      gun.auxB += 7;
      if (gun.counterB >= 12) gun.phase = 0;
    }
    gun.aimAngle = TurnAngleToward(goal, gun.aimAngle, 0.4);
  } else {
    gun.auxA = gun.auxB = 0;
    gun.counterA = gun.counterB = 0;
    gun.aimAngle = TurnAngleToward(goal, gun.aimAngle, 4.8);
  }
  gun.angle = WrapAngle(left ? gun.aimAngle + 512 : gun.aimAngle);
}

void SpawnShieldBurst(EnemyPart& shield) {
  EnemyBullet* b = SpawnEnemyBullet(STAGE7_BULLET_SHIELD_BURST, 0, 1, 0, 0, 0.0, 0.0, 0.0, 0.0, -1.0);
  SetEnemyBulletOwner(b, shield, 0, 0.0, 0.0);
}

void RunShield(EnemyPart& shield) {
  const Enemy& owner = *shield.owner;
  AttachPartToOwner(shield);
  shield.facing = 0;
  shield.angle = FacesLeftSide(owner.facing) ? 512 : 0;
  if (shield.phase != 1) {
    // While the shield is down this mark follows the hit points; once it is up the mark stays put.
    // Raised at 9000 of 9600, the shield bursts at 6600 or less.
    shield.counterA = owner.hp - owner.maxHp / 4;
    shield.hitMode = 0;
    shield.blendParam = 0;
    shield.frame = SHIELD_DOWN_CELL;
    return;
  }
  if (shield.frame >= SHIELD_DOWN_CELL) shield.frame = 4;
  // hitMode is still 0 on the first raised frame, so the sound is requested once per raise.
  if (shield.hitMode != 3) RequestSound(1, SOUND_BOSS_SHIELD);
  shield.hitMode = 3;
  shield.blendParam = StepTowardShort(shield.blendParam, 8, 255);
  if (owner.hp <= shield.counterA) {
    shield.phase = 0;
    if (stageCleared == 0) SpawnShieldBurst(shield);
  }
  if (shield.frameCount % 3 == 0 && ++shield.frame > 6) shield.frame = 4;
}

double LinkTarget(const EnemyPart& link, const Enemy& owner) {
  static const double TARGETS[3][3] = {{448, 384, 416}, {256, 128, 320}, {64, 0, 32}};  // backing, advancing, else
  const bool left = FacesLeftSide(owner.facing);
  const double v = owner.velX;
  int column = 2;
  if ((v > 0.8 && left) || (v < -0.8 && !left)) column = 0;
  else if ((v < -0.8 && left) || (v > 0.8 && !left)) column = 1;
  double target = TARGETS[link.counterA][column];
  if (owner.facing == 3) target = WrapAngle(-target);
  return target;
}

// Link 0 hangs on the boss and the others on their parent link. When the boss changes side the
// angle is negated, so the arm flips at once and need not swing round.
void RunLink(EnemyPart& link) {
  const Enemy& owner = *link.owner;
  if (link.counterA == LINK_TIP) link.hitMode = owner.hitMode;
  if (FacesRight(link.facing) != FacesRight(owner.facing)) link.angle = WrapAngle(-link.angle);
  link.facing = owner.facing;
  if (link.counterA == 0) AttachPartToOwner(link);
  else AttachPartToParentPart(link);
  static const double STEPS[3] = {3.0, 4.5, 6.0};
  const double target = LinkTarget(link, owner);
  const double step = std::fabs(target - link.angle) > 16 ? STEPS[link.counterA] : 1.0;
  link.angle = TurnAngleToward(target, link.angle, step);
}

}  // namespace

void UpdateStage7Boss3(Enemy& e) {
  // The wreck's sub-types 10 and 11 lie outside this range, so a dying boss is not taken for an
  // after-image.
  if (e.subtype >= 4 && e.subtype <= 9) {
    RunAfterimage(e);
    return;
  }
  if (e.state == 1) {
    SetUpBoss(e);
    if (e.state == 2) ApplyScrollRule(e);
    return;
  }
  if (e.state == 2) {
    RunFight(e);
    return;
  }
  if (e.state == 3) {
    SpawnExplosionLarge(1, 1, e.mapX, e.mapY);
    AddScore(RUSH_BOSS_BONUS);
    e.state = 4;
    e.velX = e.velY = 0;
    e.counterA = 0;
    e.subtype = e.subtype > 1 ? 11 : 10;
  } else if (e.state == 4) {
    RunWreck(e);
  } else if (e.state == 5) {
    StepRushHandOver(e, 4);
  }
  ApplyScrollRule(e);
}

void UpdateStage7Boss3Part(EnemyPart& part) {
  if (part.state == 1) {
    part.workAngle = part.frame;  // the role; the shield's picture changes
    // For the links counterA stays the link number and indexes the angle tables; the shield reuses
    // it as its hit-point mark and the gun as a frame count.
    part.counterA = part.frame;
    if (part.frame == GUN) {
      part.drawMargin = 48.0;
    } else if (part.frame == SHIELD) {
      part.drawMargin = 128.0;
      part.blendMode = 2;
      part.blendParam = 0;
      part.hitMode = 0;
      part.takesDamage = 1;
      SetPartCircle(part, 0, 50, 0, 0);
      SetPartCircle(part, 1, 32, -46, 0);
      part.hp = part.maxHp = -1;
      part.frame = SHIELD_DOWN_CELL;
      part.showWhileTurning = 1;
    } else {
      part.drawMargin = 32.0;
      if (FacesRight(part.facing)) part.angle = WrapAngle(part.angle + 512);
      part.hitMode = 0;
      part.takesDamage = 0;
      if (part.frame == LINK_TIP) SetPartCircle(part, 0, 10, 9, 3);
    }
    part.state = 2;
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  if (part.workAngle == GUN) RunGun(part);
  else if (part.workAngle == SHIELD) RunShield(part);
  else RunLink(part);
}

void UpdateStage7ShieldRing(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 96.0;
    if (part.frame <= RING_LAST_CELL) {
      part.drawMargin = 128.0;
      part.blendMode = 1;
      part.blendParam = 0;
      part.frame = 0;
    }
    part.hitMode = 0;
    part.takesDamage = 1;
    SetPartCircle(part, 0, 100, 0, 0);
    part.hp = part.maxHp = -1;
    part.state = 2;
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  AttachPartToOwner(part);
  if (part.frame >= 0 && part.frame <= RING_LAST_CELL) {
    // At 8 a frame a full fade takes 32 frames. hitMode comes on in the 17th, when the value
    // reaches 136.
    part.blendParam = StepTowardShort(part.blendParam, 8, part.phase == 1 ? 255 : 0);
    if (part.frameCount % 3 == 0 && ++part.frame > RING_LAST_CELL) part.frame = 0;
    part.hitMode = part.blendParam > 128 ? 2 : 0;
    return;
  }
  if (part.frame != COVER_CELL) return;
  if (part.phase < 0) {
    SpawnExplosionHuge(1, 1, part.mapX, part.mapY);
    // Dropping the cell also keeps the explosion from repeating, because the phase stays negative.
    // The part itself stays attached in its slot.
    part.frame = NO_PICTURE;
  }
}
