/*
 * Poses the legs of walking enemies, one part per call. A part is set up in state 1, posed in
 * state 2 and brought to its end from state 3; the Update functions handle these changes and call
 * an Animate or Step function for the pose. In multi-segment legs a segment builds on the walk
 * angle, position and bend left in its parent, while a foot that meets the surface writes its
 * correction back into the yOffset of the segments above. Angles run 1024 to a turn and y grows
 * downward, so 256 points down. counterA holds how far a segment is bent in its stride.
 */
#include "enemies/legs.h"

#include <cmath>

#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/part_routines.h"

namespace {

constexpr int SOUND_HEAVY_STEP = 31;
constexpr int SOUND_LIGHT_STEP = 32;

bool IsFrontListPart(const EnemyPart& p) { return p.inBackList == 0; }

// The fraction is dropped before the lookup, so 255.9 reads entry 255.
double Cos(double a) { return cosTable[WrapAngleShort(int32_t(a))]; }
double Sin(double a) { return sinTable[WrapAngleShort(int32_t(a))]; }

// Clearing the counter makes a new step restart a shake that is still running. A negative sound
// leaves the step silent.
void StartStepShake(int32_t duration, int sound) {
  shakeActive = 1;
  shakeCounter = 0;
  shakeDuration = duration;
  if (sound >= 0) RequestSound(1, sound);
}

// A bend counter stepped toward target; true when it has just come down to 0.
bool StepBend(int32_t& bend, int32_t step, int32_t target) {
  // The old value is kept so that a bend resting at 0 does not report a landing again: 16 with
  // step 8 goes 8, then 0 (true), and the next call returns false.
  int32_t before = bend;
  bend = StepTowardInt(bend, step, target);
  return before != 0 && bend == 0;
}

// Both ends are excluded, and low must be below high, so a window cannot run across angle 0.
bool InWindow(int16_t angle, int16_t low, int16_t high) { return angle > low && angle < high; }

EnemyPart* RootOf(EnemyPart& p) {
  EnemyPart* hip = &p;
  // The depth limit ends the walk even if the parent links form a loop. A part without a parent is
  // its own root, which callers have to allow for.
  for (int depth = 0; hip->parentPart != nullptr && depth < 8; ++depth) hip = hip->parentPart;
  return hip;
}

// The floor (or ceiling) under a point, and the angle of its surface.
double SurfaceUnder(bool ceiling, double x, double y, int16_t& surfaceAngle) {
  // The ceiling search gives no angle, so a ceiling is reported as flat.
  surfaceAngle = 0;
  return ceiling ? FindCeilingY(x, y, 0) : FindFloorY(surfaceAngle, x, y, 0);
}

// One-piece legs: drawMargin, roll radius, foot reach and lift step by walker.
void RunOnePieceLeg(EnemyPart& part, double margin, int16_t radius, int16_t reach, int16_t liftStep) {
  Enemy& owner = *part.owner;
  if (part.state == 1) {
    part.drawMargin = margin;
    // The stride starts from the creation angle, which must be saved here because AnimateWalkerLeg
    // clears part.angle when it poses the leg.
    part.workAngle = int16_t(part.angle);
  }
  // The part is released before any posing, so a leg that has ended no longer moves the body.
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  AnimateWalkerLeg(owner, part, radius, reach, liftStep);
  if (part.state != 2) return;
  // The far leg of each pair lifts and tilts the body with its stride and the slope.
  bool back = !IsFrontListPart(part);
  // The offset is 8 with the stride angle at 0 or 512 and 0 at 256 or 768. The turning facings 1
  // and 2 get none.
  if (back) owner.yOffset = owner.facing % 3 != 0 ? 0 : int16_t(std::fabs(double(int32_t(8.0 * Cos(part.workAngle)))));
  // The absolute value gives the same offset uphill and downhill: boxBottom 32 on a ground angle
  // of 128 gives 16 * 0.707, cut to 11.
  part.yOffset = int16_t(std::fabs(double(int32_t(owner.boxBottom / 2.0 * Sin(owner.groundAngle)))));
  if (back) {
    owner.yOffset = int16_t(owner.yOffset + part.yOffset);
    owner.angleOffset = part.workAngle;
  }
}

void SetCircle(EnemyPart& p, int i, int16_t r, int16_t x, int16_t y) {
  p.hitRadius[i] = r;
  p.hitOffsetX[i] = x;
  p.hitOffsetY[i] = y;
}

// Three-segment biped legs: 0 hip, 1 knee, 2 foot (kept in counterC).
void RunBipedLeg(EnemyPart& part, bool heavy) {
  Enemy& owner = *part.owner;
  // The frame holds the bare segment just in state 1; later it also carries the facing, so the
  // segment is then read from counterC.
  const int32_t segment = part.state == 1 ? part.frame : part.counterC;
  const bool right = owner.facing >= 2;
  if (part.state == 1) {
    part.state = 2;
    part.counterC = segment;
    part.hitMode = 2;
    part.takesDamage = 0;  // hits on the legs count for the walker
    part.drawMargin = 96;
    part.workAngle = int16_t(part.angle);
    // For the foot this is its length below the joint. StepBipedLeg also ignores floor gaps of
    // twice this value or more, which is 140 for the heavy leg and 46 for the light one.
    part.auxD = segment == 2 ? (heavy ? 70 : 23) : 0;
    static const int16_t light[3][3][3] = {{{16, 6, 0}, {16, 36, 0}, {16, 66, 0}},
                                           {{18, 10, -5}, {14, 38, -8}, {14, 66, -5}},
                                           {{18, 6, 0}, {0, 0, 0}, {0, 0, 0}}};
    static const int16_t big[3][3][3] = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                         {{24, -4, -1}, {18, 33, -9}, {13, 54, -10}},
                                         {{17, 2, 4}, {27, 47, 16}, {11, 61, 48}}};
    const int16_t(&table)[3][3][3] = heavy ? big : light;
    // An unexpected segment number falls back to the hip's row instead of reading outside the
    // table.
    int s = segment >= 0 && segment <= 2 ? segment : 0;
    for (int i = 0; i < 3; ++i) {
      // The first radius of 0 ends the row, so the heavy hip gets no circles from its table.
      if (table[s][i][0] <= 0) break;
      SetCircle(part, i, table[s][i][0], table[s][i][1], table[s][i][2]);
    }
  }
  // Frames 0 to 2 face left and 3 to 5 face right. StepBipedLeg takes the segment back out with %
  // 3 and tells the two knees apart by frame 1 or 4.
  part.frame = segment + (right ? 3 : 0);
  if (part.state == 2 || part.state == 3) {
    // Facings 0 and 3 both become 0, since the frame already carries the side.
    part.facing = int16_t(owner.facing % 3);
    if (segment == 1) {
      // The knee's circles lie above the segment facing left and below it facing right.
      for (int i = 0; i < 3; ++i) part.hitOffsetY[i] = int16_t((right ? 1 : -1) * std::abs(part.hitOffsetY[i]));
    }
    // StepBipedLeg mirrors the swing limits for facing right but not the reach, so the sign of the
    // heavy leg's reach is chosen here.
    if (heavy) StepBipedLeg(part, owner, 15, 0, 288, 160, right ? 48 : -48);
    else StepBipedLeg(part, owner, 16, 10, 205, 269, 0);
    if (part.state == 3) {
      part.state = 4;  // the limp leg outlasts its walker
      part.frameCount = 0;
    }
  } else if (part.state == 4) {
    if (segment == 0) {
      if (part.parentPart == nullptr) AttachPartToOwner(part);
      // A limp hip turns toward the horizontal at 2 units a frame, so from 256 it needs 128
      // frames.
      part.angle = TurnAngleToward(right ? 512 : 0, part.angle, 2.0);
    } else if (segment == 1) {
      SwingPartAroundPivot(part, int16_t(part.offsetX), right ? 0 : 512);
    } else {
      AttachPartToParentPart(part);
    }
  }
  ViewFromMap(part);
}

