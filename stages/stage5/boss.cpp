// The stage boss: a spinning body with four armour plates, eight guns, a core
// that opens into a spiral-ring gun, two beam cannons, and two swinging arms
// whose claw tips must all be destroyed before the body can be hurt. It
// sweeps back and forth toward a point beside the player.
#include <cmath>

#include "core/camera.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage5/stage5_boss.h"
#include "stages/stage5/stage5_shared.h"

namespace {

// The boss moves in view coordinates through phases of sweeping and braking, while its parts hang
// on it and read its state. Each frame the tips' states are counted into counterC, and that code
// drives the rest: a stripped arm breaks up, and with both stripped the plates slide outward and
// the core opens. The core's last opening step gives the body its health, so until then it holds
// hp -1. Spin is kept in auxA (angle), auxB (rate) and auxC (rate wanted by the sweep). Time
// running out shuts tips and core and sends the boss away.
constexpr int32_t BODY_HP = 1920;
constexpr int32_t TIP_HP = 480;

// Each brake follows its sweep by one, which lets the code advance with ++phase and wrap with
// (phase + 1) % 4. Negative phases are the entrance, during which nothing fires.
enum : int16_t { ENTERING = -2, BRAKING_IN = -1, SWEEP_RIGHT = 0, BRAKE_RIGHT = 1, SWEEP_LEFT = 2, BRAKE_LEFT = 3 };
// Frames tell the arm pieces apart as well as drawing them; a tip animates between 4 and 7.
enum : int32_t { FRAME_LINK = 0, FRAME_KNUCKLE = 1, FRAME_ARM_GUN = 2, FRAME_BARE_LINK = 3, FRAME_TIP_SHUT = 4,
                 FRAME_TIP_OPEN = 7, FRAME_TIP_LOST = 8 };
// The core starts at 4 and is animated up to 7, where the dispatch begins to treat it as the ring
// gun.
enum : int32_t { FRAME_PLATE_LAST = 3, FRAME_CORE_SHUT = 4, FRAME_RING_GUN = 7, FRAME_CANNON = 8, FRAME_GUN = 9 };

struct FrontPart {
  int16_t slot;
  int32_t frame;
  int16_t parentSlot;  // -1: on the body
  double x, y;
  int32_t angle;
};
// Each plate precedes the two guns that name its slot as parent, since the parent is looked up
// while the list is being built.
constexpr FrontPart FRONT_PARTS[13] = {
    {0, FRAME_CORE_SHUT, -1, 0, 0, 0}, {3, 0, -1, -80, -80, 0},   {1, FRAME_GUN, 3, 16, -48, 768},
    {2, FRAME_GUN, 3, -48, 16, 512},   {6, 1, -1, 80, -80, 0},    {4, FRAME_GUN, 6, -16, -48, 768},
    {5, FRAME_GUN, 6, 48, 16, 0},      {9, 2, -1, -80, 80, 0},    {7, FRAME_GUN, 9, 16, 48, 256},
    {8, FRAME_GUN, 9, -48, -16, 512},  {12, 3, -1, 80, 80, 0},    {10, FRAME_GUN, 12, -16, 48, 256},
    {11, FRAME_GUN, 12, 48, -16, 0},
};

// The row is chosen by the plate's frame, 0 to 3.
const HitCircle PLATE_CIRCLES[4][5] = {
    {{55, 20, 20}, {26, 47, -13}, {30, -18, 40}, {12, -1, -40}, {12, 36, -43}},
    {{55, -20, 20}, {26, -47, -13}, {30, 18, 40}, {12, 11, -40}, {12, -26, -43}},
    {{55, 20, -20}, {26, 47, 13}, {30, -18, -40}, {12, -11, 40}, {12, 26, 43}},
    {{55, -20, -20}, {26, -47, 13}, {30, 18, -40}, {12, 1, 40}, {12, -36, 43}},
};

// Clamps the index, so a difficulty outside 0 to 4 uses the nearest end of the table.
double BySkill(const double (&values)[5]) { return values[difficulty < 0 ? 0 : difficulty > 4 ? 4 : difficulty]; }

int32_t PartIndex(Enemy& e, bool back, int16_t slot, int16_t kind, double x, double y, int32_t angle,
                  int32_t parentIndex, int32_t frame, bool& complete) {
  EnemyPart* parent = parentIndex >= 0 ? &enemyParts[parentIndex] : nullptr;
  int32_t index = MakeListedPart(e, back, slot, kind, x, y, angle, parent, int16_t(frame));
  // The flag is only ever cleared, so one flag can gather the result of many creations. A child of
  // a failed parent gets index -1 and is made without one, but the set-up is abandoned anyway.
  if (index < 0) complete = false;
  return index;
}

bool CreateArms(Enemy& e) {
  const BossArmLayout arm = GetBossArmLayout(difficulty);
  bool complete = true;
  int32_t index[ENEMY_PART_LIST_SIZE];
  for (int32_t& i : index) i = -1;
  for (int side = 0; side < 2; ++side) {
    // Each arm takes links + 1 slots: with 10 links the first is 0 to 10 and the second 11 to 21.
    const int16_t root = int16_t(side == 0 ? 0 : arm.links + 1);
    index[root] = PartIndex(e, true, root, STAGE5_PART_BOSS_ARM, side == 0 ? 146 : -146, 0, side == 0 ? 0 : 512, -1,
                            FRAME_LINK, complete);
    for (int k = 1; k <= arm.links; ++k) {
      const int32_t frame = k == arm.links ? FRAME_ARM_GUN : k % 2 == 1 ? FRAME_BARE_LINK : FRAME_LINK;
      // The angle of 2 * k is not a visible bend; SetUpArmPiece multiplies it by 40 to give each
      // link its place in the swing.
      index[root + k] = PartIndex(e, true, int16_t(root + k), STAGE5_PART_BOSS_ARM, 40, 0, 2 * k, index[root + k - 1],
                                  frame, complete);
    }
  }
  for (int side = 0; side < 2; ++side) {
    const int root = side == 0 ? 0 : arm.links + 1;
    const int tips = arm.FirstTipSlot(side);
    for (int t = 0; t < arm.tips; ++t) {
      // Tips sit on the even links and knuckles on the odd ones: with 5 tips, links 0, 2, 4, 6, 8
      // and 1, 3, 5, 7, 9. The last link, the arm gun, carries neither.
      PartIndex(e, true, int16_t(tips + t), STAGE5_PART_BOSS_ARM, 0, 0, 0, index[root + 2 * t], FRAME_TIP_SHUT, complete);
    }
    for (int t = 0; t < arm.tips; ++t) {
      PartIndex(e, true, int16_t(tips + arm.tips + t), STAGE5_PART_BOSS_ARM, 0, 0, 0, index[root + 2 * t + 1],
                FRAME_KNUCKLE, complete);
    }
  }
  const int16_t cannon = int16_t(arm.FirstCannonSlot());
  PartIndex(e, true, cannon, STAGE5_PART_BOSS_BODY, 0, -85, 768, -1, FRAME_CANNON, complete);
  PartIndex(e, true, int16_t(cannon + 1), STAGE5_PART_BOSS_BODY, 0, 85, 256, -1, FRAME_CANNON, complete);
  return complete;
}

bool CreateBodyParts(Enemy& e) {
  bool complete = true;
  for (const FrontPart& f : FRONT_PARTS) {
    int32_t parent = -1;
    if (f.parentSlot >= 0) {
      EnemyPart* plate = FrontPartAt(e, f.parentSlot);
      // Turns the pointer back into a pool index, which is what PartIndex expects.
      if (plate != nullptr) parent = int32_t(plate - enemyParts);
    }
    PartIndex(e, false, f.slot, STAGE5_PART_BOSS_BODY, f.x, f.y, f.angle, parent, f.frame, complete);
  }
  return complete;
}

void SetUpBoss(Enemy& e) {
  e.drawMargin = 128.0;
  e.removeMargin = -1.0;
  SetEnemyHp(e, BODY_HP);
  // Overrides the health just set, so the body starts closed; UpdateTipsAndCore restores it from
  // maxHp.
  e.hp = -1;
  SetHitCircles(e, {{64, 0, 0}, {40, 0, -54}, {40, 0, 54}, {33, -86, 0}, {33, 86, 0}});
  SetBox(e, 64, 64, 64, 64);
  e.speed = 4.8;
  e.heading = 512.0;
  e.subtype = 0;
  e.angle = 256;
  e.viewX = 624;
  e.viewY = 0;
  MapFromView(e);
  e.state = 2;
  // Both calls run even if the first fails. The result is acted on at the very end, after the last
  // field is written.
  const bool arms = CreateArms(e);
  const bool body = CreateBodyParts(e);
  e.phase = ENTERING;
  JoinBossGroup(e);
  e.timeLimit = BOSS_TIME_LIMIT;
  e.auxA = 256.0;
  e.auxB = 8.0;
  e.auxC = 0;
  if (!arms || !body) AbandonBossSetUp(e, true);
}

void Spin(Enemy& e, double step, double target) {
  e.auxB = StepToward(e.auxB, step, target);
  // The angle is accumulated as a double because e.angle is an integer: a rate of 0.1 would be
  // lost to truncation each frame.
  e.auxA = WrapAngle(e.auxA + e.auxB);
  e.angle = int16_t(TruncateToInt(e.auxA));
}

void StartSweep(Enemy& e) {
  const bool right = e.phase == SWEEP_RIGHT;
  double goalX = right ? 320 : -320;
  // Aims for the target's side, above or below the boss. With counterB at 4, the fifth sweep of
  // each round, it goes to the opposite side instead.
  double goalY = GetTargetViewY() < e.viewY ? -160 : 160;
  if (e.counterB == 4) goalY = -goalY;
  double spin = BySkill({4.0, 5.0, 5.0, 6.0, 7.0});
  // The sign of the spin flips with the vertical direction and again with the horizontal one, so
  // right-down and left-up turn the same way.
  if (goalY < 0) spin = -spin;
  if (!right) spin = -spin;
  e.auxC = spin;
  e.heading = ComputeAngle(e.viewX, e.viewY, goalX, goalY);
  e.platformPrevX = goalX;
  e.platformPrevY = goalY;
}

void Sweep(Enemy& e, bool beamCounting) {
  // counterA is 0 on the first frame of a sweep alone, so goal and heading are chosen once and the
  // boss does not follow the target afterwards.
  if (e.counterA == 0) StartSweep(e);
  ++e.counterA;
  // The body turns at a quarter of its rate while the cannon is counting down.
  Spin(e, 0.05, beamCounting ? e.auxC / 4 : e.auxC);
  if (e.counterB == 4)
    e.speed = StepToward(e.speed, 0.06, BySkill({6.0, 6.8, 6.8, 7.0, 7.2}));
  else
    e.speed = StepToward(e.speed, 0.04, BySkill({4.0, 4.4, 4.4, 4.6, 4.8}));
  const bool passed = e.phase == SWEEP_RIGHT ? e.viewX > 320 : e.viewX < -320;
  if (!passed) return;
  ++e.phase;
  // Runs 0 to 4 and round again; 4 selects the faster, reversed sweep.
  if (++e.counterB > 4) e.counterB = 0;
}

}  // namespace

