// Two games on one folder: each write's temporary file is its own while it is
// written, so that neither the other game's writes nor its start-up sweep
// take it, and a write that reports success is the file afterwards. The
// games are real processes here, stopped or killed at a step of a write.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/replace_file.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

// Every wait for a child ends within this, the child killed then.
constexpr auto LONGEST_CHILD_WAIT = std::chrono::seconds(20);

std::string BytesNow(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The step at which the child's write stops itself (SIGSTOP) or dies (SIGKILL).
TemporaryFileStep signalledStep;
int stepSignal = 0;

void SignalAtStep(TemporaryFileStep step, const std::string&) {
  if (step == signalledStep) raise(stepSignal);
}

// Runs body in a child process, which ends with body's result as its status.
pid_t StartChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  return child;
}

// A child's write of bytes to path that stops itself or dies at step:
// exits 0 when the write reported success.
pid_t StartWriteSignalledAt(TemporaryFileStep step, int signal, const std::string& path, const std::string& bytes) {
  return StartChild([=] {
    signalledStep = step;
    stepSignal = signal;
    temporaryFileStepHook = SignalAtStep;
    return ReplaceFileContents(path, bytes) ? 0 : 1;
  });
}

// Waits until the child stops (with WUNTRACED) or ends -> its status; a child
// that does neither in time is killed, and its status tells it.
int WaitForChild(pid_t child, int options = 0) {
  const auto deadline = std::chrono::steady_clock::now() + LONGEST_CHILD_WAIT;
  int status = 0;
  while (waitpid(child, &status, options | WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "a child took too long";
      return status;
    }
    usleep(200);
  }
  return status;
}

bool ExitedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

bool IsOptionName(const std::string& name) { return name == "volumese.dat"; }

// The option file in the folder dir as an earlier write left it: -> its path.
std::string OldOptionFile(const std::string& dir) {
  const std::string path = dir + "/volumese.dat";
  std::ofstream(path) << "64\n";
  return path;
}

std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

const struct {
  const char* what;
  TemporaryFileStep step;
} WRITE_STEPS[] = {
    {"made and locked", TemporaryFileStep::Locked},
    {"written, before its fsync", TemporaryFileStep::Written},
    {"on the disk, before its rename", TemporaryFileStep::Synced},
};

// Game B starts while game A's write stands still at a step: B's sweep
// passes A's temporary file by, and A's write goes on to succeed, whole.
TEST(TemporaryFilesOfTwoGames, ASweepPassesByAWriteUnderWay) {
  for (const auto& step : WRITE_STEPS) {
    SCOPED_TRACE(std::string("A's write ") + step.what);
    const std::string dir = MakeScratchFolder("sweep_passes_by");
    const std::string path = OldOptionFile(dir);
    const pid_t a = StartWriteSignalledAt(step.step, SIGSTOP, path, "100\n");
    ASSERT_TRUE(WIFSTOPPED(WaitForChild(a, WUNTRACED)));
    EXPECT_TRUE(HasTemporaryFiles(path));
    EXPECT_EQ(RemoveTemporaryFiles(dir, IsOptionName), 0);
    kill(a, SIGCONT);
    EXPECT_TRUE(ExitedWell(WaitForChild(a))) << "A's write failed";
    EXPECT_EQ(BytesNow(path), "100\n");
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"volumese.dat"});
  }
}

// A stops before its fsync; B starts (its sweep), makes its own temporary
// file of the same name and is killed before it writes a byte. A goes on:
// the file holds A's bytes whole, never B's empty file, and B's leftover is
// the next start's to remove.
TEST(TemporaryFilesOfTwoGames, AKilledWriterOfTheSameFileLeavesTheOtherWriteWhole) {
  const std::string dir = MakeScratchFolder("killed_beside");
  const std::string path = OldOptionFile(dir);
  const pid_t a = StartWriteSignalledAt(TemporaryFileStep::Written, SIGSTOP, path, "100\n");
  ASSERT_TRUE(WIFSTOPPED(WaitForChild(a, WUNTRACED)));
  const pid_t b = StartChild([&] {
    RemoveTemporaryFiles(dir, IsOptionName);
    signalledStep = TemporaryFileStep::Locked;
    stepSignal = SIGKILL;
    temporaryFileStepHook = SignalAtStep;
    ReplaceFileContents(path, "10\n");
    return 0;
  });
  const int bStatus = WaitForChild(b);
  ASSERT_TRUE(WIFSIGNALED(bStatus) && WTERMSIG(bStatus) == SIGKILL);
  kill(a, SIGCONT);
  EXPECT_TRUE(ExitedWell(WaitForChild(a))) << "A's write failed";
  EXPECT_EQ(BytesNow(path), "100\n");
  EXPECT_EQ(FolderEntries(dir).size(), 2u) << "B's temporary file is not beside it";
  EXPECT_EQ(RemoveTemporaryFiles(dir, IsOptionName), 1);
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"volumese.dat"});
  EXPECT_EQ(BytesNow(path), "100\n");
}