// The set-up of a jointed leg: shown while its walker turns, its pose
// starting from the angle it was created with.
void StartJointedLeg(EnemyPart& part, double drawMargin) {
  part.state = 2;
  part.showWhileTurning = 1;
  part.workAngle = int16_t(part.angle);
  part.drawMargin = drawMargin;
}

// Mirrors a target angle for legs of upside-down walkers.
double Flip(bool upsideDown, double a) { return upsideDown ? WrapAngle(1024 - a) : a; }

// A foot following the floor (or ceiling): the difference at its reach point,
// limited to the step, lifts it and its parent segment fully and the hip by a quarter.
void FollowSurface(EnemyPart& part, bool upsideDown, double stepLimit, double hipShare, bool reaimParent) {
  // The point tested is auxD units out from the joint along the foot's angle, so the angle must be
  // set before this is called.
  double footX = RotateOffsetX(part.mapX, part.auxD, 0, part.angle);
  double footY = RotateOffsetY(part.mapY + part.yOffset, part.auxD, 0, part.angle);
  int16_t surfaceAngle = 0;
  // Positive means the surface lies below the point; on a floor, negative means the foot has sunk
  // in.
  double d = SurfaceUnder(upsideDown, footX, footY, surfaceAngle) - footY;
  if (d > stepLimit) d = stepLimit;
  if (d < -stepLimit) d = -stepLimit;
  // The cast drops fractions, so a gap smaller than 1 moves nothing.
  part.yOffset = int16_t(part.yOffset + int32_t(d));
  EnemyPart* parent = part.parentPart;
  if (parent != nullptr) {
    parent->yOffset = int16_t(parent->yOffset + int32_t(d));
    EnemyPart* hip = RootOf(part);
    // A parent that is itself the hip was already moved above and must not be moved twice. For a
    // gap of 20 the hip gets 5 with a share of 0.25, and 20 with a share of 1.
    if (hip != parent && hip != &part) hip->yOffset = int16_t(hip->yOffset + int32_t(d * hipShare));
    // True when the foot is being pushed out of the surface. The parent is then aimed at the foot
    // again even in mid-lift; otherwise a lifted parent keeps its stride angle.
    bool pointsUp = upsideDown ? d > 0 : d < 0;
    if (reaimParent && (parent->counterA == 0 || pointsUp))
      parent->angle = ComputeAngle(parent->mapX, parent->mapY + parent->yOffset, part.mapX, part.mapY + part.yOffset);
  }
}

}  // namespace

