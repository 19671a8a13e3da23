#pragma once
// A scratch run folder as the working directory, and reading files and
// searching folders through the archive reader's operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "archive/file_streams.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

// Each test runs in a fresh folder of its own name; archives cached by a
// test are closed after it.
class ArchiveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = MakeScratchFolder(std::string("archive_") + info->test_suite_name() + "_" + info->name());
    cwd = std::make_unique<ScopedWorkingDirectory>(folder);
  }
  void TearDown() override {
    cwd.reset();
    std::lock_guard<std::mutex> hold(archiveLock);
    ReleaseUnusedArchives();
    lastArchivePrefixLength = 0;
  }

  std::string folder;
  std::unique_ptr<ScopedWorkingDirectory> cwd;
};

// A plain file beside the archives, its folders made as needed.
inline void WriteText(const std::string& path, const std::string& text) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  WriteFileBytes(path, text);
}

// The whole file read through the stream operations, or nothing when the open fails.
inline std::optional<std::string> ReadThrough(const std::string& path) {
  const StreamHandle h = OpenFileStream(path.c_str(), 0, 1, 0);
  if (h == 0) return std::nullopt;
  std::string text;
  char chunk[7];  // an odd size, so reads end inside and at the end of files
  for (;;) {
    const std::int64_t n = ReadFileStream(chunk, 1, sizeof chunk, h);
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  EXPECT_EQ(CloseFileStream(h), 0);
  return text;
}

// The names a search for pattern lists through the search operations, in
// their order (nothing when the search fails), with their details in *infos.
inline std::vector<std::string> SearchThrough(const char* pattern, std::vector<FoundFileInfo>* infos = nullptr) {
  std::vector<std::string> names;
  FoundFileInfo info;
  const FileSearchHandle search = BeginFileSearch(pattern, &info);
  if (search < 0) return names;
  do {
    names.push_back(info.name);
    if (infos) infos->push_back(info);
  } while (ContinueFileSearch(search, &info) == 0);
  EXPECT_EQ(EndFileSearch(search), 0);
  return names;
}
