// The mid-boss's arms: pincer chains (first link, middle link, jaw) and
// plate chains that swing like legs with its vertical motion, their end
// pieces riding on two columns of the view and closing in toward its middle.
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/services.h"
#include "core/view.h"
#include "enemies/legs.h"
#include "stages/stage4/stage4.h"

namespace {

// Each link first takes a leg step, which swings it with the owner; the end piece then overrides
// its own place. It compares its map height from before the step with the one after, either
// holding the old height or following the new, and slides between an outer and an inner column
// through counterB. A pincer's jaw also drags the two links above it along, while an end plate
// moves alone.
constexpr int32_t NEVER_OPENED = 9999;
constexpr int32_t GRIP_STEP = 8;
constexpr int32_t GRIP_MAX = 128;
constexpr double COLUMN = 192;
constexpr int16_t ROLL_RADIUS = 18;
constexpr int16_t SOUND_HEAVY_STEP = 31;

void SetLinkCircles(EnemyPart& p, bool plate, bool negated) {
  // Frames 0 and 1 are first links and get no circles: a radius of -1 in the first place ends the
  // list.
  if (p.frame <= 1) p.hitRadius[0] = -1;
  else if (p.frame <= 3 && plate) SetPartCircles(p, {{32, 9, 0}, {26, 59, 5}, {22, 106, 2}, {13, 139, 1}}, negated);
  else if (p.frame <= 3) SetPartCircles(p, {{30, 0, 0}, {20, 46, 8}, {20, 86, 8}, {22, 129, 0}}, negated);
  else if (plate) SetPartCircles(p, {{25, 20, 4}, {23, 63, 4}, {20, 101, 3}, {16, 132, -2}, {9, 156, -9}}, negated);
  else SetPartCircles(p, {{23, 0, 0}, {24, 41, 5}, {17, 82, 3}, {14, 115, 2}, {13, 143, 0}, {8, 163, -3}}, negated);
}

void SetUpLink(EnemyPart& p, bool plate) {
  if (!plate) {
    // Subtypes 6 to 11 share the frames 0 to 5, so the original must be saved before the
    // subtraction. Subtype 9 keeps counterD 9 for PoseOf and becomes frame 3, whose circles are
    // mirrored because it is odd.
    p.counterD = p.frame;  // the sub-type as created tells the chain
    if (p.frame >= 6) p.frame -= 6;
  }
  SetLinkCircles(p, plate, p.frame % 2 == 1);
  p.hp = p.maxHp = -1;
  p.hitMode = 2;
  p.takesDamage = 1;
  p.drawMargin = 192;
  p.workAngle = TruncateToShort(p.angle);
  p.historyA[0] = NEVER_OPENED;
  p.state = 2;
}

// Jaw and end plate ride on the columns 192 pixels either side of the view's middle.
void RideColumn(EnemyPart& p) {
  p.viewY = ConvertY(CONVERT_MAP_TO_VIEW, p.mapY);
  // The sign of viewX picks the side. With counterB at its maximum of 128 the piece stands at -64
  // or 64, so it never crosses the middle and the side stays stable.
  p.viewX = p.viewX < 0 ? p.counterB - COLUMN : COLUMN - p.counterB;
  p.mapX = ConvertX(CONVERT_VIEW_TO_MAP, p.viewX);
}

void PushTowardMiddle(EnemyPart* p, int32_t push) {
  if (p == nullptr) return;
  p->viewX += p->viewX < 0 ? push : -push;
  p->mapX = ConvertX(CONVERT_VIEW_TO_MAP, p->viewX);
}

struct PincerPose {
  int flag;
  int16_t low, high, jawAngle;
};

// Right-hand poses mirror the left-hand ones of the same parity as 512 minus the angle, with low
// and high swapped: 192 and 64 become 448 and 320, jaw 448 becomes 64. Note that low is the larger
// number.
PincerPose PoseOf(int32_t subtype) {
  const bool odd = subtype % 2 == 1;
  if (subtype < 6) return odd ? PincerPose{1, 192, 64, 448} : PincerPose{1, 960, 832, 576};
  return odd ? PincerPose{0, 448, 320, 64} : PincerPose{0, 704, 576, 960};
}

void GripWithJaw(EnemyPart& jaw, double rememberedY) {
  Enemy& owner = *jaw.owner;
  EnemyPart* middle = jaw.parentPart;
  const bool opened = jaw.historyA[0] < NEVER_OPENED;
  if (jaw.counterC == 1 || (middle != nullptr && middle->counterC == 1)) {
    // While closing, the jaw follows the stepped height by a limited amount, 4 pixels a frame at
    // owner speed 1.6. Before its first opening it takes the stepped height directly.
    if (opened) jaw.mapY = StepToward(rememberedY, owner.speed * 2.5, jaw.mapY);
    ++jaw.historyA[0];
    jaw.counterB = StepTowardInt(jaw.counterB, GRIP_STEP, GRIP_MAX);
  } else {
    if (opened) jaw.mapY = rememberedY;
    jaw.historyA[0] = 0;
    jaw.counterB = StepTowardInt(jaw.counterB, GRIP_STEP, 0);
  }
  RideColumn(jaw);
  if (middle == nullptr) return;
  // The push fades along the chain: with the jaw 128 in, the middle link moves 96 and the first
  // link 64.
  PushTowardMiddle(middle, TruncateToInt(jaw.counterB * 3 / 4.0));
  PushTowardMiddle(middle->parentPart, TruncateToInt(jaw.counterB / 2.0));
  // Has to come after the pushes, since it points the middle link from its new place at the jaw.
  middle->angle = ComputeAngle(middle->viewX, middle->viewY, jaw.viewX, jaw.viewY);
}

// The burst of a link: a small explosion at its second circle, effects at the later ones.
void BurstAlongCircles(EnemyPart& p) {
  if (p.frame > 1) {
    // Circle 0 is skipped, and a radius below 1 marks the end of the list.
    for (int i = 1; i < ENEMY_PART_HIT_CIRCLES && p.hitRadius[i] >= 1; ++i) {
      double x = RotateOffsetX(p.mapX, p.hitOffsetX[i], p.hitOffsetY[i], p.angle);
      double y = RotateOffsetY(p.mapY, p.hitOffsetX[i], p.hitOffsetY[i], p.angle);
      if (i == 1) SpawnExplosionSmall(1, 1, x, y);
      else SpawnEffect(17, int16_t(GameRand() % 1024), 0, 0, x, y, 0.0, 1.0);
    }
  }
  p.state = 0;
}

}  // namespace

