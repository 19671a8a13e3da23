// A heavy stage frame: stage 1 of the default data set with the enemy-bullet
// and effect pools full, updated and drawn on the headless software renderer;
// its update and its drawing apart, each layer of the drawing alone, and the
// same drawing replayed through SDL's own software renderer beside ours.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
#include "platform/raster.h"
#include "support/headless_stage.h"
#include "support/state_hash.h"

namespace {

// Everything a stage frame computes, saved, so that a scene can be put back
// exactly as it was (the part pool as it is, not as the hash sees it).
class Snapshot {
 public:
  void Save() {
    parts_ = GameStateParts();
    for (StatePart& part : parts_) {
      if (std::strcmp(part.name, "enemyParts") == 0) part.data = enemyParts;
    }
    bytes_.clear();
    for (const StatePart& part : parts_) {
      const auto* p = static_cast<const unsigned char*>(part.data);
      bytes_.emplace_back(p, p + part.size);
    }
  }
  void Restore() const {
    for (size_t i = 0; i < parts_.size(); ++i) {
      std::memcpy(const_cast<void*>(parts_[i].data), bytes_[i].data(), parts_[i].size);
    }
  }

 private:
  std::vector<StatePart> parts_;
  std::vector<std::vector<unsigned char>> bytes_;
};

class StageScene {
 public:
  StageScene() : start_(FLIT_RUN_DIR, 1, 1) {
    if (!start_.started()) return;
    // Let the stage settle for a few seconds before measuring.
    for (int i = 0; i < 180; ++i) RunDrawnStageFrame();
    // The full scene the drawing cases draw: the pools filled, one frame
    // run, and what that frame freed filled again.
    FillPools();
    RunDrawnStageFrame();
    FillPools();
    fullScene_.Save();
    ready_ = true;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return start_.error(); }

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

  // Puts the full scene back, as it was when first built.
  void RestoreFullScene() const { fullScene_.Restore(); }

