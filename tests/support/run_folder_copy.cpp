// The copy of a run folder, apart from the scratch folders (which need the
// test framework) so that the benchmarks can make one too.
#include <filesystem>
#include <stdexcept>

#include "support/run_folder.h"

namespace fs = std::filesystem;

void CopyRunFolder(const std::string& from, const std::string& dir) {
  if (!fs::exists(from)) throw std::runtime_error("run folder missing: " + from);
  fs::create_directories(dir);
  // The read-only data folders are large: link them. Everything the game
  // writes (options, records, slots, replays, screenshots) is copied.
  for (const auto& entry : fs::directory_iterator(from)) {
    const std::string leaf = entry.path().filename().string();
    if (leaf == "data" || leaf == "data_noenc") {
      fs::create_directory_symlink(entry.path(), fs::path(dir) / leaf);
    } else {
      fs::copy(entry.path(), fs::path(dir) / leaf, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }
}