void UpdateStage4MidBossPincer(EnemyPart& p) {
  switch (p.state) {
    case 1: SetUpLink(p, false); break;
    case 2: {
      // Must be read before the leg step, which may move mapY.
      double rememberedY = p.mapY;
      PincerPose pose = PoseOf(p.counterD);
      StepHeavyLegWithShake(p, *p.owner, pose.flag, pose.low, ROLL_RADIUS, pose.high, 64, 1, pose.jawAngle, 1,
                            SOUND_HEAVY_STEP);
      if (p.frame >= 4) GripWithJaw(p, rememberedY);
      break;
    }
    case 3: BurstAlongCircles(p); break;
    default: break;
  }
}

void UpdateStage4MidBossArmPlate(EnemyPart& p) {
  switch (p.state) {
    case 1: SetUpLink(p, true); break;
    case 2: {
      double rememberedY = p.mapY;
      StepPistonLeg(p, *p.owner, p.frame % 2 == 0 ? 1 : 0);
      if (p.frame < 4) break;
      const EnemyPart* parent = p.parentPart;
      // In this half of the swing, or while either counterA is set, the plate closes in and keeps
      // the stepped height; otherwise it holds its old height and opens.
      if (p.workAngle < 512 || p.counterA != 0 || (parent != nullptr && parent->counterA != 0)) {
        p.counterB = StepTowardInt(p.counterB, GRIP_STEP, GRIP_MAX);
      } else {
        p.mapY = rememberedY;
        p.counterB = StepTowardInt(p.counterB, GRIP_STEP, 0);
      }
      RideColumn(p);
      break;
    }
    case 3: BurstAlongCircles(p); break;
    default: break;
  }
}
