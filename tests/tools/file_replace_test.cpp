// The recording tools' writer: a run killed while it wrote an output leaves
// its temporary file beside it, and the next run of that output removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/replace_file.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "tools/file_replace.h"

namespace fs = std::filesystem;

namespace {

void DieOnceWritten(TemporaryFileStep step, const std::string&) {
  if (step == TemporaryFileStep::Written) raise(SIGKILL);
}

// A run of the tool that dies writing bytes to path, its bytes written and
// not yet on the disk.
void KilledToolRun(const fs::path& path, const std::string& bytes) {
  const pid_t child = fork();
  if (child == 0) {
    temporaryFileStepHook = DieOnceWritten;
    ReplaceFileBytes(path, bytes);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run did not die in its write";
}

std::vector<std::string> SortedEntries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The next run of an output removes what killed runs of it left; another
// output's leftovers wait for a run of theirs, and a temporary file a run
// still writing holds (locked) stays.
TEST(ToolFileWrites, ARunRemovesTheTemporaryFilesKilledRunsOfItsOutputLeft) {
  const fs::path dir = MakeScratchFolder("tool_leftovers");
  const fs::path output = dir / "s1_normal.clear";
  WriteFileBytes(output.string(), "old clear");
  KilledToolRun(output, "cut clear");
  // A second killed run of it removed the first one's before it died.
  KilledToolRun(output, "cut clear");
  ASSERT_EQ(SortedEntries(dir).size(), 2u);
  KilledToolRun(dir / "s2_normal.clear", "other clear");
  const std::string held = (dir / "s1_normal.clear.999999-0.tmp").string();
  WriteFileBytes(held, "a run writing it");
  const int heldFile = open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(heldFile, 0);
  ASSERT_EQ(flock(heldFile, LOCK_EX), 0);
  ASSERT_EQ(SortedEntries(dir).size(), 4u);
  EXPECT_EQ(ReadFileBytes(output.string()), "old clear");

  ASSERT_TRUE(ReplaceFileBytes(output, "new clear"));
  close(heldFile);
  EXPECT_EQ(ReadFileBytes(output.string()), "new clear");
  const std::vector<std::string> left = SortedEntries(dir);
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0], "s1_normal.clear");
  EXPECT_EQ(left[1], "s1_normal.clear.999999-0.tmp");
  EXPECT_EQ(left[2].rfind("s2_normal.clear.", 0), 0u) << left[2];

  // An output named without a folder is one in the folder the tool runs in.
  ScopedWorkingDirectory cwd(dir.string());
  ASSERT_TRUE(ReplaceFileBytes("s2_normal.clear", "other clear"));
  EXPECT_EQ(SortedEntries(dir), (std::vector<std::string>{"s1_normal.clear", "s1_normal.clear.999999-0.tmp",
                                                          "s2_normal.clear"}));
}

}  // namespace
