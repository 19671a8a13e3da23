// Bouncers: spinning bodies that fly straight, reflect off the terrain, smash
// the regenerating walls they pass and burst at their fourth contact. The
// small one carries a core and a ring of 13 guns, the large one a laser
// cannon; the body itself cannot be hurt, only its core or cannon.
#include <cmath>

#include "core/balance.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage6/stage6.h"

namespace {

// Runs a bouncer from its entry at the view edge, through spinning flight and terrain bounces, to
// its explosion. FlyAndBounce moves the body through MoveStage6Bouncer, which reports a contact by
// returning the surface and undoing the move; that undone move is also what counts towards the
// burst. The parts are told apart by their frame and take their angle from the body. They send
// back one signal: a core or cannon out of hit points sets the owner's state to 3.
constexpr int16_t SUBTYPE_LARGE = 1;
constexpr int32_t FRAME_CORE = 0;
constexpr int32_t FRAME_GUN = 1;
constexpr int32_t FRAME_CANNON = 2;
constexpr int GUN_COUNT = 13;
// Angles run 1024 to the turn. The guns start opposite the body's facing and alternate outwards in
// steps of 52, from 512, 460, 564 to 200 and 824, which leaves a gap of 400 units around angle 0,
// the side where the core's hit circles lie.
constexpr int16_t GUN_ANGLES[GUN_COUNT] = {512, 460, 564, 408, 616, 356, 668, 304, 720, 252, 772, 200, 824};
constexpr int16_t CONTACTS_TO_BURST = 4;

struct Form {
  HitCircle circles[3];
  int16_t box;
  double drawMargin, removeMargin, startSpeed, topSpeed;
};

const Form SMALL = {{{17, -10, 0}, {11, 2, -8}, {11, 2, 8}}, 16, 32, 48, 1.4, 3.2};
const Form LARGE = {{{25, -15, 0}, {16, 3, -12}, {16, 3, 12}}, 24, 48, 72, 0.9, 2.4};

bool IsLarge(const Enemy& e) { return e.subtype == SUBTYPE_LARGE; }
const Form& FormOf(const Enemy& e) { return IsLarge(e) ? LARGE : SMALL; }

// The sign follows the quadrant of the heading, so a bounce into a neighbouring quadrant reverses
// the spin. For the small form a heading of 100 gives 12 and its mirror 924 gives -12.
int32_t SpinRate(const Enemy& e) {
  const int32_t rate = IsLarge(e) ? 7 + 2 * difficulty : 12;
  const int h = WrapAngleShort(TruncateToInt(e.heading));
  return (h < 256 || (h >= 512 && h < 768)) ? rate : -rate;
}

void SetUpBouncer(Enemy& e) {
  const bool large = IsLarge(e);
  if (WaitAtViewEdge(0, large ? 48 : 32, e, large ? 48 : 32) == 0) return;
  const Form& f = FormOf(e);
  e.drawMargin = f.drawMargin;
  e.removeMargin = f.removeMargin;
  e.hp = e.maxHp = -1;
  SetHitCircles(e, f.circles);
  SetBox(e, f.box, f.box, f.box, f.box);
  if (large) {
    AttachBackPart(0, STAGE6_PART_BOUNCER, e, 0, 0, 0, nullptr, FRAME_CANNON);
  } else {
    AttachBackPart(0, STAGE6_PART_BOUNCER, e, 0, 0, 0, nullptr, FRAME_CORE);
    // Slot 0 holds the core, so gun i takes slot i + 1. The angle is passed along because
    // SetUpPart saves it as the gun's place on the ring before RunGun overwrites it.
    for (int i = 0; i < GUN_COUNT && e.state != 0; ++i) {
      const int16_t a = GUN_ANGLES[i];
      AttachBackPart(int16_t(i + 1), STAGE6_PART_BOUNCER, e, TruncateToInt(25 * cosTable[a]),
                     TruncateToInt(25 * sinTable[a]), a, nullptr, FRAME_GUN);
    }
    e.subtype = 0;
  }
  if (e.state == 0) return;  // a part was missing
  e.speed = f.startSpeed;
  e.state = 2;
  // counterB is the current spin and counterA the rate it works towards; the body enters already
  // at full spin.
  e.counterA = SpinRate(e);
  e.counterB = e.counterA;
  e.counterC = 0;
}

void FlyAndBounce(Enemy& e) {
  const double startViewX = e.viewX, startViewY = e.viewY;
  // Speed is raised before the move, so the frame after a bounce already travels 0.1 and counts as
  // another contact only if it hits again. The small form needs 32 frames from rest to reach 3.2.
  e.speed = StepToward(e.speed, 0.1, FormOf(e).topSpeed);
  const int h = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[h];
  e.velY = e.speed * sinTable[h];
  const int16_t surface = MoveStage6Bouncer(e, e.boxHalfWidth);
  if (surface >= 0) {
    e.heading = ReflectAngle(int16_t(h), surface);
    e.counterB = 0;
    e.speed = 0;
  }
  e.angle = WrapAngleShort(e.angle + e.counterB);
  e.counterA = SpinRate(e);
  if (e.frameCount % 3 == 0) e.counterB = StepTowardInt(e.counterB, 1, e.counterA);
  // An unchanged view position stands for a contact, because MoveStage6Bouncer puts back the exact
  // old values. counterC is not cleared between bounces.
  if (e.viewX == startViewX && e.viewY == startViewY && ++e.counterC >= CONTACTS_TO_BURST) e.state = 3;
}

void SetUpPart(EnemyPart& p) {
  p.state = 2;
  p.hitMode = 2;
  p.workAngle = int16_t(TruncateToInt(p.angle));
  p.hitRadius[1] = p.hitRadius[2] = p.hitRadius[3] = -1;
  switch (p.frame) {
    case FRAME_CORE:
      p.hp = p.maxHp = 60;
      p.hitRadius[0] = 11, p.hitOffsetX[0] = 11, p.hitOffsetY[0] = 0;
      p.hitRadius[1] = 8, p.hitOffsetX[1] = 8, p.hitOffsetY[1] = -11;
      p.hitRadius[2] = 8, p.hitOffsetX[2] = 8, p.hitOffsetY[2] = 11;
      break;
    case FRAME_GUN:
      p.hp = p.maxHp = -1;
      p.hitRadius[0] = 6, p.hitOffsetX[0] = 0, p.hitOffsetY[0] = 0;
      break;
    default:
      p.hp = p.maxHp = 240;
      p.hitRadius[0] = 17, p.hitOffsetX[0] = 17, p.hitOffsetY[0] = 0;
      p.hitRadius[1] = 12, p.hitOffsetX[1] = 12, p.hitOffsetY[1] = -17;
      p.hitRadius[2] = 12, p.hitOffsetX[2] = 12, p.hitOffsetY[2] = 17;
      p.phase = 0;
      p.counterA = 0;
      p.counterD = 0;
      break;
  }
  p.score = 0;
}

void RunGun(EnemyPart& p) {
  AttachPartToOwner(p);
  p.angle = WrapAngleShort(p.owner->angle + p.workAngle);
  p.aimAngle = p.angle;
  // The shot leaves in the same frame the timing check passes; recoil then falls by 1 a frame from
  // 16.
  if (CheckPartFireTiming(36, 0, p, 18, 0) == 1) p.counterA = 1;
  if (p.counterA == 1) {
    p.recoil = 16;
    FirePartShot(STAGE6_BULLET_PLAIN, 2.0, p.mapX, p.mapY, p.angle);
    p.counterA = 0;
  } else {
    p.recoil = StepToward(p.recoil, 1.0, 0.0);
  }
}

// A 20-frame charge and one laser, soon after the bouncer came into view; the
// beam holds while the cannon stays on view between the sides.
void RunCannon(EnemyPart& p) {
  AttachPartToOwner(p);
  p.angle = p.owner->angle;
  p.aimAngle = p.angle;
  // frameCount matches this value once, so coming back to phase 0 does not start a second charge.
  if (p.frameCount == ScaleCountByDifficulty(1, 12, 0) && p.phase == 0) p.phase = 55;
  if (p.phase > 0) {
    if (p.phase == 55) {
      RequestSound(1, SOUND_ENEMY_CHARGE);
      if (stageCleared == 0) SpawnPartBeam(p, BULLET_KIND_LASER_GLOW, 16, 32, 0, 0.0, BeamSpawnPoint::OWNER);
    }
    if (p.phase == 35) {
      p.counterD = 1;
      RequestSound(1, SOUND_ENEMY_BEAM2);
      SpawnPartBeam(p, BULLET_KIND_LASER, 16, 32, 0, 0.0, BeamSpawnPoint::OWNER);
      p.recoil = 16;
    }
    if ((p.viewX < -384 || p.viewX > 384) && p.phase < 35) p.counterA = 1;
    // Phase counts from 55 down to 33 and stops there, which holds the beam. Leaving the sides
    // sets counterA, which is not cleared again, so the last 33 steps run out even if the cannon
    // comes back.
    if (p.phase > 33 || p.counterA == 1) --p.phase;
  }
  if (p.phase == 0) p.counterD = 0;
}

}  // namespace

