#include "enemies/beams.h"

#include <cmath>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"
#include "enemies/bullets.h"
#include "enemies/weapon_hits.h"

namespace {

constexpr int16_t BEAM_IMAGE_LASER = 0;
constexpr int16_t BEAM_IMAGE_AIM_LINE = 9;
constexpr double SEGMENT_SPACING = 32.0;

// The two enemy sets' lasers differ only in these points.
struct BeamStyle {
  double growth;       // pixels a pass, in both states
  double shrinkStep;   // eaten back per step by the shield-break burst
  int16_t blendMode;
  bool hasAimLine;     // width 0 asks for an aim line
  int32_t segmentKind;  // the glowing segments laid along it
  double burnViewLimit;  // how far beyond the view (past the half-width) a burning beam reaches
  int16_t laserImage;   // the body's picture while it burns
};

BeamStyle FastBeam() { return {32.0, 16.0, 1, true, BULLET_KIND_LASER_SEGMENT, 256.0, BEAM_IMAGE_LASER}; }

BeamStyle SlowBeam() {
  double growth = difficulty >= 2 ? 10.0 : 8.0;
  return {growth, growth / 2.0, 2, false, BULLET_KIND_LASER_SEGMENT, 256.0, BEAM_IMAGE_LASER};
}

bool PartIsGone(const EnemyPart* part) { return part == nullptr || part->kind < 0; }

// What a freed part's slot holds: read in place of a part that is gone, whose
// slot may already hold another part.
const EnemyPart& ResetPartRecord() {
  static const EnemyPart reset = [] {
    EnemyPart p{};
    ResetEnemyPart(p);
    return p;
  }();
  return reset;
}

bool BulletIsGone(const EnemyBullet* bullet) { return bullet == nullptr || bullet->kind < 0; }

double PointAlongX(double x, double length, int16_t angle) { return x + cosTable[WrapAngleShort(angle)] * length; }
double PointAlongY(double y, double length, int16_t angle) { return y + sinTable[WrapAngleShort(angle)] * length; }

void PlaceAt(EnemyBullet& b, double x, double y) {
  b.mapX = x;
  b.mapY = y;
  b.viewX = ConvertX(CONVERT_MAP_TO_VIEW, x);
  b.viewY = ConvertY(CONVERT_MAP_TO_VIEW, y);
}

// The muzzle point follows the owner part's position and aim.
void FollowMuzzle(EnemyBullet& b, const EnemyPart& owner) {
  b.drawAngle = int16_t(owner.aimAngle);
  double baseY = owner.mapY + owner.yOffset;
  PlaceAt(b, RotateOffsetX(owner.mapX, b.muzzleOffsetX, b.muzzleOffsetY, b.drawAngle),
          RotateOffsetY(baseY, b.muzzleOffsetX, b.muzzleOffsetY, b.drawAngle));
  b.originMapX = b.mapX;
  b.originMapY = b.mapY;
  b.originViewX = b.viewX;
  b.originViewY = b.viewY;
  b.originAngle = b.drawAngle;
}

void SetEndAtLength(EnemyBullet& b) {
  b.beamEndX = PointAlongX(b.mapX, b.beamLength, b.drawAngle);
  b.beamEndY = PointAlongY(b.mapY, b.beamLength, b.drawAngle);
}

// Growth by one step (taken back once the tip is far enough beyond the view),
// then the terrain ray, which cuts the length at a wall or solid object.
void GrowAndCast(EnemyBullet& b, double growth, double viewLimit) {
  b.beamEndX = b.mapX;
  b.beamEndY = b.mapY;
  b.beamLength += growth;
  if (IsOffView(PointAlongX(b.mapX, b.beamLength, b.drawAngle), PointAlongY(b.mapY, b.beamLength, b.drawAngle),
                b.beamHalfWidth + viewLimit, -1.0))
    b.beamLength -= growth;
  CastTerrainRay(b.beamLength, b.drawAngle, b.beamEndX, b.beamEndY);
}

// The shield-break burst eats the beam back from its far end.
void CutByShieldBurst(EnemyBullet& b, double step) {
  const int s = SHIELD_BREAK_SLOT;
  if (!IsShotHittingNow(s)) return;
  while (b.beamLength > 0 && TestSegmentCircle(b.beamEndX, b.beamEndY, b.mapX, b.mapY, playerShots.mapX[s],
                                               playerShots.mapY[s], playerShots.hitRadius[s][0])) {
    b.beamLength = std::fmax(0.0, b.beamLength - step);
    SetEndAtLength(b);
  }
}

// The ship cuts the beam; a burning beam also hurts it.
void CutByShip(EnemyBullet& b, bool hurts) {
  if (deathTimer != 0 || autoPilot != 0) return;
  double x = b.mapX, y = b.mapY;
  double cx = player.mapX + player.hitOffsetX, cy = player.mapY + player.hitOffsetY;
  if (!TestSegmentCircleContact(x, y, b.beamEndX, b.beamEndY, cx, cy, player.hitRadius + b.hitRadius[0])) return;
  b.beamEndX = x;
  b.beamEndY = y;
  b.beamLength = std::hypot(x - b.mapX, y - b.mapY);
  if (hurts && b.harmful == 1) HitPlayer(0);
}

void SpawnSegment(EnemyBullet& beam, int32_t kind) {
  int16_t index = -1;
  EnemyBullet* s = FindFreeEnemyBullet(0, ENEMY_BULLET_LOW_END, index);
  if (s == nullptr) s = FindFreeEnemyBullet(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE, index);
  if (s == nullptr) return;
  ResetEnemyBullet(*s);
  s->slot = index;
  s->kind = kind;
  s->state = 1;
  s->angle = WrapAngleShort(beam.drawAngle);
  s->drawAngle = s->angle;
  PlaceAt(*s, PointAlongX(beam.mapX, SEGMENT_SPACING, beam.drawAngle),
          PointAlongY(beam.mapY, SEGMENT_SPACING, beam.drawAngle));
  s->originMapX = s->mapX;
  s->originMapY = s->mapY;
  s->originViewX = s->viewX;
  s->originViewY = s->viewY;
  s->originAngle = s->angle;
  s->age = 0;
  s->velX = s->velY = s->speed = 0.0;
  s->hitRadius[0] = 2;
  s->frame = beam.counterC;
  s->beamImage = -1;
  s->beamHalfWidth = -1;
  s->removeMargin = 64;
  s->size = 16;
  s->beamEndX = s->beamEndY = -9999.0;
  s->parentBullet = &beam;
}

void SetUpBeam(EnemyBullet& b, const BeamStyle& style) {
  const int32_t width = b.counterA;
  const bool aimLine = style.hasAimLine && width == 0;
  b.state = 2;
  b.removeMargin = -1;
  b.size = -1;
  b.blendMode = style.blendMode;
  b.blendParam = 255;
  b.terrainMode = 0;
  b.harmful = 1;  // an aim line too, though it stops before the tests and so never hurts
  b.attached = 1;
  b.beamLength = 0;
  b.beamHalfWidth = int16_t(aimLine ? 8 : width);
  b.hitRadius[0] = int16_t(b.beamHalfWidth / 5);
  b.frame = aimLine ? -1 : 4;
  b.age = aimLine ? 99 : 0;
  b.counterA = aimLine ? 0 : 1;
}

void RunBeam(EnemyBullet& b, const BeamStyle& style) {
  // A part that is gone reads as the reset record its slot held when freed
  // (phase 0, state 0): a burning beam goes out at once and fades, unseen,
  // where it last was; the fading reads no part.
  const bool ownerGone = PartIsGone(b.owner);
  const EnemyPart& owner = ownerGone ? ResetPartRecord() : *b.owner;
  if (b.state == 1) {
    if (ownerGone) {
      b.state = 0;  // never lit: nothing to fade
      return;
    }
    SetUpBeam(b, style);
  }
  const bool aimLine = style.hasAimLine && b.counterA == 0;  // counterA: 1 laser, 0 aim line (state 2)
  if (b.state == 2) {
    b.beamImage = aimLine ? BEAM_IMAGE_AIM_LINE : style.laserImage;
    b.counterC = 0;
    int strength = 8 * std::abs(int(owner.phase));
    b.blendParam = int16_t(strength < 255 ? strength : 255);
    if (owner.state != 2 || b.blendParam <= 16) {
      b.state = 3;
      return;
    }
    FollowMuzzle(b, owner);
    GrowAndCast(b, style.growth, style.burnViewLimit);
    if (aimLine) {
      if (owner.counterD != 0) b.state = 0;
      return;
    }
    if (stageCleared == 0) SpawnSegment(b, style.segmentKind);
    CutByShieldBurst(b, style.shrinkStep);
    CutByShip(b, true);
    if (b.frameCount % 2 == 0 && ++b.age > 3) b.age = 0;
    return;
  }
  if (b.state == 3) {  // fading where it last was, still cut, but harmless
    ++b.counterA;
    b.blendParam = StepTowardShort(b.blendParam, 16, 0);
    GrowAndCast(b, style.growth, 64.0);
    CutByShieldBurst(b, style.shrinkStep);
    CutByShip(b, false);
    if (b.counterA >= 3 && b.blendParam <= 16) b.state = 0;
  }
}

}  // namespace

