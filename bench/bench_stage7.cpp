// Stage 7's heaviest frame: the last boss on ULTRA, awake with its 35 parts,
// its blades and rear gun firing, over the rush's fast scroll, updated and
// drawn on the headless software renderer.
#include <benchmark/benchmark.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "headless_scene.h"

namespace {

constexpr int32_t LAST_BOSS_SPAWN_CODE = 137;

class RushScene : public HeadlessStageScene {
 public:
  RushScene() : HeadlessStageScene(7, 4) {
    if (!ready()) return;
    SpawnEnemy(0, LAST_BOSS_SPAWN_CODE, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 0.0),
               ConvertY(CONVERT_VIEW_TO_MAP, 0.0));
    // The approach and the wake-up, then a volley or two of orbs and blade shots.
    for (int i = 0; i < 900; ++i) ShieldedFrame();
  }
};

void BM_RushLastBossFrame(benchmark::State& state) {
  RushScene scene;
  if (!scene.Usable(state)) return;
  for (auto _ : state) RushScene::ShieldedFrame();
}
BENCHMARK(BM_RushLastBossFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
