// The ending (stage 8): stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stand_in.h"

// The ending ends at once: the clear leads to the GAME END menu.
void UpdateStage8StaffRoll(Enemy& enemy) {
  clearCounter = CLEAR_RESULT_FRAME;
  stageCleared = 1;
  FinishStandInEnemy(enemy);
}
void UpdateStage8EscortShip(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage8ReturningBoss(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage8MainShot(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage8FireWall(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage8Whiteout(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage8Planet(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage8Bombardment(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage8EscortJet(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage8Fire(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage8BossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage8RuinedPlanet(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage8FatalShot(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
