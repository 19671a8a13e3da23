// Stage 4's heaviest frame: the boss with its fifty parts in the middle of a
// volley, next to the mid-boss with its thirty-three, their bullets and the
// pods' rings in the air; updated and drawn on the headless software renderer.
#include <benchmark/benchmark.h>

#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "platform/platform.h"
#include "headless_scene.h"

namespace {

constexpr int32_t BOSS_CODE = 64 + 24;      // band 2
constexpr int32_t MIDBOSS_CODE = 64 + 29;   // band 2
constexpr int32_t BURST_POD_CODE = 112 + 27;
constexpr int32_t LONG_SHOT = 20;
constexpr int32_t SCROLL_SHOT = 16;

class Stage4Scene : public HeadlessStageScene {
 public:
  Stage4Scene() : HeadlessStageScene(4, 2, 60) {
    if (!ready()) return;
    const double x = ConvertX(CONVERT_VIEW_TO_MAP, 0), y = ConvertY(CONVERT_VIEW_TO_MAP, 0);
    SpawnEnemy(0, BOSS_CODE, 512, nullptr, 0, 0, 0, x, y);
    SpawnEnemy(0, MIDBOSS_CODE, 512, nullptr, 0, 0, 0, x, y);
    for (int k = 0; k < 6; ++k) SpawnEnemy(0, BURST_POD_CODE, 768, nullptr, 0, 0, 1, x - 300 + 120 * k, y + 150);
    // Into the fight: the boss chasing with its shell open, the mid-boss patrolling.
    for (int i = 0; i < 240; ++i) ShieldedFrame();
    int machines = 0;
    for (const Enemy& e : enemies) machines += (e.kind == 24 || e.kind == 29) && e.state == 2 ? 1 : 0;
    if (machines != 2) Fail("the boss and the mid-boss are not both in the fight");
  }

  // Keeps the air full of the stage's own shots.
  static void FillBullets() {
    player.invulnerableFrames = 1000;
    FillBulletPool(SCROLL_SHOT, LONG_SHOT);
  }
};

void BM_Stage4BossAndMidBossFrame(benchmark::State& state) {
  static Stage4Scene scene;
  if (!scene.Usable(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    scene.FillBullets();
    state.ResumeTiming();
    RunDrawnStageFrame();
  }
}
BENCHMARK(BM_Stage4BossAndMidBossFrame)->Unit(benchmark::kMillisecond);

}  // namespace