void StepStage5BossPhase(Enemy& e, bool beamCounting) {
  switch (e.phase) {
    case ENTERING:
      // A step of 0 with the current rate as target keeps the entry spin of 8. From 624 at 4.8 a
      // frame, the boss passes -256 on its 184th move.
      Spin(e, 0, e.auxB);
      if (e.viewX < -256) e.phase = BRAKING_IN;
      break;
    case BRAKING_IN:
    case BRAKE_RIGHT:
    case BRAKE_LEFT:
      e.speed = StepToward(e.speed, 0.1, 0);
      // Both movement and spin must have stopped. On entry the speed of 4.8 is gone in about 48
      // frames, but the rate of 8 needs about 80, so the spin decides.
      if (e.speed == 0 && e.auxB == 0) {
        if (e.phase == BRAKING_IN) {
          e.phase = SWEEP_RIGHT;
          e.counterB = 0;
        } else {
          e.phase = int16_t((e.phase + 1) % 4);
        }
        // Makes the next Sweep call choose a new goal.
        e.counterA = 0;
      }
      Spin(e, 0.1, 0);
      break;
    case SWEEP_RIGHT:
    case SWEEP_LEFT: Sweep(e, beamCounting); break;
    case BOSS_PHASE_TIME_OUT:
      Spin(e, 0.5, 0);
      e.speed = StepToward(e.speed, 1.6, 0);
      if (e.speed == 0 && e.auxB == 0) {
        // The boss starts off to the left and LEAVING bends the heading down to 256 by 6 units a
        // frame, about 43 frames of curve.
        e.heading = 512.0;
        e.phase = BOSS_PHASE_LEAVING;
      }
      break;
    case BOSS_PHASE_LEAVING:
      e.speed = StepToward(e.speed, 0.4, BySkill({6.0, 7.0, 7.0, 7.5, 8.0}));
      e.heading = TurnAngleToward(256, e.heading, 6);
      Spin(e, 0.5, -8);
      break;
    default: break;
  }
}

