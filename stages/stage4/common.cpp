// The small routines stage 4's kinds share.
#include <cmath>

#include "core/game_math.h"
#include "core/spawn.h"
#include "enemies/part_routines.h"
#include "stages/stage4/stage4.h"

namespace {

// Shared helpers for hit circles, target checks, chained parts and shots. Angles run 1024 to the
// full turn. A chained part keeps its bend relative to its parent in workAngle, which
// TurnBendToward changes and PlaceChainedPiece adds to the parent's angle.
constexpr int32_t QUARTER_TURN = 256;
constexpr double MOUNT_WATCH_DISTANCE = 240.0;

}  // namespace

void SetPartCircles(EnemyPart& part, std::initializer_list<PartCircle> circles, bool negated) {
  int i = 0;
  for (const PartCircle& c : circles) {
    if (i >= ENEMY_PART_HIT_CIRCLES) break;
    part.hitRadius[i] = c.radius;
    part.hitOffsetX[i] = c.along;
    part.hitOffsetY[i] = int16_t(negated ? -c.across : c.across);
    ++i;
  }
  // The -1 closes a short list, so an empty one leaves no circles; a full list needs no end mark.
  if (i < ENEMY_PART_HIT_CIRCLES) part.hitRadius[i] = -1;
}

double DistanceToTarget(double mapX, double mapY) {
  double dx = GetTargetMapX() - mapX;
  double dy = GetTargetMapY() - mapY;
  return std::sqrt(dx * dx + dy * dy);
}

bool IsTargetInFrontOfMount(const Enemy& e) {
  int16_t toTarget = AimAtPlayer(e.mapX, e.mapY);
  // Exactly 256 to either side still counts, so the watch covers a half circle.
  if (std::abs(SubtractAnglesShort(toTarget, e.angle)) > QUARTER_TURN) return false;
  return DistanceToTarget(e.mapX, e.mapY) <= MOUNT_WATCH_DISTANCE;
}

void PlaceChainedPiece(EnemyPart& part) {
  if (part.parentPart == nullptr) {
    AttachPartToOwner(part);
    part.angle = WrapAngle(double(part.owner->angle) + part.workAngle);
  } else {
    // The parent's angle is read as it stands, so the parent must be updated first or the child
    // lags behind it.
    AttachPartToParentPart(part);
    part.angle = WrapAngle(part.parentPart->angle + part.workAngle);
  }
}

void TurnBendToward(EnemyPart& part, int32_t target, double step) {
  part.workAngle = WrapAngleShort(TruncateToInt(TurnAngleToward(target, part.workAngle, step)));
}

EnemyPart* PartOfIndex(int32_t index) {
  return index >= 0 && index < ENEMY_PART_POOL_SIZE ? &enemyParts[index] : nullptr;
}

EnemyBullet* FireStage4Shot(int32_t kind, double baseSpeed, int32_t speedColumn, double mapX, double mapY,
                            double direction, double margin) {
  return SpawnEnemyBullet(kind, 1, 0, 0, speedColumn, mapX, mapY, baseSpeed,
                          WrapAngleShort(TruncateToInt(direction)), margin);
}
