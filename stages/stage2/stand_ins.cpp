// Stage 2: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stage2/stage2_walls.h"
#include "stages/stand_in.h"

void UpdateStage2Boss(Enemy& enemy) {
  if (enemy.subtype != 0) UpdateStage2WallBlock(enemy);
  else FinishStandInBoss(enemy);
}
void UpdateStage2MidBoss(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2MidBoss2(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2MidBossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2BossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2MidBoss2Part(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2BossShot(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