// A write killed at any step leaves the old file and a temporary file that
// no one holds any more: the next sweep removes it.
TEST(TemporaryFilesOfTwoGames, AKilledWritersTemporaryFileGoesAtTheNextSweep) {
  for (const auto& step : WRITE_STEPS) {
    SCOPED_TRACE(std::string("killed ") + step.what);
    const std::string dir = MakeScratchFolder("killed_leftover");
    const std::string path = OldOptionFile(dir);
    const int status = WaitForChild(StartWriteSignalledAt(step.step, SIGKILL, path, "100\n"));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(HasTemporaryFiles(path));
    EXPECT_EQ(RemoveTemporaryFiles(dir, IsOptionName), 1);
    EXPECT_FALSE(HasTemporaryFiles(path));
    EXPECT_EQ(BytesNow(path), "64\n");
  }
}

// A sweep takes a write's temporary file in the moment between its making
// and its lock: the sweep has removed it, or holds it locked to remove it.
// The write leaves it to the sweep, makes another and succeeds.
std::string sweptFolder;
int sweepHold = -1;
bool sweepHolds = false;
int sweptFiles = 0;

void SweepBeforeTheLock(TemporaryFileStep step, const std::string& temporary) {
  if (step != TemporaryFileStep::Made || sweptFiles > 0) return;
  if (sweepHolds) {
    sweepHold = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (sweepHold >= 0 && flock(sweepHold, LOCK_EX) == 0) ++sweptFiles;
  } else {
    sweptFiles += RemoveTemporaryFiles(sweptFolder, IsOptionName);
  }
}

TEST(TemporaryFilesOfTwoGames, AWriteWhoseTemporaryFileASweepTookBeforeItsLockMakesAnother) {
  for (const bool holds : {false, true}) {
    SCOPED_TRACE(holds ? "the sweep holds it" : "the sweep removed it");
    const std::string dir = MakeScratchFolder("swept_before_lock");
    const std::string path = OldOptionFile(dir);
    sweptFolder = dir;
    sweepHolds = holds;
    sweptFiles = 0;
    temporaryFileStepHook = SweepBeforeTheLock;
    const bool written = ReplaceFileContents(path, "100\n");
    temporaryFileStepHook = nullptr;
    EXPECT_EQ(sweptFiles, 1);
    EXPECT_TRUE(written);
    EXPECT_EQ(BytesNow(path), "100\n");
    if (sweepHold >= 0) {
      // What the sweep goes on to do with the one it holds.
      EXPECT_EQ(RemoveTemporaryFiles(dir, IsOptionName), 0);
      close(sweepHold);
      sweepHold = -1;
      EXPECT_EQ(RemoveTemporaryFiles(dir, IsOptionName), 1);
    }
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"volumese.dat"});
  }
}

// Something another game does in the moment before this process's next
// lock: the sweep's lock of a file it opened. The library's flock is called
// once that has run.
std::function<void()> beforeNextLock;

}  // namespace

extern "C" int flock(int fd, int operation) noexcept {
  static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
  if (beforeNextLock) {
    const std::function<void()> step = std::move(beforeNextLock);
    beforeNextLock = nullptr;
    step();
  }
  return real(fd, operation);
}

namespace {

// Game A's write stands still, its temporary file made and locked. The sweep
// of game B opens a leftover at that same name, and before it holds the
// leftover's lock the name leads to A's file again (the leftover gone in
// that moment): the sweep removes nothing, since what the name leads to is
// no longer what it locked, and A's write goes on to succeed, whole.
TEST(TemporaryFilesOfTwoGames, ASweepRemovesNoFileButTheOneItLocked) {
  const std::string dir = MakeScratchFolder("sweep_locks_one_file");
  const std::string path = OldOptionFile(dir);
  const pid_t a = StartWriteSignalledAt(TemporaryFileStep::Locked, SIGSTOP, path, "100\n");
  ASSERT_TRUE(WIFSTOPPED(WaitForChild(a, WUNTRACED)));
  std::string temporary;
  for (const std::string& name : FolderEntries(dir)) {
    if (name != "volumese.dat") temporary = dir + "/" + name;
  }
  ASSERT_FALSE(temporary.empty());
  const std::string aside = dir + "/aside";
  ASSERT_EQ(std::rename(temporary.c_str(), aside.c_str()), 0);
  std::ofstream(temporary) << "cut sh";
  beforeNextLock = [&] { std::rename(aside.c_str(), temporary.c_str()); };
  EXPECT_EQ(RemoveTemporaryFiles(dir, IsOptionName), 0);
  EXPECT_FALSE(beforeNextLock) << "the sweep took no lock";
  beforeNextLock = nullptr;
  EXPECT_TRUE(fs::exists(temporary)) << "A's temporary file was removed";
  kill(a, SIGCONT);
  EXPECT_TRUE(ExitedWell(WaitForChild(a))) << "A's write failed";
  EXPECT_EQ(BytesNow(path), "100\n");
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"volumese.dat"});
}

