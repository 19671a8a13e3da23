// A stage of the default data set started headless for a benchmark: the
// working directory is the run folder while the scene lives, the stage is
// loaded and run for a few settling frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/headless_stage.h"

class HeadlessStageScene {
 public:
  HeadlessStageScene(int16_t stage, int16_t onDifficulty, int settleFrames) {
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
    BeginNewNormalGame(stage, onDifficulty);
    if (!LoadAndStartStage(&error_)) return;
    for (int i = 0; i < settleFrames; ++i) RunDrawnStageFrame();
    ready_ = true;
  }
  ~HeadlessStageScene() {
    if (!previous_.empty()) {
      StopHeadlessGame();
      std::filesystem::current_path(previous_);
    }
  }
  HeadlessStageScene(const HeadlessStageScene&) = delete;
  HeadlessStageScene& operator=(const HeadlessStageScene&) = delete;
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path previous_;
  std::string error_;
  bool ready_ = false;
};
