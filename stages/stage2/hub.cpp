// The hub mid-boss: a core inside a ring of sixteen solid blocks with two bars
// turning about it. Once open and with the scroll stopped by the map it turns
// the scroll downward and launches pods that slide in until a bar pushes
// them out; the bars speed up as its time runs down.
#include <cmath>
#include <initializer_list>

#include "core/camera.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "stages/boss_pattern.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

constexpr int16_t FRAME_SLOW_BAR = 0;
constexpr int16_t FRAME_FAST_BAR = 1;
constexpr int16_t FRAME_RING_BLOCK = 2;
constexpr int16_t FRAME_POD_TURRET = 5;
// The hub's own subtype runs up to CORE_OPEN, so 4 stays free to mark the pods, which share the
// hub's update routine.
constexpr int16_t SUBTYPE_POD = 4;
constexpr int16_t CORE_OPEN = 3;
constexpr int RING_BLOCKS = 16;
constexpr int32_t POD_SPAWN_CODE = 186;  // band 4, kind 26
constexpr int32_t HUB_HP = 10000;
constexpr double OPEN_VIEW_X = 40.0;
// Distances from the hub's centre: where a pod starts and is pushed back to, where it settles, and
// the limit above which it cannot be hit.
constexpr double POD_OUT = 240, POD_IN = 192, POD_SHOOTABLE = 200;

// The closed hub has hp -1 while maxHp already holds the full value; RunHub copies it into hp when
// the core opens. The tile flag raised here has to be cleared on every way out.
void SetUpHub(Enemy& e) {
  e.velX = e.velY = 0;
  e.state = 2;
  frontTilesBeforeTopBand = 1;
  SetHitCircles(e, {{48, 0, 0}});
  e.specialHitCircles = 1;
  MakeEnemySolid(e);
  e.maxHp = HUB_HP;
  e.hp = -1;
  e.drawMargin = 192.0;
  e.removeMargin = -1.0;
  e.viewX += 208;
  e.viewY += 16;
  MapFromView(e);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  AttachBackPart(0, STAGE2_PART_MIDBOSS, e, 0, 0, 768, nullptr, FRAME_SLOW_BAR);
  AttachBackPart(1, STAGE2_PART_MIDBOSS, e, 0, 0, 768, nullptr, FRAME_FAST_BAR);
  for (int i = 0; i < RING_BLOCKS; ++i) {
    // Sixteen steps of 64 fill the 1024-unit circle, so the blocks stand evenly at radius 224;
    // block 4 gets angle 256, straight below the centre.
    const int16_t a = int16_t(64 * i);
    AttachFrontPart(int16_t(i), STAGE2_PART_MIDBOSS, e, 224 * cosTable[a], 224 * sinTable[a], a, nullptr,
                    FRAME_RING_BLOCK);
  }
  if (e.state == 0) {
    frontTilesBeforeTopBand = 0;  // the hub never comes: nothing keeps the flag
    AbandonMidBossSetUp(e);
    return;
  }
  e.counterA = 64;
  e.auxD = 0.2;
  e.counterB = 128;
  e.timeLimit = BOSS_TIME_LIMIT;
}

// The bars keep their own angles and the hub reads them back through this; a missing bar counts as
// angle 0.
double BarAngle(const Enemy& hub, int slot) {
  const EnemyPart* bar = BackPartAt(hub, slot);
  return bar != nullptr ? bar->angle : 0.0;
}

// The hub sets the turning rate in auxC and the bars apply it to themselves. Their angles come
// back through auxA and auxB, and the fast bar's angle places new pods.
void RunHub(Enemy& e) {
  e.auxA = BarAngle(e, 0);
  e.auxB = BarAngle(e, 1);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (e.timeLimit >= 1) {
    const int32_t old = e.timeLimit--;
    // counterA paces both pods and bars. It falls from 64 at 3601 frames left to 20 at the last
    // frame, so the pod interval shrinks from 96 frames to 30 and the target rate rises from 0.2
    // to 0.64.
    e.counterA = (old - 3601) * 44 / 3600 + 64;
    // Opens one step on every fourth frame once far enough into view. The last step hands over the
    // hit points, so the core takes its full hp only when completely open.
    if (e.viewX < OPEN_VIEW_X && e.frameCount % 4 == 0 && e.subtype < CORE_OPEN && ++e.subtype == CORE_OPEN)
      e.hp = e.maxHp;
    // A hub that never opened has no closing to resume the scroll with: the
    // scroll resumes when its time runs out, or the stage would stand still.
    if (old == 1 && e.subtype == 0) scrollSpeed = 1.0;
  }
  if (e.timeLimit < 1) {
    // Time out: the core closes and the scroll resumes downward.
    if (e.frameCount % 3 == 0 && e.subtype > 0 && --e.subtype == 0) scrollSpeed = 1.0;
    e.hp = -1;
    if (IsOffView(e.mapX, e.mapY, e.drawMargin + 32, -1.0)) e.state = 5;
  }
  // The launch angle is 384 past the fast bar; with the bar at 768 the sum 1152 wraps to 128.
  const double f = WrapAngle(e.auxB + 512 - 128);
  e.auxD = e.hp < 0 ? 0.0 : double(e.counterB) / e.counterA * 0.1;
  // The time-out case enters as well, so that the bars are still braked after the hit points are
  // gone.
  if ((scrollSpeed == 0.0 && e.hp > 0) || e.timeLimit == 0) {
    scrollDirection = 256;
    const int32_t period = e.counterA * 3 / 2;
    // The position is worked out from 0, as an offset from the hub, which is passed along as the
    // parent. No pods come once the time is up.
    if (period > 0 && e.frameCount % period == 0 && e.timeLimit > 0)
      SpawnEnemy(0, POD_SPAWN_CODE, TruncateToInt(f), &e, 0, 0, SUBTYPE_POD, RotateOffsetX(0, POD_OUT, 0, f),
                 RotateOffsetY(0, POD_OUT, 0, f));
    // The rate builds up by 0.05, reaching 0.2 in four frames, but drops by up to 2.0 when the
    // target is 0, which stops the bars at once.
    e.auxC = StepToward(e.auxC, e.auxD == 0.0 ? 2.0 : 0.05, e.auxD);
  }
  ViewFromMap(e);
  if (e.state == 2) AddBossGauge(e.hp, e.maxHp);
}