 private:
  StageInRunFolder start_;
  Snapshot fullScene_;
  bool ready_ = false;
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
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (frames++ % 60 == 0) scene->RestoreFullScene();
    scene->FillPools(withEffects, withBullets);
    state.ResumeTiming();
    RunDrawnStageFrame();
    RasterFlush();
  }
}
BENCHMARK(BM_HeavyStageFrame)->Arg(3)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The heaviest frame (both pools refilled) drawn in bands on the worker
// threads, as a window draws it. Argument: the bands, 0 for the machine's
// choice (run under taskset, the processors it is given).
void BM_HeavyStageFrameInBands(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  RasterUseBands(static_cast<int>(state.range(0)));
  state.counters["bands"] = RasterBands();
  for (auto _ : state) {
    state.PauseTiming();
    scene->FillPools();
    state.ResumeTiming();
    RunDrawnStageFrame();
    RasterFlush();
  }
  RasterUseBands(1);
}
// Real time: the workers' processor time is not the calling thread's.
BENCHMARK(BM_HeavyStageFrameInBands)->Arg(0)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// The thread's processor time in seconds: a loaded machine's waits for a
// processor are not in it.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The same frame with drawing skipped (the undrawn fast-forward frames): the
// update alone, the work screen left as it is, both pools refilled before
// each frame. An update takes some tens of microseconds, so a run is tens of
// thousands of frames; played on from the scene, they would reach the part of
// the stage some 3,000 frames on where twenty-odd enemies are up at once and
// a frame costs three to ten times as much, and the figure would tell how far
// the run got. So the full scene is put back every second of play, and every
// timed frame is one of the scene's first second. Each update is timed by
// itself in the thread's processor time (a shared machine's waits for a
// processor are not in it), with nothing else between the clock's two
// readings. Counters: the median frame, and the frames a second one core
// makes at the mean.
void BM_HeavyStageFrameUpdateOnly(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  constexpr int64_t FRAMES_FROM_THE_SCENE = 60;
  std::vector<double> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  double total = 0;
  for (auto _ : state) {
    if (static_cast<int64_t>(frames.size()) % FRAMES_FROM_THE_SCENE == 0) scene->RestoreFullScene();
    scene->FillPools();
    const double t0 = ThreadSeconds();
    RunUndrawnStageFrame();
    const double seconds = ThreadSeconds() - t0;
    state.SetIterationTime(seconds);
    frames.push_back(seconds);
    total += seconds;
  }
  if (frames.empty()) return;
  std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
  state.counters["median_us"] = frames[frames.size() / 2] * 1e6;
  state.counters["frames_per_s"] = total > 0 ? static_cast<double>(frames.size()) / total : 0;
}
// Manual time: each update's own processor time.
BENCHMARK(BM_HeavyStageFrameUpdateOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frozen scene of an aim or pause frame, the full scene each time: the
// drawing share, the work screen's clear included.
void DrawFullSceneEachTime(benchmark::State& state, const StageScene& scene) {
  for (auto _ : state) {
    state.PauseTiming();
    scene.RestoreFullScene();
    state.ResumeTiming();
    SetDrawTarget(workScreen);
    ClearDrawTarget();
    DrawFrozenScene();
  }
}

void BM_HeavyStageDrawOnly(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  DrawFullSceneEachTime(state, *scene);
}
BENCHMARK(BM_HeavyStageDrawOnly)->Unit(benchmark::kMillisecond);

// The same drawing with the turned walks' pixels fetched one way or the
// other: 1 with gathers, 2 with loads (0 the way timed as faster here,
// which the counter "loads" names: 1 loads, 0 gathers).
void BM_HeavyStageDrawByFetch(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  const RasterFetch fetches[] = {RasterFetch::TIMED, RasterFetch::GATHERS, RasterFetch::LOADS};
  RasterChooseFetch(fetches[state.range(0)]);
  state.counters["loads"] = RasterFetchChosen() == RasterFetch::LOADS;
  DrawFullSceneEachTime(state, *scene);
  RasterChooseFetch(RasterFetch::TIMED);
}
BENCHMARK(BM_HeavyStageDrawByFetch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Where the drawing time goes: one layer of the full scene drawn alone on a
// cleared work screen (the clear not timed).
// 0 far background, 1 near background, 2 back tiles, 3 terrain tiles,
// 4 the enemy bullets, 5 the effects, 6 the shake borders and the HUD.
void BM_HeavyStageLayer(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  const int layer = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    scene->RestoreFullScene();
    SetDrawTarget(workScreen);
    ClearDrawTarget();
    state.ResumeTiming();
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

// The full scene's drawing as the rasterizer was handed it.
std::vector<RasterDrawCall>* recordedDraws = nullptr;
void RecordDraw(const RasterDrawCall& call) { recordedDraws->push_back(call); }

// The same draws through SDL's software renderer onto a surface of the work
// screen's size, as a window without our rasterizer would draw them: plain
// draws copied, rotated ones through the rotated copy, other quads and the
// triangles as geometry.
class SdlSoftwareReplay {
 public:
  SdlSoftwareReplay(const std::vector<RasterDrawCall>& draws, int width, int height) : draws_(draws) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) return;
    for (const RasterDrawCall& d : draws_) {
      if (d.kind == RasterDrawCall::Kind::FILL || d.kind == RasterDrawCall::Kind::LINE) continue;
      const auto key = Key(d.source);
      if (textures_.count(key) != 0) continue;
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         d.source.width, d.source.height);
      if (t == nullptr) continue;
      SDL_UpdateTexture(t, nullptr, d.source.pixels, d.source.pitch * 4);
      textures_[key] = t;
    }
  }
  ~SdlSoftwareReplay() {
    for (auto& entry : textures_) SDL_DestroyTexture(entry.second);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  SdlSoftwareReplay(const SdlSoftwareReplay&) = delete;
  SdlSoftwareReplay& operator=(const SdlSoftwareReplay&) = delete;
  bool ready() const { return renderer_ != nullptr; }

  void Draw() {
    for (const RasterDrawCall& d : draws_) DrawOne(d);
    SDL_RenderFlush(renderer_);
  }

 private:
  using TextureKey = std::tuple<const Uint32*, int, int, int>;
  static TextureKey Key(const PixelSource& s) { return {s.pixels, s.width, s.height, s.pitch}; }
  static SDL_BlendMode Mode(PixelMode m) {
    return m == PixelMode::COPY ? SDL_BLENDMODE_NONE : m == PixelMode::BLEND ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
  }

  void DrawOne(const RasterDrawCall& d) {
    const PixelBlend& b = d.blend;
    SDL_RenderSetClipRect(renderer_, &d.canvas.clip);
    if (d.kind == RasterDrawCall::Kind::FILL || d.kind == RasterDrawCall::Kind::LINE) {
      SDL_SetRenderDrawBlendMode(renderer_, Mode(b.mode));
      SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(((d.color >> 16) & 255) * b.r / 255),
                             static_cast<Uint8>(((d.color >> 8) & 255) * b.g / 255),
                             static_cast<Uint8>((d.color & 255) * b.b / 255), b.alpha);
      if (d.kind == RasterDrawCall::Kind::FILL) {
        SDL_RenderFillRect(renderer_, &d.box);
      } else {
        SDL_RenderDrawLine(renderer_, d.box.x, d.box.y, d.box.w, d.box.h);
      }
      return;
    }
    const auto found = textures_.find(Key(d.source));
    if (found == textures_.end()) return;
    SDL_Texture* t = found->second;
    SDL_SetTextureBlendMode(t, Mode(b.mode));
    SDL_SetTextureScaleMode(t, d.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const float w = static_cast<float>(d.source.width), h = static_cast<float>(d.source.height);
    if (d.kind == RasterDrawCall::Kind::BLIT) {
      SDL_SetTextureColorMod(t, b.r, b.g, b.b);
      SDL_SetTextureAlphaMod(t, b.alpha);
      const SDL_Rect dst{d.box.x, d.box.y, d.source.width, d.source.height};
      SDL_RenderCopy(renderer_, t, nullptr, &dst);
      return;
    }
    const SDL_Color color{b.r, b.g, b.b, b.alpha};
    if (d.kind == RasterDrawCall::Kind::TRIANGLE) {
      SDL_Vertex v[3];
      for (int i = 0; i < 3; ++i) {
        const PixelVertex& c = d.corners[i];
        v[i] = {{static_cast<float>(c.x), static_cast<float>(c.y)}, color,
                {static_cast<float>(c.u) / w, static_cast<float>(c.v) / h}};
      }
      SDL_RenderGeometry(renderer_, t, v, 3, nullptr, 0);
      return;
    }
    const PixelTransform& m = d.map;
    const double lu = std::hypot(m.xu, m.yu), lv = std::hypot(m.xv, m.yv);
    if (std::fabs(m.xu * m.xv + m.yu * m.yv) <= 1e-9 * lu * lv && lu > 0 && lv > 0) {
      // A rotation of a scaled (perhaps mirrored) image about its centre.
      SDL_SetTextureColorMod(t, b.r, b.g, b.b);
      SDL_SetTextureAlphaMod(t, b.alpha);
      const double cx = m.x0 + (m.xu * w + m.xv * h) / 2, cy = m.y0 + (m.yu * w + m.yv * h) / 2;
      const double dw = lu * w, dh = lv * h;
      const SDL_FRect dst{static_cast<float>(cx - dw / 2), static_cast<float>(cy - dh / 2), static_cast<float>(dw),
                          static_cast<float>(dh)};
      const bool mirrored = m.xu * m.yv - m.xv * m.yu < 0;
      SDL_RenderCopyExF(renderer_, t, nullptr, &dst, std::atan2(m.yu, m.xu) * 180.0 / M_PI, nullptr,
                        mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
      return;
    }
    const float x[4] = {0, w, w, 0}, y[4] = {0, 0, h, h};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = {{static_cast<float>(m.xu * x[i] + m.xv * y[i] + m.x0), static_cast<float>(m.yu * x[i] + m.yv * y[i] + m.y0)},
              color,
              {x[i] / w, y[i] / h}};
    }
    static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, INDICES, 6);
  }

  const std::vector<RasterDrawCall>& draws_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<TextureKey, SDL_Texture*> textures_;
};

