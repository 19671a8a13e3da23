#pragma once
// Holds the plain-file layer's background reads for as long as it lives, and
// lets them go on from a thread of its own after a while: an operation that
// must wait for a running read returns only after `released` is set.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/file_stream.h"

class HeldBackgroundReads {
 public:
  HeldBackgroundReads() { HoldBackgroundReads(); }
  ~HeldBackgroundReads() {
    if (releaser_.joinable()) releaser_.join();
    ReleaseBackgroundReads();
  }
  HeldBackgroundReads(const HeldBackgroundReads&) = delete;
  HeldBackgroundReads& operator=(const HeldBackgroundReads&) = delete;

  void Release() { ReleaseBackgroundReads(); }
  // Sets `released` and lets the reads go on, after a time no operation
  // that does not wait would take.
  void ReleaseSoon() {
    releaser_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      released = true;
      ReleaseBackgroundReads();
    });
  }

  std::atomic<bool> released{false};

 private:
  std::thread releaser_;
};

// Calls idle() until it answers 1 -> true, or false after two seconds.
template <typename Idle>
bool BecomesIdle(Idle idle) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (idle() != 1) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