void SetUpPod(Enemy& e) {
  e.state = 2;
  e.hp = e.maxHp = 32;
  e.score = 0;
  SetHitCircles(e, {{16, 0, 0}});
  e.drawMargin = 16.0;
  e.removeMargin = -1.0;
  // Both angles start half a turn from the spawn angle: 128 gives 640. BarOverPod compares the
  // heading with the bars.
  e.angleOffset = WrapAngleShort(e.angle + 512);
  e.heading = e.angleOffset;
  e.auxA = POD_OUT;
  e.phase = 0;
  FollowParentEnemy(e);
  AttachBackPart(0, STAGE2_PART_MIDBOSS, e, 8, 0, e.angle, nullptr, FRAME_POD_TURRET);
  e.hitMode = 0;
}

// A bar passing over the pod's ray pushes it out for good.
bool BarOverPod(const Enemy& pod) {
  const Enemy* hub = pod.parent;
  if (hub == nullptr) return false;
  const int32_t heading = TruncateToInt(pod.heading);
  return std::abs(SubtractAnglesShort(heading, TruncateToInt(BarAngle(*hub, 0)))) < 97 ||
         std::abs(SubtractAnglesShort(heading, TruncateToInt(BarAngle(*hub, 1)))) <= 48;
}

void RunPod(Enemy& e) {
  FollowParentEnemy(e);
  // These two hold the point auxA out along the pod's angle, an offset that is replaced each frame
  // and not a speed that adds up.
  e.velX = RotateOffsetX(0, e.auxA, 0, e.angle);
  e.velY = RotateOffsetY(0, e.auxA, 0, e.angle);
  // Phase 1 is not reset, so a pod touched once by a bar goes out and stays out.
  if (BarOverPod(e)) e.phase = 1;
  e.auxA = StepToward(e.auxA, 8, e.phase == 1 ? POD_OUT : POD_IN);
  // Sliding in by 8 a frame from 240, the pod reaches 200 after five steps and can be hit from
  // then on; it settles at 192 one step later. Going out, it stops being a target above 200.
  e.hitMode = e.auxA > POD_SHOOTABLE ? 0 : 2;
  // The pods do not outlast the hub's time; state 3 makes them explode on their next update.
  if (e.parent != nullptr && e.parent->timeLimit <= 0) e.state = 3;
}

void UpdatePod(Enemy& e) {
  switch (e.state) {
    case 1: SetUpPod(e); break;
    case 2: RunPod(e); break;
    case 3:
    case 4:
      SpawnExplosionSmaller(1, 1, e.mapX, e.mapY);
      e.state = 5;
      break;
    default: e.state = 0; break;
  }
}

// ---- Parts ----

const HitCircle SLOW_BAR_CIRCLES[] = {{20, 25, 0}, {24, 64, 0}, {28, 108, 0}, {32, 160, 0}};
const HitCircle FAST_BAR_CIRCLES[] = {{14, 40, 0}, {14, 65, 0}, {15, 94, 0}, {15, 122, 0}, {15, 146, 0}, {14, 171, 0}};

double AlongX(const EnemyPart& p, double d) { return RotateOffsetX(p.mapX, d, 0, p.angle); }
double AlongY(const EnemyPart& p, double d) { return RotateOffsetY(p.mapY, d, 0, p.angle); }

