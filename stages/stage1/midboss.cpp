// Stage 1's mid-boss: it stops the scroll, glides in along the middle of the
// view and wanders ahead of the ship with its rear turned to it, four guns
// and two missile hatches firing; between wanders it halts and its two laser
// cannons sweep their beams in from above and below. Its core is the only
// weak point. Like the boss it runs with the screen (view position).
#include <initializer_list>
#include <cmath>

#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/camera.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage1/stage1_kinds.h"

namespace {

// Runs the body and its nine parts, with the body's phase as the shared signal. Phases -2 and -1
// bring it in, 0 wanders while guns and hatches may fire, and 1 halts it for the lasers. A laser
// that has finished sets phase 2, which RunMidBoss turns back into 0. The body's counterA counts
// the frames of the wander and then of the halt, and its value 1 in the halt starts the lasers.
// Losing the core ends the body through states 3 and 5.
constexpr int16_t MIDBOSS_CORE = 0;    // frames 0-3
constexpr int16_t MIDBOSS_HATCH = 4;   // frames 4-7, 7 fully open
constexpr int16_t MIDBOSS_HATCH_OPEN = 7;
constexpr int16_t MIDBOSS_LASER = 8;
constexpr int16_t MIDBOSS_GUN = 9;
constexpr int32_t CORE_HP = 2200;
constexpr int16_t CORE_RADIUS = 36;
constexpr int32_t LASER_COUNTDOWN = 70;  // stretched on EASY and NORMAL
constexpr int16_t LASER_BEAM_PHASE = 30;
constexpr double LASER_MUZZLE = 142.0;
constexpr int32_t LASER_HALF_WIDTH = 36;
constexpr double LASER_AIM = 512.0;  // relative to the body: toward the ship
constexpr int SOUND_CHARGE = 27;
constexpr int SOUND_BEAM = 30;
constexpr double WANDER_SPEED = 2.4;
constexpr int32_t WANDER_LENGTHS[4] = {240, 160, 280, 320};

// The last column is the starting frame, which also decides which routine runs the part. The angle
// before it is relative to the body. The core has to stay front part 0, because RunMidBoss looks
// for it there.
const BossPartSpec MIDBOSS_PARTS[] = {
    {true, 0, STAGE1_PART_MIDBOSS, -17, -27, 768, MIDBOSS_LASER},
    {true, 1, STAGE1_PART_MIDBOSS, -17, 27, 256, MIDBOSS_LASER},
    {true, 2, STAGE1_PART_MIDBOSS, -39, -98, 512, MIDBOSS_GUN},
    {true, 3, STAGE1_PART_MIDBOSS, -39, 98, 512, MIDBOSS_GUN},
    {true, 4, STAGE1_PART_MIDBOSS, -63, -27, 512, MIDBOSS_GUN},
    {true, 5, STAGE1_PART_MIDBOSS, -63, 27, 512, MIDBOSS_GUN},
    {false, 0, STAGE1_PART_MIDBOSS, 0, 0, 0, MIDBOSS_CORE},
    {false, 1, STAGE1_PART_MIDBOSS, 30, -90, 768, MIDBOSS_HATCH},
    {false, 2, STAGE1_PART_MIDBOSS, 30, 90, 256, MIDBOSS_HATCH},
};

const HitCircle MIDBOSS_CIRCLES[] = {{10, -33, -48}, {10, -33, 48}, {36, 1, -74}, {36, 1, 74},
                                     {44, 53, -51},  {44, 53, 51},  {32, 88, 0}};

double ViewToMapX(double v) { return ConvertX(CONVERT_VIEW_TO_MAP, v); }
double ViewToMapY(double v) { return ConvertY(CONVERT_VIEW_TO_MAP, v); }

void SetUpMidBoss(Enemy& e) {
  e.state = 2;
  scrollSpeed = 0.0;
  SetUpBossBody(e, MIDBOSS_CIRCLES, int(sizeof MIDBOSS_CIRCLES / sizeof MIDBOSS_CIRCLES[0]));
  if (!CreateBossParts(e, MIDBOSS_PARTS, int(sizeof MIDBOSS_PARTS / sizeof MIDBOSS_PARTS[0]))) {
    AbandonBossSetUp(e, false);
    scrollSpeed = 1.0;  // nothing holds the scroll any more
    return;
  }
  e.auxA = e.auxB = e.auxC = 0.0;
  e.auxD = 1.0;
  e.phase = -2;
  e.counterA = 0;
  e.counterB = 1;  // the first wander ends at once: the lasers come first
  e.timeLimit = BOSS_TIME_LIMIT;
}

// A wander: legs toward goals ahead of the ship and across its height, each
// followed by a pause; at its end the body halts for the lasers.
void Wander(Enemy& e, int16_t aim) {
  double goalX = std::fmin(GetTargetMapX() + 400, ViewToMapX(224));
  double goalY = std::fmax(ViewToMapY(-64), std::fmin(ViewToMapY(64), GetTargetMapY()));
  // The goal is worked out on every call although it is used only when a leg begins. Moving this
  // draw into that branch would change how many random numbers are taken.
  const int32_t r = GameRand();
  // The shift of 32 to 95 pixels goes toward the middle of the view and may cross it: a goal at
  // view height -64 with r % 64 = 10 becomes -22.
  if (ConvertY(CONVERT_MAP_TO_VIEW, goalY) < 0) goalY += 32 + r % 64;
  else goalY -= 32 + r % 64;

  // auxC is the stage of a leg: 11 travels to the goal in auxA and auxB, 10 brakes, 9 down to 0 is
  // the pause, and 0 picks the next goal.
  if (e.auxC > 0) {
    if (e.auxC <= 9) {
      e.auxC = StepToward(e.auxC, e.auxD, 0.0);
    } else if (e.auxC >= 11) {
      if (std::hypot(e.auxA - e.viewX, e.auxB - e.viewY) <= 32) e.auxC = 10;
      // This also catches a leg cut short by the laser halt: the halt has taken the speed to 0, so
      // the wander resumes with a pause.
      if (e.speed <= 0) e.auxC = 9;
    } else {
      // From 2.4 the braking takes about 12 frames.
      e.speed = StepToward(e.speed, 0.2, 0.0);
      if (e.speed <= 0) e.auxC = 9;
    }
  } else {
    e.auxA = ConvertX(CONVERT_MAP_TO_VIEW, goalX);
    e.auxB = ConvertY(CONVERT_MAP_TO_VIEW, goalY);
    e.auxC = 11;
    e.heading = ComputeAngle(e.viewX, e.viewY, e.auxA, e.auxB);
    e.speed = WANDER_SPEED;
    if (e.counterA == e.counterB) {
      e.speed = 0;
      e.auxC = 0;
    } else {
      // This is how fast the pause runs down from 9. A draw of 1820 gives (20 + 10) / 300 = 0.1, a
      // pause of about 90 frames; smaller draws pause longer, up to about 270.
      e.auxD = (GameRand() / 91 + 10) / 300.0;
    }
  }
  e.angle = TruncateToShort(TurnAngleToward(WrapAngle(aim + 512), e.angle, 8));
  // counterA must restart at 0 here, so that the first frame of the halt raises it to the 1 that
  // RunLaser waits for.
  if (++e.counterA == e.counterB) {
    e.counterA = 0;
    e.phase = 1;
    GameRand();  // drawn, not used
    e.counterB = WANDER_LENGTHS[GameRand() % 4];
  }
}

void RunMidBoss(Enemy& e) {
  const EnemyPart* core = FrontPartAt(e, 0);
  if (core == nullptr || core->state > 2) {
    e.state = 3;
    return;
  }
  CountDownBossTimeLimit(e);
  MoveBossWithScreen(e);
  const int16_t aim = AimAtPlayer(e.mapX, e.mapY);
  switch (e.phase) {
    case -2:
    case -1:
      if (StepMidBossEntry(e, -1)) e.phase = 0;
      break;
    case 0: Wander(e, aim); break;
    // The wander's speed is gone in about 3 frames, while counterA goes on counting for the
    // lasers.
    case 1:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      ++e.counterA;
      break;
    case BOSS_PHASE_TIME_OUT:
      // The body first turns back to angle 0, and UpdateBossTimeOut is told when it has got there.
      e.angle = TruncateToShort(TurnAngleToward(0, e.angle, 8));
      UpdateBossTimeOut(e, e.angle == 0);
      break;
    case BOSS_PHASE_LEAVING:
      if (UpdateBossTimeOut(e)) scrollSpeed = 1.0;
      break;
    default:  // the lasers are done
      e.counterA = 0;
      e.phase = 0;
      break;
  }
  // The calls above can change the state, so the gauge is fed only while the fight is still
  // running.
  if (e.state == 2) {
    const EnemyPart* cores[1] = {core};
    AddBossGaugeForCores(cores, 1);
  }
}

// ---- Parts ----

void FollowBody(EnemyPart& part, const Enemy& body, double relative) {
  part.angle = WrapAngle(body.angle + relative);
  part.aimAngle = part.angle;
}

void RunCore(EnemyPart& core, const Enemy& body) {
  switch (core.state) {
    case 1:
      core.drawMargin = 32.0;
      SetUpBossCore(core, CORE_HP);
      SetBossCoreCircle(core, CORE_RADIUS);
      break;
    case 2:
      AttachPartToOwner(core);
      UpdateBossCoreOpening(core, body.phase);
      break;
    case 3:
    case 5: EndBossCore(core); break;
    default: break;
  }
}

void RunHatch(EnemyPart& part, const Enemy& body) {
  if (part.state == 1) {
    // The mounting angle is saved once, because FollowBody overwrites part.angle with the body's
    // turn added; reading it back from there would add that turn again and again.
    part.workAngle = TruncateToShort(part.angle);
    part.drawMargin = 16.0;
    part.state = 2;
  }
  if (part.state == 3) part.state = 0;
  if (part.state != 2) return;
  FollowBody(part, body, part.workAngle);
  AttachPartToOwner(part);
  // Only the start depends on the wander. A hatch already opening goes on to launch and close
  // after the body has halted.
  if (body.phase == 0 && CheckPartFireTiming(45, 2, part, 15, 0) && part.phase == 0) {
    part.phase = 1;
    part.counterA = 0;
    part.counterB = 0;
  }
  if (part.phase == 1) {
    ++part.counterA;
    // From frame 4 the hatch is fully open on tick 9, launches on tick 14 and begins to close on
    // tick 19.
    if (part.frame < MIDBOSS_HATCH_OPEN) {
      if (part.counterA % 3 == 0) ++part.frame;
    } else {
      ++part.counterB;
      if (part.counterB == 5) SpawnEnemyMissile(0, part.mapX, part.mapY, part.aimAngle);
      if (part.counterB == 10) part.phase = 0;
    }
  } else if (part.phase == 0 && part.frame >= MIDBOSS_HATCH + 1 && part.frameCount % 3 == 0) {
    --part.frame;
  }
}

void RunLaser(EnemyPart& part, const Enemy& constBody) {
  Enemy& body = *part.owner;  // the lasers end the body's halt
  if (part.state == 1) {
    static const HitCircle circles[] = {{28, 82, 0}, {11, 120, 0}, {10, 133, 0}};
    for (int i = 0; i < 3; ++i) {
      part.hitRadius[i] = circles[i].radius;
      part.hitOffsetX[i] = circles[i].x;
      part.hitOffsetY[i] = circles[i].y;
    }
    part.hitRadius[3] = -1;
    part.hp = -1;
    part.maxHp = -1;
    part.hitMode = 2;
    part.takesDamage = 1;
    part.drawMargin = 160.0;
    // auxB keeps the mounting angle and auxA is the present one, both relative to the body, so a
    // sweep holds its course while the body turns.
    part.auxB = part.angle;  // the rest angle
    part.auxA = part.auxB;
    part.state = 2;
  }
  if (part.state == 3) {
    part.state = 0;
    SpawnExplosionMedium(1, 1, RotateOffsetX(part.mapX, 70, 0, part.angle), RotateOffsetY(part.mapY, 70, 0, part.angle));
    SpawnExplosionSmall(1, 1, RotateOffsetX(part.mapX, 124, 0, part.angle),
                        RotateOffsetY(part.mapY, 124, 0, part.angle));
    return;
  }
  if (part.state != 2) return;
  FollowBody(part, constBody, part.auxA);
  AttachPartToOwner(part);
  const int32_t start = StretchPeriodOnEasy(LASER_COUNTDOWN);
  // counterA is 1 for a single frame of the halt, which starts both lasers together. Their phase
  // then counts down from start to 0.
  if (body.counterA == 1 && body.phase == 1 && part.phase == 0) part.phase = int16_t(start);
  if (part.phase < 1) {
    // The lasers are also idle when the wander has just ended and counterA is still 0. Without the
    // lower bound of 2 they would end the halt before it began.
    if (body.phase == 1 && body.counterA >= 2) body.phase = 2;
    part.counterD = 0;
    if (part.counterC > 0) --part.counterC;
    part.auxA = TurnAngleToward(part.auxB, part.auxA, ScalePeriodByDifficulty(4.0, 0, 1));
    return;
  }
  part.counterC = 40;
  if (part.phase == start) {
    RequestSound(1, SOUND_CHARGE);
    SpawnPartBeam(part, BULLET_KIND_LASER, 0, LASER_MUZZLE, 0.0, 15.0, BeamSpawnPoint::OWNER);
  }
  // Phase 30 lasts one frame, because the count does not wait at 30 or above, so the wide beam is
  // spawned once per cycle.
  if (part.phase == LASER_BEAM_PHASE) {
    part.counterD = 1;
    RequestSound(1, SOUND_BEAM);
    SpawnPartBeam(part, BULLET_KIND_LASER, LASER_HALF_WIDTH, LASER_MUZZLE, 0.0, 15.0, BeamSpawnPoint::OWNER);
  }
  if (part.phase < LASER_BEAM_PHASE)
    part.auxA = TurnAngleToward(LASER_AIM, part.auxA, ScalePeriodByDifficulty(8.0, 0, 2));
  // Below 30 the count waits until the sweep reaches 512. It therefore holds at 29 while the
  // cannon turns the 256 units from its rest angle, and then the beam stays on the aim for the
  // rest of the count.
  if (part.phase >= LASER_BEAM_PHASE || part.auxA == LASER_AIM) --part.phase;
}

void RunGun(EnemyPart& part, const Enemy& body) {
  if (part.state == 1) {
    part.workAngle = TruncateToShort(part.angle);
    part.drawMargin = 32.0;
    part.state = 2;
  }
  if (part.state == 3) {
    part.state = 0;
    SpawnExplosionSmaller(1, 1, part.mapX, part.mapY);
    return;
  }
  if (part.state != 2) return;
  FollowBody(part, body, part.workAngle);
  if (body.phase == 0 && CheckPartFireTiming(30, 2, part, 10, 0)) part.phase = 1;
  if (part.phase == 1) {
    // The shot starts 26 pixels along the barrel. AttachPartToOwner comes later in this routine,
    // so the position is the one from before this call, while the angle is already the new one.
    FirePartShot(BULLET_KIND_LONG, 2.4, RotateOffsetX(part.mapX, 26, 0, part.aimAngle),
                 RotateOffsetY(part.mapY, 26, 0, part.aimAngle), part.aimAngle);
    part.recoil = 6.0;
    part.phase = 0;
  }
  AttachPartToOwner(part);
}

}  // namespace

void UpdateStage1MidBoss(Enemy& e) {
  switch (e.state) {
    case 1: SetUpMidBoss(e); break;
    case 2: RunMidBoss(e); break;
    case 3:
      SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
      // State 5 gives a second explosion on the next update, and EndMidBoss is called there.
      e.state = 5;
      break;
    case 5:
      SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
      EndMidBoss(e);
      break;
    default: break;
  }
}

void UpdateStage1MidBossPart(EnemyPart& part) {
  const Enemy& body = *part.owner;
  // The tests run from the highest frame down, so each needs only its lower bound: 9 and up is a
  // gun, 8 a laser, 4-7 a hatch and the rest the core.
  if (part.frame >= MIDBOSS_GUN) RunGun(part, body);
  else if (part.frame == MIDBOSS_LASER) RunLaser(part, body);
  else if (part.frame >= MIDBOSS_HATCH) RunHatch(part, body);
  else RunCore(part, body);
}
