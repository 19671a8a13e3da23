// Stage 4: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/camera.h"
#include "core/services.h"
#include "stages/stand_in.h"

void UpdateStage4Boss(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage4EggPod(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage4Hatchling(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage4WallTurret(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage4ExtendingArm(Enemy& enemy) { FinishStandInEnemy(enemy); }
// The mid-boss is beaten at once; its end lets the scroll out of the map's
// first looping section, as the real one's end does.
void UpdateStage4MidBoss(Enemy& enemy) {
  loopReleased[0] = 1;
  FinishStandInEnemy(enemy);
}
void UpdateStage4HomingFlyer(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage4ArmSegment(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4ArmHead(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4MidBossPincer(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4MidBossArmPlate(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4MidBossBody(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4MidBossWeakPoint(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4BossLimb(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4BossCannonArm(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage4ScrollShot(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage4BrakeHomingShot(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage4FallingBomb(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage4ChargeOrb(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage4LongShot(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
