#include "platform/image_prefetch.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <sched.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

struct Job {
  std::string path;
  bool done = false;   // the worker is through with it
  bool ok = false;     // and pixels holds the image
  bool taken = false;  // a load has asked for it
  DecodedPixels pixels;
};

// At most this many workers decode side by side, fewer where the process
// may run on fewer processors: a stage's sheets are many files, and a load
// waits for the last of them.
constexpr int MAX_WORKERS = 3;

// The workers only read the job list, take the next job and write a job's
// result under the lock; the list changes only while no worker runs.
struct Prefetch {
  std::mutex lock;
  std::condition_variable finished;
  std::vector<std::unique_ptr<Job>> jobs;
  size_t next = 0;  // the first job no worker has taken
  Uint32 key = 0;
  bool stopping = false;
  std::vector<std::thread> workers;
};
Prefetch prefetch;

int WorkersForMachine(size_t jobs) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int processors = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return static_cast<int>(std::min<size_t>(jobs, std::clamp(processors, 1, MAX_WORKERS)));
}

void DecodeJobs() {
  for (;;) {
    Job* job;
    {
      std::lock_guard<std::mutex> hold(prefetch.lock);
      if (prefetch.stopping || prefetch.next >= prefetch.jobs.size()) break;
      job = prefetch.jobs[prefetch.next++].get();
    }
    DecodedPixels decoded;
    const bool ok = DecodeFilePixels(job->path.c_str(), prefetch.key, &decoded);
    {
      std::lock_guard<std::mutex> hold(prefetch.lock);
      job->pixels = std::move(decoded);
      job->ok = ok;
      job->done = true;
    }
    prefetch.finished.notify_all();
  }
  // SDL keeps storage (its error text) for each thread that calls it; for a
  // thread it did not start, that is freed only on request.
  SDL_TLSCleanup();
}

}  // namespace

void StartDecodingAhead(std::vector<std::string> paths, Uint32 key) {
  StopDecodingAhead();
  if (paths.empty()) return;
  for (std::string& path : paths) {
    prefetch.jobs.push_back(std::make_unique<Job>());
    prefetch.jobs.back()->path = std::move(path);
  }
  prefetch.key = key;
  prefetch.next = 0;
  prefetch.stopping = false;
  const int workers = WorkersForMachine(prefetch.jobs.size());
  for (int i = 0; i < workers; i++) {
    try {
      prefetch.workers.emplace_back(DecodeJobs);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (prefetch.workers.empty()) prefetch.jobs.clear();  // no thread: every load decodes for itself
}

bool TakePrefetchedPixels(const char* path, Uint32 key, DecodedPixels* out) {
  if (prefetch.workers.empty() || key != prefetch.key) return false;
  std::unique_lock<std::mutex> hold(prefetch.lock);
  for (std::unique_ptr<Job>& job : prefetch.jobs) {
    if (job->taken || job->path != path) continue;
    job->taken = true;
    // The workers take the jobs in order and stop only when told to, which
    // only this thread does: one of them reaches this one.
    prefetch.finished.wait(hold, [&] { return job->done; });
    if (!job->ok) {
      out->failure = std::move(job->pixels.failure);
      return false;
    }
    *out = std::move(job->pixels);
    return true;
  }
  return false;
}

bool IsDecodingAhead(const char* path) {
  if (prefetch.workers.empty() || !path) return false;
  std::lock_guard<std::mutex> hold(prefetch.lock);
  for (const std::unique_ptr<Job>& job : prefetch.jobs) {
    if (!job->taken && job->path == path) return !job->done;
  }
  return false;
}

void KeepFreedMemory(size_t bytes) {
#if defined(__GLIBC__)
  // Blocks up to the largest threshold glibc takes come from the heap, which
  // gives memory back only when more than `bytes` lie free at its top.
  constexpr int LARGEST_HEAP_BLOCK = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_BLOCK);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(bytes, INT_MAX)));
#else
  (void)bytes;
#endif
}

void ShareOneHeapAcrossThreads() {
#if defined(__GLIBC__)
  static const bool once = mallopt(M_ARENA_MAX, 1) == 1;
  (void)once;
#endif
}

void StopDecodingAhead() {
  {
    std::lock_guard<std::mutex> hold(prefetch.lock);
    prefetch.stopping = true;
  }
  for (std::thread& worker : prefetch.workers) worker.join();
  prefetch.workers.clear();
  prefetch.jobs.clear();
}