void AnimateWalkerLeg(Enemy& owner, EnemyPart& part, int16_t radius, int16_t reach, int16_t liftStep) {
  part.facing = owner.facing;
  AttachAndRollPart(part, owner, radius);
  // In other states the leg is attached and rolled but keeps its frame and foot lift.
  if (part.state != 2) return;
  part.angle = 0.0;
  // Frame 13 becomes 5 and is back among the frames chosen by angle at once, while 9 to 12 count
  // down one at a time on the ground.
  if (part.frame > 12) part.frame -= 8;
  const bool front = IsFrontListPart(part);
  if (owner.airborne != 0) {
    // On the first airborne frame the two legs take opposite stride angles. Both have a cosine of
    // 0, so the foot gets no forward reach while in the air.
    if (owner.wasAirborne == 0) {
      part.frame = 0;
      part.workAngle = front ? 768 : 256;
    } else if (part.frameCount % 4 == 0) {
      // Rising stops at frame 2 and falling goes on to 4, one frame for every fourth count.
      int32_t limit = owner.velY >= 0 ? 4 : 2;
      if (part.frame < limit) ++part.frame;
    }
  } else {
    // On landing the legs restart half a turn apart, one foot at full reach each way.
    if (owner.wasAirborne == 1) part.workAngle = front ? 0 : 512;
    if (part.frame < 9) part.frame = GetAimSpriteFrame(part.workAngle, owner.facing);
    else if (part.frameCount % 2 == 1) --part.frame;
  }
  part.mapX += reach * Cos(part.workAngle);
  // The foot lifts on the back half of its stride while the walker moves, and
  // is lowered by the lift step per frame on the front half. While the walker
  // stands still the lift is kept as it is.
  if (std::fabs(owner.prevMapX - owner.mapX) > 0.5) {
    part.footWasLifted = part.footLifted;
    part.footLifted = part.workAngle > 512 ? 1 : 0;
    // With this, footWasLifted is 1 just from the second moving frame of a lift on.
    if (part.footLifted == 0) part.footWasLifted = 0;
    // A lift step of 2 raises the foot by 2 a frame to 6, reached in three frames.
    int16_t target = part.footLifted == 1 ? int16_t(3 * liftStep) : int16_t(0);
    part.footLift = StepTowardShort(part.footLift, int16_t(std::abs(liftStep)), target);
  }
  part.mapY -= part.footLift;
}

