#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

std::string MakeScratchFolder(const std::string& name) {
  // CTest runs every test in its own process, many at once: the folder is
  // made unique to the running test so that no two tests share one.
  std::string leaf = name;
  if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    leaf += std::string(".") + info->test_suite_name() + "." + info->name();
    for (char& c : leaf) {
      if (c == '/') c = '_';  // parameterised test names
    }
  }
  fs::path dir = fs::path(FLIT_TEST_TMP) / leaf;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir.string();
}

std::string MakeRunFolderCopy(const std::string& name) {
  std::string dir = MakeScratchFolder(name);
  CopyRunFolder(FLIT_RUN_DIR, dir);
  return dir;
}

std::string TryMakeRunFolderCopy(const std::string& name, std::string& why) {
  try {
    return MakeRunFolderCopy(name);
  } catch (const std::runtime_error& e) {
    why = e.what();
    return "";
  }
}

std::string PutTheOnlyReplay(const std::string& file) {
  fs::remove_all("replay");
  fs::create_directories("replay");
  const fs::path replay = fs::path("replay") / fs::path(file).filename();
  fs::copy_file(file, replay);
  return replay.string();
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir)
    : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}
