// The draws on one canvas kept in order and drawn in horizontal bands, one
// band at a time by each thread of a small fixed pool (the calling thread
// among them), every draw clipped to the band's rows. The bands are cut so
// that each holds about as many pixels of the draws as the others (the
// effects crowd some rows), and in a heavy frame the workers are woken
// while the draws are still being kept, so that they are running by the time
// the draws are all in.
#include "platform/raster_bands.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace raster;

namespace {

// Bands are not made thinner than this: below it a band's share of the work
// is mostly the set-up of the draws it clips.
constexpr int MIN_BAND_ROWS = 16;

// The draws kept that wake the workers ahead of the job. The heaviest frames
// keep well over a thousand; most of a stage's frames keep a few hundred,
// whose jobs are short: waking the workers ahead of them would mostly have
// them spin, at a cost in processor time every frame.
constexpr size_t DRAWS_TO_WAKE_AHEAD = 768;

// How long a worker woken ahead waits, awake, for the job before it sleeps
// again: longer than a heavy frame takes to hand over the rest of its draws,
// short enough to cost little where the flush comes late.
constexpr auto AWAKE_FOR_JOB = std::chrono::microseconds(1500);

struct KeptDraw {
  // Made in place and then set, never cleared first: a frame keeps over a
  // thousand of them.
  KeptDraw() {}
  RasterDrawCall call;
  int top, bottom;  // the rows it may touch
  int columns;      // the most columns it may touch in one row
  // A source of one pixel (a colour drawn as an image) is kept by value: the
  // caller's may live on its stack.
  bool onePixel;
  Uint32 pixel;
};

// Eases a busy wait on the processor (and on its other hardware thread).
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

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
    int top, bottom, columns;
    if (!RowsOf(call, top, bottom, columns)) return true;
    if (kept_.size() == DRAWS_TO_WAKE_AHEAD) Wake();
    KeptDraw& k = kept_.emplace_back();
    k.call = call;
    k.top = top;
    k.bottom = bottom;
    k.columns = columns;
    k.onePixel = call.source.pixels != nullptr && call.source.width == 1 && call.source.height == 1;
    k.pixel = k.onePixel ? *call.source.pixels : 0;
    return true;
  }

  void Flush() {
    if (kept_.empty()) return;
    const PixelCanvas& canvas = kept_.front().call.canvas;
    const int count = std::clamp(canvas.height / MIN_BAND_ROWS, 1, bands_);
    CutBands(canvas.height, count);
    count_ = count;
    remaining_.store(count, std::memory_order_relaxed);
    const uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
    // The job's fields above are published by the ticket's release.
    ticket_.store(uint64_t{generation} << 32, std::memory_order_release);
    generation_.store(generation, std::memory_order_release);
    if (count > 1) Wake();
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

  // Cuts the canvas's rows into count bands of about equal work, each of
  // MIN_BAND_ROWS rows or more: the work of a row taken as the columns the
  // kept draws may touch in it.
  void CutBands(int height, int count) {
    rowWork_.assign(static_cast<size_t>(height) + 1, 0);
    for (const KeptDraw& k : kept_) {
      rowWork_[k.top] += k.columns;
      rowWork_[k.bottom] -= k.columns;
    }
    int64_t total = 0, across = 0;
    for (int y = 0; y < height; y++) {
      across += rowWork_[y];
      total += across;
      rowWork_[y] = total;  // now the work of the rows above y + 1
    }
    edges_.assign(static_cast<size_t>(count) + 1, height);
    edges_[0] = 0;
    int y = 0;
    for (int band = 1; band < count; band++) {
      const int64_t share = total * band / count;
      const int lowest = edges_[band - 1] + MIN_BAND_ROWS, highest = height - (count - band) * MIN_BAND_ROWS;
      y = std::max(y, lowest - 1);
      while (y < highest - 1 && rowWork_[y] < share) y++;
      edges_[band] = std::clamp(y + 1, lowest, highest);
    }
  }

  void DrawBands(uint32_t generation) {
    int band;
    while (TakeBand(generation, band)) {
      const int y0 = edges_[band], y1 = edges_[band + 1];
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

  // Wakes the workers, for a job just published or ahead of one: a sleeping
  // thread takes a while to run again, which they spend while the draws are
  // being kept.
  void Wake() {
    if (workers_.empty()) return;
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_all();
  }

  void Work() {
    uint32_t seen = 0;
    for (;;) {
      // Read before the job: a job published after it also wakes the wait.
      const uint32_t woken = wake_.load(std::memory_order_acquire);
      uint32_t job = generation_.load(std::memory_order_acquire);
      if (stopping_.load(std::memory_order_acquire)) return;
      if (job == seen) {
        wake_.wait(woken, std::memory_order_acquire);
        // Woken ahead of the job: wait for it awake, for a while.
        const auto giveUp = std::chrono::steady_clock::now() + AWAKE_FOR_JOB;
        for (int spins = 1; (job = generation_.load(std::memory_order_acquire)) == seen; spins++) {
          if (stopping_.load(std::memory_order_acquire)) return;
          CpuRelax();
          if (spins % 64 == 0 && std::chrono::steady_clock::now() > giveUp) break;
        }
        if (job == seen) continue;
      }
      seen = job;
      DrawBands(seen);
    }
  }

  void StopWorkers() {
    if (workers_.empty()) return;
    stopping_.store(true, std::memory_order_release);
    Wake();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    stopping_.store(false, std::memory_order_relaxed);
  }

  int bands_ = 1;
  std::vector<KeptDraw> kept_;
  std::vector<std::thread> workers_;
  // The job: the kept draws cut into count_ bands, band b the rows
  // edges_[b] <= y < edges_[b + 1].
  int count_ = 0;
  std::vector<int> edges_;
  std::vector<int64_t> rowWork_;        // the cutting's sums, kept to allocate once
  std::atomic<uint32_t> generation_{0};  // one more for each job
  std::atomic<uint32_t> wake_{0};        // one more each time the workers are woken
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
