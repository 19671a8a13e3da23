/*
 * Builds the run folder's data set as a list of independent jobs, each of which makes its files
 * and returns an error message or an empty string. BuildDataSet clears the old data folders, opens
 * the text fonts, gathers images, sounds, maps and small files into jobs, and hands them to
 * RunJobs. The fonts are shared by the whole run, so they open before the first job and close
 * after the last thread has joined. Problems from the image tables and from the jobs end in one
 * error list.
 */
#include "tools/data_set.h"

#include <SDL_image.h>
#include <SDL_thread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "tools/art.h"
#include "tools/audio.h"
#include "tools/data_files.h"
#include "tools/maps.h"
#include "tools/text_render.h"

namespace {

namespace fs = std::filesystem;

// Runs the jobs on a few threads; each job returns an error message or "".
std::vector<std::string> RunJobs(const std::vector<std::function<std::string()>>& jobs, int threads) {
  // Each job has its own slot, so the workers need no lock, and errors come out in job order
  // whichever thread finishes first.
  std::vector<std::string> results(jobs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) results[i] = jobs[i]();
  };
  std::vector<std::thread> pool;
  // The calling thread works too, so threads = 3 starts two more; zero or less still runs every
  // job on the caller.
  for (int t = 1; t < std::max(1, threads); ++t)
    pool.emplace_back([&] {
      worker();
      // SDL keeps storage (its error text) for each thread that calls it;
      // for a thread it did not start, that is freed only on request.
      SDL_TLSCleanup();
    });
  worker();
  for (std::thread& t : pool) t.join();
  std::vector<std::string> errors;
  for (std::string& r : results)
    if (!r.empty()) errors.push_back(std::move(r));
  return errors;
}

std::string WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) return "cannot write " + file.string();
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test so that the file is closed even after a short write; its result
  // matters because buffered bytes may fail to reach the disk only then.
  if (std::fclose(f) != 0 || !ok) return "cannot write " + file.string();
  return {};
}

}  // namespace

std::vector<ImageAsset> CollectImageAssets(std::vector<std::string>* conflicts) {
  std::vector<ImageAsset> all;
  for (auto table : {GraphicsImageAssets(), FlowImageAssets(), FrontendImageAssets()}) {
    for (const ImageAsset& a : table) {
      auto same = std::find_if(all.begin(), all.end(),
                               [&](const ImageAsset& b) { return std::strcmp(a.path, b.path) == 0; });
      // The first entry for a path wins; later ones are only compared with it. Cells 32 wide in 4
      // columns agree with cells 64 wide in 2, as both make 128 pixels.
      if (same == all.end()) {
        all.push_back(a);
        continue;
      }
      // One file, two layouts: both must describe the same image size.
      if (same->cellWidth * same->columns != a.cellWidth * a.columns ||
          same->cellHeight * same->rows != a.cellHeight * a.rows) {
        if (conflicts) conflicts->push_back(std::string(a.path) + ": two load tables give it different sizes");
      }
    }
  }
  return all;
}

std::vector<std::string> BuildDataSet(const std::string& root, int threads) {
  std::vector<std::string> errors;
  std::error_code ec;
  // Files of an earlier build that no table names any more must not linger.
  for (const char* folder : {"data", "data_noenc"}) fs::remove_all(fs::path(root) / folder, ec);
  fs::create_directories(root, ec);
  if (!OpenTextFonts()) return {"no usable font is installed (fonts-dejavu or fonts-ipafont-gothic)"};
  IMG_Init(IMG_INIT_PNG);

  std::vector<ImageAsset> images = CollectImageAssets(&errors);
  std::vector<std::function<std::string()>> jobs;
  for (const ImageAsset& asset : images) {
    jobs.push_back([asset, root] {
      Canvas canvas = PaintImageAsset(asset);
      bool ok = SaveCanvas(canvas, (fs::path(root) / asset.path).string());
      FreeCanvas(canvas);
      return ok ? std::string() : std::string("cannot make image ") + asset.path;
    });
  }
  for (const AudioAsset& asset : SoundAssets()) {
    // The asset is captured by value, so the job does not depend on the table entry when it runs
    // later on another thread.
    jobs.push_back([asset, root] {
      return WriteAudioAsset(asset, root) ? std::string() : std::string("cannot make sound ") + asset.path;
    });
  }
  // All maps are one job, so its single message may hold several lines, one per failed map; a bad
  // map does not stop the others from being written.
  jobs.push_back([root] {
    std::string problems;
    for (BuiltMap& map : BuildAllMaps()) {
      std::string broken = CheckMap(map.bytes, map.rules);
      std::string e = broken.empty() ? WriteFile(fs::path(root) / map.path, map.bytes)
                                     : map.path + " breaks the map rule " + broken;
      if (!e.empty()) problems += (problems.empty() ? "" : "\n") + e;
    }
    return problems;
  });
  jobs.push_back([root] { return WriteBalanceTable(root); });
  jobs.push_back([root] { return WriteTextFiles(root); });
  jobs.push_back([root] { return WriteOptionDefaults(root); });
  // The rotation below moves the last five jobs, from the maps to this one, to the front. Its 5
  // must change if a job is added to or taken from this group.
  jobs.push_back([root] { return MakeEmptyFolders(root); });
  // The maps and the big sheets take longest: start them first.
  std::rotate(jobs.begin(), jobs.end() - 5, jobs.end());
  for (std::string& e : RunJobs(jobs, threads)) errors.push_back(std::move(e));
  CloseTextFonts();
  return errors;
}
