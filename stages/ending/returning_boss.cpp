// The boss that comes back in the ending: it flies in behind the ship and
// stops; without the escort its cannon fires the one shot that blows the
// ship away, with it the escort's shots destroy it.
#include <cmath>

#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/camera.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "enemies/bullets.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/ending/ending.h"

namespace {

// Brings the boss in from the left, brakes it to a stop and then ends it, while its arm, cannon
// and glow follow as attached parts. The boss moves in view coordinates and passes on its view x
// in stageLinkValue for the escort's shots to test against. Parts read the boss's facing and velX
// through their owner, and the boss orders the cannon's shot by setting that part's phase. State 3
// is the way out: the next update explodes the boss and clears its state.
constexpr int16_t SUBTYPE_CANNON = 3;
constexpr int16_t SUBTYPE_GLOW = 4;
constexpr int16_t GLOW_LAST_CELL = 8;
constexpr int32_t FALL_BACK_FRAMES = 96;
constexpr double FALL_BACK_VIEW_X = -264.0;
constexpr int32_t HITS_TO_DESTROY = 8;

struct PartPlan {
  int16_t subtype;
  double x, y;
  int32_t angle;
  int chainedOn;  // list slot of the parent part, -1 the boss
};
// Links 0 to 2 form a chain, each hanging on the one before, so a parent must stand earlier in the
// table than its child. The cannon's index must also stay equal to SUBTYPE_CANNON, because the
// boss looks the part up by that number as a slot.
const PartPlan PARTS[5] = {{0, 5, 4, 512, -1},  {1, 10, 0, 384, 0}, {2, 10, 0, 64, 1},
                           {SUBTYPE_CANNON, 0, 0, 0, -1}, {SUBTYPE_GLOW, 0, 0, 0, -1}};

// Link poses for the boss's velX: above 0.8, -0.8..0.8, below -0.8; and the turn step.
struct LinkPose {
  int16_t fast, still, back;
  double step;
};
// Indexed by the link's frame, which therefore has to stay within 0 to 2.
const LinkPose LINK_POSES[3] = {{640, 608, 576, 3.0}, {896, 704, 768, 4.5}, {0, 992, 960, 6.0}};

void StartBoss(Enemy& boss) {
  SetEnemyHp(boss, 1);
  SetHitCircles(boss, {HitCircle{16, 0, 0}, HitCircle{10, 31, -13}});
  SetBox(boss, 16, 16, 16, 16);
  boss.drawMargin = 48.0;
  boss.removeMargin = -1.0;
  int32_t made[5] = {-1, -1, -1, -1, -1};
  for (int slot = 0; slot < 5; ++slot) {
    const PartPlan& p = PARTS[slot];
    EnemyPart* parent = nullptr;
    if (p.chainedOn >= 0) {
      // If link 0 could not be made, link 1 is skipped and its entry stays -1, which skips link 2
      // in turn. The cannon and the glow hang on the boss and are still tried.
      if (made[p.chainedOn] < 0) continue;  // its link is missing: the rest of the arm too
      parent = &enemyParts[made[p.chainedOn]];
    }
    made[slot] = AttachFrontPart(static_cast<int16_t>(slot), STAGE8_PART_BOSS, boss, p.x, p.y, p.angle, parent,
                                 p.subtype);
  }
  boss.speed = 0.0;
  boss.velX = 4.8;
  boss.velY = 0.0;
  boss.angle = 0;
  boss.phase = 0;
  boss.subtype = 3;
  boss.facing = 3;
  boss.state = 2;
  // Published at once so that a shot has a position to test against before the boss's first move.
  stageLinkValue = boss.viewX;
}

void ExplodeBoss(Enemy& boss) {
  SpawnExplosionLarge(1, 1, boss.mapX, boss.mapY);
  SpawnEffect(4, 0, 0, 0, boss.mapX + 32, boss.mapY, 0.0, 1.0);
  RequestSound(1, 21);
  boss.state = 0;
  stageLinkValue = boss.viewX;
}

void UpdateArmLink(EnemyPart& part) {
  const Enemy& boss = *part.owner;
  if (part.state == 1) {
    part.drawMargin = 32.0;
    part.state = 2;
    part.hitMode = 0;
    part.takesDamage = 0;
    if (part.frame == 2) {
      part.hitMode = 2;
      part.hitRadius[0] = 10;
      part.hitOffsetX[0] = 9;
      part.hitOffsetY[0] = 3;
      part.hitRadius[1] = 0;
    }
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  // The old facing is kept before it is overwritten, since the mirroring below needs both.
  const int16_t was = part.facing;
  part.facing = boss.facing;
  if (part.parentPart == nullptr) AttachPartToOwner(part);
  else AttachPartToParentPart(part);
  // Crossing between facings 0-1 and the higher ones mirrors the angle left to right: 384 becomes
  // 640, and fmod keeps 0 at 0 instead of 1024.
  if ((was <= 1) != (part.facing <= 1)) part.angle = std::fmod(1024.0 - part.angle, 1024.0);
  const LinkPose& pose = LINK_POSES[part.frame];
  const double target = boss.velX > 0.8 ? pose.fast : boss.velX < -0.8 ? pose.back : pose.still;
  // Coarse steps while far off, single units near the pose. The first link going from 640 to 608
  // turns by 3 down to 622, is then 14 away and finishes by 1.
  const double step = std::fabs(part.angle - target) > 16 ? pose.step : 1.0;
  part.angle = TurnAngleToward(target, part.angle, step);
}

void UpdateCannon(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 48.0;
    part.state = 2;
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  part.facing = part.owner->facing;
  AttachPartToOwner(part);
  ApplyPartDisplayOffset(0, 2.0, part);
  MirrorPartAngles(part);
  // The aim is renewed each frame, 8 units past the direction to the player, and the shot below
  // uses this fresh angle.
  const int32_t a = AimAtPlayer(part.mapX, part.mapY + part.yOffset) + 8;
  part.aimAngle = a;
  if (part.phase > 0) {
    SpawnEnemyBullet(STAGE8_BULLET_FATAL_SHOT, 1, 1, 1, 0, RotateOffsetX(part.mapX, 37, 0, a),
                     RotateOffsetY(part.mapY + part.yOffset, 37, 0, a), 9.6, a, 32.0);
    part.recoil = 4.0;
    // Clearing the request makes the cannon fire a single time per order from the boss.
    part.phase = 0;
  }
  part.angle = WrapAngleShort(a);
}

// Cells 4..7 for 4 frames each, then nothing (cell 8) for 24 frames.
void UpdateGlow(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 128.0;
    part.state = 2;
    part.hitMode = 0;
    part.blendMode = 1;
    part.blendParam = 192;
    part.takesDamage = 1;
    part.hitRadius[0] = 56;
    part.hitOffsetX[0] = 0;
    part.hitOffsetY[0] = 0;
    part.hitRadius[1] = 32;
    part.hitOffsetX[1] = -46;
    part.hitOffsetY[1] = 0;
    part.hitRadius[2] = 0;
    part.hp = part.maxHp = -1;
    part.frame = SUBTYPE_GLOW;
    part.counterA = 0;
    part.showWhileTurning = 1;
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  AttachPartToOwner(part);
  if (part.frame == GLOW_LAST_CELL) {
    // Cell 8 sets counterA to 1 on a multiple of 4 frames; 24 frames later it passes 24, returns
    // to 0 and meets the next multiple of 4, so the cell changes at once. A wait that is no
    // multiple of 4 would miss that frame and start counting again.
    if (++part.counterA > 24) part.counterA = 0;
  } else {
    part.counterA = 0;
  }
  if (part.counterA == 0 && part.frameCount % 4 == 0) {
    part.frame += 1;
    if (part.frame == GLOW_LAST_CELL) part.counterA = 1;
    else if (part.frame > GLOW_LAST_CELL) part.frame = SUBTYPE_GLOW;
  }
}

}  // namespace

void UpdateStage8ReturningBoss(Enemy& boss) {
  if (boss.state == 1) {
    StartBoss(boss);
    return;
  }
  if (boss.state == 3) {
    ExplodeBoss(boss);
    return;
  }
  if (boss.state != 2) return;
  PlaceInView(boss, boss.viewX + boss.velX, boss.viewY + boss.velY);
  if (boss.phase == 0) {
    // From 4.8 the brake takes 48 frames and about 113 more pixels, so the boss stops near view x
    // -79.
    if (boss.viewX >= -192.0) {
      boss.velX = StepToward(boss.velX, 0.1, 0.0);
      // The exact comparison relies on StepToward landing on its target rather than passing it.
      if (boss.velX == 0.0) {
        boss.counterA = 0;
        boss.phase = 1;
        EnemyPart* cannon = FrontPartAt(boss, SUBTYPE_CANNON);
        // Only the ending without the escort orders the shot, and a cannon that could not be
        // attached simply leaves it out.
        if (goodEnding == 0 && cannon != nullptr) cannon->phase = 1;
      }
    }
  } else if (boss.phase == 1) {
    boss.counterA += 1;
    if (boss.counterA > FALL_BACK_FRAMES) boss.velX = StepToward(boss.velX, 0.04, -std::fabs(scrollSpeed));
    // Two ways to the same end: eight counted hits, or drifting back past view x -264. The drift
    // also finishes a boss whose escort lost shots for want of a slot, as those never reach the
    // hit count.
    if (boss.viewX < FALL_BACK_VIEW_X) boss.state = 3;
    else if (stageLink >= HITS_TO_DESTROY) boss.state = 3;
  }
  if (boss.frameCount % 5 == 0) {
    const int16_t direction = static_cast<int16_t>(GameRand() % 1024);
    const int16_t rotation = static_cast<int16_t>(GameRand() % 1024);
    SpawnEffect(3, rotation, direction, 0, boss.mapX, boss.mapY, 3.2, 1.0);
  }
  stageLinkValue = boss.viewX;
}

void UpdateStage8BossPart(EnemyPart& part) {
  // The part routines below use the owner unchecked, so a part without one must end here.
  if (part.owner == nullptr) {
    part.state = 0;
    return;
  }
  // The glow animates its own frame through 4 to 8, values that still lead to UpdateGlow.
  if (part.frame < SUBTYPE_CANNON) UpdateArmLink(part);
  else if (part.frame == SUBTYPE_CANNON) UpdateCannon(part);
  else UpdateGlow(part);
}

void UpdateStage8FatalShot(EnemyBullet& shot) {
  if (shot.state == 1) {
    shot.state = 2;
    RequestSound(1, 24);
    SetBulletCircle(shot, 0, 5);
    shot.size = 32.0;
    return;
  }
  if (shot.state == 3) {
    AnimateBulletVanish(shot);
    return;
  }
  if (shot.state != 2) return;
  shot.viewX += shot.velX;
  shot.viewY += shot.velY;
  shot.mapX = EndingMapX(shot.viewX);
  shot.mapY = EndingMapY(shot.viewY);
  // The origin is held in view coordinates like the shot, so its map point has to be derived anew
  // as the camera moves.
  shot.originMapX = EndingMapX(shot.originViewX);
  shot.originMapY = EndingMapY(shot.originViewY);
  LoopFlightFrames(shot, 3);
  const double targetX = player.decoyTimer != 0 ? player.decoyMapX : player.mapX;
  // Reaching the target's x is enough; the height is not compared. An active decoy replaces the
  // ship as target, yet the explosions still appear at the ship.
  if (targetX - 4 <= shot.mapX) {
    shot.state = 3;
    SpawnExplosionSmall(1, 1, player.mapX, player.mapY);
    SpawnShipExplosion(player.mapX, player.mapY);
    // The ship is moved only after the explosions have been placed, since they read its map
    // position.
    player.viewX = 512.0;
    player.mapX = EndingMapX(player.viewX);
    player.velX = 0.0;
    player.velY = 0.0;
  }
}
