// Stage 7: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stand_in.h"

void UpdateStage7Boss1(Enemy& enemy) { FinishStandInEnemy(enemy); }
// Bosses 3 and 4 go through the boss call, while boss 1 and the three forms of boss 2 use the
// plain enemy call, just like the drill car and the fighters.
void UpdateStage7Boss4(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage7Boss3(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage7DrillCar(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7Boss2N(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7Boss2H(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7Boss2U(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7FighterA(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7FighterB(Enemy& enemy) { FinishStandInEnemy(enemy); }
// Parts have a call of their own, whatever boss or vehicle they belong to; the entry reads nothing
// from the owner.
void UpdateStage7Boss1Body(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss1Arm(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss3Part(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7DrillPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss1Gun(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss4Arm(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss4ArmTip(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss2Part(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss2NPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7Boss2HUPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage7ShieldRing(EnemyPart& part) { FinishStandInPart(part); }
// Bullets follow the same pattern, and nothing of the bullet is examined or changed here before it
// is handed on.
void UpdateStage7BigBlast(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7ShieldBurst(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7LaserEmitter(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7HomingOrb(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7ReaimBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7LongBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