void StepBipedLeg(EnemyPart& part, Enemy& owner, int16_t radius, int16_t low, int16_t high, int16_t kneeAngle,
                  int16_t reach) {
  // While the walker turns, the leg keeps the pose it had.
  if (owner.facing != 0 && owner.facing != 3) return;
  if (owner.facing == 3) {
    // Mirrors the limits left to right: the light leg's 10 and 205 become 502 and 307.
    low = WrapAngleShort(512 - low);
    high = WrapAngleShort(512 - high);
  }
  const int32_t segment = part.frame % 3;
  EnemyPart* parent = part.parentPart;
  if (segment == 0) {
    // Counts down from the 8 set when the walk angle snaps to horizontal, and runs on below 0
    // until the next snap.
    --part.phase;
    int16_t before = part.workAngle;
    SwingPartWithWalk(low, part, radius, owner, high);
    if (SnapAngleToHorizontal(part.workAngle, before)) part.phase = 8;
    return;
  }
  if (parent == nullptr) return;
  // The knee copies the hip and the foot copies the knee, so the whole leg shares one stride angle
  // before the swing is applied.
  part.workAngle = parent->workAngle;
  SwingPartWithWalk(low, part, radius, owner, high);
  if (segment == 1) {
    bool forward = part.frame == 1;
    // The knee lifts in opposite halves of the turn for the two sides, because the walk angle is
    // mirrored with the facing.
    bool inStride = forward ? InWindow(parent->workAngle, 576, 960) : InWindow(parent->workAngle, 64, 448);
    // Read before the step below, since the landing is the change from bent to straight. The lift
    // takes 16 frames to reach 64 and comes down faster while the walker moves.
    bool wasBent = part.counterA != 0;
    if (inStride && owner.airborne == 0 && owner.velX != 0) part.counterA = StepTowardInt(part.counterA, 4, 64);
    else part.counterA = StepTowardInt(part.counterA, owner.velX != 0 ? 6 : 4, 0);
    bool bent = wasBent && part.counterA == 0;
    if (bent) StartStepShake(0, SOUND_HEAVY_STEP);
    // The lift adds to the knee angle in that angle's own direction: 160 with a lift of 64 gives
    // 224.
    int sign = kneeAngle < 0 ? -1 : 1;
    double bend = kneeAngle + sign * part.counterA;
    part.angle = forward ? parent->angle + bend : parent->angle - bend;
    // The knee stores the hip's height here. The foot reads it through its parent to get the leg's
    // full height, so a knee must be posed before its foot.
    part.auxD = parent->mapY;
    return;
  }
  // The foot.
  part.auxA = part.mapY - parent->auxD + part.auxD;
  // Keeps the body high enough for the leg: with boxBottom 80 and a leg height of 83 the offset
  // may be at most -3, which raises the body by 3.
  if (owner.state == 2 || owner.state == 3) {
    int16_t limit = int16_t(int32_t(owner.boxBottom - part.auxA));
    if (owner.yOffset > limit) owner.yOffset = limit;
  }
  int16_t surfaceAngle = 0;
  // The floor is first looked up ahead of the foot by the reach. If it slopes there, the height is
  // taken again right under the foot.
  double floorY = FindFloorY(surfaceAngle, part.mapX + reach, part.mapY + part.yOffset, 0);
  if (reach != 0 && surfaceAngle != 0) floorY = FindFloorY(surfaceAngle, part.mapX, part.mapY + part.yOffset, 0);
  // A foot more than an eighth of a turn away from straight down is reset before it turns toward
  // the surface at 8 units a frame.
  if (part.angle < 128 || part.angle > 384) part.angle = 256;
  part.angle = TurnAngleToward(surfaceAngle + 256, part.angle, 8.0);
  double d = floorY - (part.mapY + part.yOffset);
  // A floor this far away is treated as no contact, so the leg does not stretch down over a ledge.
  if (std::fabs(d) >= 2 * part.auxD) d = 0;
  // A lifted foot is not pulled down to the floor but is still pushed out of it. The correction
  // fades up the leg: a gap of 9 moves the foot 9, the knee 6 and the hip 3.
  if (parent->counterA == 0 || d < 0) {
    part.yOffset = int16_t(part.yOffset + int32_t(d));
    parent->yOffset = int16_t(parent->yOffset + int32_t(2 * d / 3));
    if (EnemyPart* hip = parent->parentPart) hip->yOffset = int16_t(hip->yOffset + int32_t(d / 3));
  }
}

