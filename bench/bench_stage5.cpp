// Stage 5's heaviest frame: the boss fight on HARD (ten-link arms spraying
// fast-start shots, the ring gun's spirals, the guns, the beam cannons) over
// the flooded view with a waterfall, updated and drawn on the headless
// software renderer.
#include <benchmark/benchmark.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "headless_scene.h"

namespace {

class Stage5BossScene : public HeadlessStageScene {
 public:
  Stage5BossScene() : HeadlessStageScene(5, 2) {
    if (!ready()) return;
    scrollSpeed = 0;
    SpawnEnemy(0, 208 + 27, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 0), ConvertY(CONVERT_VIEW_TO_MAP, 0));
    waterLevel = 16;
    boss_ = SpawnEnemy(0, 112 + 24, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 200),
                       ConvertY(CONVERT_VIEW_TO_MAP, 0));
    if (boss_ == nullptr) {
      Fail("no slot for the boss");
      return;
    }
    // Past the entry and frame 801, when every weapon of the boss fires.
    for (int i = 0; i < 900; ++i) Settle();
    if (boss_->kind != 24) Fail("the boss has gone");
  }
  void Settle() {
    boss_->timeLimit = 3000;  // the fight goes on
    scrollSpeed = 0;
    ShieldedFrame();
  }

 private:
  Enemy* boss_ = nullptr;
};

void BM_Stage5BossFightFrame(benchmark::State& state) {
  static Stage5BossScene scene;
  if (!scene.Usable(state)) return;
  for (auto _ : state) scene.Settle();
}
BENCHMARK(BM_Stage5BossFightFrame)->Unit(benchmark::kMillisecond);

}  // namespace
