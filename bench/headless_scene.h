// A stage of the default data set started headless for a benchmark (in a
// scratch copy of the run folder) and run for a few settling frames.
#pragma once

#include <cstdint>
#include <string>

#include "support/headless_stage.h"

class HeadlessStageScene {
 public:
  HeadlessStageScene(int16_t stage, int16_t onDifficulty, int settleFrames) : start_(FLIT_RUN_DIR, stage, onDifficulty) {
    if (!start_.started()) return;
    for (int i = 0; i < settleFrames; ++i) RunDrawnStageFrame();
    ready_ = true;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return start_.error(); }

 private:
  StageInRunFolder start_;
  bool ready_ = false;
};
