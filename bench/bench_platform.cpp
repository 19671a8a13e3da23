// Cost of the per-sprite draw paths and of presenting the work screen on the
// headless back end (our software rasterizer, as in a window without a GPU).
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

// The frame end: the work screen stretched with bilinear filtering into the
// letterboxed back buffer of each window size (argument: the height of the
// picture; the width is 16:9 of it).
void BM_PresentWorkScreen(benchmark::State& state) {
  SpriteScene scene;
  const int height = static_cast<int>(state.range(0)), width = height * 16 / 9;
  SetScreenMode(width, height + 120, 32, 60);
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  SetDrawFilter(FILTER_BILINEAR);
  for (auto _ : state) DrawImageStretched(0, 60, width, 60 + height, scene.workScreen, true);
  SetDrawFilter(FILTER_NEAREST);
  SetScreenMode(640, 480, 32, 60);  // the default again, for whatever runs next
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_PresentWorkScreen)->Arg(360)->Arg(576)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace
