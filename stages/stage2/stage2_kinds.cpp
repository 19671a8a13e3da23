#include "stages/stage2/stage2_kinds.h"

#include "core/game_math.h"
#include "core/sound.h"
#include "enemies/part_routines.h"

void RequestStageSound(int slot) { RequestSound(0, slot); }

void SetPartCircles(EnemyPart& part, const HitCircle* circles, int count) {
  int i = 0;
  for (; i < count && i < ENEMY_PART_HIT_CIRCLES; ++i) {
    part.hitRadius[i] = circles[i].radius;
    part.hitOffsetX[i] = circles[i].x;
    part.hitOffsetY[i] = circles[i].y;
  }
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