void StepJointedLeg(EnemyPart& part, Enemy& owner, int16_t radius, int16_t soundSlot, int upsideDown,
                    double stepLimit) {
  const bool flipped = upsideDown != 0;
  const int32_t segment = part.frame;
  EnemyPart* parent = part.parentPart;
  if (owner.airborne != 0) {
    if (parent != nullptr) AttachPartToParentPartUnmirrored(part);
    else AttachPartToOwnerUnmirrored(part);
    if (owner.wasAirborne == 0) part.workAngle = IsFrontListPart(part) ? 768 : 256;
    bool rising = owner.velY < 0;
    // One row for each segment, with the rising angle first and the falling one second. Segment 0
    // swings the 64 units between its two angles at 12.8 a frame, so it needs 5 frames.
    static const double targets[6][2] = {{384, 448}, {128, 64}, {320, 384}, {192, 128}, {256, 256}, {256, 256}};
    static const double rates[6] = {12.8, 12.8, 19.2, 19.2, 6.4, 6.4};
    int s = segment >= 0 && segment <= 5 ? segment : 0;
    part.angle = TurnAngleToward(Flip(flipped, targets[s][rising ? 0 : 1]), part.angle, rates[s]);
    return;
  }
  // The hips swing front to back like the hexapod's middle leg.
  SwingPartWithWalkUnmirrored(int16_t(Flip(flipped, 320)), part, radius, owner, int16_t(Flip(flipped, 192)));
  if (segment >= 2 && parent != nullptr) {
    const EnemyPart* hip = RootOf(part);
    part.workAngle = hip->workAngle;
    // Even and odd segments lift half a turn apart, so the two legs of a pair step in turn.
    bool first = segment % 2 == 0;
    bool inStride = first ? InWindow(hip->workAngle, 64, 448) : InWindow(hip->workAngle, 576, 960);
    bool upper = segment <= 3;
    // Upside down, the upper links bend the other way. At 4 units a frame a limit of 128 takes 32
    // frames to reach, and the way back at 8 takes half as long.
    int32_t limit = upper ? (flipped ? -128 : 128) : 64;
    bool down = false;
    if (inStride && owner.velX != 0) part.counterA = StepTowardInt(part.counterA, 4, limit);
    else down = StepBend(part.counterA, 8, 0);
    if (down && soundSlot >= 0) RequestSound(1, soundSlot);
    // The link mirrors its parent up and down before the bend is added: a parent at 320 gives 704,
    // or 736 with a bend of 32 on an even segment.
    if (upper) part.angle = WrapAngle(1024 - parent->angle + (first ? part.counterA : -part.counterA));
    else part.angle = Flip(flipped, 256 + (first ? part.counterA : -part.counterA));
    if (!upper) FollowSurface(part, flipped, stepLimit, 0.25, true);
  }
  // The body's tilt goes on last, after the foot has been fitted to the surface. Airborne legs
  // return earlier and do not get it.
  part.angle = WrapAngle(part.angle + owner.angleOffset);
}