// Both bars share this routine and differ in circles, explosions and speed. The owner is read only
// for its position and turning rate; the angle builds up in the part itself.
void RunBar(EnemyPart& part) {
  const bool slow = part.frame == FRAME_SLOW_BAR;
  if (part.state == 1) {
    part.hp = -1;
    part.hitMode = 2;
    part.drawMargin = 192.0;
    if (slow) SetPartCircles(part, SLOW_BAR_CIRCLES);
    else SetPartCircles(part, FAST_BAR_CIRCLES);
    part.state = 2;
    return;
  }
  if (part.state == 3 || part.state == 4) {
    // The hub is destroyed: the bar bursts along its length.
    for (double d : {20.0, 60.0, 100.0}) {
      if (slow) SpawnExplosionSmaller(0, 1, AlongX(part, d), AlongY(part, d));
      else SpawnExplosionTiny(1, AlongX(part, d), AlongY(part, d));
    }
    if (slow) SpawnExplosionSmall(0, 1, AlongX(part, 140), AlongY(part, 140));
    else SpawnExplosionSmaller(0, 1, AlongX(part, 140), AlongY(part, 140));
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  AttachPartToOwner(part);
  // With a rate of 0.2 the slow bar turns 0.2 a frame and the fast one 2.4, a full turn in about
  // 427 frames; at 0.64 the fast bar needs about 133.
  part.angle = WrapAngle(part.angle + (slow ? 1 : 12) * part.owner->auxC);
}

void RunRingBlock(EnemyPart& part) {
  if (part.state == 1) {
    part.hp = -1;
    part.hitMode = 2;
    part.drawMargin = 64.0;
    part.boxHalfWidth = 32;
    part.boxTop = part.boxBottom = 64;
    part.flash = -1;
    part.state = 2;
    return;
  }
  if (part.state == 3 || part.state == 4) part.state = 2;  // the ring lasts until the hub is freed
  if (part.state != 2) return;
  AttachPartToOwner(part);
  part.flash = -1;
}

// The muzzle is worked out from the aim before this frame's turn, and the shot leaves with that
// same aim, so position and direction agree.
void RunPodTurret(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 32.0;
    part.aimAngle = part.angle;
    part.state = 2;
    return;
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  const Enemy& pod = *part.owner;
  AttachPartToOwner(part);
  const double muzzleX = RotateOffsetX(part.mapX, 22, 0, part.aimAngle);
  const double muzzleY = RotateOffsetY(part.mapY, 22, 0, part.aimAngle);
  const double wanted = ClampAngleToArc(pod.angle, -192, 192, AimAtPlayer(muzzleX, muzzleY));
  // Holding the count at 0 means that a pod sliding in starts its firing rhythm afresh.
  if (pod.hitMode == 0) part.fireCount = 0;  // out: it does not fire
  if (CheckPartFireTiming(40, 2, part, 20, 0) && part.phase == 0) part.phase = 1;
  if (part.phase == 1 && stageCleared == 0) {
    // A muzzle outside the view loses its shot, but recoil and phase are still handled, so the
    // shot is not saved up for later.
    if (IsOutsideInnerView(8, muzzleX, muzzleY) == 0)
      FirePartShot(BULLET_KIND_MEDIUM_SHOT, 1.2, muzzleX, muzzleY, part.aimAngle);
    part.recoil = 4.0;
    part.phase = 0;
  }
  part.aimAngle = TurnAngleToward(wanted, part.aimAngle, 8);
  part.angle = part.aimAngle;
}

}  // namespace

void UpdateStage2MidBoss(Enemy& enemy) {
  // Pods are sorted out first, so the checks and states below apply to the hub alone.
  if (enemy.subtype == SUBTYPE_POD && enemy.parent != nullptr) {
    UpdatePod(enemy);
    return;
  }
  if (IsAbandonedMidBoss(enemy)) {
    WaitToGiveBackTheScroll(enemy);
    return;
  }
  switch (enemy.state) {
    case 1: SetUpHub(enemy); break;
    case 2: RunHub(enemy); break;
    // The destroyed hub restarts the scroll itself, because RunHub no longer runs. State 4 then
    // only keeps it in place on the map until it has left the view.
    case 3:
      SpawnExplosionLarge(1, 1, enemy.mapX, enemy.mapY);
      scrollSpeed = 1.0;
      enemy.subtype = -1;
      enemy.state = 4;
      AddScore(MIDBOSS_DEATH_POINTS);
      break;
    case 4:
      ViewFromMap(enemy);
      if (IsOffView(enemy.mapX, enemy.mapY, enemy.drawMargin + 32, -1.0)) enemy.state = 5;
      break;
    default:  // 5, and any way it ends
      // Off-view, time-out and destruction all arrive here, which is what lowers the tile flag
      // raised during set-up.
      frontTilesBeforeTopBand = 0;
      enemy.state = 0;
      break;
  }
}

void UpdateStage2MidBossPart(EnemyPart& part) {
  switch (part.frame) {
    case FRAME_SLOW_BAR:
    case FRAME_FAST_BAR: RunBar(part); break;
    case FRAME_RING_BLOCK: RunRingBlock(part); break;
    default: RunPodTurret(part); break;
  }
}