// Tries one step and returns -1 if it was free, or the surface after restoring the map and view
// position. Blocks are struck from the attempted position before the terrain is tested, so a step
// that is undone still breaks walls.
int16_t MoveStage6Bouncer(Enemy& e, int16_t radius) {
  const double oldX = e.mapX, oldY = e.mapY, oldViewX = e.viewX, oldViewY = e.viewY;
  e.mapX += e.velX;
  e.mapY += e.velY;
  ViewFromMap(e);
  const int count = solidObjectCount < SOLID_OBJECT_CAPACITY ? solidObjectCount : SOLID_OBJECT_CAPACITY;
  for (int k = 0; k < count; ++k) {
    Enemy* wall = EnemyAtSlot(solidObjects[k]);
    if (wall == nullptr || wall->solid != 1) continue;
    const int n = wall->frontPartCount < ENEMY_PART_LIST_SIZE ? wall->frontPartCount : ENEMY_PART_LIST_SIZE;
    for (int i = 0; i < n; ++i) {
      const int16_t index = wall->frontParts[i];
      if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
      EnemyPart& block = enemyParts[index];
      if (block.kind != STAGE6_PART_WALL_BLOCK || block.state < 2 || block.state > 4) continue;
      const double dx = block.viewX - e.viewX, dy = block.viewY - e.viewY;
      if (std::sqrt(dx * dx + dy * dy) < 2.0 * block.hitRadius[0] + radius) block.state = 3;
    }
  }
  const int16_t surface = CollideWithTiles(radius, e.mapX, e.mapY, oldX, oldY);
  if (surface < 0) return -1;
  e.mapX = oldX;
  e.mapY = oldY;
  e.viewX = oldViewX;
  e.viewY = oldViewY;
  return surface;
}

