// make_data: writes the game's default data set into a run folder.
//   make_data <run folder>
// Exits with 1 (and says why) when a file cannot be made or a map breaks a
// map rule, so the build fails instead of shipping a broken data set.
#include <cstdio>
#include <thread>

#include "tools/data_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_data <run folder>\n");
    return 2;
  }
  int threads = static_cast<int>(std::thread::hardware_concurrency());
  threads = threads < 1 ? 1 : threads > 3 ? 3 : threads;
  std::vector<std::string> errors = BuildDataSet(argv[1], threads);
  for (const std::string& e : errors) std::fprintf(stderr, "make_data: %s\n", e.c_str());
  return errors.empty() ? 0 : 1;
}
