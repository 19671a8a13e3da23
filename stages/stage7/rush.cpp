// The boss rush: its table, the hand-over from one boss to the next and the
// keeper (the map's kind-24 Enemy), which is boss 1 at a fresh start of the
// stage and brings back the boss reached after a restart inside the rush.
#include "core/camera.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/view.h"
#include "stages/stage7/fortress.h"
#include "stages/stage7/stage7.h"

namespace {

constexpr int16_t RUSH_BOSS1 = 0;
constexpr int16_t RUSH_BOSS2_N = 1;
constexpr int16_t RUSH_BOSS2_H = 2;
constexpr int16_t RUSH_BOSS2_U = 3;
constexpr int16_t RUSH_BOSS3 = 4;
constexpr int16_t RUSH_BOSS4 = 5;
constexpr int16_t EASY = 0, NORMAL = 1, INSANE = 3, ULTRA = 4;
constexpr int32_t SIDE_BLOCKS_GONE = 1000;
constexpr int32_t PAUSE_FRAMES = 32;

int32_t RushStageCode(int16_t rushStage) {
  switch (rushStage) {
    case RUSH_BOSS2_N: return CODE_BOSS2_N;
    case RUSH_BOSS2_H: return CODE_BOSS2_H;
    case RUSH_BOSS2_U: return CODE_BOSS2_U;
    case RUSH_BOSS3: return CODE_BOSS3;
    case RUSH_BOSS4: return CODE_BOSS4;
    default: return 0;
  }
}

RushStep StepTo(int16_t rushStage) { return {rushStage, RushStageCode(rushStage)}; }

// The successor spawned and bossRushStage written; with band 3 full no boss
// comes, and the rush goes on as if it had.
void SpawnSuccessor(const RushStep& next, double mapX, double mapY) {
  if (next.spawnCode == 0) return;
  SpawnRushBoss(next.spawnCode, mapX, mapY);
  bossRushStage = next.rushStage;
}

// After a restart inside the rush: once the view's left edge has reached the
// boss's map x, the boss reached comes back (none while band 3 is full); then
// the keeper finishes.
void RunRestartWait(Enemy& keeper) {
  const int16_t stage = bossRushStage;
  const double edge = stage <= RUSH_BOSS2_U ? 928.0 : 960.0;
  if (-cameraX < edge) return;
  double x = ConvertX(CONVERT_VIEW_TO_MAP, 512.0);
  double y = ConvertY(CONVERT_VIEW_TO_MAP, 0.0);
  if (stage == RUSH_BOSS4) {
    x = keeper.mapX;
    y = keeper.mapY;
  }
  SpawnRushBoss(RushStageCode(stage), x, y);
  keeper.state = 0;
}

// Boss 1 is over (destroyed or timed out): a pause, the successor, then the
// wait for the side blocks, which signal in counter A once they are out of
// view. Counter B remembers that the successor's step has run.
void RunFortressEnd(Enemy& keeper) {
  if (keeper.state == 3) {
    SpawnExplosionHuge(1, 1, keeper.mapX, keeper.mapY);
    AddScore(RUSH_BOSS_BONUS);
    keeper.state = 4;
    keeper.frameCount = 0;
    keeper.counterA = 0;
    return;
  }
  scrollSpeed = 0.0;
  if (keeper.state == 4) {
    if (keeper.frameCount > PAUSE_FRAMES) {
      keeper.state = 5;
      keeper.counterA = 0;
      keeper.counterB = 0;
    }
    return;
  }
  if (keeper.counterB == 0) {
    SpawnSuccessor(RushSuccessor(RUSH_BOSS1, difficulty), keeper.mapX, keeper.mapY);
    keeper.counterB = 1;
    return;
  }
  if (keeper.counterA == SIDE_BLOCKS_GONE) {
    keeper.state = 0;
    stageLinkB = -1;
  }
}

}  // namespace

RushStep RushSuccessor(int16_t rushStage, int16_t level) {
  switch (rushStage) {
    case RUSH_BOSS1: return StepTo(level == EASY ? RUSH_BOSS3 : RUSH_BOSS2_N);
    case RUSH_BOSS2_N: return StepTo(level == NORMAL ? RUSH_BOSS3 : RUSH_BOSS2_H);
    case RUSH_BOSS2_H: return StepTo(level == ULTRA ? RUSH_BOSS2_U : RUSH_BOSS3);
    case RUSH_BOSS2_U: return StepTo(RUSH_BOSS3);
    case RUSH_BOSS3: return level >= INSANE ? StepTo(RUSH_BOSS4) : RushStep{RUSH_BOSS3, 0};
    default: return {rushStage, 0};
  }
}

Enemy* SpawnRushBoss(int32_t spawnCode, double mapX, double mapY) {
  return SpawnEnemy(0, spawnCode, 0, nullptr, 0, 0, 0, mapX, mapY);
}

void StepRushHandOver(Enemy& boss, int16_t rushStage) {
  if (boss.counterA == 0) {
    SpawnSuccessor(RushSuccessor(rushStage, difficulty), boss.mapX, boss.mapY);
    boss.counterA = 1;
    return;
  }
  if (++boss.counterA >= 2) boss.state = 0;
}

void StartRushArrival(Enemy& boss) {
  boss.speed = 0;
  boss.subtype = 0;
  boss.angle = 0;
  boss.timeLimit = BOSS_TIME_LIMIT;
  boss.phase = -3;
  boss.hitMode = 0;
  boss.hp = 1;
  boss.state = 2;
}

EnemyPart* PartAt(int32_t poolIndex) {
  return poolIndex >= 0 && poolIndex < ENEMY_PART_POOL_SIZE ? &enemyParts[poolIndex] : nullptr;
}

void SetPhaseOfPart(EnemyPart* part, int16_t phase) {
  if (part != nullptr) part->phase = phase;
}

void SetPartCircle(EnemyPart& part, int index, int16_t radius, int16_t x, int16_t y) {
  part.hitRadius[index] = radius;
  part.hitOffsetX[index] = x;
  part.hitOffsetY[index] = y;
}

double AlongX(double x, double distance, double angle) { return RotateOffsetX(x, distance, 0.0, angle); }
double AlongY(double y, double distance, double angle) { return RotateOffsetY(y, distance, 0.0, angle); }

void UpdateStage7Boss1(Enemy& keeper) {
  if (keeper.state == 1) {
    if (bossRushStage >= RUSH_BOSS2_N && bossRushStage <= RUSH_BOSS4) {
      RunRestartWait(keeper);
      return;
    }
    SetUpFortress(keeper);
  }
  if (keeper.state == 2) {
    RunFortress(keeper);
    return;
  }
  if (keeper.state >= 3 && keeper.state <= 5) RunFortressEnd(keeper);
}
