// A stage of the default data set started headless for a benchmark (see
// bench_stage_start.h) and run for a few settling frames.
#pragma once

#include <cstdint>
#include <string>

#include "bench/bench_stage_start.h"

class HeadlessStageScene {
 public:
  HeadlessStageScene(int16_t stage, int16_t onDifficulty, int settleFrames) : start_(stage, onDifficulty) {
    if (!start_.started()) return;
    for (int i = 0; i < settleFrames; ++i) RunDrawnStageFrame();
    ready_ = true;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return start_.error(); }

 private:
  BenchStageStart start_;
  bool ready_ = false;
};
