// Stage 2: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stand_in.h"

void UpdateStage2Boss(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage2HangingCeiling(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2MidBoss(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2Hammer(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2HomingDrone(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2DroneLauncher(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2MidBoss2(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2WallBlade(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2GuillotineWall(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2ExtraEnemySpawner(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage2MidBossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2HammerPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2DronePart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2BossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2MidBoss2Part(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2CeilingChain(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2GuillotinePart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage2BossShot(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