void StepHexapodMidLeg(EnemyPart& part, Enemy& owner, int upsideDown, double sag) {
  const bool flipped = upsideDown != 0;
  const int32_t segment = part.frame;
  SwingPartWithWalkUnmirrored(320, part, 6, owner, 192);
  if (owner.airborne != 0) {
    if (owner.wasAirborne == 0) part.workAngle = IsFrontListPart(part) ? 768 : 256;
    bool rising = owner.velY < 0;
    double v = flipped ? (owner.velY > 0 ? -sag : -sag / 2) : (rising ? sag : sag / 2);
    part.auxC = StepToward(part.auxC, 3.2, v);
    // The sag is spread along the leg: 30 at the foot is 20 at the link and 10 at the hip.
    double sagOffset = segment == 0 ? part.auxC / 3 : (segment == 1 ? 2 * part.auxC / 3 : part.auxC);
    part.yOffset = int16_t(part.yOffset + int32_t(sagOffset));
    return;
  }
  // Cleared on the ground so that the next jump starts without sag.
  part.auxC = 0;
  EnemyPart* parent = part.parentPart;
  if (segment == 0) {
    if (flipped) part.angle = WrapAngle(1024 - part.angle);
    return;
  }
  if (parent == nullptr) return;
  const EnemyPart* hip = RootOf(part);
  if (segment == 1) {
    part.workAngle = hip->workAngle;
    part.angle = WrapAngle(1024 - hip->angle);
    return;
  }
  part.angle = Flip(flipped, 256);  // the foot points at the floor, or up at the ceiling it hangs from
  bool inStride = InWindow(hip->workAngle, 64, 384) && owner.velX != 0;
  bool down = false;
  // The counter takes 8 frames to reach 16 and two to come back, and the shake starts on the frame
  // it reaches 0.
  if (inStride) part.counterA = StepTowardInt(part.counterA, 2, 16);
  else down = StepBend(part.counterA, 8, 0);
  if (down) StartStepShake(0, SOUND_LIGHT_STEP);
  double shift = flipped ? -part.counterA : part.counterA;
  // This pushes the foot toward its surface. FollowSurface then finds the gap changed by the same
  // amount and moves foot, link and hip together, so the link needs no new aim. Map and view move
  // alike to stay in step.
  part.mapY += shift;
  part.viewY += shift;
  FollowSurface(part, flipped, 2 * part.auxD, 1.0, false);
}