namespace {

// Lost tips, the gauge sums and the opening of the tips and the core.
void UpdateTipsAndCore(Enemy& e, int32_t& hpSum, int32_t& maxSum) {
  const BossArmLayout arm = GetBossArmLayout(difficulty);
  int32_t lost = 0;
  for (int side = 0; side < 2; ++side) {
    for (int t = 0; t < arm.tips; ++t) {
      EnemyPart* tip = BackPartAt(e, arm.FirstTipSlot(side) + t);
      // A tip still in its set-up frame is not lost: counted so, the arms would
      // fall apart on the boss's first frame.
      if (tip == nullptr || (tip->state != 1 && tip->state != 2)) {
        // Packs two counts into one number, first arm in the ones and second in the tens: 3 and 5
        // lost tips give 53. An arm has at most 5 tips, so the ones never carry.
        lost += side == 0 ? 1 : 10;
      } else if (tip->state == 2 && tip->hp > 0) {
        // The body's hp is -1 while closed; counting it as full keeps the gauge right. With ten
        // open tips on the larger layout the sum is 1920 + 10 * 480 = 6720.
        if (hpSum <= 0) hpSum = e.maxHp;
        hpSum += tip->hp;
      }
      if (tip != nullptr) maxSum += tip->maxHp;
    }
  }
  e.counterC = lost;
  EnemyPart* core = FrontPartAt(e, 0);
  const bool fighting = e.phase >= 0 && e.phase < BOSS_PHASE_TIME_OUT;
  const bool stopping = e.phase == BOSS_PHASE_TIME_OUT || e.phase == BOSS_PHASE_LEAVING;
  for (int side = 0; side < 2 && (fighting || stopping); ++side) {
    for (int t = 0; t < arm.tips; ++t) {
      // Phase 1 tells a tip to open, 0 to shut. During the entrance neither is written.
      if (EnemyPart* tip = BackPartAt(e, arm.FirstTipSlot(side) + t)) tip->phase = fighting ? 1 : 0;
    }
  }
  if (stopping) {
    e.hp = -1;
    if (core != nullptr && e.frameCount % 4 == 0 && core->frame > FRAME_CORE_SHUT) --core->frame;
  } else if (fighting && lost == arm.AllLostCode() && core != nullptr && e.frameCount % 4 == 0 &&
             core->frame < FRAME_RING_GUN) {
    // The core needs three steps, one every fourth frame. The health is given on the step that
    // reaches the last frame, and the test above then fails, so it is not refilled later.
    if (++core->frame == FRAME_RING_GUN) e.hp = e.maxHp;
  }
}

void RunBoss(Enemy& e) {
  // Taken before anything below can change e.hp, so the gauge shows the health the frame began
  // with.
  int32_t hpSum = e.hp, maxSum = e.maxHp;
  CountDownAndMoveStage5Boss(e);
  MapFromView(e);
  UpdateTipsAndCore(e, hpSum, maxSum);
  // Read before the phase step, so the off-view test starts on the frame after the change to
  // LEAVING.
  const bool leaving = e.phase == BOSS_PHASE_LEAVING;
  StepStage5BossPhase(e, Stage5BossBeamCount(e) > 0);
  if (leaving && FreeEnemyIfAllOffView(e) == 1) MarkBossFinished();
  if (e.state == 2) AddBossGauge(hpSum, maxSum);
}

// Both ends are included: a span of 60 takes the remainder by 121 and gives -60 to 60.
int32_t RandomOffset(int32_t span) { return GameRand() % (2 * span + 1) - span; }

void SinkWreck(Enemy& e) {
  e.velX = StepToward(e.velX, 0.1, -scrollSpeed);
  e.velY = 0;
  if (e.viewX > -512) MoveAndCollide(-1, 1, e, 1);
  // The wreck first slows to the speed of the scroll, then bursts, but not before frame 65 even if
  // it matches sooner.
  if (e.velX == -scrollSpeed && e.frameCount > 64) {
    SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
    SpawnBossDeathBurst(e.mapX, e.mapY, BOSS_DEATH_POINTS, RED_FLASH_ON_TOP);
    e.state = 0;
    return;
  }
  if (e.frameCount % 8 == 0) {
    int32_t y = RandomOffset(60);
    int32_t x = RandomOffset(60);
    SpawnExplosionMedium(1, 1, e.mapX + x, e.mapY + y);
  } else if (e.frameCount % 8 == 4) {
    for (int i = 0; i < 2; ++i) {
      int32_t y = RandomOffset(90);
      int32_t x = RandomOffset(90);
      SpawnExplosionSmall(1, 1, e.mapX + x, e.mapY + y);
    }
  }
}

// ---- Body parts ----

bool Fighting(const Enemy& body) { return body.phase >= 0 && body.phase < BOSS_PHASE_TIME_OUT; }

void SetUpBodyPart(EnemyPart& p) {
  p.hp = -1;
  p.maxHp = -1;
  p.drawMargin = p.frame <= FRAME_PLATE_LAST ? 80 : p.frame >= FRAME_CANNON ? 64 : 32;
  // Saves the mounting angle, because PlaceBodyPart overwrites p.angle each frame with the
  // parent's angle added.
  p.workAngle = int16_t(TruncateToInt(p.angle));
  stageLinkValue = -1.0;
  if (p.frame <= FRAME_PLATE_LAST) {
    MakePartHittable(p, -1, -1);
    SetPartHitCircles(p, PLATE_CIRCLES[p.frame]);
  }
  p.state = 2;
}

void PlaceBodyPart(EnemyPart& p) {
  if (p.parentPart == nullptr) {
    p.angle = WrapAngle(p.owner->angle + p.workAngle);
    AttachPartToOwner(p);
  } else {
    p.angle = WrapAngle(p.parentPart->angle + p.workAngle);
    AttachPartToParentPart(p);
  }
  p.aimAngle = p.angle;
}

void RunPlate(EnemyPart& p, const Enemy& body) {
  // Nothing moves until both arms have lost all tips. Then the offsets go from 80 to 88 on both
  // axes in eight frames, and the guns follow as children of the plates.
  if (body.counterC != GetBossArmLayout(difficulty).AllLostCode()) return;
  const double sx = p.frame % 2 == 0 ? -88 : 88, sy = p.frame < 2 ? -88 : 88;
  p.offsetX = StepToward(p.offsetX, 1, sx);
  p.offsetY = StepToward(p.offsetY, 1, sy);
}

void RunRingGun(EnemyPart& p, const Enemy& body) {
  ++p.counterA;
  stageLinkValue = 4 * body.auxC;
  // counterA advances only while the core is fully open, which gives a pause of 48 frames before
  // the first ring.
  if (Fighting(body) && p.counterA > 48 && CheckPartFireTiming(32, 2, p, 16, 0) == 1) p.phase = 1;
  if (p.phase != 1) return;
  p.aimAngle = p.angle;
  // Sixteen shots 64 units apart make the full 1024, starting from the body's current angle, so
  // successive rings are turned against each other.
  for (int i = 0; i < 16; ++i) FireEnemyShot(STAGE5_BULLET_SPIRAL, 2.8, p.mapX, p.mapY, p.aimAngle + 64 * i);
  p.phase = 0;
}

void RunCannon(EnemyPart& p, const Enemy& body) {
  // A beam takes 200 frames of countdown: glow at 200, beam at 180, with counterD at 1 until it
  // runs out. Stage5BossBeamCount hands the first cannon's count to the movement.
  if (Fighting(body) && body.frameCount > 400 && CheckPartFireTiming(280, 2, p, 70, 0) == 1 && p.phase == 0)
    p.phase = 200;
  if (p.phase > 0) {
    if (p.phase == 200) {
      RequestSound(1, SET_SOUND_CHARGE);
      SpawnPartBeam(p, BULLET_KIND_LASER_GLOW, 48, 64.0, 0.0, 0.0, BeamSpawnPoint::FIXED);
    } else if (p.phase == 180) {
      p.counterD = 1;
      RequestSound(1, SET_SOUND_BEAM);
      SpawnPartBeam(p, BULLET_KIND_LASER, 48, 64.0, 0.0, 15.0, BeamSpawnPoint::FIXED);
      p.recoil = 48.0;
    }
    --p.phase;
  }
  if (p.phase <= 0) p.counterD = 0;
}

void RunGun(EnemyPart& p, const Enemy& body) {
  if (Fighting(body) && body.frameCount > 800) {
    int fired = 0;
    // Fire thickens with the body's age: a timing of 64 after frame 800, 32 after 1600, and after
    // 3200 the timing of 16 is added to that of 32.
    if (body.frameCount > 3200) fired |= CheckPartFireTiming(16, 2, p, 8, 0);
    if (body.frameCount > 1600) fired |= CheckPartFireTiming(32, 2, p, 16, 0);
    else fired |= CheckPartFireTiming(64, 2, p, 32, 0);
    if (fired == 1 && p.phase == 0) p.phase = 1;
  }
  if (p.phase != 1) return;
  double x = RotateOffsetX(p.mapX, 16, 0, p.aimAngle), y = RotateOffsetY(p.mapY, 16, 0, p.aimAngle);
  FireEnemyShot(STAGE5_BULLET_STOP_AIM, 2.8, x, y, p.aimAngle);
  p.recoil = 16.0;
  p.phase = 0;
}

void EndBodyPart(EnemyPart& p) {
  if (p.frame >= 0 && p.frame <= FRAME_PLATE_LAST) {
    const double dx = p.frame % 2 == 0 ? 20 : -20, dy = p.frame < 2 ? 20 : -20;
    SpawnExplosionLargeBigFlash(0, 1, RotateOffsetX(p.mapX, dx, dy, p.angle), RotateOffsetY(p.mapY, dx, dy, p.angle));
  }
  p.state = 0;
}

// ---- Arms ----

bool InFirstArm(const EnemyPart& p) {
  const BossArmLayout arm = GetBossArmLayout(difficulty);
  // Slots up to links are the chain itself. The second range runs to the second arm's first tip
  // and so covers the first arm's knuckles as well as its tips.
  return p.listSlot <= arm.links || (p.listSlot >= arm.FirstTipSlot(0) && p.listSlot < arm.FirstTipSlot(1));
}

void SetUpArmPiece(EnemyPart& p) {
  p.drawMargin = 64;
  MakePartHittable(p, -1, -1);
  SetPartHitCircles(p, {{28, 0, 0}});
  p.auxB = BySkill({3.8, 3.8, 3.8, 4.4, 5.0});
  const bool first = InFirstArm(p);
  // The sign makes the two arms swing in opposite directions.
  p.counterA = first ? 1 : -1;
  const BossArmLayout arm = GetBossArmLayout(difficulty);
  if (p.listSlot == arm.links + 1) {
    p.auxA = 512;
    p.workAngle = 512;
  } else {
    p.workAngle = 0;
    // Shifts each link by 80 units against the one before, so the swing travels along the arm as a
    // wave: link 3 starts at 240, and at 752 in the second arm.
    p.auxA = WrapAngle(p.angle * 40 + (first || p.frame >= FRAME_TIP_SHUT || p.frame == FRAME_KNUCKLE ? 0 : 512));
  }
  // A link that carries a tip has its own circle switched off; BreakArmPiece puts it back when the
  // tip is lost.
  if (p.frame == FRAME_LINK) p.hitRadius[0] = 0;
  if (p.frame >= FRAME_TIP_SHUT) p.maxHp = TIP_HP;
  p.state = 2;
}

void RunArmPiece(EnemyPart& p, const Enemy& body) {
  p.auxA = WrapAngle(p.auxA + p.counterA * p.auxB);
  // The height of an 80-long vector at auxA, hence a bend between -80 and 80.
  const double swing = RotateOffsetY(0, 80, 0, p.auxA);
  if (p.parentPart == nullptr) {
    p.angle = WrapAngle(body.angle + p.workAngle + swing);
    AttachPartToOwner(p);
  } else {
    if (p.frame == FRAME_KNUCKLE || p.frame >= FRAME_TIP_SHUT) p.angle = p.parentPart->angle;
    else p.angle = WrapAngle(p.parentPart->angle + swing);
    AttachPartToParentPart(p);
  }
  if (p.frame == FRAME_ARM_GUN) {
    p.aimAngle = p.angle;
    if (Fighting(body) && CheckPartFireTiming(4, 2, p, 2, 0) == 1) {
      p.phase = 1;
      double x = RotateOffsetX(p.mapX, 36, 0, p.aimAngle), y = RotateOffsetY(p.mapY, 36, 0, p.aimAngle);
      FireEnemyShot(STAGE5_BULLET_FAST_START, 2.8, x, y, p.aimAngle);
      p.recoil = 4.0;
      p.phase = 0;
    }
  }
  if (p.frame >= FRAME_TIP_SHUT && p.frame <= FRAME_TIP_OPEN) {
    if (p.phase == 1) {
      // Health arrives with the last opening frame. Until then, and whenever the tip is told to
      // shut, hp is -1.
      if (p.frameCount % 4 == 0 && p.frame < FRAME_TIP_OPEN && ++p.frame == FRAME_TIP_OPEN) p.hp = TIP_HP;
    } else {
      p.hp = -1;
      if (p.frameCount % 4 == 0 && p.frame > FRAME_TIP_SHUT) --p.frame;
    }
  }
  const BossArmLayout arm = GetBossArmLayout(difficulty);
  // Takes this arm's digit from the code. With 53 and 5 tips an arm, the second arm breaks up
  // whole while the first fights on.
  const int32_t own = InFirstArm(p) ? body.counterC % 10 : body.counterC / 10;
  if (body.counterC == arm.AllLostCode() || own == arm.tips) p.state = 3;
}

void BreakArmPiece(EnemyPart& p) {
  if (p.frame >= FRAME_TIP_SHUT && p.frame <= FRAME_TIP_LOST) {
    p.frame = FRAME_TIP_LOST;
    if (EnemyPart* link = p.parentPart) SetPartHitCircles(*link, {{28, 0, 0}});
  }
  SpawnExplosionTiny(1, p.mapX, p.mapY);
  // The piece stays in the list in state 5, which UpdateTipsAndCore counts as lost.
  p.state = 5;
}

}  // namespace

