// Stage 5's heaviest frame: the boss fight on HARD (ten-link arms spraying
// fast-start shots, the ring gun's spirals, the guns, the beam cannons) over
// the flooded view with a waterfall, updated and drawn on the headless
// software renderer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/camera.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/spawn.h"
#include "core/view.h"
#include "support/headless_stage.h"

namespace {

class Stage5BossScene {
 public:
  Stage5BossScene() {
    std::filesystem::path run(FLIT_RUN_DIR);
    if (!std::filesystem::exists(run / "data")) {
      error_ = "no default data set at " + run.string();
      return;
    }
    std::filesystem::current_path(run);
    // Another benchmark's scene may have started the library already.
    StartHeadlessLibrary();
    BeginNewNormalGame(5, 2);
    if (!LoadAndStartStage(&error_)) return;
    scrollSpeed = 0;
    SpawnEnemy(0, 208 + 27, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 0), ConvertY(CONVERT_VIEW_TO_MAP, 0));
    waterLevel = 16;
    boss_ = SpawnEnemy(0, 112 + 24, 0, nullptr, 0, 0, 0, ConvertX(CONVERT_VIEW_TO_MAP, 200),
                       ConvertY(CONVERT_VIEW_TO_MAP, 0));
    if (boss_ == nullptr) {
      error_ = "no slot for the boss";
      return;
    }
    // Past the entry and frame 801, when every weapon of the boss fires.
    for (int i = 0; i < 900; ++i) Settle();
    ready_ = boss_->kind == 24;
    if (!ready_) error_ = "the boss has gone";
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }
  void Settle() {
    player.invulnerableFrames = 1000;
    boss_->timeLimit = 3000;  // the fight goes on
    scrollSpeed = 0;
    RunDrawnStageFrame();
  }

 private:
  Enemy* boss_ = nullptr;
  std::string error_;
  bool ready_ = false;
};

void BM_Stage5BossFightFrame(benchmark::State& state) {
  static Stage5BossScene scene;
  if (!scene.ready()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  for (auto _ : state) scene.Settle();
}
BENCHMARK(BM_Stage5BossFightFrame)->Unit(benchmark::kMillisecond);

}  // namespace
