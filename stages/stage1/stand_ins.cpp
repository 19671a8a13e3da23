// Stage 1: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stand_in.h"

// Forwards the stage's update entry points to three shared finishers: the boss goes to
// FinishStandInBoss, the other enemies to FinishStandInEnemy and the parts to FinishStandInPart.
// The functions keep no state and look at neither sub-type nor frame, so what becomes of an object
// is decided in the finisher. Objects are passed by reference, so the finisher works on the
// caller's own enemy or part.
void UpdateStage1Boss(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage1Container(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1FallingCeiling(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1StaticBlock(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1Walker(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1ContainerSpawner(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1MidBoss(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1RiderWall(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1DrillCarAndBoulders(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage1BossGun(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage1ContainerHatch(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage1MidBossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage1BossCore(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage1WalkerLeg(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage1WalkerTurret(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage1DrillCarPart(EnemyPart& part) { FinishStandInPart(part); }