void CountDownAndMoveStage5Boss(Enemy& e) {
  // The limit is tested on the call after it reaches 0. The comparison keeps phases from TIME_OUT
  // upward from being set back.
  if (e.timeLimit > 0) --e.timeLimit;
  else if (e.phase < BOSS_PHASE_TIME_OUT) e.phase = BOSS_PHASE_TIME_OUT;
  int d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[d];
  e.velY = e.speed * sinTable[d];
  e.viewX += e.velX;
  e.viewY += e.velY;
}

int16_t Stage5BossBeamCount(const Enemy& e) {
  return PartPhase(BackPartAt(e, GetBossArmLayout(difficulty).FirstCannonSlot()));
}

// Creation and later lookups each work the layout out again from difficulty, so that value must
// not change during the fight or the slots would no longer match. Below 2 an arm has 6 links and 3
// tips, otherwise 10 and 5.
BossArmLayout GetBossArmLayout(int16_t onDifficulty) {
  BossArmLayout arm;
  arm.links = onDifficulty >= 2 ? 10 : 6;
  arm.tips = arm.links / 2;
  return arm;
}

void UpdateStage5Boss(Enemy& e) {
  switch (e.state) {
    case 1: SetUpBoss(e); break;
    case 2: RunBoss(e); break;
    case 3: StartBossWreck(e); break;
    case 5: SinkWreck(e); break;
    default: break;
  }
}

