// Which file a path opens (archive or plain, which archive), and how the
// streams on archive entries read, seek and end.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/archive_writer.h"

namespace fs = std::filesystem;

namespace {

using FileStreamTest = ArchiveFolderTest;

TEST_F(FileStreamTest, CoveringArchiveWinsAndHasNoFallBack) {
  WriteText("data/end/staff.txt", "plain");
  WriteText("data/balance.txt", "plain balance");
  WriteArchive("data.DXA", {{"END/STAFF.TXT", Bytes("archive"), false}});
  EXPECT_EQ(ReadThrough("data/end/staff.txt"), "archive");
  EXPECT_FALSE(ReadThrough("data/balance.txt").has_value());
  // Paths outside every archive's directory are plain files.
  WriteText("other/file.txt", "other");
  EXPECT_EQ(ReadThrough("other/file.txt"), "other");
}

// A data archive that is there but cannot be opened is named in one line and
// is then as absent: the plain data folder beside it is read. A good one
// covers the folder and is not named.
TEST_F(FileStreamTest, DamagedDataArchiveIsNamedInOneLineAndThePlainFolderRead) {
  const ArchiveImage good = BuildArchiveImage({{"a.txt", Bytes("text"), false}}, {});
  const std::vector<unsigned char> scrambled = ScrambleArchive(good);
  // Packed index first, cut at half its size: the index is whole, the data is not.
  WriterOptions indexFirst;
  indexFirst.indexFirst = true;
  const ArchiveImage big = BuildArchiveImage(
      {{"title.bmp", std::vector<unsigned char>(4000, 7), false}, {"txt/a.txt", Bytes("text"), true}}, indexFirst);
  std::vector<unsigned char> halved = ScrambleArchive(big);
  halved.resize(halved.size() / 2);
  ASSERT_GT(halved.size(), big.indexStart + big.indexSize);
  const struct {
    const char* what;
    const char* name;
    std::vector<unsigned char> bytes;
    bool damaged;
  } cases[] = {
      {"empty", "data.dxa", {}, true},
      {"cut short", "Data.DXA", std::vector<unsigned char>(scrambled.begin(), scrambled.begin() + 20), true},
      {"not an archive", "DATA.DXA", Bytes("just some text, no archive at all"), true},
      {"cut short inside its file data", "DATA.DXA", halved, true},
      {"a good archive", "data.DXA", scrambled, false},
  };
  EXPECT_EQ(FindDamagedDataArchive(), "");  // none at all
  WriteText("data/a.txt", "plain");
  WriteText("data/txt/b.txt", "plain b");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(c.name, c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportDamagedDataArchive(), c.damaged);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.damaged) {
      EXPECT_NE(err.find(std::string("\"") + c.name + "\""), std::string::npos) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    EXPECT_EQ(ReadThrough("data/a.txt"), c.damaged ? "plain" : "text");
    EXPECT_EQ(ReadThrough("data/txt/b.txt").has_value(), c.damaged);
    EXPECT_EQ(SearchThrough("data/*.txt"), std::vector<std::string>{"a.txt"});
    fs::remove(c.name);
  }
}

// At shutdown the reader leaves: the plain table is back and the archives no
// stream uses are closed.
TEST_F(FileStreamTest, RemovingTheReaderClosesUnusedArchives) {
  WriteArchive("data.DXA", {{"a.txt", Bytes("text"), false}});
  InstallArchiveReader();
  EXPECT_EQ(ReadThrough("data/a.txt"), "text");
  EXPECT_EQ(openArchiveCount, 1);
  RemoveArchiveReader();
  EXPECT_EQ(openArchiveCount, 0);
  EXPECT_FALSE(archiveLayerReady);
  EXPECT_EQ(streamFunctions.open, PLAIN_STREAM_FUNCTIONS.open);
}

TEST_F(FileStreamTest, WithoutArchivesPlainFilesAreFoundIgnoringCase) {
  WriteText("data/end/staff.txt", "plain");
  EXPECT_EQ(ReadThrough("DATA/End/STAFF.txt"), "plain");
  EXPECT_EQ(ReadThrough("data\\end\\staff.txt"), "plain");
  EXPECT_FALSE(ReadThrough("data/end/missing.txt").has_value());
  EXPECT_FALSE(ReadThrough("data/end").has_value());
}

