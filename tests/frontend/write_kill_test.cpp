// The writers of the option, record, save-slot and replay files never lose
// what was there: a process killed (SIGKILL) at any point while it writes
// leaves each file whole, holding either the old contents or the new, and
// the game's own readers read it back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/sound.h"
#include "core/services.h"
#include "frontend/file_contents.h"
#include "frontend/options.h"
#include "frontend/replay_files.h"
#include "frontend/save_slots.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int KILLS_PER_WRITER = 60;
constexpr int LONGEST_WAIT_US = 6000;

// One writer: `write(b)` writes the old (false) or new (true) state; `check`
// says what is wrong with the files on disk, "" when each is whole.
struct Writer {
  const char* name;
  std::function<void(bool)> write;
  std::function<std::string()> check;
};

void SleepMicroseconds(long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  nanosleep(&t, nullptr);
}

// Writes the old state once, then kills a child that writes the new and the
// old state in turn without end, after a different wait each time.
void KillWhileWriting(const Writer& writer) {
  writer.write(false);
  ASSERT_EQ(writer.check(), "") << writer.name << " before any kill";
  uint32_t rnd = 12345;
  for (int k = 0; k < KILLS_PER_WRITER; ++k) {
    rnd = rnd * 1664525u + 1013904223u;
    const long wait = static_cast<long>((rnd >> 8) % LONGEST_WAIT_US);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (bool next = true;; next = !next) writer.write(next);
    }
    SleepMicroseconds(wait);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << writer.name << ": the writer ended on its own";
    const std::string wrong = writer.check();
    ASSERT_EQ(wrong, "") << writer.name << ", kill " << k << " after " << wait << " us";
  }
}

std::string CheckOptionValue(const std::string& path, long long old, long long now) {
  long long value = -1;
  if (!ReadOptionFile(path, 0, 1000000000, value)) return path + " does not read";
  if (value != old && value != now) return path + " holds " + std::to_string(value);
  return {};
}

class WriteKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir_);
    fs::create_directories("Option/sav");
    fs::create_directories("replay");
    // A new game's player, skills, ranks and stage-start snapshot: what an
    // earlier test left there (points spent below zero, say) would make a
    // slot that does not load.
    InitPlayerForNewGame();
  }
  std::string dir_;
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

// The option and record files as the program's shutdown writes them.
TEST_F(WriteKillTest, ShutdownWritesLeaveEveryFileWhole) {
  const Writer writer{"shutdown writes",
                      [](bool now) {
                        soundVolume = now ? 90 : 10;
                        musicVolume = now ? 80 : 20;
                        screenshotCounter = now ? 1234 : 5;
                        WriteOptions();
                        WriteScreenshotCounter();
                        WriteStartStages();
                      },
                      [] {
                        std::string wrong = CheckOptionValue("Option/volumese.dat", 10, 90);
                        if (wrong.empty()) wrong = CheckOptionValue("Option/volumemusic.dat", 20, 80);
                        if (wrong.empty()) wrong = CheckOptionValue("Option/savess.dat", 5, 1234);
                        for (const auto& entry : fs::directory_iterator("Option")) {
                          if (!wrong.empty() || !entry.is_regular_file()) continue;
                          const std::string path = entry.path().string();
                          if (path.size() > 4 && path.compare(path.size() - 4, 4, ".tmp") == 0) continue;
                          long long value = 0;
                          if (!ReadOptionFile(path, -1000000000, 1000000000, value))
                            wrong = path + " does not read";
                        }
                        return wrong;
                      }};
  KillWhileWriting(writer);
}

// A save into a slot: the slot loads, with the old score or the new.
TEST_F(WriteKillTest, SlotSaveLeavesTheSlotWhole) {
  difficulty = 1;
  stageNumber = 2;
  const Writer writer{"slot save",
                      [](bool now) {
                        stageStartScore = now ? 7654321 : 1200;  // a manual slot keeps the stage start
                        WriteSaveSlot(5);
                      },
                      [] {
                        SaveSlotRecord record{};
                        const int fieldsRead = ReadSaveSlotFile(5, record);
                        if (fieldsRead != SAVE_FIELD_COUNT) {
                          return "slot 5 reads " + std::to_string(fieldsRead) + " fields";
                        }
                        score = -1;
                        ApplySaveSlot(record, fieldsRead);
                        if (score != 7654321 && score != 1200) return "slot 5 holds score " + std::to_string(score);
                        return std::string();
                      }};
  KillWhileWriting(writer);
}

// A replay save: the file holds exactly the old replay or the new one.
TEST_F(WriteKillTest, ReplaySaveLeavesTheReplayWhole) {
  difficulty = 1;
  score = 5000;
  const std::string name = ReplayFileName();
  ASSERT_FALSE(name.empty());
  auto replay = [](bool now) {
    std::string bytes(1, '\1');
    bytes += std::string(SKILL_COUNT, '\0');
    bytes += std::string(now ? 60000 : 20000, now ? '\x11' : '\x22');
    return bytes;
  };
  const Writer writer{"replay save",
                      [&](bool now) {
                        const std::string bytes = replay(now);
                        replayBuffer.assign(bytes.begin(), bytes.end());
                        replayCursor = static_cast<int>(replayBuffer.size());
                        SaveReplayFile();
                      },
                      [&] {
                        std::string bytes;
                        if (ReadFileContents("replay/" + name, 1 << 24, bytes) != FileRead::Ok)
                          return std::string("the replay does not read");
                        if (bytes != replay(false) && bytes != replay(true))
                          return "the replay holds " + std::to_string(bytes.size()) + " other bytes";
                        if (ReadReplayByName(name.c_str()) != REPLAY_OK) return std::string("refused");
                        return std::string();
                      }};
  KillWhileWriting(writer);
}

}  // namespace
