// The boss fight's heaviest frame on stage 2: the serpent with its 36 parts
// chasing over the backward loop, a column of its wall blocks in view, and
// the enemy-bullet pool full of its shots, updated and drawn on the headless
// software renderer.
#include <benchmark/benchmark.h>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "headless_scene.h"

namespace {

constexpr int32_t BOSS_SPAWN_CODE = 64 + 24;  // band 2, kind 24, subtype 0
constexpr int32_t WALL_BLOCK_SPAWN_CODE = 232;
constexpr int32_t BOSS_SHOT = 16;
constexpr int ARENA_COL = 305, ARENA_ROW = 113;  // the view over the boss's loop

struct BossFight : HeadlessStageScene {
  BossFight() : HeadlessStageScene(2, 1) {
    if (!ready()) return;
    // Straight to the last stretch, the boss coming in at its right edge.
    cameraX = -ARENA_COL * 32.0;
    cameraY = -ARENA_ROW * 32.0;
    scrollDirection = 0;
    scrollSpeed = 1.0;
    activeLoop = 0;
    player.viewX = -200;
    player.viewY = 0;
    SpawnEnemy(0, BOSS_SPAWN_CODE, 512, nullptr, 0, 0, 0, (ARENA_COL + 24) * 32 + 16, (ARENA_ROW + 8) * 32 + 16);
    for (int i = 0; i < 600; ++i) ShieldedFrame();
    bool in = false;
    for (const Enemy& e : enemies) in = in || (e.kind == 24 && e.subtype == 0 && e.state == 2);
    if (!in) Fail("the boss did not come in");
  }

  // Blocks across the view's left edge and the bullet pool full of boss shots.
  void Fill() {
    player.invulnerableFrames = 1000;
    int blocks = 0;
    for (const Enemy& e : enemies) blocks += e.kind == 24 && e.subtype >= 5 && e.subtype <= 6 ? 1 : 0;
    for (int k = blocks; k < 5; ++k)
      SpawnEnemy(0, WALL_BLOCK_SPAWN_CODE, 0, nullptr, 0, 0, int16_t(5 + k % 2),
                 ConvertX(CONVERT_VIEW_TO_MAP, -300 + 40 * k), ConvertY(CONVERT_VIEW_TO_MAP, -144 + 64 * k));
    FillBulletPool(BOSS_SHOT, BOSS_SHOT);
  }
};

void BM_StageTwoBossFrame(benchmark::State& state) {
  static BossFight fight;
  if (!fight.Usable(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    fight.Fill();
    state.ResumeTiming();
    RunDrawnStageFrame();
  }
}
BENCHMARK(BM_StageTwoBossFrame)->Unit(benchmark::kMillisecond);

}  // namespace
