// Stage 1's boss: a machine on two wheels that overtakes the ship, then
// drives to the front of the view (cannons and fan guns fire) and back past
// the ship (the front gun fires). Its three cores are its weak points; each
// lost core shortens a drive. It runs with the screen: its motion is applied
// to its view position.
#include <initializer_list>
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/camera.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage1/stage1_kinds.h"

namespace {

// Runs the boss through an entry (phase -2), a braking stretch (-1) and then alternating drives to
// the front (0) and the back (1) until its three cores are down. Each frame RunBoss moves the boss
// first and then picks speed, heading and phase for the next move. The parts update themselves and
// read the boss's velX, phase and counterB to decide when they may fire, while the boss reads the
// cores' states to shorten its drives or to end. State 3 leads into the wreck, which drifts, burns
// and finally bursts.
constexpr double RUN_SPEED = 9.6;
constexpr double RUN_ACCELERATION = 0.8;
constexpr double RUN_BRAKE = 0.4;
constexpr double BOSS_SCROLL_SPEED = 4.0;
constexpr double BOSS_SCROLL_STEP = 0.05;
constexpr double FRONT_VIEW_X = 224.0;
constexpr double BACK_VIEW_X = -256.0;
constexpr double ENTRY_END_VIEW_X = 80.0;
constexpr int32_t FRONT_FRAMES = 540;
constexpr int32_t BACK_FRAMES = 270;
constexpr int32_t HOLD_FRAMES = 80;  // after a drive's frames, before it turns
constexpr int32_t BIG_CORE_HP = 3000;
constexpr int32_t SMALL_CORE_HP = 300;
constexpr int16_t BIG_CORE_RADIUS = 23;
constexpr int16_t SMALL_CORE_RADIUS = 18;
constexpr int32_t WRECK_BURN_FRAMES = 65;

constexpr int16_t SLOT_BIG_CORE = 0;
constexpr int16_t SLOT_SMALL_CORE_A = 1;
constexpr int16_t SLOT_SMALL_CORE_B = 2;

// The cores must keep slots 0 to 2, where RunBoss looks them up. The wheels start at frames 7 and
// 0, the cells RunWheel gives for a roll of 0 on either side.
const BossPartSpec BOSS_PARTS[] = {
    {true, 0, STAGE1_PART_BOSS_CORE, -32, 0, 512, STAGE1_CORE_BIG},
    {true, 1, STAGE1_PART_BOSS_CORE, 64, -48, 0, STAGE1_CORE_SMALL},
    {true, 2, STAGE1_PART_BOSS_CORE, 64, 48, 0, STAGE1_CORE_SMALL},
    {true, 3, STAGE1_PART_BOSS_GUN, 0, -144, 0, 7},
    {true, 4, STAGE1_PART_BOSS_GUN, 0, 144, 0, 0},
    {true, 5, STAGE1_PART_BOSS_GUN, -70, -108, 512, STAGE1_GUN_CANNON},
    {true, 6, STAGE1_PART_BOSS_GUN, -70, 108, 512, STAGE1_GUN_CANNON},
    {true, 7, STAGE1_PART_BOSS_GUN, 110, 0, 0, STAGE1_GUN_FRONT},
    {true, 8, STAGE1_PART_BOSS_GUN, -29, -56, 512, STAGE1_GUN_FAN},
    {true, 9, STAGE1_PART_BOSS_GUN, -29, 56, 512, STAGE1_GUN_FAN},
};

const HitCircle BOSS_CIRCLES[] = {{40, -57, -121}, {40, -57, 121}, {40, 15, -121}, {40, 15, 121}, {23, 74, -128},
                                  {23, 74, 128},   {54, 17, -28},   {54, 17, 28},   {24, 101, 0}};

double ViewToMapX(double v) { return ConvertX(CONVERT_VIEW_TO_MAP, v); }

// Not the opposite of CoreDown: a core still in state 1 is neither alive nor down, so the boss
// cannot count as beaten before its cores have been set up.
bool CoreAlive(const EnemyPart* core) { return core != nullptr && core->state == 2; }
bool CoreDown(const EnemyPart* core) { return core == nullptr || core->state >= 3; }

void SetUpBoss(Enemy& e) {
  SetUpBossBody(e, BOSS_CIRCLES, int(sizeof BOSS_CIRCLES / sizeof BOSS_CIRCLES[0]));
  // The boss needs its whole set of parts; if that fails, set-up is given up before it joins the
  // fight.
  if (!CreateBossParts(e, BOSS_PARTS, int(sizeof BOSS_PARTS / sizeof BOSS_PARTS[0]))) {
    AbandonBossSetUp(e, true);
    return;
  }
  e.phase = -2;
  JoinBossGroup(e);
  e.timeLimit = BOSS_TIME_LIMIT;
  e.counterA = 0;
  e.counterB = 0;
  e.state = 2;
}

// A drive to one side: toward the hold point, then the phase's frames and
// the hold before it turns to the other side.
void Drive(Enemy& e, bool toFront, int32_t frames) {
  // The hold point is fixed in the view, so its map x is worked out anew each frame.
  const bool before = toFront ? e.mapX < ViewToMapX(FRONT_VIEW_X) : e.mapX > ViewToMapX(BACK_VIEW_X);
  e.heading = toFront ? 0.0 : 512.0;
  e.speed = before ? StepToward(e.speed, RUN_ACCELERATION, RUN_SPEED) : StepToward(e.speed, RUN_BRAKE, 0.0);
  // counterA includes the time spent driving there. With 540 frames, counterB starts at count 540
  // and the turn comes at count 620, when counterB reaches 81.
  ++e.counterA;
  if (e.counterA < frames) return;
  ++e.counterB;
  if (e.counterB <= HOLD_FRAMES) return;
  e.counterA = 0;
  e.counterB = 0;
  e.speed = 0.0;
  e.phase = toFront ? 1 : 0;
}

void RunBoss(Enemy& e) {
  EnemyPart* cores[3] = {BackPartAt(e, SLOT_BIG_CORE), BackPartAt(e, SLOT_SMALL_CORE_A),
                         BackPartAt(e, SLOT_SMALL_CORE_B)};
  // A missing core counts as down, so an empty slot cannot keep the boss alive.
  if (CoreDown(cores[0]) && CoreDown(cores[1]) && CoreDown(cores[2])) {
    e.state = 3;
    return;
  }
  CountDownBossTimeLimit(e);
  MoveBossWithScreen(e);
  switch (e.phase) {
    case -2:
      e.viewY = 0.0;
      MapFromView(e);
      e.speed = RUN_SPEED;
      if (e.mapX < ViewToMapX(ENTRY_END_VIEW_X)) {
        e.phase = -1;
        e.counterA = 0;
      }
      break;
    case -1:
      // From 9.6 the brake needs 24 frames to reach 0.
      e.speed = StepToward(e.speed, RUN_BRAKE, 0.0);
      if (e.speed == 0.0) {
        e.heading = 0.0;
        e.phase = 0;
      }
      break;
    // Losing the big core halves the stay at the front, the time in which the cannons and fan guns
    // fire.
    case 0: Drive(e, true, CoreAlive(cores[0]) ? FRONT_FRAMES : FRONT_FRAMES / 2); break;
    case 1:
      // The stay at the back is halved only when both small cores are gone; one survivor keeps it
      // at 270 frames.
      Drive(e, false, CoreAlive(cores[1]) || CoreAlive(cores[2]) ? BACK_FRAMES : BACK_FRAMES / 2);
      break;
    // Phases outside -2 to 1 belong to the time-out.
    default:
      if (UpdateBossTimeOut(e)) MarkBossFinished();
      break;
  }
  // The state is checked again because the phase code above may have ended the fight in this
  // frame.
  if (e.state == 2) AddBossGaugeForCores(cores, 3);
}

void Wreck(Enemy& e) {
  // The wreck slows until it moves at -scrollSpeed in the view, which makes it lie still on the
  // ground.
  e.velX = StepToward(e.velX, 0.1, -scrollSpeed);
  e.velY = 0.0;
  if (e.viewX > -512.0) {
    e.viewX += e.velX;
    e.viewY += e.velY;
    MapFromView(e);
  }
  // Both conditions must hold: the drift has settled exactly on the scroll speed and the burn time
  // is over. Until then small bursts alternate every second frame.
  if (e.velX == -scrollSpeed && e.frameCount >= WRECK_BURN_FRAMES) {
    for (const double dy : {-118.0, 118.0})
      for (const double dx : {-50.0, 50.0}) SpawnExplosionMedium(1, 1, e.mapX + dx, e.mapY + dy);
    SpawnExplosionHuge(1, 1, e.mapX + 32, e.mapY);
    SpawnBossDeathBurst(e.mapX + 32, e.mapY, BOSS_DEATH_POINTS);
    e.state = 0;
    return;
  }
  if (e.frameCount % 4 == 0) {
    const double y = e.mapY - 75 + GameRand() % 151;
    // Spreads from 32 left to 96 right of the boss's map x, centred on the same point as the final
    // explosion.
    const double x = e.mapX + 32 - 64 + GameRand() % 129;
    SpawnExplosionTiny(1, x, y);
  } else if (e.frameCount % 4 == 2) {
    SpawnWreckEdgeBursts(e.mapX, e.mapY);
  }
}

// ---- Parts ----

double MuzzleX(const EnemyPart& p, double along) { return RotateOffsetX(p.mapX, along, 0, p.aimAngle); }
double MuzzleY(const EnemyPart& p, double along) { return RotateOffsetY(p.mapY, along, 0, p.aimAngle); }

// The drive holds still and has not started its turn-around: the guns of that side may fire.
bool HoldingAt(const Enemy& boss, int16_t phase) {
  // counterB leaves 0 when the closing hold begins, so the guns fall silent for the last 80 frames
  // before the turn.
  return boss.velX == 0.0 && boss.phase == phase && boss.counterB == 0;
}

void FireAndRecoil(EnemyPart& part, double recoil) {
  part.recoil = recoil;
  part.phase = 0;
}

void RunWheel(EnemyPart& part, const Enemy& boss) {
  AttachPartToOwner(part);
  part.counterA += part.counterB;
  // Keeps the roll within 0 to 255 so that the cell stays in range: 256 becomes 1 and -1 becomes
  // 254.
  if (part.counterA >= 256) part.counterA -= 255;
  if (part.counterA < 0) part.counterA += 255;
  if (part.counterA < 0) part.counterA = 0;
  // Speed over the ground, used in the next frame. Standing in the view at scroll speed 4 gives
  // 32, a new cell every two frames; driving back at 9.6 gives -44, so the wheels roll backward.
  part.counterB = TruncateToInt((boss.velX + scrollSpeed) * 8);
  // The two wheels run through opposite cells, 0 to 3 for the lower one and 7 down to 4 for the
  // upper one.
  part.frame = part.offsetY > 0 ? part.counterA / 64 : 7 - part.counterA / 64;
  if (boss.state == 0) part.state = 0;
}

void RunCannon(EnemyPart& part, const Enemy& boss) {
  // The muzzle is taken from the angle before this frame's turn, while the shot flies along the
  // angle after it.
  const double mx = MuzzleX(part, 40), my = MuzzleY(part, 40);
  double wanted = 512.0;
  if (HoldingAt(boss, 0)) {
    const double t = ComputeAngle(mx, my, GetTargetMapX(), GetTargetMapY());
    // Angle 512 points to the back of the view; each cannon covers the quarter turn on one side of
    // it.
    wanted = part.offsetY < 0 ? ClampAngleToArc(boss.angle, 256, 512, t) : ClampAngleToArc(boss.angle, 512, 768, t);
    if (CheckPartFireTiming(12, 2, part, 8, 0) && part.phase == 0) part.phase = 1;
  }
  // At 8 units a frame a quarter turn takes 32 frames. Outside the firing time the cannon swings
  // back to 512.
  part.aimAngle = TurnAngleToward(wanted, part.aimAngle, 8);
  if (part.phase == 1) {
    FirePartShot(BULLET_KIND_LONG, 2.8, mx, my, part.aimAngle);
    FireAndRecoil(part, 4.0);
  }
  part.angle = part.aimAngle;
}

void RunFrontGun(EnemyPart& part, const Enemy& boss) {
  const double mx = MuzzleX(part, 40), my = MuzzleY(part, 40);
  double wanted = 0.0;
  if (HoldingAt(boss, 1)) {
    // The arc runs from 769 through 0 to 255, the half turn toward the front.
    wanted = ClampAngleToArc(boss.angle, 769, 255, ComputeAngle(mx, my, GetTargetMapX(), GetTargetMapY()));
    if (CheckPartFireTiming(12, 2, part, 8, 0) && part.phase == 0) part.phase = 1;
  }
  part.aimAngle = TurnAngleToward(wanted, part.aimAngle, 8);
  if (part.phase == 1) {
    FirePartShot(BULLET_KIND_SMALL_SHOT, 2.4, mx, my, part.aimAngle);
    // Two slower shots start 20 units to either side and spread 32 units from the aim.
    for (const double side : {-1.0, 1.0})
      FirePartShot(BULLET_KIND_SMALL_SHOT, 1.6, RotateOffsetX(part.mapX, 35, 20 * side, part.aimAngle),
                   RotateOffsetY(part.mapY, 35, 20 * side, part.aimAngle), part.aimAngle + 32 * side);
    FireAndRecoil(part, 4.0);
  }
  part.angle = part.aimAngle;
}

void RunFanGun(EnemyPart& part, const Enemy& boss) {
  const double mx = MuzzleX(part, 16), my = MuzzleY(part, 16);
  if (HoldingAt(boss, 0) && CheckPartFireTiming(40, 2, part, 20, 0) && part.phase == 0) part.phase = 1;
  if (part.phase == 1) {
    static const int16_t FIVE[] = {-100, -50, 0, 50, 100};
    static const int16_t FOUR[] = {-75, -25, 25, 75};
    // counterA switches between five and four shots; the four fly through the gaps of the five,
    // for example -75 between -100 and -50.
    const int16_t* spread = part.counterA == 0 ? FIVE : FOUR;
    const int count = part.counterA == 0 ? 5 : 4;
    for (int i = 0; i < count; ++i)
      FirePartShot(BULLET_KIND_GLOW_BALL, 1.4, mx, my, WrapAngle(part.aimAngle + spread[i]));
    part.counterA = part.counterA == 0 ? 1 : 0;
    FireAndRecoil(part, 16.0);
  }
  part.angle = part.aimAngle;
}

}  // namespace

