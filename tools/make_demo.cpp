// Records the title's idle demo (data_noenc/mihon.rpy) in a built run folder:
// the scripted pilot flies stage 1 through the game, and the recording is
// kept only when its playback as the demo survives, flits and destroys enemies.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/demo_pilot.h"
#include "tools/pilot.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo <run folder>\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::current_path(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "make_demo: cannot enter %s\n", argv[1]);
    return 1;
  }
  const DemoRecording demo = RecordDemo();
  if (!demo.error.empty()) {
    std::fprintf(stderr, "make_demo: %s\n", demo.error.c_str());
    return 1;
  }
  const DemoTally& t = demo.played;
  std::printf("demo: %d attempts; played back %d stage frames, alive %.1f s, %d flits, %d enemies destroyed\n",
              demo.attempts, t.stageFrames, t.framesAlive / 60.0, t.flits, t.kills);
  if (t.died || t.framesAlive < DEMO_SURVIVAL_FRAMES || t.flits < 1 || t.kills < 1 ||
      t.stageFrames < demo.recorded.stageFrames) {
    std::fprintf(stderr, "make_demo: the played-back demo does not show the game as recorded\n");
    return 1;
  }
  const std::string bytes = ReplayFileBytes(demo.replay);
  std::filesystem::create_directories("data_noenc", ec);
  std::ofstream out("data_noenc/mihon.rpy", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_demo: cannot write data_noenc/mihon.rpy\n");
    return 1;
  }
  return 0;
}
