// Stage 3's heaviest frame on the headless software renderer: the second
// maze turning with every rider, its mid-boss and pedestals, with a big ring
// beside it firing its map-carried shots.
#include <benchmark/benchmark.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "headless_scene.h"

namespace {

constexpr int32_t MAZE_CODE = 64 + 25;
constexpr int32_t BIG_RING_CODE = 64 + 30;

class MazeScene : public HeadlessStageScene {
 public:
  // The second maze at the view centre, a big ring to its left; the scroll
  // stands so that the maze turns and the mid-boss fights.
  MazeScene() : HeadlessStageScene(3, 2, 60) {
    if (!ready()) return;
    SpawnEnemy(0, MAZE_CODE, 0, nullptr, 0, 0, 1, ConvertX(CONVERT_VIEW_TO_MAP, -112),
               ConvertY(CONVERT_VIEW_TO_MAP, -16));
    SpawnEnemy(0, BIG_RING_CODE, 0, nullptr, 0, 0, 1, ConvertX(CONVERT_VIEW_TO_MAP, -420),
               ConvertY(CONVERT_VIEW_TO_MAP, -16));
    for (int i = 0; i < 240; ++i) Frame();
  }
  static void Frame() {
    scrollSpeed = 0.0;
    ShieldedFrame();
  }
};

void BM_Stage3TurningMazeFrame(benchmark::State& state) {
  static MazeScene scene;
  if (!scene.Usable(state)) return;
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_Stage3TurningMazeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