void UpdateStage6Bouncer(Enemy& e) {
  switch (e.state) {
    case 1: SetUpBouncer(e); break;
    case 2: FlyAndBounce(e); break;
    case 3:
      if (IsLarge(e)) SpawnExplosionSmall(1, 1, e.mapX, e.mapY);
      else SpawnExplosionSmaller(1, 1, e.mapX, e.mapY);
      e.state = 0;
      break;
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6BouncerPart(EnemyPart& p) {
  switch (p.state) {
    case 1: SetUpPart(p); break;
    case 2:
      if (p.frame == FRAME_GUN) RunGun(p);
      else if (p.frame == FRAME_CANNON) RunCannon(p);
      else {
        AttachPartToOwner(p);
        p.angle = p.owner->angle;
        p.aimAngle = p.angle;
      }
      break;
    case 3:
      // A gun ends at once, while a core or cannon spends one more update in state 4.
      if (p.frame == FRAME_GUN) {
        p.state = 0;
        break;
      }
      // Only a core or cannon shot to pieces takes the body with it: one
      // that ends because its body already burst must not set it off again.
      if (p.hp <= 0 && p.owner->state == 2) p.owner->state = 3;
      p.state = 4;
      break;
    case 4: p.state = 0; break;
    default: break;
  }
}
