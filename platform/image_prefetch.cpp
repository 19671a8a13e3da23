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
  bool started = false;  // a worker, or the loading thread, is decoding it
  bool done = false;     // and is through with it
  bool ok = false;       // and pixels holds the image
  bool taken = false;    // a load has asked for it
  DecodedPixels pixels;
};

// At most this many workers decode side by side, fewer where the process
// may run on fewer processors: a stage's sheets are many files, and a load
// waits for the last of them.
constexpr int MAX_WORKERS = 3;

// The workers (and the loading thread while it waits) only read the job
// list, start the next job and write a job's result under the lock; the list
// changes only while no worker runs.
struct Prefetch {
  std::mutex lock;
  std::condition_variable finished;
  std::vector<std::unique_ptr<Job>> jobs;
  size_t next = 0;  // no job before it is still to start
  Uint32 key = 0;
  // Whether a load that waits for a worker decodes a later file meanwhile:
  // only where it has a processor of its own for that (on one processor it
  // would only take turns with the worker on the file it waits for).
  bool loaderHelps = false;
  bool stopping = false;
  std::vector<std::thread> workers;
};
Prefetch prefetch;

int ProcessorsForProcess() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? std::max(1, CPU_COUNT(&cpus)) : 1;
}

// The first job not yet started, now started -> null when none is left.
// Called under the lock.
Job* StartNextJob() {
  while (prefetch.next < prefetch.jobs.size() && prefetch.jobs[prefetch.next]->started) prefetch.next++;
  if (prefetch.next >= prefetch.jobs.size()) return nullptr;
  Job* job = prefetch.jobs[prefetch.next++].get();
  job->started = true;
  return job;
}

// Decodes a started job with the lock released and keeps the result.
void DecodeJob(Job* job, std::unique_lock<std::mutex>& hold) {
  hold.unlock();
  DecodedPixels decoded;
  const bool ok = DecodeFilePixels(job->path.c_str(), prefetch.key, &decoded);
  hold.lock();
  job->pixels = std::move(decoded);
  job->ok = ok;
  job->done = true;
  prefetch.finished.notify_all();
}

void DecodeJobs() {
  std::unique_lock<std::mutex> hold(prefetch.lock);
  while (!prefetch.stopping) {
    Job* job = StartNextJob();
    if (job == nullptr) break;
    DecodeJob(job, hold);
  }
  hold.unlock();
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
  const int processors = ProcessorsForProcess();
  const int workers = static_cast<int>(std::min<size_t>(prefetch.jobs.size(), std::min(processors, MAX_WORKERS)));
  prefetch.loaderHelps = processors > 1;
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
    // Rather than sleep while the workers are busy (each sleep a wake-up to
    // wait for on a loaded machine), this thread decodes the file itself
    // when no worker has started it, and (with a processor to spare) the
    // next file no worker has started while one is on this one. The workers
    // stop only when told to, which only this thread does: one of them
    // finishes a file it started.
    while (!job->done) {
      Job* help = !job->started ? job.get() : prefetch.loaderHelps ? StartNextJob() : nullptr;
      if (help == nullptr) {
        prefetch.finished.wait(hold, [&] { return job->done; });
        break;
      }
      help->started = true;
      DecodeJob(help, hold);
    }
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
