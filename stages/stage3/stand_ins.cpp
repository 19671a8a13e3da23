// Stage 3: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "core/spawn.h"
#include "stages/stand_in.h"

namespace {
constexpr int32_t BOSS_HALF_SPAWN_CODE = 93;  // kind 29 in band 2
}

// The wheel splits at once into its two halves, the stage's boss group.
void UpdateStage3Boss(Enemy& enemy) {
  // The halves appear 40 to each side of the wheel and get 0 and 512, half a turn apart as angles.
  // Nothing here checks the state, so each run of this routine spawns another pair; the wheel has
  // to be finished in the same update.
  SpawnEnemy(0, BOSS_HALF_SPAWN_CODE, 0, nullptr, 0, 0, 0, enemy.mapX - 40, enemy.mapY);
  SpawnEnemy(0, BOSS_HALF_SPAWN_CODE, 512, nullptr, 0, 0, 0, enemy.mapX + 40, enemy.mapY);
  FinishStandInEnemy(enemy);
}
// The kinds below have no behaviour of their own here. Whatever their state, an update goes
// straight to the finisher for their record type: enemy, part or bullet.
void UpdateStage3RotatingMaze(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage3MazeBlock(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage3MidBoss(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage3MazeBrick(Enemy& enemy) { FinishStandInEnemy(enemy); }
// The halves spawned above are this kind, and it alone ends through the boss finisher.
void UpdateStage3Boss2(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage3BigRing(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage3SmallRing(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage3MidBossPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage3BossSpoke(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage3Boss2Part(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage3BigRingSegment(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage3SmallRingSegment(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage3HomingMissile(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage3BurstShell(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage3ScrollShotLarge(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage3ScrollShotSmall(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