// The bytes of writer w's write i of the big file: a head naming it, then
// one letter of its own to the end.
constexpr std::size_t BIG_FILE_SIZE = 1 << 20;

std::string BigFileVersion(int writer, int write) {
  std::string bytes(BIG_FILE_SIZE, static_cast<char>('a' + (writer * 7 + write) % 26));
  char head[32];
  const int length = std::snprintf(head, sizeof head, "%d %d\n", writer, write);
  bytes.replace(0, static_cast<std::size_t>(length), head, static_cast<std::size_t>(length));
  return bytes;
}

// "" when bytes are one whole version of the big file, else what is wrong.
std::string CheckBigFileVersion(const std::string& bytes) {
  int writer = -1, write = -1;
  if (std::sscanf(bytes.c_str(), "%d %d\n", &writer, &write) != 2 || writer < 0 || writer > 1 || write < 0) {
    return "a head that names no write (" + std::to_string(bytes.size()) + " bytes)";
  }
  return bytes == BigFileVersion(writer, write) ? "" : "write " + std::to_string(write) + " not whole";
}

// Two games write one 1 MB file, again and again at once: every write
// reports success, and whenever the file is read it is one whole version.
TEST(TemporaryFilesOfTwoGames, TwoWritersOfOneFileEachSucceedAndTheFileIsAlwaysWhole) {
  constexpr int WRITES_EACH = 300;
  const std::string dir = MakeScratchFolder("two_writers");
  const std::string path = dir + "/replay.rpy";
  ASSERT_TRUE(ReplaceFileContents(path, BigFileVersion(0, 0)));
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = StartChild([=] {
      int failed = 0;
      for (int i = 1; i <= WRITES_EACH; ++i) failed += ReplaceFileContents(path, BigFileVersion(w, i)) ? 0 : 1;
      return failed > 255 ? 255 : failed;
    });
  }
  int reads = 0;
  std::string wrong;
  int statuses[2] = {0, 0};
  for (int ended = 0; ended < 2;) {
    if (wrong.empty()) {
      wrong = CheckBigFileVersion(BytesNow(path));
      ++reads;
    }
    for (int w = 0; w < 2; ++w) {
      if (writers[w] != 0 && waitpid(writers[w], &statuses[w], WNOHANG) == writers[w]) {
        writers[w] = 0;
        ++ended;
      }
    }
  }
  for (int w = 0; w < 2; ++w) {
    EXPECT_TRUE(WIFEXITED(statuses[w])) << "writer " << w;
    EXPECT_EQ(WEXITSTATUS(statuses[w]), 0) << "writer " << w << ": writes that failed";
  }
  EXPECT_EQ(wrong, "") << "read " << reads;
  EXPECT_EQ(CheckBigFileVersion(BytesNow(path)), "");
  EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"replay.rpy"});
}

// Two games make the same picture names at once, neither replacing a file:
// each name holds the bytes of the one told it succeeded, the other was told
// it failed.
TEST(TemporaryFilesOfTwoGames, TwoWritersCreatingTheSameNamesEachKeepTheirWord) {
  constexpr int NAMES = 300;
  const std::string dir = MakeScratchFolder("two_creators");
  const auto name = [&dir](int i) {
    char path[32];
    std::snprintf(path, sizeof path, "/SS%04d.bmp", i);
    return dir + path;
  };
  const auto picture = [](int writer, int i) {
    return "picture " + std::to_string(i) + " of " + std::to_string(writer);
  };
  int start[2], told[2][2];
  ASSERT_EQ(pipe(start), 0);
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    ASSERT_EQ(pipe(told[w]), 0);
    writers[w] = StartChild([&, w] {
      char go;
      close(start[1]);
      if (read(start[0], &go, 1) != 0) return 2;
      std::string results;
      for (int i = 0; i < NAMES; ++i) results += CreateFileContents(name(i), picture(w, i)) ? '1' : '0';
      return write(told[w][1], results.data(), results.size()) == NAMES ? 0 : 3;
    });
    close(told[w][1]);
  }
  close(start[0]);
  close(start[1]);  // both go at once
  std::string results[2];
  for (int w = 0; w < 2; ++w) {
    char buffer[NAMES];
    for (ssize_t n; (n = read(told[w][0], buffer, sizeof buffer)) > 0;) results[w].append(buffer, n);
    close(told[w][0]);
    EXPECT_TRUE(ExitedWell(WaitForChild(writers[w]))) << "writer " << w;
    ASSERT_EQ(results[w].size(), static_cast<std::size_t>(NAMES)) << "writer " << w;
  }
  int wrong = 0;
  for (int i = 0; i < NAMES; ++i) {
    const bool first = results[0][i] == '1', second = results[1][i] == '1';
    if (first == second || BytesNow(name(i)) != picture(first ? 0 : 1, i)) {
      if (++wrong <= 5) {
        ADD_FAILURE() << name(i) << ": told " << first << " and " << second << ", holds " << BytesNow(name(i));
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(FolderEntries(dir).size(), static_cast<std::size_t>(NAMES)) << "a temporary file stayed";
}

}  // namespace
