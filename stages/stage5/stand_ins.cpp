// Stage 5: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stand_in.h"

void UpdateStage5Boss(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage5Maze(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5GravityGenerator(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5Water(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5MidBoss(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5GravityDasher(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5Swimmer(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5SpinBomb(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5PulseFlyer(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5Carrier(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5WallHatch(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage5BossBodyPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5BossArmSegment(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5GravityGlow(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5MidBossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5DasherTurret(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5WaterSurface(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5WaterfallFoot(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5CarrierHull(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5CarrierTurret(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5CarrierCore(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5HatchShutter(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5SpiralBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage5StopAimBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage5FastStartBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage5HomingBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
