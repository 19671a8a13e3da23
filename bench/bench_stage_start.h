#pragma once
// A stage of a new normal game started headless in the default data set's
// run folder, for the benchmarks to measure its frames; the working
// directory and the library are put back when it goes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/headless_stage.h"

class BenchStageStart {
 public:
  BenchStageStart(int16_t stage, int16_t difficulty) {
    std::filesystem::path run(FLIT_RUN_DIR);
    if (!std::filesystem::exists(run / "data")) {
      error_ = "no default data set at " + run.string();
      return;
    }
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(run);
    if (!StartHeadlessLibrary()) {
      error_ = "the library did not start";
      return;
    }
    BeginNewNormalGame(stage, difficulty);
    started_ = LoadAndStartStage(&error_);
  }
  ~BenchStageStart() {
    if (!previous_.empty()) {
      StopHeadlessGame();
      std::filesystem::current_path(previous_);
    }
  }
  BenchStageStart(const BenchStageStart&) = delete;
  BenchStageStart& operator=(const BenchStageStart&) = delete;
  bool started() const { return started_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path previous_;
  std::string error_;
  bool started_ = false;
};
