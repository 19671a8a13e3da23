/*
 * Gives the stage-2 kinds their common part handling: filling hit circles, stepping parts that
 * ride on an owner, and running a boss-pattern core that uses the same circle helper.
 */
#include "stages/stage2/stage2_kinds.h"

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/sound.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"

void RequestStageSound(int slot) { RequestSound(0, slot); }

void SetPartCircles(EnemyPart& part, const HitCircle* circles, int count) {
  int i = 0;
  for (; i < count && i < ENEMY_PART_HIT_CIRCLES; ++i) {
    part.hitRadius[i] = circles[i].radius;
    part.hitOffsetX[i] = circles[i].x;
    part.hitOffsetY[i] = circles[i].y;
  }
  // A negative radius ends a list shorter than the array, so circles left in later entries do not
  // count.
  if (i < ENEMY_PART_HIT_CIRCLES) part.hitRadius[i] = -1;
}

bool PartRuns(EnemyPart& part) {
  if (part.state == 3) part.state = 0;
  return part.state == 2;
}

void FollowOwnerOrEnd(EnemyPart& part) {
  if (PartRuns(part)) AttachPartToOwner(part);
}

int32_t RandomBelow(int32_t m) { return GameRand() % m; }

void RunBodyCore(EnemyPart& part, int32_t openHp, const HitCircle& circle, double drawMargin, bool hugeBurst) {
  const Enemy& body = *part.owner;
  switch (part.state) {
    case 1:
      SetUpBossCore(part, openHp);
      SetPartCircles(part, &circle, 1);
      part.drawMargin = drawMargin;
      part.score = 0;
      break;
    case 2:
      AttachPartToOwner(part);
      part.angle = body.angle;
      UpdateBossCoreOpening(part, body.phase);
      break;
    case 3:
      if (hugeBurst) SpawnExplosionHuge(0, 1, part.mapX, part.mapY);
      else SpawnExplosionSmall(1, 1, part.mapX, part.mapY);
      // State 5 falls to the default case on the next update and becomes 0, so the burst happens
      // once.
      part.state = 5;
      break;
    default: part.state = 0; break;
  }
}