void StepHeavyLegWithShake(EnemyPart& part, Enemy& owner, int flag, int16_t low, int16_t radius, int16_t high,
                           int16_t linkTarget, int16_t footTarget, int16_t footAngle, int32_t shakeDuration,
                           int16_t soundSlot) {
  SwingPartWithClimb(low, part, radius, owner, high);
  const int32_t segment = part.frame;
  const EnemyPart* parent = part.parentPart;
  if (segment >= 2 && parent != nullptr) part.workAngle = parent->workAngle;
  // The swing above still runs in other states, but the bend is dropped.
  if (part.state != 2) {
    part.counterA = 0;
    return;
  }
  const bool stage4 = stageNumber == 4;
  // The flag moves the window by half a turn, 128..384 to 640..896, so the two sides lift
  // alternately. Stage 4 uses a wider window.
  int16_t lo = stage4 ? (flag ? 544 : 32) : (flag ? 640 : 128);
  int16_t hi = stage4 ? (flag ? 992 : 480) : (flag ? 896 : 384);
  bool moving = InWindow(part.workAngle, lo, hi) && owner.velY != 0;
  int32_t target = segment >= 4 ? footTarget : linkTarget;
  bool down = false;
  if (moving) {
    part.counterA = StepTowardInt(part.counterA, 8, target);
    part.counterC = 1;
  } else {
    down = StepBend(part.counterA, 8, 0);
    part.counterC = 0;
  }
  bool even = segment % 2 == 0;
  if (segment <= 1) {
    part.angle = WrapAngle(part.angle + (even ? part.counterA : -part.counterA));
  } else if (segment <= 3 && parent != nullptr) {
    // Mirrors the parent's angle left to right: 100 gives 412 and 700 gives 836. The two forms
    // differ by one full turn, which keeps the base from going negative.
    double base = parent->angle > 512 ? 1536 - parent->angle : 512 - parent->angle;
    part.angle = WrapAngle(base + (even ? part.counterA : -part.counterA));
    // The links alone report the landing, so the hips and feet of the same leg do not start the
    // shake again.
    if (down) {
      StartStepShake(shakeDuration, soundSlot);
      part.counterB = 1;
    }
  } else {
    // The foot bends against the sign used for the links: with a footAngle of 512 and a bend of
    // 40, an even segment gets 472 and an odd one 552.
    part.angle = WrapAngle(footAngle - (even ? part.counterA : -part.counterA));
  }
}

void StepPistonLeg(EnemyPart& part, Enemy& owner, int flag) {
  SwingPartWithClimb(560, part, 18, owner, 464);
  const int32_t segment = part.frame;
  const EnemyPart* parent = part.parentPart;
  if (segment <= 1) {
    // Mirrors the swing left to right: 560 becomes -48, which wraps to 976.
    if (flag) part.angle = WrapAngle(512 - part.angle);
    return;
  }
  if (parent == nullptr) return;
  part.workAngle = parent->workAngle;
  if (segment <= 3) {
    part.angle = WrapAngle(512 - parent->angle);
    return;
  }
  part.angle = flag ? 512 : 0;
  const bool stage4 = stageNumber == 4;
  bool moving = InWindow(part.workAngle, stage4 ? 1 : 64, stage4 ? 511 : 384) && owner.velY != 0;
  // The foot draws back over 48 frames and returns in 12, with the shake as it arrives.
  if (moving) part.counterA = StepTowardInt(part.counterA, 2, 96);
  else if (StepBend(part.counterA, 8, 0)) StartStepShake(1, SOUND_HEAVY_STEP);
  // Shifts the foot against the direction it points in, so it slides back along its own line.
  part.mapX += flag ? part.counterA : -part.counterA;
}

void UpdateWalkerLegPart(EnemyPart& part) { RunOnePieceLeg(part, 32, 5, 8, 1); }
void UpdateMediumWalkerLeg(EnemyPart& part) { RunOnePieceLeg(part, 32, 5, 8, 1); }
void UpdateGunWalkerLegPart(EnemyPart& part) { RunOnePieceLeg(part, 24, 3, 6, 1); }
// The lift step of 2 lets this foot rise to 6 where the other one-piece legs reach 3.
void UpdateMortarWalkerLeg(EnemyPart& part) { RunOnePieceLeg(part, 32, 7, 8, 2); }

void UpdateBipedLegPart(EnemyPart& part) { RunBipedLeg(part, false); }
void UpdateHeavyBipedLegPart(EnemyPart& part) { RunBipedLeg(part, true); }

