// Stage 6's heaviest frame: the airship fighting with all its parts (core,
// doors, cannon arms, swinging arms) while the mid-boss crawls through a
// field of regenerating walls, on the headless software renderer.
#include <benchmark/benchmark.h>

#include "core/game_state.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "headless_scene.h"

namespace {

class AirshipScene : public HeadlessStageScene {
 public:
  AirshipScene() : HeadlessStageScene(6, 2, 30) {
    if (!ready()) return;
    // The airship, the mid-boss and a field of walls around the ship.
    SpawnEnemy(0, 0, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 0), ConvertY(CONVERT_VIEW_TO_MAP, 0));
    SpawnEnemy(0, 112 + 30, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 0), ConvertY(CONVERT_VIEW_TO_MAP, 0));
    for (int k = 0; k < 12; ++k)
      SpawnEnemy(0, 32 + 25, 0, nullptr, 0, 0, int16_t(k % 7), ConvertX(CONVERT_VIEW_TO_MAP, -320 + 64 * (k % 6)),
                 ConvertY(CONVERT_VIEW_TO_MAP, -160 + 128 * (k / 6)));
    // Into the fight: the airship has come down and fires.
    for (int i = 0; i < 900; ++i) ShieldedFrame();
  }
};

void BM_Stage6AirshipFightFrame(benchmark::State& state) {
  AirshipScene scene;
  if (!scene.Usable(state)) return;
  for (auto _ : state) AirshipScene::ShieldedFrame();
}
BENCHMARK(BM_Stage6AirshipFightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
