// Stage 1's boss fight at its heaviest: the boss at the front of the view
// with its cores open and its cannons and fan guns firing, the bullet pool
// full of its shots, explosions burning, updated and drawn on the headless
// software renderer.
#include <benchmark/benchmark.h>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "platform/platform.h"
#include "stages/stage1/stage1_kinds.h"
#include "headless_scene.h"

namespace {

constexpr int32_t BOSS_SPAWN_CODE = 64 + STAGE1_ENEMY_BOSS;  // band 2

class BossFight : public HeadlessStageScene {
 public:
  BossFight() : HeadlessStageScene(1, 2) {  // HARD: the most bullets
    if (!ready()) return;
    boss_ = SpawnEnemy(0, BOSS_SPAWN_CODE, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 400),
                       ConvertY(CONVERT_VIEW_TO_MAP, 0));
    if (boss_ == nullptr) {
      Fail("no slot for the boss");
      return;
    }
    // Through its entry to the front of the view, where all its guns fire.
    for (int i = 0; i < 400 && !(boss_->phase == 0 && boss_->velX == 0.0 && boss_->counterA > 60); ++i) Frame();
    if (boss_->kind != STAGE1_ENEMY_BOSS || boss_->phase != 0) Fail("the boss never reached the front");
  }

  // The boss held at the front, its drive never ending, and explosions kept
  // burning on it.
  void Frame() {
    if (boss_ != nullptr && boss_->kind == STAGE1_ENEMY_BOSS) {
      boss_->timeLimit = 3600;
      if (boss_->phase == 0 && boss_->counterA > 400) boss_->counterA = 100;
      if (boss_->frameCount % 8 == 0) SpawnExplosionMedium(1, 1, boss_->mapX, boss_->mapY);
    }
    ShieldedFrame();
  }

 private:
  Enemy* boss_ = nullptr;
};

void BM_Stage1BossFightFrame(benchmark::State& state) {
  BossFight fight;
  if (!fight.Usable(state)) return;
  for (auto _ : state) fight.Frame();
}
BENCHMARK(BM_Stage1BossFightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