void UpdateStage1Boss(Enemy& e) {
  // Runs in every state, so the scroll keeps settling while the boss burns, and Wreck compares its
  // drift with this value.
  scrollSpeed = StepToward(scrollSpeed, BOSS_SCROLL_STEP, BOSS_SCROLL_SPEED);
  switch (e.state) {
    case 1: SetUpBoss(e); break;
    case 2: RunBoss(e); break;
    case 3: StartBossWreck(e); break;
    case 5: Wreck(e); break;
    default: break;
  }
}

void UpdateStage1BossGun(EnemyPart& part) {
  const Enemy& boss = *part.owner;
  const bool wheel = part.frame < STAGE1_GUN_CANNON;  // a wheel's frame rolls within 0-7
  if (part.state == 1) {
    part.drawMargin = wheel ? 96.0 : 64.0;
    part.counterA = 0;
    part.counterB = 0;
    part.state = 2;
    return;
  }
  if (wheel) {
    // Wheels keep rolling in state 3 and go only when the boss's state is 0, whereas the guns
    // below vanish in state 3.
    if (part.state == 2 || part.state == 3) RunWheel(part, boss);
    return;
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  AttachPartToOwner(part);
  switch (part.frame) {
    case STAGE1_GUN_CANNON: RunCannon(part, boss); break;
    case STAGE1_GUN_FRONT: RunFrontGun(part, boss); break;
    default: RunFanGun(part, boss); break;
  }
}

void UpdateStage1BossCore(EnemyPart& core) {
  const Enemy& boss = *core.owner;
  switch (core.state) {
    case 1:
      core.drawMargin = 32.0;
      SetUpBossCore(core, core.frame < STAGE1_CORE_SMALL ? BIG_CORE_HP : SMALL_CORE_HP);
      SetBossCoreCircle(core, core.frame < STAGE1_CORE_SMALL ? BIG_CORE_RADIUS : SMALL_CORE_RADIUS);
      // The attached angle is kept as an offset, because core.angle is overwritten with the sum of
      // it and the boss's angle.
      core.workAngle = TruncateToShort(core.angle);
      core.angle = WrapAngle(boss.angle + core.workAngle);
      break;
    case 2:
      AttachPartToOwner(core);
      core.angle = WrapAngle(boss.angle + core.workAngle);
      UpdateBossCoreOpening(core, boss.phase);
      break;
    case 3:
      SpawnExplosionSmall(1, 1, core.mapX, core.mapY);
      // A destroyed core stays in its slot with frame -1 and counts as down until the boss leaves
      // state 2 for a higher one.
      core.state = 4;
      core.frame = -1;
      break;
    case 4:
      if (boss.state > 2) core.state = 0;
      break;
    default: break;
  }
}
