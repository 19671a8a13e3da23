// Stage 7's heaviest frame: the last boss on ULTRA, awake with its 35 parts,
// its blades and rear gun firing, over the rush's fast scroll, updated and
// drawn on the headless software renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "support/headless_stage.h"

namespace {

constexpr int32_t LAST_BOSS_SPAWN_CODE = 137;

class RushScene {
 public:
  RushScene() : start_(FLIT_RUN_DIR, 7, 4) {
    if (!start_.started()) return;
    SpawnEnemy(0, LAST_BOSS_SPAWN_CODE, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 0.0),
               ConvertY(CONVERT_VIEW_TO_MAP, 0.0));
    // The approach and the wake-up, then a volley or two of orbs and blade shots.
    for (int i = 0; i < 900; ++i) Step();
    ready_ = true;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return start_.error(); }

  static void Step() {
    player.invulnerableFrames = 1000;
    RunDrawnStageFrame();
  }

 private:
  StageInRunFolder start_;
  bool ready_ = false;
};

void BM_RushLastBossFrame(benchmark::State& state) {
  RushScene scene;
  if (!scene.ready()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  for (auto _ : state) RushScene::Step();
}
BENCHMARK(BM_RushLastBossFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
