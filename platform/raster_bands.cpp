// The draws on one canvas kept in order and drawn in horizontal bands, one
// band at a time by each thread of a small fixed pool (the calling thread
// among them), every draw clipped to the band's rows.
#include "platform/raster_bands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace raster;

namespace {

// Bands are not made thinner than this: below it a band's share of the work
// is mostly the set-up of the draws it clips.
constexpr int MIN_BAND_ROWS = 16;

struct KeptDraw {
  RasterDrawCall call;
  int top, bottom;  // the rows it may touch
  // A source of one pixel (a colour drawn as an image) is kept by value: the
  // caller's may live on its stack.
  bool onePixel;
  Uint32 pixel;
};

bool SameCanvas(const PixelCanvas& a, const PixelCanvas& b) {
  return a.pixels == b.pixels && a.pitch == b.pitch && a.width == b.width && a.height == b.height;
}

// Whether a draw's source lies in the pixels of a canvas (a target drawn into itself).
bool ReadsCanvas(const RasterDrawCall& d, const PixelCanvas& c) {
  if (d.source.pixels == nullptr) return false;
  const Uint32* begin = c.pixels;
  const Uint32* end = c.pixels + static_cast<ptrdiff_t>(c.pitch) * c.height;
  return d.source.pixels >= begin && d.source.pixels < end;
}

class BandPool {
 public:
  ~BandPool() { StopWorkers(); }

  int bands() const { return bands_; }

  void Use(int bands) {
    bands = std::clamp(bands, 1, MAX_RASTER_BANDS);
    if (bands == bands_) return;
    Flush();
    StopWorkers();
    bands_ = bands;
    kept_.reserve(bands > 1 ? 4096 : 0);
    for (int i = 1; i < bands; i++) workers_.emplace_back([this] { Work(); });
  }

  bool Keep(const RasterDrawCall& call) {
    if (bands_ <= 1) return false;
    if (!kept_.empty() && !SameCanvas(call.canvas, kept_.front().call.canvas)) Flush();
    if (ReadsCanvas(call, call.canvas)) {
      Flush();
      return false;
    }
    KeptDraw k{call, 0, 0, false, 0};
    if (call.source.pixels != nullptr && call.source.width == 1 && call.source.height == 1) {
      k.onePixel = true;
      k.pixel = *call.source.pixels;
    }
    if (RowsOf(call, k.top, k.bottom)) kept_.push_back(k);
    return true;
  }

  void Flush() {
    if (kept_.empty()) return;
    const PixelCanvas& canvas = kept_.front().call.canvas;
    const int count = std::clamp(canvas.height / MIN_BAND_ROWS, 1, bands_);
    height_ = canvas.height;
    count_ = count;
    remaining_.store(count, std::memory_order_relaxed);
    const uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
    // The job's fields above are published by the ticket's release.
    ticket_.store(uint64_t{generation} << 32, std::memory_order_release);
    generation_.store(generation, std::memory_order_release);
    if (count > 1) generation_.notify_all();
    DrawBands(generation);
    for (int left = remaining_.load(std::memory_order_acquire); left != 0;
         left = remaining_.load(std::memory_order_acquire)) {
      remaining_.wait(left, std::memory_order_acquire);
    }
    kept_.clear();
  }

 private:
  // Takes the next band of this generation's job, or false when there is none
  // left (or the job is already a later one).
  bool TakeBand(uint32_t generation, int& band) {
    uint64_t t = ticket_.load(std::memory_order_acquire);
    do {
      if (static_cast<uint32_t>(t >> 32) != generation || static_cast<int>(t & 0xFFFFFFFFu) >= count_) return false;
    } while (!ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_acquire));
    band = static_cast<int>(t & 0xFFFFFFFFu);
    return true;
  }

  void DrawBands(uint32_t generation) {
    int band;
    while (TakeBand(generation, band)) {
      const int y0 = static_cast<int>(int64_t{height_} * band / count_);
      const int y1 = static_cast<int>(int64_t{height_} * (band + 1) / count_);
      for (const KeptDraw& k : kept_) {
        if (k.bottom <= y0 || k.top >= y1) continue;
        RasterDrawCall d = k.call;
        if (k.onePixel) d.source.pixels = &k.pixel;
        SDL_Rect& clip = d.canvas.clip;
        const int top = std::max(clip.y, y0), bottom = std::min(clip.y + clip.h, y1);
        if (top >= bottom) continue;
        clip.y = top;
        clip.h = bottom - top;
        DrawNow(d);
      }
      if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining_.notify_one();
    }
  }

  void Work() {
    uint32_t seen = 0;
    for (;;) {
      generation_.wait(seen, std::memory_order_acquire);
      seen = generation_.load(std::memory_order_acquire);
      if (stopping_.load(std::memory_order_acquire)) return;
      DrawBands(seen);
    }
  }

  void StopWorkers() {
    if (workers_.empty()) return;
    stopping_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    stopping_.store(false, std::memory_order_relaxed);
  }

  int bands_ = 1;
  std::vector<KeptDraw> kept_;
  std::vector<std::thread> workers_;
  // The job: the kept draws cut into count_ bands of height_ rows in all.
  int height_ = 0, count_ = 0;
  std::atomic<uint32_t> generation_{0};  // one more for each job the workers are woken for
  std::atomic<uint64_t> ticket_{0};      // the job's generation and its next band
  std::atomic<int> remaining_{0};        // bands not yet drawn
  std::atomic<bool> stopping_{false};
};

BandPool& Pool() {
  static BandPool pool;
  return pool;
}

}  // namespace

bool raster::KeepForBands(const RasterDrawCall& call) { return Pool().Keep(call); }

void RasterUseBands(int bands) { Pool().Use(bands > 0 ? bands : RasterBandsForMachine()); }

int RasterBands() { return Pool().bands(); }

void RasterFlush() { Pool().Flush(); }

int RasterBandsForMachine() {
  if (const char* forced = std::getenv("FLIT_RASTER_BANDS")) {
    const int n = std::atoi(forced);
    if (n >= 1) return std::min(n, MAX_RASTER_BANDS);
  }
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::clamp(count, 1, MAX_RASTER_BANDS);
}
