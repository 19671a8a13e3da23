// Stage 7: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "core/spawn.h"
#include "stages/stand_in.h"

namespace {
// Same number as CODE_AFTERIMAGE in stage7.h; the full rush reaches boss 3 through CODE_BOSS3
// (138) instead.
constexpr int32_t BOSS3_SPAWN_CODE = 90;  // kind 26 in band 2
}

// Boss 1 is also the rush's sequencer: the rush skips at once to boss 3,
// the boss-group member whose end clears the stage.
void UpdateStage7Boss1(Enemy& enemy) {
  // The new enemy appears at this one's map point, so the position is read while this record is
  // still in use. bossRushStage is not written here.
  SpawnEnemy(0, BOSS3_SPAWN_CODE, 512, nullptr, 0, 0, 0, enemy.mapX, enemy.mapY);
  // State 0 is set in the same update as the spawn, so no later update can spawn a second boss 3.
  FinishStandInEnemy(enemy);
}
// Bosses 4 and 3 take two updates: the first sets bossFinished and state 5, the second state 0.
// This is the route by which the stage gets cleared.
void UpdateStage7Boss4(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage7Boss3(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage7DrillCar(Enemy& enemy) { FinishStandInEnemy(enemy); }
// The boss 2 forms end with state 0 alone and leave bossFinished untouched, so meeting one does
// not clear the stage.
void UpdateStage7Boss2N(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7Boss2H(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7Boss2U(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7FighterA(Enemy& enemy) { FinishStandInEnemy(enemy); }
void UpdateStage7FighterB(Enemy& enemy) { FinishStandInEnemy(enemy); }
// Parts and bullets go at their first update without looking at their owner.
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
void UpdateStage7BigBlast(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7ShieldBurst(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7LaserEmitter(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7HomingOrb(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7ReaimBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
void UpdateStage7LongBullet(EnemyBullet& bullet) { FinishStandInBullet(bullet); }