TEST_F(FileStreamTest, OutermostArchiveWinsAndArchiveNamesIgnoreCase) {
  fs::create_directories("outer/data");
  WriteArchive("outer/Data.dxa", {{"END/STAFF.TXT", Bytes("outer"), false}});
  WriteArchive("outer/data/end.DXA", {{"STAFF.TXT", Bytes("inner"), false}});
  EXPECT_EQ(ReadThrough("outer/data/end/staff.txt"), "outer");
  // The archive found last is used for the paths beneath it, its level not probed again.
  EXPECT_EQ(ReadThrough("outer/DATA/END/Staff.txt"), "outer");

  fs::create_directories("inner/data");
  WriteArchive("inner/data/end.DXA", {{"STAFF.TXT", Bytes("inner"), true}});
  EXPECT_EQ(ReadThrough("inner/data/end/staff.txt"), "inner");
}

// A path names what its '..' resolve to: one that leaves the run folder and
// comes back in is covered as its plain spelling is; one that ends outside
// is a plain file, and nothing above the run folder is ever probed.
TEST_F(FileStreamTest, NothingAboveTheRunFolderIsProbed) {
  // An archive named after the run folder, beside it, would cover every path.
  fs::create_directories("run/data/end");
  WriteArchive("run.DXA", {{"DATA/END/STAFF.TXT", Bytes("outside"), false}});
  WriteText("run/data/end/staff.txt", "plain");
  // A folder beside the run folder, with an archive of its own.
  WriteText("other/data/end/staff.txt", "other plain");
  WriteArchive("other/data.DXA", {{"END/STAFF.TXT", Bytes("other archive"), false}});
  ScopedWorkingDirectory inRun("run");
  EXPECT_EQ(ReadThrough("data/end/staff.txt"), "plain");

  WriteArchive("data.DXA", {{"END/STAFF.TXT", Bytes("archive"), false}});
  const std::string runFolder = fs::current_path().string();
  const struct {
    std::string path;
    const char* text;
  } cases[] = {
      {"data/end/staff.txt", "archive"},
      {runFolder + "/data/end/staff.txt", "archive"},
      {"./data/./end//staff.txt", "archive"},
      {"../run/data/end/staff.txt", "archive"},
      {"data/../../run/data/end/../end/staff.txt", "archive"},
      {runFolder + "/../run/data/end/staff.txt", "archive"},
      {"../RUN/Data/end/staff.txt", "archive"},  // the file system finds the run folder so spelt
      {"../other/data/end/staff.txt", "other plain"},
      {"../run/../other/data/end/staff.txt", "other plain"},
      {runFolder + "/../other/data/end/staff.txt", "other plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadThrough(c.path), c.text) << c.path;
}

TEST_F(FileStreamTest, AtEndOnlyAfterAReadPastTheEndAndSeeksClamp) {
  WriteArchive("data.DXA", {{"stored.txt", Bytes("0123456789"), false}, {"packed.txt", Bytes("0123456789"), true}});
  for (const char* path : {"data/stored.txt", "data/packed.txt"}) {
    SCOPED_TRACE(path);
    const StreamHandle h = OpenFileStream(path, 0, 1, 0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(h & ~FILE_STREAM_SLOT_MASK, FILE_STREAM_HANDLE_TAG);
    char buffer[16] = {};
    EXPECT_EQ(ReadFileStream(buffer, 1, 10, h), 10);  // ends exactly at the end
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(IsFileStreamAtEnd(h), 0);
    EXPECT_EQ(ReadFileStream(buffer, 1, 1, h), 0);
    EXPECT_EQ(IsFileStreamAtEnd(h), -1);
    EXPECT_EQ(ReadFileStream(buffer, 1, 1, h), 0);

    const struct {
      std::int64_t offset;
      int origin;
      std::int64_t position;
    } seeks[] = {{-5, 0, 0}, {100, 0, 10}, {-3, 2, 7}, {5, 2, 10}, {-20, 2, 0}, {4, 1, 4}, {-9, 1, 0}, {3, 9, 3},
                 {INT64_MAX, 1, 10}, {INT64_MIN, 1, 0}};
    for (const auto& s : seeks) {
      EXPECT_EQ(SeekFileStream(h, s.offset, s.origin), 0);
      EXPECT_EQ(TellFileStream(h), s.position) << s.offset << " from " << s.origin;
      EXPECT_EQ(IsFileStreamAtEnd(h), 0);
    }
    // Whole elements only; the part of an element at the end is consumed.
    SeekFileStream(h, 0, 0);
    EXPECT_EQ(ReadFileStream(buffer, 4, 3, h), 2);
    EXPECT_EQ(TellFileStream(h), 10);
    SeekFileStream(h, 6, 0);
    EXPECT_EQ(ReadFileStream(buffer, 2, 1, h), 1);
    EXPECT_EQ(std::string(buffer, 2), "67");
    EXPECT_EQ(IsFileStreamIdle(h), 1);
    EXPECT_EQ(ReadFileStream(buffer, 0, 1, h), -1);
    EXPECT_EQ(CloseFileStream(h), 0);
  }
}

TEST_F(FileStreamTest, BadHandlesFailEveryOperation) {
  WriteArchive("data.DXA", {{"a.txt", Bytes("a"), false}});
  WriteText("plain.txt", "p");
  const StreamHandle archived = OpenFileStream("data/a.txt", 0, 1, 0);
  const StreamHandle plain = OpenFileStream("plain.txt", 0, 1, 0);
  ASSERT_NE(archived, 0);
  ASSERT_NE(plain, 0);
  ASSERT_EQ(CloseFileStream(archived), 0);
  ASSERT_EQ(CloseFileStream(plain), 0);
  char buffer[4];
  for (StreamHandle h : {archived, plain, StreamHandle{0}, StreamHandle{-1}, StreamHandle{0x12345},
                         FILE_STREAM_HANDLE_TAG | FILE_STREAM_SLOT_MASK}) {
    EXPECT_EQ(CloseFileStream(h), -1) << h;
    EXPECT_EQ(TellFileStream(h), -1) << h;
    EXPECT_EQ(SeekFileStream(h, 0, 0), -1) << h;
    EXPECT_EQ(ReadFileStream(buffer, 1, 1, h), -1) << h;
    EXPECT_EQ(IsFileStreamAtEnd(h), -1) << h;
    EXPECT_EQ(IsFileStreamIdle(h), -1) << h;
  }
}

TEST_F(FileStreamTest, ShortReadOfACutArchiveIsReported) {
  // The stored bytes follow the header; cut the file inside them after the open.
  const ArchiveImage image = BuildArchiveImage({{"a.txt", Bytes("0123456789"), false}}, {5, 932, false});
  WriteBytes("data.DXA", ScrambleArchive(image));
  const StreamHandle h = OpenFileStream("data/a.txt", 0, 1, 0);
  ASSERT_NE(h, 0);
  fs::resize_file("data.DXA", image.files[0].storedOffset + 4);
  char buffer[16] = {};
  EXPECT_EQ(ReadFileStream(buffer, 1, 10, h), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(IsFileStreamAtEnd(h), -1);
  EXPECT_EQ(TellFileStream(h), 4);
  EXPECT_EQ(CloseFileStream(h), 0);
}

TEST_F(FileStreamTest, OneSlotPerArchiveWithUseCounts) {
  WriteArchive("data.DXA", {{"a.txt", Bytes("a"), false}, {"b.txt", Bytes("b"), true}});
  const int before = openArchiveCount;
  const StreamHandle a = OpenFileStream("data/a.txt", 0, 1, 0);
  const StreamHandle b = OpenFileStream("./Data//B.TXT", 0, 1, 0);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(openArchiveCount, before + 1);
  const int slot = lastArchiveIndex;
  EXPECT_EQ(openArchives[slot]->useCount, 2);
  EXPECT_FALSE(ReadThrough("data/none.txt").has_value());  // a failed open gives its use back
  EXPECT_EQ(openArchives[slot]->useCount, 2);
  CloseFileStream(a);
  CloseFileStream(b);
  EXPECT_EQ(openArchives[slot]->useCount, 0);
  {
    std::lock_guard<std::mutex> hold(archiveLock);
    ReleaseUnusedArchives();
  }
  EXPECT_EQ(openArchiveCount, before);
}

TEST_F(FileStreamTest, FullArchiveTableMakesRoomFromUnusedArchives) {
  WriteArchive("one.DXA", {{"a.txt", Bytes("a"), false}});
  std::lock_guard<std::mutex> hold(archiveLock);
  ReleaseUnusedArchives();
  ASSERT_EQ(openArchiveCount, 0);
  const std::string file = folder + "/one.DXA";
  // Every open archive keeps its file open: a full table needs a descriptor
  // for each, more than a user's usual soft limit of 1024.
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  const rlim_t needed = MAX_OPEN_ARCHIVES + 256;
  if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < needed) {
    if (files.rlim_max != RLIM_INFINITY && files.rlim_max < needed)
      GTEST_SKIP() << "the hard limit of open files (" << files.rlim_max << ") is below a full archive table";
    files.rlim_cur = needed;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  }
  // The slot known by name, opened from file.
  auto acquire = [&](const std::string& name) { return AcquireArchive(-1, name, nullptr, 0, 0, 0, file.c_str()); };
  for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
    ASSERT_EQ(acquire("NAME" + std::to_string(i)), MAX_OPEN_ARCHIVES - 1 - i);
  }
  EXPECT_EQ(acquire("ONE MORE"), -1);                      // all in use: treated as absent
  EXPECT_EQ(acquire("NAME7"), MAX_OPEN_ARCHIVES - 1 - 7);  // known names still found
  ReleaseArchiveUse(100);
  const int slot = acquire("ONE MORE");
  EXPECT_EQ(slot, 100);
  EXPECT_EQ(openArchiveCount, MAX_OPEN_ARCHIVES);
  for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
    while (openArchives[i]->useCount > 0) ReleaseArchiveUse(i);
  }
  ReleaseUnusedArchives();
  EXPECT_EQ(openArchiveCount, 0);
}

}  // namespace

