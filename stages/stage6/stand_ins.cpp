// Stage 6: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stand_in.h"

// The boss goes through its own finishing helper, while the other enemy kinds below share
// FinishStandInEnemy.
void UpdateStage6Boss(Enemy& enemy) { FinishStandInBoss(enemy); }
// Each name may have only one definition in a build, so when a kind's real update function is
// linked in, its line here has to go or the linker reports a duplicate.
void UpdateStage6WallAnchor(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6RegeneratingWall(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6Bouncer(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6Snake(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6SnakeHole(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6MidBoss(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6Dasher(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6BreakablePipe(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6DasherEmitter(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage6WallGun(Enemy& enemy) { FinishStandInEnemy(enemy); }
// Parts take an EnemyPart and not an Enemy, so they need a separate helper. A kind and its parts
// should be replaced together, because real part code reads fields that the owner's real set-up
// fills in.
void UpdateStage6BossCore(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6BossCannonArm(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6RegeneratingWallBlock(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6BouncerPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6SnakeSegment(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6MidBossSegment(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6DasherFlash(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6BossHull(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6BossSwingArm(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage6GunTurret(EnemyPart& part) { FinishStandInPart(part); }
// Bullets are a third record type with a helper of their own; each of these can be replaced
// without touching the enemy or part lines.
void UpdateStage6PlainBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage6NapalmBlast(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage6NapalmShell(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage6TrailBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage6LongShot(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage6ChargeOrb(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