EnemyBullet* SpawnPartBeam(EnemyPart& owner, int32_t kind, int32_t width, double muzzleOffsetX,
                           double muzzleOffsetY, double speed, BeamSpawnPoint at) {
  const bool fixed = at == BeamSpawnPoint::FIXED;
  const double mapX = fixed ? 40.0 : owner.mapX;
  const double mapY = fixed ? 0.0 : owner.mapY + owner.yOffset;
  EnemyBullet* b = SpawnEnemyBullet(kind, 0, 1, 0, 0, mapX, mapY, speed, owner.aimAngle, -1.0);
  return SetEnemyBulletOwner(b, owner, width, muzzleOffsetX, muzzleOffsetY);
}

bool IsAimLine(const EnemyBullet& b) { return b.beamImage == BEAM_IMAGE_AIM_LINE; }

void UpdateLaserBeam(EnemyBullet& b) { RunBeam(b, FastBeam()); }

void UpdateSlowLaserBeam(EnemyBullet& b) { RunBeam(b, SlowBeam()); }

void UpdateSlowLaserBeamOfStage(EnemyBullet& b, int32_t segmentKind, double viewLimit, int16_t laserImage) {
  BeamStyle style = SlowBeam();
  style.segmentKind = segmentKind;
  style.burnViewLimit = viewLimit;
  style.laserImage = laserImage;
  RunBeam(b, style);
}