// The full scene's draws replayed through our rasterizer and through SDL's
// software renderer, one after the other in each repetition, so that both
// meet the same load: the time shown is SDL's, the counters give both and
// how many times longer SDL takes.
void BM_HeavySceneOursAndSdlSoftware(benchmark::State& state) {
  StageScene* scene = ReadyScene(state);
  if (scene == nullptr) return;
  scene->RestoreFullScene();
  std::vector<RasterDrawCall> draws;
  recordedDraws = &draws;
  RasterObserveDraws(RecordDraw);
  SetDrawTarget(workScreen);
  ClearDrawTarget();
  DrawFrozenScene();
  RasterObserveDraws(nullptr);
  recordedDraws = nullptr;
  if (draws.empty()) {
    state.SkipWithError("the scene drew nothing");
    return;
  }
  // Everything the scene draws goes to the work screen: ours replays it into
  // a screen of the same size.
  const PixelCanvas screen = draws.front().canvas;
  for (const RasterDrawCall& d : draws) {
    if (d.canvas.pixels != screen.pixels) {
      state.SkipWithError("the scene draws on more than the work screen");
      return;
    }
  }
  const RasterDrawCall& clear = draws.front();
  if (clear.kind != RasterDrawCall::Kind::FILL || clear.box.w < screen.width || clear.box.h < screen.height) {
    state.SkipWithError("the scene's draws do not begin with its clear");
    return;
  }
  std::vector<Uint32> ourPixels(static_cast<size_t>(screen.pitch) * screen.height);
  SdlSoftwareReplay sdl(draws, screen.width, screen.height);
  if (!sdl.ready()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // Ours draws into a screen of its own. The draws begin with the work
  // screen's clear, a box as any other.
  auto drawOurs = [&] {
    for (RasterDrawCall d : draws) {
      d.canvas.pixels = ourPixels.data();
      RasterDraw(d);
    }
  };
  // Each renderer draws the scene once untimed right before its timed
  // drawing, so that both are timed with their own pixels in the caches
  // rather than with the other's.
  // The thread's processor time, as the other cases report it, so that a
  // loaded machine's waits count for neither.
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    drawOurs();
    const double t0 = now();
    drawOurs();
    const double t1 = now();
    sdl.Draw();
    const double t2 = now();
    sdl.Draw();
    const double t3 = now();
    ours += t1 - t0;
    theirs += t3 - t2;
    state.SetIterationTime(t3 - t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["draws"] = static_cast<double>(draws.size());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["sdl_ms"] = theirs / n * 1e3;
  state.counters["sdl_over_ours"] = ours > 0 ? theirs / ours : 0;
}
BENCHMARK(BM_HeavySceneOursAndSdlSoftware)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
