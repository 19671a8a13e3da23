// The drill car of boss 1's opening: it races in, drills into the fortress's
// front armour until the lower hand knocks it up and the upper hand smashes
// it away. Its drill, jets and flash are part kind 27, whose jets the last
// boss also carries on the car's wreck.
#include <initializer_list>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/spawn.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/sound.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage7/fortress.h"
#include "stages/stage7/stage7.h"

namespace {

// The order matters: RunJet treats every phase from KNOCKED_UP on as the car being out of action.
constexpr int16_t DRIVING = 0, BRAKING = 1, DRILLING = 2, KNOCKED_UP = 3, SMASHED = 4;
// Frames below 4 are the drill, 4 to 9 the jets and 10 upward the flash. The update function picks
// the routine by these limits.
constexpr int16_t JET_FIRST = 4, FLASH_FIRST = 10;

struct CarPart {
  int16_t slot, parent;
  double x, y;
  int32_t angle;
  int16_t subtype;
};

// The flash in slot 5 hangs from the drill in slot 0, so the drill has to stand earlier in the
// table.
constexpr CarPart CAR_PARTS[] = {
    {0, -1, 288, 16, 0, 0},  {1, -1, -189, -23, 512, 4}, {2, -1, -96, 68, 256, 7},
    {3, -1, 0, 68, 256, 7},  {4, -1, 96, 68, 256, 7},    {5, 0, 68, 0, 0, 10},
};

// A slot can be taken by another enemy, so the kind is checked as well as the index. Callers must
// handle null.
Enemy* Fortress() {
  if (stageLinkB < 0 || stageLinkB >= ENEMY_POOL_SIZE) return nullptr;
  Enemy& boss = enemies[stageLinkB];
  return boss.kind == STAGE7_ENEMY_BOSS1 ? &boss : nullptr;
}

// One of the car's three circles (along its body) touches the hand.
bool TouchesHand(const Enemy& car, const EnemyPart* hand) {
  if (hand == nullptr) return false;
  for (int i = 0; i < 3; ++i) {
    // The circle offsets are in the car's own axes and turn with its angle. With radius 64 at -64,
    // 0 and 64 they cover the body from -128 to 128.
    double x = RotateOffsetX(car.viewX, car.hitOffsetX[i], car.hitOffsetY[i], car.angle);
    double y = RotateOffsetY(car.viewY, car.hitOffsetX[i], car.hitOffsetY[i], car.angle);
    if (TestCircleOverlap(car.hitRadius[i], hand->hitRadius[0], x, y, hand->viewX, hand->viewY)) return true;
  }
  return false;
}

// Heading is the direction of travel and is separate from the angle the car is drawn at, which
// lets it rattle or tumble without changing course.
void VelocityAlongHeading(Enemy& car) {
  car.velX = RotateOffsetX(0.0, car.speed, 0.0, car.heading);
  car.velY = RotateOffsetY(0.0, car.speed, 0.0, car.heading);
}

void SpawnSmoke(const Enemy& car, int16_t kind, double along) {
  const int16_t rotation = int16_t(GameRand() % 1024);
  SpawnEffect(kind, rotation, 0, 0, AlongX(car.mapX, along, car.angle), AlongY(car.mapY, along, car.angle), 0.0,
              1.0);
}

void SetUpCar(Enemy& car) {
  car.hp = car.maxHp = -1;
  car.hitMode = 0;
  const HitCircle circles[] = {{64, 0, 0}, {64, -64, 0}, {64, 64, 0}};
  SetHitCircles(car, circles);
  car.drawMargin = 192.0;
  car.removeMargin = -1.0;
  car.phase = DRIVING;
  // A parent is looked up in backParts, so it must have been attached by an earlier turn of this
  // loop. A failed attachment leaves state at 1, and RunCar isn't entered.
  for (const CarPart& p : CAR_PARTS) {
    EnemyPart* parent = p.parent >= 0 ? PartAt(car.backParts[p.parent]) : nullptr;
    if (AttachBackPart(p.slot, STAGE7_PART_DRILL, car, p.x, p.y, p.angle, parent, p.subtype) < 0) return;
  }
  car.speed = 3.6;
  car.heading = 0;
  car.angle = 0;
  car.auxA = 0;
  car.counterA = car.counterB = 0;
  car.viewX = -1152;
  car.viewY -= 16;
  MapFromView(car);
  // The armour finds the car through stageLink and reads its counterA to learn how far the
  // drilling has gone.
  stageLink = car.slot;
  scrollSpeed = 0.0;
  car.velX = 3.6;
  car.velY = 0.0;
  car.auxB = 4.0;
  RequestSound(1, SOUND_DRILL_GO);
  car.state = 2;
}

void RunCar(Enemy& car) {
  if (car.subtype == 1) car.removeMargin = 416.0;
  // The move uses the velocity left by the previous frame, so whatever a phase sets below takes
  // effect one frame later.
  car.mapX += car.velX;
  car.mapY += car.velY;
  ViewFromMap(car);
  Enemy* boss = Fortress();
  // With no boss linked the phases are skipped, and the car merely falls at a quarter of gravity
  // while turning by auxB.
  if (stageLinkB < 0) {
    car.velY += 0.25 * gravity;
    car.auxA = WrapAngle(car.auxA + car.auxB);
    return;
  }
  switch (car.phase) {
    case DRIVING:
      car.speed += 0.1;
      VelocityAlongHeading(car);
      if (car.viewX >= -244) car.phase = BRAKING;
      break;
    case BRAKING:
      VelocityAlongHeading(car);
      // Gaining 0.1 a frame from 3.6, the car arrives here at about 14 if the view stands still,
      // so four steps of 4 stop it.
      car.speed = StepToward(car.speed, 4, 0.0);
      if (car.speed == 0.0) {
        car.removeMargin = 416.0;
        car.phase = DRILLING;
        car.auxA = car.angle;
        car.auxB = 4.0;
        RequestSound(1, SOUND_DRILL_ATTACK);
      }
      break;
    case DRILLING: {
      car.auxA = WrapAngle(car.auxA + car.auxB);
      // Flipping the sign each frame makes the angle go 4 up and 4 back, a rattle that doesn't add
      // up.
      car.auxB = -car.auxB;
      VelocityAlongHeading(car);
      ++car.counterA;
      // The armour gives way at a count of 128. From 140 the car creeps forward faster and faster
      // until it meets the lower hand.
      if (car.counterA >= 140) car.speed += 0.04;
      shakeActive = 1;
      shakeCounter = 0;
      shakeDuration = 4;
      const EnemyPart* hand = boss != nullptr ? BackPartAt(*boss, FORTRESS_LOWER_HAND) : nullptr;
      if (TouchesHand(car, hand)) {
        // This is far above 128, so the armour also breaks if the hand strikes before the drilling
        // is done.
        car.counterA = 1000;
        SpawnExplosionSmall(1, 1, hand->mapX, hand->mapY);
        car.speed = 4.8;
        car.heading = 768;
        car.phase = KNOCKED_UP;
        car.auxA = car.angle;
        car.auxB = 1.0;
        car.velX = 0.0;
        car.velY = -4.8;
      }
      break;
    }
    case KNOCKED_UP: {
      car.velY += 0.25 * gravity;
      car.auxA += 1;
      if (car.frameCount % 2 == 0) SpawnSmoke(car, 1, 0);
      // The link is dropped on the frame after the hit, not at the hit itself, which leaves the
      // armour a chance to read the 1000 in counterA.
      stageLink = -1;
      const EnemyPart* hand = boss != nullptr ? BackPartAt(*boss, FORTRESS_UPPER_HAND) : nullptr;
      // Phase 3 is the arm's swing outward. Asking for it keeps a hand that is still folded or
      // sliding from smashing the car.
      if (hand != nullptr && hand->phase >= 3 && TouchesHand(car, hand)) {
        SpawnExplosionLarge(1, 1, hand->mapX, hand->mapY);
        for (double along : {-128.0, -64.0, 0.0, 64.0, 128.0}) SpawnSmoke(car, 0, along);
        car.speed = 7.2;
        // Angles run 1024 to a turn with 256 pointing down the screen, so 288 sends the car down
        // and slightly back to the left.
        car.heading = 288;
        car.phase = SMASHED;
        car.subtype = 1;
        car.auxA = car.angle;
        car.auxB = -8.0;
        VelocityAlongHeading(car);
      }
      break;
    }
    default:
      car.velY += gravity;
      car.auxA = WrapAngle(car.auxA + car.auxB);
      if (car.frameCount % 2 == 0) SpawnSmoke(car, 1, 0);
      break;
  }
}

void RunDrill(EnemyPart& part, const Enemy& owner) {
  AttachPartToOwner(part);
  part.counterA += part.counterB;
  // Subtracting 255 keeps the counter at 255 or less, so the cell is 0 to 3 and never reaches
  // JET_FIRST. At 32 a frame each cell lasts about two frames.
  if (part.counterA > 255) part.counterA -= 255;
  part.frame = part.counterA / 64;
  part.angle = owner.angle;
  // Only while the car is knocked up does the drill lose speed, by 1 a frame, so it would stand
  // still after 32 frames.
  if (owner.phase == KNOCKED_UP) part.counterB = StepTowardInt(part.counterB, 1, 0);
}

void RunJet(EnemyPart& part, const Enemy& owner) {
  // The cell swings between counterA and counterB, set up as the first cell and two above it: 4,
  // 5, 6, 5, 4 for one kind of jet and 7 to 9 for the other.
  if (part.frameCount % 3 == 0) {
    part.frame += part.counterC;
    if (part.frame <= part.counterA) part.counterC = 1;
    if (part.frame >= part.counterB) part.counterC = -1;
  }
  // On the last boss the jet follows the wreck it hangs from and disappears with it, instead of
  // reading the car's phases.
  if (owner.kind == STAGE7_ENEMY_BOSS4) {
    AttachPartToParentPart(part);
    const EnemyPart* wreck = part.parentPart;
    if (wreck == nullptr || wreck->state >= 3) part.state = 0;
    else part.angle = WrapAngle(wreck->angle + part.workAngle);
    return;
  }
  AttachPartToOwner(part);
  part.angle = WrapAngle(owner.angle + part.workAngle);
  if (owner.phase >= KNOCKED_UP) part.blendParam = StepTowardShort(part.blendParam, 8, 0);
}

void RunFlash(EnemyPart& part, const Enemy& owner) {
  AttachPartToParentPart(part);
  // After the smash the flash still moves with its parent, but its angle, cell and blend are left
  // as they are.
  if (owner.subtype == 1) return;
  if (const EnemyPart* drill = part.parentPart) part.angle = WrapAngle(drill->angle + part.workAngle);
  if (part.frameCount % 2 == 0 && ++part.frame > 14) part.frame = FLASH_FIRST;
  // The flash is lit only for the first 128 drilling frames. It reaches 255 in 16 frames and fades
  // in 32, half as fast.
  const bool drilling = owner.phase == DRILLING && owner.counterA < 128;
  part.blendParam = drilling ? StepTowardShort(part.blendParam, 16, 255) : StepTowardShort(part.blendParam, 8, 0);
}

}  // namespace

