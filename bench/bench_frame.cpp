// A heavy stage frame: stage 1 of the default data set with the enemy-bullet
// and effect pools full, updated and drawn on the headless software renderer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/draw_world.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/stage_frame.h"
#include "core/view.h"
#include "platform/platform.h"
#include "headless_scene.h"
#include "support/headless_stage.h"

namespace {

class StageScene : public HeadlessStageScene {
 public:
  // Stage 1, settled for a few seconds before measuring.
  StageScene() : HeadlessStageScene(1, 1, 180) {}

  // Keeps the pools full: every free effect slot and bullet slot is refilled,
  // the effects with the kinds of explosion bursts and hit sparks.
  void FillPools(bool withEffects = true, bool withBullets = true) {
    static const int16_t EFFECT_KINDS[] = {101, 102, 103, 117, 127, 0, 1, 2, 5, 6, 7, 13, 16, 17, 19, 20, 28, 29};
    player.invulnerableFrames = 1000;
    for (int i = 0; i < EFFECT_POOL_SIZE && withEffects; ++i) {
      if (effects[i].state != 0) continue;
      int16_t kind = EFFECT_KINDS[i % (sizeof EFFECT_KINDS / sizeof EFFECT_KINDS[0])];
      SpawnEffect(kind, static_cast<int16_t>(i * 37 % 1024), static_cast<int16_t>(i * 91 % 1024),
                  i >= EFFECT_TOP_LAYER_FIRST ? 1 : 0, ConvertX(CONVERT_VIEW_TO_MAP, i * 53 % 700 - 350),
                  ConvertY(CONVERT_VIEW_TO_MAP, i * 29 % 340 - 170), 0.5, 1.0);
    }
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE && withBullets; ++i) {
      if (enemyBullets[i].kind >= 0) continue;
      EnemyBullet* b = SpawnEnemyBullet(i % 6, 1, 1, 1, 0, ConvertX(CONVERT_VIEW_TO_MAP, i * 67 % 700 - 350),
                                        ConvertY(CONVERT_VIEW_TO_MAP, i * 41 % 340 - 170), 0.3,
                                        i * 13 % 1024, -1);
      if (b != nullptr) b->harmful = 0;
    }
  }

  // A full scene to draw over and over: the pools filled, one frame run, and
  // what that frame freed filled again.
  void FillPoolsAroundAFrame() {
    FillPools();
    RunDrawnStageFrame();
    FillPools();
  }

};

// The one scene all benchmarks share, or null after marking the benchmark skipped.
StageScene* ReadyScene(benchmark::State& state) {
  static StageScene scene;
  if (scene.ready()) return &scene;
  state.SkipWithError(scene.error().c_str());
  return nullptr;
}

// Argument: 3 both pools full, 2 only the effects, 1 only the bullets, 0 neither.
void BM_HeavyStageFrame(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  const bool withEffects = (state.range(0) & 2) != 0, withBullets = (state.range(0) & 1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene->FillPools(withEffects, withBullets);
    state.ResumeTiming();
    RunDrawnStageFrame();
  }
}
BENCHMARK(BM_HeavyStageFrame)->Arg(3)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same frame with drawing skipped (the undrawn fast-forward frames): the update share.
void BM_HeavyStageFrameUpdateOnly(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    scene->FillPools();
    fastForwardPhase = 1;
    state.ResumeTiming();
    RunDrawnStageFrame();
    state.PauseTiming();
    fastForwardPhase = 0;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeavyStageFrameUpdateOnly)->Unit(benchmark::kMillisecond);

// The frozen scene of an aim or pause frame: the drawing share.
void BM_HeavyStageDrawOnly(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  scene->FillPoolsAroundAFrame();
  for (auto _ : state) {
    SetDrawTarget(workScreen);
    ClearDrawTarget();
    DrawFrozenScene();
  }
}
BENCHMARK(BM_HeavyStageDrawOnly)->Unit(benchmark::kMillisecond);

// Where the drawing time goes: one layer of the full scene drawn alone.
// 0 far background, 1 near background, 2 back tiles, 3 terrain tiles,
// 4 the enemy bullets, 5 the effects, 6 the shake borders and the HUD.
void BM_HeavyStageLayer(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  scene->FillPoolsAroundAFrame();
  const int layer = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SetDrawTarget(workScreen);
    ClearDrawTarget();
    switch (layer) {
      case 0:
      case 1:
        DrawBackgroundLayer(static_cast<int16_t>(layer));
        break;
      case 2:
      case 3:
        DrawMapLayer(static_cast<uint8_t>(layer - 2), 0);
        DrawMapLayer(static_cast<uint8_t>(layer - 2), 1);
        break;
      case 4:
        for (const EnemyBullet& b : enemyBullets) DrawEnemyBullet(b);
        break;
      case 5:
        for (int16_t i = 0; i < EFFECT_POOL_SIZE; ++i) DrawEffect(i);
        break;
      default:
        DrawShakeBorders();
        DrawHud();
        break;
    }
  }
}
BENCHMARK(BM_HeavyStageLayer)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