void UpdateStage5BossBodyPart(EnemyPart& p) {
  // Set-up runs on into the placement below, so the part is in position on its first frame.
  if (p.state == 1) SetUpBodyPart(p);
  if (p.state >= 3) {
    EndBodyPart(p);
    return;
  }
  const Enemy& body = *p.owner;
  PlaceBodyPart(p);
  // A core still at frames 4 to 6 matches none of these and is merely placed.
  if (p.frame <= FRAME_PLATE_LAST) RunPlate(p, body);
  else if (p.frame == FRAME_RING_GUN) RunRingGun(p, body);
  else if (p.frame == FRAME_CANNON) RunCannon(p, body);
  else if (p.frame == FRAME_GUN) RunGun(p, body);
}

void UpdateStage5BossArmSegment(EnemyPart& p) {
  switch (p.state) {
    case 1:
      SetUpArmPiece(p);
      RunArmPiece(p, *p.owner);
      break;
    case 2: RunArmPiece(p, *p.owner); break;
    case 3: BreakArmPiece(p); break;
    case 4:
      // Follows its parent until that breaks, then goes the same way.
      if (p.parentPart != nullptr && p.parentPart->state >= 3) p.state = 5;
      else AttachPartToParentPart(p);
      break;
    case 5:
      // Undrawn remains are kept on the owner rather than ended with state 0.
      p.frame = -1;
      AttachPartToOwner(p);
      break;
    default: break;
  }
}
