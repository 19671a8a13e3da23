// The boss's second form: two halves that fly apart to the sides of the
// view and walk up and down its walls on two heavy legs, each with a core
// that slides out and opens, two side guns that sweep in volleys and a
// forward gun with homing shots. The pair is the stage's boss group. The
// same part kind also provides the second maze's pedestals (frame 12).
#include <cmath>

#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/legs.h"
#include "enemies/part_dispatch.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage3/stage3.h"

namespace {

using namespace stage3;

constexpr int32_t TIME_LIMIT = 3600;
// Phases are ordered by value: below 0 the half is still arriving, 0 is the walk and 100 the exit.
// RunHalf and RunCore compare them with < and >=, so a new phase has to fit into that order.
constexpr int16_t PHASE_FLYING_APART = -2;
constexpr int16_t PHASE_BRACING = -1;
constexpr int16_t PHASE_LEAVING = 100;
constexpr int32_t CORE_HP = 2400;
constexpr int32_t CORE_FIRST_FRAME = 6;
constexpr int32_t CORE_OPEN_FRAME = 9;
constexpr int32_t SIDE_GUN_FRAME = 10;
constexpr int32_t FORWARD_GUN_FRAME = 11;
constexpr int16_t CORE_SLOT = 9;
constexpr double CORE_REACH = 54.0;
constexpr int SOUND_WALK = 32;  // "enemy_walk3"

struct PartPlace {
  int16_t slot;
  int32_t frame;
  double x, y;
  int32_t angle;  // -1: the guns' angle
  int16_t parentSlot;
};
// Parents stand before their children, because SetUpHalf looks each parent up by slot while it
// works down the table. That is why core slot 9 comes ahead of gun slots 6 to 8.
const PartPlace PARTS[10] = {
    {0, 0, 0, -38, 640, -1}, {1, 2, 52, 0, 896, 0},  {2, 4, 44, 0, 384, 1},  {3, 1, 0, 38, 384, -1},
    {4, 3, 52, 0, 128, 3},   {5, 5, 44, 0, 640, 4},  {9, 6, 12, 0, 0, -1},   {6, 10, 16, -32, -1, 9},
    {7, 10, 16, 32, -1, 9},  {8, 11, 26, 0, -1, 9},
};

EnemyPart* CoreOf(const Enemy& half) { return BackPartAt(half, CORE_SLOT); }
bool LeftSide(const Enemy& half) { return half.viewX < 0.0; }
// counterC runs while the side guns swing outwards before a volley, counterD during the volley and
// the rest after it. Single shots are fired only while both are 0.
bool Quiet(const Enemy& half) { return half.counterC == 0 && half.counterD == 0; }

void SetUpHalf(Enemy& half) {
  // The half has no hit points of its own; RunHalf ends it when the core's state reaches 3.
  half.hp = -1;
  SetHitCircles(half, {{12, 18, -36}, {12, 18, 36}, {35, 7, 0}});
  half.drawMargin = 80.0;
  half.removeMargin = -1.0;
  // Set before the parts are attached, since a missing parent below puts the state to 0 and a
  // later assignment would undo that.
  half.state = 2;
  half.speed = 4.4;
  half.subtype = 0;
  // A full circle is 1024, so adding 512 sends the half off backwards: with angle 0 it flies along
  // 512, to the left.
  half.heading = WrapAngle(half.angle + 512.0);
  const int32_t g = LeftSide(half) ? 0 : 512;
  for (const PartPlace& p : PARTS) {
    EnemyPart* parent = p.parentSlot >= 0 ? BackPartAt(half, p.parentSlot) : nullptr;
    if (p.parentSlot >= 0 && parent == nullptr) {
      half.state = 0;
      continue;
    }
    AttachBackPart(p.slot, STAGE3_PART_BOSS2, half, p.x, p.y, p.angle < 0 ? g : p.angle, parent, int16_t(p.frame));
  }
  // auxA keeps the map x without the sway and auxB the sway alone. RunHalf adds them afresh each
  // frame, so the sway never builds up in the position.
  half.auxA = half.mapX;
  half.phase = PHASE_FLYING_APART;
  half.counterA = half.counterB = half.counterC = half.counterD = 0;
  half.auxB = 0.0;
  half.inBossGroup = 1;
  bossPresent = 1;
  half.timeLimit = TIME_LIMIT;
}

// counterA is the walking direction, -1 up and 1 down. Testing it along with viewY lets a half
// that is still beyond 160 turn only once instead of flipping at each later pause. As the test
// comes only when a pause runs out, a half can walk past 160 before it turns.
void TurnAtViewEnd(Enemy& half) {
  if (half.viewY < -160.0 && half.counterA < 0) {
    half.counterA = 1;
    half.heading = WrapAngle(half.heading + 512.0);
  } else if (half.viewY > 160.0 && half.counterA > 0) {
    half.counterA = -1;
    half.heading = WrapAngle(half.heading + 512.0);
  }
}

// A footfall pause, then the walk; turnAtEnd: the turn at the view's end
// (walking) or the heading down (leaving) when the pause runs out.
void PauseOrWalk(Enemy& half, double s, bool leaving) {
  // counterB is the number of pause frames left. The body leans towards s at 0.8 a frame, so 16
  // units take about 20 frames; walking brings it back at half that rate.
  if (half.counterB > 0) {
    half.auxB = StepToward(half.auxB, 0.8, s);
    half.speed = 0.0;
    if (--half.counterB == 0) {
      // A half that starts leaving while it walks keeps its old direction until its next pause
      // ends, and only then heads down.
      if (leaving) half.heading = 256.0;
      else TurnAtViewEnd(half);
    }
    return;
  }
  half.auxB = StepToward(half.auxB, 0.4, 0.0);
  half.speed = 2.4;
}

// A volley runs through two counters. counterC counts up to the window while the guns swing out,
// then hands over by setting counterD to 1. There counterD waits, because only values above 1 are
// counted here: RunSideGun raises it to 2 when a sweep is complete, and the rest then lasts until
// the window is reached again.
void CountVolleys(Enemy& half) {
  if (CheckEnemyFireTiming(400, half, 1, LeftSide(half) ? 150 : 350) == 1) half.counterC = 1;
  const int32_t window = ScaleCountByDifficulty(1, 60, 0);
  if (half.counterC > 0 && ++half.counterC >= window) {
    half.counterD = 1;
    half.counterC = 0;
  }
  if (half.counterD > 1 && ++half.counterD >= window) half.counterD = 0;
}

void RunHalf(Enemy& half) {
  const EnemyPart* core = CoreOf(half);
  if (core != nullptr && core->state >= 3) {
    half.state = 3;
    return;
  }
  if (half.timeLimit > 0) --half.timeLimit;
  // The time limit overrides the arrival phases too. Once the phase is 100 the test fails, so the
  // exit is started only once.
  if (half.timeLimit == 0 && half.phase < PHASE_LEAVING) half.phase = PHASE_LEAVING;
  int16_t h = WrapAngleShort(TruncateToInt(half.heading));
  // The move uses the heading and speed left by the previous frame; the phase code below sets them
  // for the next one.
  half.velX = cosTable[h] * half.speed;
  half.velY = sinTable[h] * half.speed;
  half.auxA += half.velX;
  half.mapX = half.auxA + half.auxB;
  half.mapY += half.velY;
  ViewFromMap(half);
  // The sway points outwards, towards the wall on the half's own side.
  const double s = LeftSide(half) ? -16.0 : 16.0;
  switch (half.phase) {
    case PHASE_FLYING_APART:
      if (std::fabs(half.viewX) > 235.0) {
        half.speed = 0.0;
        half.phase = PHASE_BRACING;
        half.heading = LeftSide(half) ? 768.0 : 256.0;
      }
      break;
    case PHASE_BRACING:
      half.auxB = StepToward(half.auxB, 0.8, s);
      // The walk starts only after the full lean of 16. counterA has to agree with the heading set
      // here (768 is up with -1, 256 is down with 1), or TurnAtViewEnd would turn at the wrong
      // end. The first 32 frames are a pause.
      if (std::fabs(half.auxB) >= 16.0) {
        half.speed = 2.4;
        half.phase = 0;
        half.heading = LeftSide(half) ? 768.0 : 256.0;
        half.counterA = LeftSide(half) ? -1 : 1;
        half.counterB = 32;
      }
      break;
    case PHASE_LEAVING:
      PauseOrWalk(half, s, true);
      if (FreeEnemyIfAllOffView(half) == 1) bossFinished = 1;
      break;
    default:
      PauseOrWalk(half, s, false);
      CountVolleys(half);
      break;
  }
  if (half.state == 2 && core != nullptr && core->hp > 0 && core->maxHp > 0) AddBossGauge(core->hp, core->maxHp, 2);
}

struct Circle {
  int16_t radius, x, y;
};
// Writes the circles from index 0 and closes the list with radius -1, so the radius array needs
// one entry more than there are circles: the five of frames 4 and 5 put the mark at index 5.
void SetPartCircles(EnemyPart& p, std::initializer_list<Circle> circles) {
  int k = 0;
  for (const Circle& c : circles) {
    p.hitRadius[k] = c.radius;
    p.hitOffsetX[k] = c.x;
    p.hitOffsetY[k] = c.y;
    ++k;
  }
  p.hitRadius[k] = -1;
}

void SetUpLeg(EnemyPart& leg) {
  const Enemy& half = *leg.owner;
  leg.hp = leg.maxHp = -1;
  // Frames 0 to 5 become 6 to 11 on the half with a non-zero angle; WalkLeg tells the sides apart
  // by comparing with 6.
  leg.counterD = half.angle != 0 ? leg.frame + 6 : leg.frame;
  switch (leg.frame) {
    case 0:
    case 1: SetPartCircles(leg, {{12, 0, 0}, {12, 15, 0}, {12, 30, 0}, {12, 45, 0}}); break;
    case 2:
    case 3: SetPartCircles(leg, {{12, 0, 0}, {12, 15, 0}, {12, 30, 0}}); break;
    case 4: SetPartCircles(leg, {{14, -14, -6}, {20, 18, 7}, {20, 52, 7}, {14, 82, 2}, {9, 104, -9}}); break;
    default: SetPartCircles(leg, {{14, -14, 6}, {20, 18, -7}, {20, 52, -7}, {14, 82, -2}, {9, 104, 9}}); break;
  }
  leg.hitMode = 2;
  leg.takesDamage = 1;
  leg.drawMargin = 128.0;
  // workAngle first saves the table angle so that the half's angle can be added: 640 on a half at
  // 512 gives 1152, wrapped to 128. Only after that is it reused for 768 or 256, so these lines
  // can't change places.
  leg.workAngle = TruncateToShort(leg.angle);
  if (leg.frame >= 4) leg.auxD = 54.0;
  leg.angle = WrapAngle(leg.workAngle + half.angle);
  leg.workAngle = leg.frame % 2 == 0 ? 768 : 256;
  leg.state = 2;
}

// The pose while the legs fold as the half flies apart.
const int16_t FOLDED[6] = {576, 448, 896, 128, 576, 448};

void FoldLeg(EnemyPart& leg) {
  const Enemy& half = *leg.owner;
  // Frames 0 and 1 hang on the body and slide to their folded place; the others follow their
  // parent part, so the whole leg moves along.
  if (leg.frame <= 1) {
    leg.offsetX = StepToward(leg.offsetX, 4.0, 24.0);
    leg.offsetY = StepToward(leg.offsetY, 4.0, leg.frame == 0 ? -54.0 : 54.0);
    AttachPartToOwner(leg);
  } else {
    AttachPartToParentPart(leg);
  }
  leg.angle = TurnAngleToward(WrapAngle(half.angle + FOLDED[leg.frame]), leg.angle, 4.0);
}

struct LegPose {
  int16_t low, high, linkTarget, footTarget, footAngle;
};
// [upper, lower][left, right]
const LegPose POSES[2][2] = {{{576, 704, 128, -64, 576}, {64, 192, 128, -64, 64}},
                             {{320, 448, 128, -64, 448}, {832, 960, 128, -64, 960}}};

// Picks the pose by leg frame and side, then turns the footfall count that the step leaves in
// counterB of frames 2 and 3 into a pause for the whole half: a count of 2 gives 16 frames. The
// count is cleared even when a pause is already running, so a footfall during a pause isn't saved
// up.
void WalkLeg(EnemyPart& leg) {
  Enemy& half = *leg.owner;
  const bool left = leg.counterD < 6;
  const LegPose& pose = POSES[leg.frame % 2][left ? 0 : 1];
  StepHeavyLegWithShake(leg, half, left ? 1 : 0, pose.low, 6, pose.high, pose.linkTarget, pose.footTarget,
                        pose.footAngle, 0, SOUND_WALK);
  if (leg.frame == 2 || leg.frame == 3) {
    if (half.counterB == 0) half.counterB = leg.counterB * 8;
    leg.counterB = 0;
  }
}

void RunLeg(EnemyPart& leg) {
  if (leg.state == 1) {
    SetUpLeg(leg);
    return;
  }
  if (leg.state == 3) {
    if (leg.frame >= 4) {
      SpawnExplosionSmall(0, 1, leg.mapX, leg.mapY);
      int16_t a = WrapAngleShort(TruncateToInt(leg.angle));
      SpawnExplosionLarge(0, 1, leg.mapX + cosTable[a] * 80.0, leg.mapY + sinTable[a] * 80.0);
    }
    leg.state = 0;
    return;
  }
  if (leg.state != 2) return;
  const Enemy& half = *leg.owner;
  if (half.phase == PHASE_FLYING_APART) FoldLeg(leg);
  else WalkLeg(leg);
  // The legs stand where they are while the body sways.
  double shift = leg.frame >= 4 ? half.auxB : leg.frame >= 2 ? half.auxB / 2.0 : 0.0;
  // Takes the sway back out of the leg, more of it further down: at auxB -16, frames 4 and 5 move
  // back by 16, frames 2 and 3 by 8, and frames 0 and 1 stay with the body. viewX is then worked
  // out again to match.
  leg.mapX -= shift;
  leg.viewX = ConvertX(CONVERT_MAP_TO_VIEW, leg.mapX);
}

void RunCore(EnemyPart& core) {
  switch (core.state) {
    case 1: SetUpClosedCore(core, 28, CORE_HP, 48.0); break;
    case 2: {
      AttachPartToOwner(core);
      const Enemy& half = *core.owner;
      core.angle = WrapAngle(core.workAngle + half.angle);
      // Leaving closes the core, which also silences the guns, since they need its open frame. On
      // arrival it only slides, at 0.25 a frame; in the walk it slides at 0.5 and opens once it
      // stands exactly at full reach.
      if (half.phase >= PHASE_LEAVING) {
        CloseCore(core, CORE_FIRST_FRAME);
      } else if (half.phase < 0) {
        core.offsetX = StepToward(core.offsetX, 0.25, CORE_REACH);
      } else if (core.frame < CORE_OPEN_FRAME) {
        core.offsetX = StepToward(core.offsetX, 0.5, CORE_REACH);
        if (core.offsetX == CORE_REACH) OpenCore(core, CORE_OPEN_FRAME);
      }
      break;
    }
    case 3:
    case 5: EndBossCore(core); break;
    default: break;
  }
}

bool CoreOpen(const EnemyPart& gun) {
  return gun.parentPart != nullptr && gun.parentPart->frame == CORE_OPEN_FRAME;
}

void RunSideGun(EnemyPart& gun) {
  if (gun.state == 1) {
    gun.drawMargin = 32.0;
    gun.state = 2;
  }
  if (gun.state != 2) {
    if (gun.state == 3) gun.state = 0;
    return;
  }
  AttachPartToParentPart(gun);
  if (!CoreOpen(gun)) return;
  Enemy& half = *gun.owner;
  const int16_t a = half.angle;
  const bool upper = gun.offsetY < 0.0;
  // Upper is judged by the offset before the half is rotated. At angle 0 the upper gun swings up
  // to 768 and the lower down to 256; at 512 the two targets are exchanged. Both then sweep
  // inwards to the half's forward direction.
  const double swingTarget = upper ? (a > 0 ? 256 : 768) : (a > 0 ? 768 : 256);
  const double sweepTarget = a == 0 ? 0 : 512;
  int16_t aim = WrapAngleShort(TruncateToInt(gun.aimAngle));
  double x = gun.mapX + cosTable[aim] * 16.0, y = gun.mapY + sinTable[aim] * 16.0;
  if (Quiet(half)) {
    double t = TruncateToInt(upper ? ClampAngleToArc(a, 768, 1024, AimAtPlayer(x, y))
                                   : ClampAngleToArc(a, 0, 256, AimAtPlayer(x, y)));
    // phase holds one pending shot. It is cleared even if the muzzle lies outside the inner view,
    // so that shot is dropped instead of being fired later.
    if (CheckPartFireTiming(20, 1, gun, 10, 0) == 1 && gun.phase == 0) gun.phase = 1;
    if (gun.phase > 0 && stageCleared == 0) {
      if (IsOutsideInnerView(8, x, y) == 0) {
        FireEnemyShot(BULLET_KIND_SMALL_SHOT, 2.8, x, y, gun.aimAngle);
        gun.recoil = 6.0;
      }
      gun.phase = 0;
    }
    gun.aimAngle = TurnAngleToward(t, gun.aimAngle, 8.0);
  } else if (half.counterC > 0 && half.counterD == 0) {
    gun.aimAngle = TurnAngleToward(swingTarget, gun.aimAngle, ScalePeriodByDifficulty(8.0, 0, 2));
  } else if (half.counterD == 1) {
    gun.aimAngle = TurnAngleToward(sweepTarget, gun.aimAngle, ScalePeriodByDifficulty(4.0, 0, 2));
    if (CheckPartFireTiming(3, 2, gun, 1, 0) == 1) {
      FireEnemyShot(BULLET_KIND_SMALL_SHOT, 2.8, x, y, gun.aimAngle);
      // The first gun to fire at the end of its sweep stops the volley for both, because they
      // share the half's counterD. At 2 no branch here applies and the guns hold their aim until
      // CountVolleys returns it to 0.
      if (gun.aimAngle == sweepTarget) half.counterD = 2;
    }
  }
  gun.angle = gun.aimAngle;
}

void RunForwardGun(EnemyPart& gun) {
  if (gun.state == 1) {
    gun.drawMargin = 32.0;
    gun.state = 2;
    // The aim is set once and not turned afterwards: this gun shoots straight ahead and leaves the
    // steering to the homing shot.
    gun.aimAngle = gun.angle;
  }
  if (gun.state != 2) {
    if (gun.state == 3) gun.state = 0;
    return;
  }
  AttachPartToParentPart(gun);
  if (!CoreOpen(gun) || !Quiet(*gun.owner)) return;
  int16_t aim = WrapAngleShort(TruncateToInt(gun.aimAngle));
  double x = gun.mapX + cosTable[aim] * 23.0, y = gun.mapY + sinTable[aim] * 23.0;
  if (CheckPartFireTiming(60, 1, gun, 30, 0) == 1 && gun.phase == 0) gun.phase = 1;
  if (gun.phase > 0) {
    if (IsOutsideInnerView(8, x, y) == 0) {
      FireEnemyShot(BULLET_KIND_HOMING, 2.2, x, y, gun.aimAngle);
      gun.recoil = 6.0;
    }
    gun.phase = 0;
  }
}

}  // namespace

