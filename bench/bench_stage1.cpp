// Stage 1's boss fight at its heaviest: the boss at the front of the view
// with its cores open and its cannons and fan guns firing, the bullet pool
// full of its shots, explosions burning, updated and drawn on the headless
// software renderer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "platform/platform.h"
#include "stages/stage1/stage1_kinds.h"
#include "support/headless_stage.h"

namespace {

constexpr int32_t BOSS_SPAWN_CODE = 64 + STAGE1_ENEMY_BOSS;  // band 2

class BossFight {
 public:
  BossFight() {
    std::filesystem::path run(FLIT_RUN_DIR);
    if (!std::filesystem::exists(run / "data")) {
      error_ = "no default data set at " + run.string();
      return;
    }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(run);
    if (!StartHeadlessLibrary()) {
      error_ = "the library did not start";
      return;
    }
    BeginNewNormalGame(1, 2);  // HARD: the most bullets
    if (!LoadAndStartStage(&error_)) return;
    boss_ = SpawnEnemy(0, BOSS_SPAWN_CODE, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 400),
                       ConvertY(CONVERT_VIEW_TO_MAP, 0));
    if (boss_ == nullptr) {
      error_ = "no slot for the boss";
      return;
    }
    // Through its entry to the front of the view, where all its guns fire.
    for (int i = 0; i < 400 && !(boss_->phase == 0 && boss_->velX == 0.0 && boss_->counterA > 60); ++i) {
      Keep();
      RunDrawnStageFrame();
    }
    ready_ = boss_->kind == STAGE1_ENEMY_BOSS && boss_->phase == 0;
    if (!ready_) error_ = "the boss never reached the front";
  }
  ~BossFight() {
    if (!previous_.empty()) {
      StopHeadlessGame();
      std::filesystem::current_path(previous_);
    }
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

  // The ship kept alive, the boss held at the front, its drive never ending,
  // and explosions kept burning on it.
  void Keep() {
    player.invulnerableFrames = 1000;
    if (boss_ != nullptr && boss_->kind == STAGE1_ENEMY_BOSS) {
      boss_->timeLimit = 3600;
      if (boss_->phase == 0 && boss_->counterA > 400) boss_->counterA = 100;
      if (boss_->frameCount % 8 == 0) SpawnExplosionMedium(1, 1, boss_->mapX, boss_->mapY);
    }
  }

 private:
  std::filesystem::path previous_;
  std::string error_;
  Enemy* boss_ = nullptr;
  bool ready_ = false;
};

void BM_Stage1BossFightFrame(benchmark::State& state) {
  BossFight fight;
  if (!fight.ready()) {
    state.SkipWithError(fight.error().c_str());
    return;
  }
  for (auto _ : state) {
    fight.Keep();
    RunDrawnStageFrame();
  }
}
BENCHMARK(BM_Stage1BossFightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