void UpdateHexapodLegPart(EnemyPart& part) {
  Enemy& owner = *part.owner;
  // Frames 0 to 5 are the upright leg and 6 to 11 the same segments upside down.
  const bool flipped = part.frame >= 6;
  const int32_t segment = flipped ? part.frame - 6 : part.frame;
  if (part.state == 1) {
    StartJointedLeg(part, 32);
    if (segment >= 4) {
      part.auxD = 48;
      part.hitMode = 2;
      part.takesDamage = 0;
      // The circles bend to the other side for segment 5 and for an upside-down leg; when both
      // apply, the two mirrorings cancel.
      int16_t sign = (segment == 5) != flipped ? -1 : 1;
      SetCircle(part, 0, 12, 7, int16_t(6 * sign));
      SetCircle(part, 1, 12, 27, int16_t(16 * sign));
      SetCircle(part, 2, 11, 44, int16_t(22 * sign));
    }
  }
  if (part.state != 2 && part.state != 3) return;
  part.frame = segment;  // the pose reads the segment as 0..5
  StepJointedLeg(part, owner, 6, -1, flipped ? 1 : 0, 48.0);
  // The offset must be put back, because the next call reads from the frame whether the leg is
  // upside down.
  part.frame = flipped ? segment + 6 : segment;
  if (part.state != 3) return;
  if (segment >= 4) {
    // Just the first and last circles get an effect. State 3 was posed once more above, so the
    // effects appear where the foot is now.
    for (int i = 0; i < 3; i += 2) {
      double x = RotateOffsetX(part.mapX, part.hitOffsetX[i], part.hitOffsetY[i], part.angle);
      double y = RotateOffsetY(part.mapY + part.yOffset, part.hitOffsetX[i], part.hitOffsetY[i], part.angle);
      SpawnEffect(i == 0 ? 17 : 27, int16_t(GameRand() % 1024), 0, 0, x, y, 0.0, 1.0);
    }
  }
  part.frameCount = 0;
  part.state = 0;
}

void UpdateHexapodMidLegPart(EnemyPart& part) {
  Enemy& owner = *part.owner;
  const bool flipped = part.frame >= 3;
  const int32_t segment = flipped ? part.frame - 3 : part.frame;
  if (part.state == 1) {
    StartJointedLeg(part, flipped ? 48 : 64);
    part.hitMode = 0;
    if (IsFrontListPart(part)) part.takesDamage = 0;
    if (segment == 2) part.auxD = 48;
  }
  if (part.state != 2 && part.state != 3) return;
  part.frame = segment;
  // With a sag of 0 the airborne leg keeps its swing and gets no extra offset.
  StepHexapodMidLeg(part, owner, flipped ? 1 : 0, 0.0);
  part.frame = flipped ? segment + 3 : segment;
  if (part.state == 3) {
    part.frameCount = 0;
    part.state = 0;
  }
}

void UpdateQuadWalkerLeg(EnemyPart& part, int upsideDown) {
  Enemy& owner = *part.owner;
  const int32_t segment = part.frame;
  if (part.state == 1) {
    StartJointedLeg(part, 32);
    if (segment >= 4) {
      part.auxD = 28;
      part.hitMode = 2;
      part.takesDamage = 0;
      // Three circles at 4, 14 and 24 cover the foot's length of 28.
      for (int i = 0; i < 3; ++i) SetCircle(part, i, 7, int16_t(4 + 10 * i), 0);
    }
  }
  if (part.state != 2 && part.state != 3) return;
  // Facing 3 is turned into 0, while the turning facings 1 and 2 pass through.
  part.facing = owner.facing % 3 == 0 ? int16_t(0) : owner.facing;
  StepJointedLeg(part, owner, 4, -1, upsideDown, 20.0);
  if (part.state != 3) return;
  if (segment >= 4) SpawnEffect(2, int16_t(GameRand() % 1024), 0, 0, part.mapX, part.mapY, 0.0, 1.0);
  part.frameCount = 0;
  part.state = 0;
}