// A destroyed half passes through states 3, 5 and 0 in separate updates, so the explosions follow
// one another. The score is given in state 5 for each half; one that leaves on the time limit sets
// bossFinished in RunHalf without passing through here.
void UpdateStage3Boss2(Enemy& half) {
  switch (half.state) {
    case 1: SetUpHalf(half); break;
    case 2: RunHalf(half); break;
    case 3:
      SpawnExplosionSmall(1, 1, half.mapX, half.mapY);
      bossFinished = 1;
      half.state = 5;
      break;
    case 5:
      SpawnExplosionLargeBigFlash(1, 1, half.mapX, half.mapY);
      RequestSound(1, SOUND_BOSS_DEATH);
      half.state = 0;
      AddScore(50000);
      break;
    default: break;
  }
}

// The pedestal has to be tested first, as its frame would otherwise fall through to the forward
// gun. The core takes a range of frames because its frame changes while it opens and closes.
void UpdateStage3Boss2Part(EnemyPart& part) {
  const int32_t frame = part.frame;
  if (frame == PEDESTAL_FRAME) UpdateMazePedestal(part);
  else if (frame < CORE_FIRST_FRAME) RunLeg(part);
  else if (frame <= CORE_OPEN_FRAME) RunCore(part);
  else if (frame == SIDE_GUN_FRAME) RunSideGun(part);
  else RunForwardGun(part);
}
