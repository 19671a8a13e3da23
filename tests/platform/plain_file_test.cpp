// Plain files read in the background: the same bytes as reads that complete
// at once, busy exactly while a read runs, and every other operation waiting
// for the running read.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/held_background_reads.h"
#include "support/run_folder.h"

namespace {

std::vector<unsigned char> BackgroundFileBytes(size_t n) {
  std::vector<unsigned char> out(n);
  for (size_t i = 0; i < n; i++) out[i] = static_cast<unsigned char>(i * 13 ^ (i >> 5));
  return out;
}

class BackgroundPlainFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = MakeScratchFolder(std::string("plain_") + info->name()) + "/file.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::vector<unsigned char> Range(size_t from, size_t n) const {
    return {bytes.begin() + from, bytes.begin() + from + n};
  }

  const std::vector<unsigned char> bytes = BackgroundFileBytes(5000);
  std::string path;
};

TEST_F(BackgroundPlainFile, ReadsGiveTheBytesOfReadsThatCompleteAtOnce) {
  // Element size, elements a read, where each pass starts; the last reads run
  // past the end.
  const struct {
    size_t elementSize;
    size_t count;
    std::int64_t start;
  } cases[] = {{1, 1, 4990}, {1, 7, 0}, {1, 4096, 100}, {1, 6000, 0}, {4, 33, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("element " + std::to_string(c.elementSize) + ", count " + std::to_string(c.count));
    PlainFile* now = OpenPlainFile(path.c_str(), 0, 1, 0);
    PlainFile* later = OpenPlainFile(path.c_str(), 0, 1, 1);
    ASSERT_NE(now, nullptr);
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(SeekPlainFile(now, c.start, 0), 0);
    ASSERT_EQ(SeekPlainFile(later, c.start, 0), 0);
    const size_t chunk = c.elementSize * c.count;
    std::vector<std::vector<unsigned char>> fromNow;
    std::vector<std::vector<unsigned char>> fromLater;
    for (int i = 0; i < 12; i++) {
      fromNow.emplace_back(chunk, 0xEE);
      fromLater.emplace_back(chunk, 0xEE);
      ReadPlainFile(fromNow.back().data(), c.elementSize, c.count, now);
      // Returns at once, with the count asked.
      EXPECT_EQ(ReadPlainFile(fromLater.back().data(), c.elementSize, c.count, later),
                static_cast<std::int64_t>(c.count));
    }
    EXPECT_EQ(TellPlainFile(later), TellPlainFile(now));
    EXPECT_EQ(IsPlainFileAtEnd(later), IsPlainFileAtEnd(now));
    EXPECT_EQ(fromLater, fromNow);
    EXPECT_EQ(ClosePlainFile(now), 0);
    EXPECT_EQ(ClosePlainFile(later), 0);
  }
}

TEST_F(BackgroundPlainFile, BusyWhileItsReadIsHeldAndIdleOnceItHasRun) {
  PlainFile* now = OpenPlainFile(path.c_str(), 0, 1, 0);
  PlainFile* later = OpenPlainFile(path.c_str(), 0, 1, 1);
  ASSERT_NE(now, nullptr);
  ASSERT_NE(later, nullptr);
  std::vector<unsigned char> a(100);
  std::vector<unsigned char> b(100);
  HeldBackgroundReads held;
  EXPECT_EQ(IsPlainFileIdle(later), 1);  // nothing asked yet
  EXPECT_EQ(ReadPlainFile(b.data(), 1, b.size(), later), 100);
  EXPECT_EQ(IsPlainFileIdle(later), 0);
  // A file without the flag reads before the read returns, held or not.
  EXPECT_EQ(ReadPlainFile(a.data(), 1, a.size(), now), 100);
  EXPECT_EQ(IsPlainFileIdle(now), 1);
  EXPECT_EQ(a, Range(0, 100));
  EXPECT_EQ(IsPlainFileIdle(later), 0);
  held.Release();
  EXPECT_TRUE(BecomesIdle([&] { return IsPlainFileIdle(later); }));
  EXPECT_EQ(b, Range(0, 100));
  EXPECT_EQ(IsPlainFileIdle(nullptr), -1);
  EXPECT_EQ(ClosePlainFile(now), 0);
  EXPECT_EQ(ClosePlainFile(later), 0);
}

// A read of 100 bytes held at the start of the file; the operation runs
// while it is held and may return only after it has been let go. What it
// did is checked after that.
TEST_F(BackgroundPlainFile, OperationsDuringARunningReadWaitForIt) {
  // The file, and a buffer an operation may read into.
  using Step = std::function<void(PlainFile*& f, std::vector<unsigned char>& next)>;
  const Step nothing = [](PlainFile*&, std::vector<unsigned char>&) {};
  const struct {
    const char* name;
    Step operation;
    Step after;
  } cases[] = {
      {"tell", [](PlainFile*& f, auto&) { EXPECT_EQ(TellPlainFile(f), 100); }, nothing},
      {"seek", [](PlainFile*& f, auto&) { EXPECT_EQ(SeekPlainFile(f, -10, 1), 0); },
       [this](PlainFile*& f, auto& next) {
         ReadPlainFile(next.data(), 1, next.size(), f);
         EXPECT_EQ(TellPlainFile(f), 98);
         EXPECT_EQ(next, Range(90, 8));
       }},
      {"read", [](PlainFile*& f, auto& next) { EXPECT_EQ(ReadPlainFile(next.data(), 1, next.size(), f), 8); },
       [this](PlainFile*& f, auto& next) {
         EXPECT_EQ(TellPlainFile(f), 108);
         EXPECT_EQ(next, Range(100, 8));
       }},
      {"at end", [](PlainFile*& f, auto&) { EXPECT_EQ(IsPlainFileAtEnd(f), 0); }, nothing},
      {"close",
       [](PlainFile*& f, auto&) {
         EXPECT_EQ(ClosePlainFile(f), 0);
         f = nullptr;
       },
       nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlainFile* file = OpenPlainFile(path.c_str(), 0, 1, 1);
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> first(100);
    std::vector<unsigned char> next(8);
    HeldBackgroundReads held;
    ReadPlainFile(first.data(), 1, first.size(), file);
    held.ReleaseSoon();
    c.operation(file, next);
    EXPECT_TRUE(held.released);
    c.after(file, next);
    EXPECT_EQ(first, Range(0, 100));
    if (file) {
      EXPECT_EQ(ClosePlainFile(file), 0);
    }
  }
}

}  // namespace
