// The mid-boss's body and what is mounted on it: the bomb launcher with its
// two doors, the flyer hatches, the six guns and the laser. None of them can
// be destroyed; they end with the mid-boss.
#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/part_routines.h"
#include "stages/stage4/stage4.h"

namespace {

// One update routine serves all these pieces, and p.frame is both the animation frame and the
// piece's identity: 0 body, 1 launcher, 2 and 3 doors, 4 to 7 hatches, 8 to 11 guns, 12 and up the
// laser. Each animation must stay inside its own range or the piece would start running another
// one's step. Pieces are placed on their parent first, then act on the owner's phase and heading.
// Launcher and doors pass control back and forth through the launcher's phase.
constexpr int32_t DOOR_LEFT = 2;
constexpr int32_t LASTHATCH_FRAME = 7;
constexpr int32_t GUN_OPEN = 11;
constexpr int32_t LASER_OPEN = 15;
constexpr int16_t BEAM_WIDTH = 36;

bool IsDropping(const Enemy& owner) { return owner.phase <= MIDBOSS_DROPPING; }

void SetUpPiece(EnemyPart& p) {
  p.hp = p.maxHp = -1;
  p.state = 2;
  if (p.frame == 0) {
    SetPartCircles(p, {{158, -38, 43}, {158, 38, 43}, {27, -95, 187}, {27, 95, 187}, {82, -46, -97}, {82, 46, -97},
                       {44, 0, -135}});
    p.drawMargin = 224;
    p.hitMode = 2;
    p.takesDamage = 1;
    return;
  }
  // No circles for mounted pieces; the body's seven take the hits.
  p.hitRadius[0] = -1;
  p.drawMargin = 64;
  p.workAngle = TruncateToShort(p.angle);
  if (p.frame >= 12) p.auxA = 4;  // the laser's first turn rate
}

// A mounted piece rides on its parent at its mounting angle.
void Mount(EnemyPart& p) {
  AttachPartToParentPart(p);
  const EnemyPart* parent = p.parentPart;
  if (parent == nullptr) return;
  // The launcher bobs by one and a half times the owner's offset, 24 for 16, and the doors inherit
  // that from it as their parent.
  p.yOffset = p.frame == 1 ? int16_t(p.owner->yOffset * 3 / 2) : parent->yOffset;
  p.angle = WrapAngle(p.workAngle + parent->angle);
}

void StepLauncher(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  Mount(p);
  // Phase 0 is idle, 1 waits for the doors and 2 fires. StepDoor makes the change from 1 to 2. The
  // exact comparison of heading holds because it is assigned from the same constants.
  if (owner.phase > MIDBOSS_DROPPING && p.viewY >= 0 && p.viewY <= 192 && owner.heading == HEADING_UP && p.phase == 0) {
    p.phase = 1;
    p.counterA = p.counterB = 0;
  }
  if (p.phase != 2) return;
  p.counterB = difficulty == 0 ? 0 : p.counterB + 1;
  if (p.counterB == ScaleCountByDifficulty(2, 8, 0)) {
    // Both fans are centred on 768, straight up: the even one at 0, 48 and 96 units to either
    // side, the odd one at 24 and 72, so its bombs go through the gaps of the other.
    static constexpr int16_t EVEN[] = {672, 864, 720, 816, 768};
    static constexpr int16_t ODD[] = {696, 840, 744, 792};
    const bool even = p.counterA % 2 == 0;
    const int16_t* directions = even ? EVEN : ODD;
    int count = even ? 5 : 4;
    for (int i = 0; i < count; ++i) {
      SpawnEnemyBullet(STAGE4_BULLET_FALLING_BOMB, 1, 1, 0, 0, p.mapX, p.mapY + p.yOffset - 32, 5.6, directions[i],
                       24.0);
    }
    ++p.counterA;
    p.counterB = 0;
  }
  // Reached in phase 2 alone, so doors that have begun to open finish doing so before the launcher
  // can go idle and let them shut.
  if (p.viewY < 0 || p.viewY > 192 || owner.heading == HEADING_DOWN) p.phase = 0;
}

void StepDoor(EnemyPart& p) {
  EnemyPart* launcher = p.parentPart;
  Mount(p);
  if (launcher == nullptr) return;
  if (launcher->phase >= 1) {
    const int32_t open = p.frame == DOOR_LEFT ? 832 : 192;
    TurnBendToward(p, open, 8);
    // Both doors turn 192 units in steps of 8, about 24 frames, so one of them can report for the
    // pair.
    if (p.frame == DOOR_LEFT && p.workAngle == open && launcher->phase == 1) launcher->phase = 2;
  } else {
    TurnBendToward(p, 0, 8);
  }
}

void StepHatch(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  Mount(p);
  const EnemyPart* body = p.parentPart;
  const bool upsideDown = body != nullptr && body->angle == 512;
  // Hatches work anywhere during the drop, later just while rising through the middle band.
  const bool watching = IsDropping(owner) || (p.viewY >= -96 && p.viewY <= 96 && owner.heading == HEADING_UP);
  if (watching && p.phase == 0 && CheckPartFireTiming(60, 1, p, 20, 0) == 1) {
    p.phase = 1;
    p.counterA = 0;
    p.counterB = ScaleCountByDifficulty(1, 5, 0);
  }
  if (p.phase > 0) {
    ++p.phase;
    // phase counts the frames since the hatch was triggered; frames 4 to 7 take five calls, and
    // the release below starts on the last of them.
    if (p.frame < LASTHATCH_FRAME && p.phase % 2 == 0) ++p.frame;
    if (p.frame == LASTHATCH_FRAME) {
      ++p.counterA;
      if (p.counterB > 0 && p.counterA % p.counterB == 0)
        SpawnEnemy(0, STAGE4_FLYER_SPAWN_CODE, upsideDown ? 768 : 256, nullptr, 0, 0, 0, p.mapX, p.mapY);
      // With counterB 5, an upright body ends at count 9 after one flyer at 5; an upside-down one
      // ends at 19 after flyers at 5, 10 and 15.
      if (p.counterA == (upsideDown ? 4 : 2) * p.counterB - 1) {
        p.phase = 0;
        p.counterA = 0;
      }
    }
    return;
  }
  ++p.counterA;
  if (p.frame > 4 && p.counterA % 2 == 0) --p.frame;
}

void FireGun(EnemyPart& p) {
  double x = RotateOffsetX(p.mapX, 12, 0, p.aimAngle);
  double y = RotateOffsetY(p.mapY + p.yOffset, 12, 0, p.aimAngle);
  for (int spread : {-80, 80, 0}) {
    FireStage4Shot(BULLET_KIND_LONG_B, 1.6, 0, x, y, WrapAngle(p.aimAngle + spread), 16.0);
  }
}

void StepGun(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  Mount(p);
  if (IsDropping(owner)) {
    p.aimAngle = p.angle;
    p.fireCount = 0;
  } else {
    double wanted = AimAtPlayer(p.mapX, p.mapY);
    if (p.viewX < 0) {
      // Guns on the left half may turn 192 units either side of 512, those on the right the same
      // around 0. With the target on the other half they point straight out, and the cleared
      // fireCount keeps them from firing.
      wanted = ClampAngleToArc(512, -192, 192, wanted);
      if (GetTargetViewX() > 0) {
        wanted = 512;
        p.fireCount = 0;
      }
    } else {
      wanted = ClampAngleToArc(0, -192, 192, wanted);
      if (GetTargetViewX() < 0) {
        wanted = 0;
        p.fireCount = 0;
      }
    }
    p.aimAngle = TurnAngleToward(wanted, p.aimAngle, 5);
    p.angle = p.aimAngle;
  }
  if (p.phase == 0 && p.fireCount >= ScaleCountByDifficulty(1, 90, 0) && difficulty >= 2) {
    p.phase = 1;
    p.fireCount = 0;
    p.counterA = p.counterB = 0;
  }
  ++p.counterA;
  if (p.phase == 1) {
    if (p.frame < GUN_OPEN) {
      if (p.counterA % 3 == 0) ++p.frame;
    } else {
      ++p.counterB;
      // The shots leave on the fifth frame after the gun is fully open, and it starts to shut on
      // the tenth.
      if (p.counterB == 5) FireGun(p);
      if (p.counterB >= 10) {
        p.phase = 0;
        p.counterA = 0;
      }
    }
  } else if (p.frame > 8 && p.counterA % 3 == 0) {
    --p.frame;
  }
}

void StepLaser(EnemyPart& p) {
  const Enemy& owner = *p.owner;
  Mount(p);
  if (IsDropping(owner)) {
    p.aimAngle = p.angle;
  } else {
    if (p.frame < LASER_OPEN && p.frameCount % 4 == 0) ++p.frame;
    double step = ScalePeriodByDifficulty(p.auxA, 0, 1);
    if (step > 0) p.aimAngle = TurnAngleToward(AimAtPlayer(p.mapX, p.mapY), p.aimAngle, step);
    p.angle = p.aimAngle;
  }
  // A new charge needs phase 0, so one beam runs its full 140 frames before the next can begin.
  if (p.frame == LASER_OPEN && CheckPartFireTiming(150, 1, p, 75, 0) == 1 && p.phase == 0 &&
      !IsOffView(p.mapX, p.mapY, 128, -1))
    p.phase = 140;
  if (p.phase <= 0) {
    p.counterD = 0;
    p.auxA = 6;
    return;
  }
  // The phase counts down from 140: glow at once, beam 20 frames later. A cleared stage suppresses
  // both beams while the countdown still runs.
  if (p.phase == 140) {
    RequestSound(1, SET_SOUND_CHARGE);
    if (stageCleared == 0) SpawnPartBeam(p, BULLET_KIND_LASER_GLOW, BEAM_WIDTH, 23, 0, 0.0, BeamSpawnPoint::OWNER);
  } else if (p.phase == 120) {
    p.counterD = 1;
    RequestSound(1, SET_SOUND_BEAM2);
    if (stageCleared == 0) SpawnPartBeam(p, BULLET_KIND_LASER, BEAM_WIDTH, 23, 0, 15.0, BeamSpawnPoint::OWNER);
  }
  --p.phase;
  // The turn rate is 6 when idle, 1.5 during charge and beam, and 0 for the last 30 frames, when
  // the aim is held.
  p.auxA = p.phase <= 30 ? 0.0 : 1.5;
}

}  // namespace

void UpdateStage4MidBossBody(EnemyPart& p) {
  if (p.state == 1) {
    SetUpPiece(p);
    return;
  }
  if (p.frame == 0) {
    // The body stays on the falling wreck until the mid-boss is freed.
    if (p.state >= 3) p.state = 4;
    AttachPartToOwner(p);
    p.yOffset = p.owner->yOffset;
    // The body hangs at its created angle of 512 during the drop and stands at 0 afterwards;
    // mounted pieces turn with it through Mount.
    if (p.state == 2 && p.owner->phase > MIDBOSS_DROPPING) p.angle = 0;
    return;
  }
  if (p.state >= 3) {
    if (p.frame == 1) SpawnExplosionLarge(1, 1, p.mapX, p.mapY);
    else if (p.frame >= 4 && p.frame <= 7) SpawnExplosionSmaller(1, 1, p.mapX, p.mapY - 96);
    p.state = 0;
    return;
  }
  if (p.state != 2) return;
  if (p.frame == 1) StepLauncher(p);
  else if (p.frame <= 3) StepDoor(p);
  else if (p.frame <= 7) StepHatch(p);
  else if (p.frame <= 11) StepGun(p);
  else StepLaser(p);
}
