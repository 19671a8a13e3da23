// The rotating rings: a solid centre carrying sixteen blocks, a key and
// fifteen shutters with their muzzles on a circle that turns slowly. The
// shutters push their muzzles outside the ring while the target is outside
// and draw them in while it is inside; destroying the key stops the ring and
// breaks every shutter. The ring's shots are carried with the map.
#include <cmath>
#include <cstdlib>

#include "core/camera.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_dispatch.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "stages/stage3/stage3.h"

namespace {

using namespace stage3;

// The big ring's numbers and the small ring's.
struct RingSize {
  int16_t partKind;
  int32_t shotKind;
  double radius;
  double drawMargin;
  int16_t centreRadius;
  double placeX, placeY;  // the centre from the spawn point
  int16_t blockRadius;
  int16_t shutterRadius;
  double segmentMargin;
  int32_t keyHp, shutterHp;
  double muzzleOffset;  // from the shutter
  double muzzleReach;   // shot point from the muzzle
  double shotSpeed;
  double recoil;
  int16_t shotRadius;
  double shotSize;
  bool small;
};

constexpr RingSize BIG_RING = {STAGE3_PART_BIG_RING, STAGE3_BULLET_SCROLL_SHOT_LARGE, 176, 240, 30, 208, 16, 16, 26, 32,
                               800, 700, 31, 17, 2.8, 4.0, 5, 32.0, false};
constexpr RingSize SMALL_RING = {STAGE3_PART_SMALL_RING, STAGE3_BULLET_SCROLL_SHOT_SMALL, 88, 128, 15, 96, 0, 8, 13, 16,
                                 400, 350, 15, 10, 2.0, 2.0, 3, 8.0, true};

constexpr int32_t FRAME_BLOCK = 0;
constexpr int32_t FRAME_MUZZLE = 1;
constexpr int32_t FRAME_KEY = 2;
constexpr int32_t FRAME_MUZZLE_OUT = 3;
constexpr int32_t FRAME_SHUTTER_START = 5;
constexpr int32_t FRAME_MUZZLE_IN = 7;
constexpr int32_t FRAME_STUB = 8;
// counterB in the ring runs from -INSIDE (target outside) to INSIDE (target inside). At one step
// an update a full sweep takes 64 updates.
constexpr int32_t INSIDE = 32;

// Runs once in state 1. It turns the spawn point into the centre, fixes the turn factor and hangs
// the segments at ring angle 0, from where PlaceSegment and RunMuzzle carry them round.
void SetUpRing(Enemy& ring, const RingSize& s) {
  // The sub-type becomes the signed factor that TurnRing multiplies by: 0 gives -1, any other
  // value is kept. It has to be read here, before the sub-type is cleared below.
  ring.counterA = ring.subtype == 0 ? -1 : ring.subtype;
  ring.velX = ring.velY = 0.0;
  ring.counterB = ring.counterC = -INSIDE;
  ring.drawMargin = s.drawMargin;
  ring.state = 2;
  ring.removeMargin = -1.0;
  ring.subtype = 0;
  SetHitCircles(ring, {{s.centreRadius, 0, 0}});
  MakeEnemySolid(ring);
  ring.hp = -1;
  ring.hitMode = 2;
  ring.viewX += s.placeX;
  ring.viewY += s.placeY;
  MapFromView(ring);
  ring.platformPrevX = ring.mapX;
  ring.platformPrevY = ring.mapY;
  // Angles have 1024 units to a turn, so 64 is a sixteenth. Blocks sit halfway between the other
  // segments: i = 0 puts one at 32, i = 15 at 992.
  for (int16_t i = 0; i < 16; ++i) {
    int16_t between = WrapAngleShort(64 * i + 32);
    AttachBackPart(i, s.partKind, ring, cosTable[between] * s.radius, sinTable[between] * s.radius, between,
                   nullptr, FRAME_BLOCK);
    // Angle 0 belongs to the key, which takes front slot 0. Shutters then use the even slots 2 to
    // 30 and their muzzles the odd slots 1 to 29.
    if (i == 0) {
      AttachFrontPart(0, s.partKind, ring, s.radius, 0.0, 0, nullptr, FRAME_KEY);
      continue;
    }
    int16_t at = int16_t(64 * i);
    int32_t shutter = AttachFrontPart(int16_t(2 * i), s.partKind, ring, cosTable[at] * s.radius,
                                      sinTable[at] * s.radius, at, nullptr, FRAME_SHUTTER_START);
    // A negative index means there is no shutter to hang a muzzle from. Only that muzzle is
    // skipped and the loop goes on.
    if (shutter < 0) continue;
    AttachFrontPart(int16_t(2 * i - 1), s.partKind, ring, s.muzzleOffset, 0.0, 0, &enemyParts[shutter],
                    FRAME_MUZZLE);
  }
  ring.angle = 0;
  // On the two lowest difficulties the key starts a quarter turn from the left side, at 256 or
  // 768, and the turn's sign is matched so that it moves toward 512 either way.
  if (difficulty <= 1) ring.angle = ring.counterA > 0 ? 256 : 768;
  ring.specialHitCircles = 1;
  // auxA holds the angle with its fraction. Adding straight to the whole-number angle would lose
  // the fraction each update and make the ring turn too slowly.
  ring.auxA = ring.angle;
}

void TurnRing(Enemy& ring, const RingSize& s) {
  ring.platformPrevX = ring.mapX;
  ring.platformPrevY = ring.mapY;
  // Phase 1 is set by the key's destruction. It stops the turn only; the centre stays in state 2
  // and keeps following the map.
  if (ring.phase == 0) {
    // 1200.0 keeps the division fractional. With a factor of 1000 and counterA 1 the step is 1.2,
    // so from 0 the whole angle reads 1, 2, 3, 4.
    ring.auxA = WrapAngle(ring.auxA + 1200.0 / BalanceFactor(1) * ring.counterA);
    ring.angle = TruncateToShort(ring.auxA);
  }
  ViewFromMap(ring);
  double d = std::hypot(GetTargetMapX() - ring.mapX, GetTargetMapY() - ring.mapY);
  // A new goal is chosen only at either end of the sweep, so a target that crosses the ring in the
  // middle of one is not noticed until the sweep is over.
  if (std::abs(ring.counterB) == INSIDE) ring.counterC = d <= s.radius ? INSIDE : -INSIDE;
  ring.counterB = StepTowardInt(ring.counterB, 1, ring.counterC);
  if (IsOffView(ring.mapX, ring.mapY, ring.drawMargin, -1.0)) ring.state = 5;
}

void UpdateRing(Enemy& ring, const RingSize& s) {
  if (ring.state == 1) SetUpRing(ring, s);
  else if (ring.state == 2) TurnRing(ring, s);
  else if (ring.state == 5) ring.state = 0;
}

// The angle given at attachment moves into workAngle, where it stays as the segment's fixed place
// on the ring, and angle is then rebuilt from it on later updates. A radius of -1 leaves the
// segment without a hit circle, as for the muzzles.
void SetUpSegment(EnemyPart& p, const RingSize& s, int16_t radius, int32_t hp) {
  p.drawMargin = s.segmentMargin;
  SetPartCircle(p, radius);
  p.hp = p.maxHp = hp;
  p.hitMode = 2;
  p.takesDamage = 1;
  p.workAngle = TruncateToShort(p.angle);
  p.aimAngle = p.angle;
  p.angle = 0.0;
  p.state = 2;
}

void PlaceSegment(EnemyPart& p) {
  AttachPartToOwner(p);
  p.angle = p.owner->angle + p.workAngle;
}

// Going back to state 2 with the stub frame makes the next UpdateSegment take the block branch, so
// the remains keep riding the ring. With the frame changed, a shutter cannot reach AnimateShutter
// and break a second time.
void BreakIntoStub(EnemyPart& p, const RingSize& s) {
  if (s.small) SpawnExplosionTiny(1, p.mapX, p.mapY);
  else SpawnExplosionSmall(0, 1, p.mapX, p.mapY);
  p.state = 2;
  p.frame = FRAME_STUB;
  SetPartCircle(p, s.shutterRadius);
  p.hp = p.maxHp = -1;
}

void AnimateShutter(EnemyPart& p) {
  const Enemy& ring = *p.owner;
  // Frames move only while the sweep rests at an end, one every 5 updates. From fully out (3) to
  // fully in (7) is 4 frames, or 20 updates after the sweep has finished.
  if (ring.counterB == -INSIDE || ring.counterB == INSIDE) {
    ++p.counterA;
    bool out = ring.counterB == -INSIDE;
    if (p.counterA % 5 == 0) {
      if (out && p.frame > FRAME_MUZZLE_OUT) --p.frame;
      if (!out && p.frame < FRAME_MUZZLE_IN) ++p.frame;
    }
  } else if (p.frame == FRAME_MUZZLE_OUT || p.frame == FRAME_MUZZLE_IN) {
    p.counterA = 0;
  } else if (++p.counterA % 5 == 0) {
    // A shutter caught between the ends finishes its earlier move. If counterB is rising toward
    // INSIDE the shutter was on its way out, so the frame goes down to 3.
    p.frame += ring.counterB < ring.counterC ? -1 : 1;
  }
  if (ring.phase == 1) p.state = 3;
}

// The shutter's frame decides everything: at 3 the muzzle stands outside facing outward, at 7 it
// stands inside turned by 512 to face the centre, and at any other frame, the stub's included, it
// gets frame -1 and does not fire.
void RunMuzzle(EnemyPart& p, const RingSize& s) {
  const EnemyPart& shutter = *p.parentPart;
  if (shutter.frame == FRAME_MUZZLE_OUT) {
    p.offsetX = std::fabs(p.offsetX);
    p.frame = FRAME_MUZZLE;
    p.angle = p.workAngle + shutter.angle;
  } else if (shutter.frame == FRAME_MUZZLE_IN) {
    p.offsetX = -std::fabs(p.offsetX);
    p.frame = FRAME_MUZZLE;
    p.angle = p.workAngle + shutter.angle + 512;
  } else {
    p.frame = -1;
  }
  AttachPartToParentPart(p);
  int16_t aim = WrapAngleShort(TruncateToInt(p.aimAngle));
  double x = p.mapX + cosTable[aim] * s.muzzleReach, y = p.mapY + sinTable[aim] * s.muzzleReach;
  // The sum can pass several turns, because the shutter's angle is not wrapped: 960 + 900 + 512 =
  // 2372 becomes 324.
  p.angle = WrapAngle(p.angle);
  p.aimAngle = p.angle;
  if (p.frame == FRAME_MUZZLE && CheckPartFireTiming(4, 2, p, 1, 0) == 1) {
    FireEnemyShot(s.shotKind, s.shotSpeed, x, y, p.aimAngle);
    p.recoil = s.recoil;
  }
}

void UpdateSegment(EnemyPart& p, const RingSize& s) {
  const int32_t frame = p.frame;
  // Tested before the frames because a muzzle's frame changes to -1, which would otherwise send it
  // to the block branch.
  if (p.parentPart != nullptr) {  // only the muzzles hang from another segment
    if (p.state == 1) {
      SetUpSegment(p, s, -1, -1);
      p.hitMode = 0;
    } else if (p.state == 2) {
      RunMuzzle(p, s);
    } else if (p.state == 3) {
      p.state = 0;
    }
    return;
  }
  if (frame == FRAME_KEY) {
    if (p.state == 1) {
      SetUpSegment(p, s, s.blockRadius, s.keyHp);
      SetPartScoreFromHp(p, s.keyHp, 1);
    } else if (p.state == 2) {
      PlaceSegment(p);
    } else if (p.state == 3) {
      BreakIntoStub(p, s);
      // This flag reaches the rest of the ring: TurnRing stops adding to the angle, and
      // AnimateShutter puts each remaining shutter into state 3.
      p.owner->phase = 1;
    }
    return;
  }
  if (frame >= FRAME_MUZZLE_OUT && frame <= FRAME_MUZZLE_IN) {
    if (p.state == 1) {
      SetUpSegment(p, s, s.shutterRadius, s.shutterHp);
      p.frame = FRAME_SHUTTER_START;
    } else if (p.state == 2) {
      PlaceSegment(p);
      AnimateShutter(p);
    } else if (p.state == 3) {
      BreakIntoStub(p, s);
    }
    return;
  }
  // Blocks and stubs.
  if (p.state == 1) SetUpSegment(p, s, frame == FRAME_STUB ? s.shutterRadius : s.blockRadius, -1);
  else if (p.state == 2) PlaceSegment(p);
  else if (p.state == 3) p.state = 0;
}

void UpdateScrollShot(EnemyBullet& b, int16_t radius, double size) {
  if (b.state == 1) {
    b.state = 2;
    RequestSound(1, SOUND_SHOT2);
    SetBulletCircle(b, 0, radius);
    b.size = size;
  } else if (b.state == 2) {
    int16_t d = WrapAngleShort(scrollDirection);
    // Taking the scroll off the view position keeps the shot's speed true on the map. With a
    // scroll of 1 toward angle 0, velX -2.8 moves the shot -3.8 in the view.
    b.viewX += b.velX - cosTable[d] * scrollSpeed;
    b.viewY += b.velY - sinTable[d] * scrollSpeed;
    MapFromView(b);
    LoopFlightFrames(b, 3);
  } else if (b.state == 3) {
    AnimateBulletVanish(b);
  }
}

}  // namespace

void UpdateStage3BigRing(Enemy& ring) { UpdateRing(ring, BIG_RING); }
void UpdateStage3SmallRing(Enemy& ring) { UpdateRing(ring, SMALL_RING); }
void UpdateStage3BigRingSegment(EnemyPart& part) { UpdateSegment(part, BIG_RING); }
void UpdateStage3SmallRingSegment(EnemyPart& part) { UpdateSegment(part, SMALL_RING); }
void UpdateStage3ScrollShotLarge(EnemyBullet& b) {
  UpdateScrollShot(b, BIG_RING.shotRadius, BIG_RING.shotSize);
}
void UpdateStage3ScrollShotSmall(EnemyBullet& b) {
  UpdateScrollShot(b, SMALL_RING.shotRadius, SMALL_RING.shotSize);
}