void UpdateStage7DrillCar(Enemy& car) {
  if (car.state == 1) SetUpCar(car);
  if (car.state == 2) RunCar(car);
  // The fraction is kept in auxA and only the drawn angle is truncated, so slow turns don't lose
  // their remainder.
  car.angle = TruncateToShort(car.auxA);
  if (car.state == 3) car.state = 0;
}

void UpdateStage7DrillPart(EnemyPart& part) {
  const Enemy& owner = *part.owner;
  if (part.state == 1) {
    part.state = 2;
    // The angle from the table becomes a fixed offset to the carrier, since jets and flash
    // recompute part.angle each frame.
    part.workAngle = TruncateToShort(part.angle);
    if (part.frame < JET_FIRST) {
      part.drawMargin = 96;
      part.counterA = 0;
      part.counterB = 32;
    } else if (part.frame < FLASH_FIRST) {
      part.counterA = part.frame;
      part.counterB = part.frame + 2;
      part.counterC = 1;
      part.blendMode = 1;
      part.blendParam = 255;
      part.drawMargin = part.frame < 7 ? 128 : 64;
    } else {
      part.drawMargin = 64;
      part.blendMode = 1;
      part.blendParam = 0;
    }
  }
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state != 2) return;
  if (part.frame < JET_FIRST) RunDrill(part, owner);
  else if (part.frame < FLASH_FIRST) RunJet(part, owner);
  else RunFlash(part, owner);
}