namespace {

// Descriptors of this process open on the file at path.
int OpenDescriptorsOn(const std::string& path) {
  const fs::path target = fs::canonical(path);
  int count = 0;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(fd.path(), ec) == target) count++;
  }
  return count;
}

// The archive keeps its file open for as long as it is open itself, used or
// not; each stream on a stored file reads through a file of its own.
TEST_F(FileStreamTest, AnOpenArchiveKeepsItsFileOpenUntilItIsClosed) {
  WriteArchive("data.DXA", {{"a.txt", Bytes("a"), false}});
  EXPECT_EQ(OpenDescriptorsOn("data.DXA"), 0);
  const StreamHandle h = OpenFileStream("data/a.txt", 0, 1, 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(OpenDescriptorsOn("data.DXA"), 2);
  EXPECT_EQ(CloseFileStream(h), 0);
  EXPECT_EQ(openArchives[lastArchiveIndex]->useCount, 0);
  EXPECT_EQ(OpenDescriptorsOn("data.DXA"), 1);
  {
    std::lock_guard<std::mutex> hold(archiveLock);
    ReleaseUnusedArchives();
  }
  EXPECT_EQ(OpenDescriptorsOn("data.DXA"), 0);
}

// A stream holds a file of its own on the archive from its open to its close,
// also when the file is packed and its bytes are all in memory once unpacked
// (at the open, or in the background once its block has been read).
TEST_F(FileStreamTest, AStreamKeepsItsOwnFileOpenUntilItIsClosed) {
  const std::vector<unsigned char> bytes = SeededBytes(3000, 11);
  WriteArchive("data.DXA", {{"stored.dat", bytes, false}, {"packed.dat", bytes, true}});
  for (const char* path : {"data/stored.dat", "data/packed.dat"}) {
    for (int background : {0, 1}) {
      SCOPED_TRACE(std::string(path) + (background ? ", in the background" : ""));
      const StreamHandle h = OpenFileStream(path, 0, 1, background);
      ASSERT_NE(h, 0);
      EXPECT_EQ(OpenDescriptorsOn("data.DXA"), 2);  // the archive's and the stream's
      std::vector<unsigned char> read(bytes.size());
      EXPECT_EQ(ReadFileStream(read.data(), 1, read.size(), h), static_cast<std::int64_t>(read.size()));
      EXPECT_EQ(TellFileStream(h), static_cast<std::int64_t>(read.size()));  // the read has ended
      EXPECT_EQ(read, bytes);
      EXPECT_EQ(OpenDescriptorsOn("data.DXA"), 2);
      EXPECT_EQ(CloseFileStream(h), 0);
      EXPECT_EQ(OpenDescriptorsOn("data.DXA"), 1);
    }
  }
}

}  // namespace
