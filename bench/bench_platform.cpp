// Cost of the per-sprite draw path on the headless software renderer.
#include <benchmark/benchmark.h>

#include "platform/platform.h"

namespace {

// A headless platform with a work screen and a 32x32 sprite (a small draw target).
struct SpriteScene {
  int workScreen, sprite;
  SpriteScene() {
    UseHeadlessPlatform(0);
    InitLibrary();
    workScreen = CreateDrawTarget(768, 432, false);
    sprite = CreateDrawTarget(32, 32, true);
    SetDrawTarget(workScreen);
  }
  ~SpriteScene() { ShutdownLibrary(); }
};

void BM_DrawSpritesPlain(benchmark::State& state) {
  SpriteScene scene;
  for (auto _ : state) {
    for (int i = 0; i < 500; i++) DrawImageRotated(16 + (i * 37) % 736, 16 + (i * 53) % 400, 1.0, 0.0, scene.sprite, true);
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_DrawSpritesPlain);

void BM_DrawSpritesRotatedAdditive(benchmark::State& state) {
  SpriteScene scene;
  SetBlendMode(BLEND_ADD, 160);
  for (auto _ : state) {
    for (int i = 0; i < 500; i++) {
      DrawImageRotated(16 + (i * 37) % 736, 16 + (i * 53) % 400, 1.25, i * 0.01, scene.sprite, true);
    }
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_DrawSpritesRotatedAdditive);

}  // namespace
