// A stage of the default data set started headless for a benchmark (in a
// scratch copy of the run folder) and run for a few settling frames. A scene
// built on it adds what it measures and calls Fail when that does not come
// together.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/player.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "support/headless_stage.h"

class HeadlessStageScene {
 public:
  HeadlessStageScene(int16_t stage, int16_t onDifficulty, int settleFrames = 0)
      : start_(FLIT_RUN_DIR, stage, onDifficulty) {
    if (!start_.started()) return;
    for (int i = 0; i < settleFrames; ++i) RunDrawnStageFrame();
    ready_ = true;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_.empty() ? start_.error() : error_; }
  // ready(), or the benchmark is skipped with the reason.
  bool Usable(benchmark::State& state) const {
    if (!ready_) state.SkipWithError(error().c_str());
    return ready_;
  }

  // One drawn frame with the ship kept out of harm's way.
  static void ShieldedFrame() {
    player.invulnerableFrames = 1000;
    RunDrawnStageFrame();
  }

  // Every free enemy-bullet slot filled with a harmless shot spread over the
  // view: evenKind in the even slots, oddKind in the odd ones.
  static void FillBulletPool(int32_t evenKind, int32_t oddKind) {
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      if (enemyBullets[i].kind >= 0) continue;
      EnemyBullet* b = SpawnEnemyBullet(i % 2 ? oddKind : evenKind, 1, 1, 1, 0,
                                        ConvertX(CONVERT_VIEW_TO_MAP, i * 67 % 700 - 350),
                                        ConvertY(CONVERT_VIEW_TO_MAP, i * 41 % 340 - 170), 0.3, i * 13 % 1024, -1);
      if (b != nullptr) b->harmful = 0;
    }
  }

 protected:
  // The scene is not what it should measure: why.
  void Fail(const std::string& why) {
    error_ = why;
    ready_ = false;
  }

 private:
  StageInRunFolder start_;
  std::string error_;
  bool ready_ = false;
};