void UpdateLaserSegment(EnemyBullet& b) {
  const EnemyBullet* beam = b.parentBullet;
  if (BulletIsGone(beam)) {
    b.state = 0;
    return;
  }
  if (b.state == 1) {
    b.state = 2;
    b.removeMargin = -1;
    b.counterA = b.frame;      // first frame
    b.counterB = b.frame + 3;  // last frame
    b.hitRadius[0] = 0;
    b.harmful = 0;
    b.age = 99;
    b.blendMode = 1;
    b.blendParam = 255;
    b.frame = b.counterA + GameRand() % 4;
    b.beamLength = 0;
    b.scale = beam->beamHalfWidth * 99.0 / 48.0;
    b.size = b.scale * 48.0 / 100.0;
    return;
  }
  if (b.state == 3) {  // touched terrain
    b.state = 0;
    return;
  }
  if (b.state != 2) return;
  b.beamLength += SEGMENT_SPACING;
  if (b.beamLength >= beam->beamLength - SEGMENT_SPACING || beam->state != 2) {
    b.state = 0;
    return;
  }
  b.blendParam = beam->blendParam;
  b.scale = beam->beamHalfWidth * 99.0 / 48.0;
  b.drawAngle = beam->drawAngle;
  PlaceAt(b, PointAlongX(beam->mapX, b.beamLength, b.drawAngle), PointAlongY(beam->mapY, b.beamLength, b.drawAngle));
  if (b.frameCount % 4 == 0 && ++b.frame > b.counterB) b.frame = b.counterA;
}

void UpdateLaserGlow(EnemyBullet& b) {
  const EnemyPart* owner = b.owner;
  if (PartIsGone(owner)) {
    b.state = 0;
    return;
  }
  if (b.state == 1) {
    const int32_t width = b.counterA;
    b.state = 2;
    b.removeMargin = -1;
    b.hitRadius[0] = 0;
    b.harmful = 0;
    b.size = 32;
    b.scale = 0;
    b.blendMode = 2;
    b.blendParam = 255;
    b.frame = 0;
    b.age = 99;
    b.counterA = 0;               // not yet ending
    b.auxA = width * 99.0 / 24.0;  // full size in percent
    b.auxB = b.auxA / 5.0;         // reached in five passes
  }
  if (b.state == 3) {
    b.state = 0;
    return;
  }
  if (b.state != 2) return;
  if (owner->state != 2 || b.blendParam <= 16) {
    b.state = 3;
    return;
  }
  FollowMuzzle(b, *owner);
  if (b.counterA == 0) {
    if (owner->counterD != 0) b.counterA = 1;
    b.blendParam = StepTowardShort(b.blendParam, 16, 255);
    b.scale = StepToward(b.scale, b.auxB, b.auxA);
  } else {
    b.blendParam = StepTowardShort(b.blendParam, 16, 0);
    if (b.blendParam == 0) {
      b.state = 3;
      return;
    }
  }
  if (b.frameCount % 4 == 0 && ++b.frame > 3) b.frame = 0;
}
