// Streams opened with the background flag, on archives of every version,
// packed and stored: the bytes of reads that complete at once, the stream
// busy while the plain-file layer's worker is held, and every operation
// during a pending read waiting for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/archive_writer.h"
#include "platform/held_background_reads.h"

namespace fs = std::filesystem;

namespace {

constexpr int FIRST_VERSION = 0;  // the writer's versions, 0 to 6
constexpr int LAST_VERSION = 6;

// 1200 bytes is a multiple of the key length; the empty packed file still
// stores its block header.
const std::vector<WriterFile>& BackgroundFiles() {
  static const std::vector<WriterFile> files = {
      {"stored.dat", SeededBytes(1000, 3), false},
      {"sub/packed.dat", SeededBytes(3000, 7), true},
      {"sub/deep/even.dat", SeededBytes(1200, 5), true},
      {"sub/short.txt", Bytes("short text\r\n"), false},
      {"empty.txt", {}, true},
  };
  return files;
}

// Version 1 stores every file as it is.
bool IsPacked(const WriterFile& file, int version) { return file.packed && version != 1; }

class BackgroundReadTest : public ArchiveFolderTest {
 protected:
  // The archive of a version in a folder of its own -> the folder.
  std::string WriteVersion(int version) {
    const std::string dir = "v" + std::to_string(version);
    fs::create_directories(dir);
    WriteArchive(dir + "/data.DXA", BackgroundFiles(), {version, 932, false});
    return dir;
  }
};

// The whole file read with the background flag in reads of 61 bytes, each
// into the place it belongs: a read waits for the one before it, and the
// last, which finds the end, has waited for them all.
std::optional<std::string> ReadInBackground(const std::string& path) {
  const StreamHandle h = OpenFileStream(path.c_str(), 0, 1, 1);
  if (h == 0) return std::nullopt;
  std::string text(8192, '\0');
  size_t got = 0;
  for (;;) {
    const std::int64_t n = ReadFileStream(text.data() + got, 1, 61, h);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  EXPECT_EQ(CloseFileStream(h), 0);
  return text;
}

TEST_F(BackgroundReadTest, BackgroundReadsGiveTheBytesOfReadsThatCompleteAtOnce) {
  for (int version = FIRST_VERSION; version <= LAST_VERSION; version++) {
    const std::string dir = WriteVersion(version);
    for (const WriterFile& file : BackgroundFiles()) {
      SCOPED_TRACE("version " + std::to_string(version) + ", " + file.path);
      const std::string path = dir + "/data/" + file.path;
      EXPECT_EQ(ReadInBackground(path), BytesText(file.data));
      EXPECT_EQ(ReadThrough(path), BytesText(file.data));
    }
  }
}

// A packed file's block is read by the open, a stored file's bytes by each
// read; a plain file beside the archive reads in the background too.
TEST_F(BackgroundReadTest, AStreamIsBusyWhileItsReadIsHeldAndIdleOnceItHasRunAndBeenPolled) {
  WriteText("plain/file.txt", "plain file text");
  for (int version = FIRST_VERSION; version <= LAST_VERSION; version++) {
    const std::string dir = WriteVersion(version);
    const struct {
      std::string path;
      const WriterFile* file;
    } streams[] = {{dir + "/data/stored.dat", &BackgroundFiles()[0]},
                   {dir + "/data/sub/packed.dat", &BackgroundFiles()[1]},
                   {"plain/file.txt", nullptr}};
    for (const auto& stream : streams) {
      SCOPED_TRACE("version " + std::to_string(version) + ", " + stream.path);
      const WriterFile plain{"", Bytes("plain file text"), false};
      const WriterFile* file = stream.file ? stream.file : &plain;
      const size_t size = file->data.size();
      std::string buffer(size, '\0');
      HeldBackgroundReads held;
      const StreamHandle h = OpenFileStream(stream.path.c_str(), 0, 1, 1);
      ASSERT_NE(h, 0);
      if (IsPacked(*file, version)) {
        EXPECT_EQ(IsFileStreamIdle(h), 0);
        held.Release();
        EXPECT_TRUE(BecomesIdle([h] { return IsFileStreamIdle(h); }));
        EXPECT_EQ(ReadFileStream(buffer.data(), 1, size, h), static_cast<std::int64_t>(size));
      } else {
        EXPECT_EQ(IsFileStreamIdle(h), 1);
        EXPECT_EQ(ReadFileStream(buffer.data(), 1, size, h), static_cast<std::int64_t>(size));
        EXPECT_EQ(IsFileStreamIdle(h), 0);
        held.Release();
        EXPECT_TRUE(BecomesIdle([h] { return IsFileStreamIdle(h); }));
      }
      EXPECT_EQ(buffer, BytesText(file->data));
      EXPECT_EQ(CloseFileStream(h), 0);
    }
  }
}

// With a read pending (a packed file's block, or the first 100 bytes of a
// stored file) and held, each operation runs and may return only once the
// read has been let go; closing frees the stream and gives back its use of
// the archive.
TEST_F(BackgroundReadTest, OperationsDuringAPendingReadWaitForItAndGiveTheRightResult) {
  constexpr size_t FIRST = 100;
  // The stream, the file's bytes, whether it is packed, and a buffer an
  // operation may read into.
  using Step =
      std::function<void(StreamHandle h, const std::vector<unsigned char>& data, bool packed, std::string& next)>;
  const Step nothing = [](StreamHandle, const auto&, bool, std::string&) {};
  const struct {
    const char* name;
    Step operation;
    Step after;
  } cases[] = {
      {"tell", [](StreamHandle h, const auto&, bool packed, auto&) { EXPECT_EQ(TellFileStream(h), packed ? 0 : 100); },
       nothing},
      {"seek", [](StreamHandle h, const auto&, bool, auto&) { EXPECT_EQ(SeekFileStream(h, 7, 0), 0); },
       [](StreamHandle h, const auto& data, bool, auto& next) {
         EXPECT_EQ(ReadFileStream(next.data(), 1, 5, h), 5);
         EXPECT_EQ(TellFileStream(h), 12);
         EXPECT_EQ(next, BytesText({data.begin() + 7, data.begin() + 12}));
       }},
      {"read",
       [](StreamHandle h, const auto&, bool, auto& next) { EXPECT_EQ(ReadFileStream(next.data(), 1, 5, h), 5); },
       [](StreamHandle h, const auto& data, bool packed, auto& next) {
         const size_t from = packed ? 0 : 100;
         EXPECT_EQ(TellFileStream(h), static_cast<std::int64_t>(from + 5));
         EXPECT_EQ(next, BytesText({data.begin() + from, data.begin() + from + 5}));
       }},
      {"close", [](StreamHandle h, const auto&, bool, auto&) { EXPECT_EQ(CloseFileStream(h), 0); }, nothing},
  };
  for (int version = FIRST_VERSION; version <= LAST_VERSION; version++) {
    const std::string dir = WriteVersion(version);
    for (const WriterFile* file : {&BackgroundFiles()[0], &BackgroundFiles()[1]}) {
      for (const auto& c : cases) {
        const bool packed = IsPacked(*file, version);
        SCOPED_TRACE("version " + std::to_string(version) + ", " + file->path + ", " + c.name);
        const int streamsBefore = openFileStreamCount;
        std::string first(FIRST, '\0');
        HeldBackgroundReads held;
        const StreamHandle h = OpenFileStream((dir + "/data/" + file->path).c_str(), 0, 1, 1);
        ASSERT_NE(h, 0);
        const int archive = lastArchiveIndex;
        if (!packed) {
          EXPECT_EQ(ReadFileStream(first.data(), 1, FIRST, h), static_cast<std::int64_t>(FIRST));
        }
        EXPECT_EQ(IsFileStreamIdle(h), 0);
        std::string next(5, '\0');
        held.ReleaseSoon();
        c.operation(h, file->data, packed, next);
        EXPECT_TRUE(held.released);
        c.after(h, file->data, packed, next);
        if (!packed) {
          EXPECT_EQ(first, BytesText({file->data.begin(), file->data.begin() + FIRST}));
        }
        if (std::string(c.name) != "close") {
          EXPECT_EQ(CloseFileStream(h), 0);
        }
        EXPECT_EQ(openFileStreamCount, streamsBefore);
        EXPECT_EQ(openArchives[archive]->useCount, 0);
      }
    }
  }
}

// The archive cut while a read is held: a packed file whose block comes
// short reads nothing, a stored file's read gives what was there and leaves
// the rest of the buffer as it was. The packed file's bytes never repeat, so
// its block holds them all as they are: what is left of it after its header
// would unpack to a file of the right size.
TEST_F(BackgroundReadTest, AnArchiveCutUnderAHeldReadGivesOnlyWhatWasRead) {
  std::vector<unsigned char> distinct(200);
  for (size_t i = 0; i < distinct.size(); i++) distinct[i] = static_cast<unsigned char>(i * 37);
  const std::vector<WriterFile> files = {{"stored.txt", Bytes("0123456789"), false},
                                         {"packed.dat", distinct, true}};
  const std::uint64_t keptBytes[] = {4, 59};  // of each file's stored bytes
  for (int version : {2, 5, 6}) {
    for (const WriterFile& file : files) {
      SCOPED_TRACE("version " + std::to_string(version) + ", " + file.path);
      const std::string dir = "cut" + std::to_string(version) + "_" + file.path;
      fs::create_directories(dir);
      const ArchiveImage image = BuildArchiveImage(files, {version, 932, false});
      WriteBytes(dir + "/data.DXA", ScrambleArchive(image));
      const size_t index = &file - files.data();
      const WrittenFile& written = image.files[index];
      ASSERT_EQ(written.storedSize, file.data.size() + (file.packed ? PACKED_HEADER_SIZE : 0));
      std::string buffer(file.data.size(), '#');
      HeldBackgroundReads held;
      const StreamHandle h = OpenFileStream((dir + "/data/" + file.path).c_str(), 0, 1, 1);
      ASSERT_NE(h, 0);
      if (!file.packed) {
        EXPECT_EQ(ReadFileStream(buffer.data(), 1, buffer.size(), h), 10);
      }
      fs::resize_file(dir + "/data.DXA", written.storedOffset + keptBytes[index]);
      held.Release();
      EXPECT_TRUE(BecomesIdle([h] { return IsFileStreamIdle(h); }));
      if (file.packed) {
        EXPECT_EQ(ReadFileStream(buffer.data(), 1, buffer.size(), h), 0);
        EXPECT_EQ(IsFileStreamAtEnd(h), -1);
        EXPECT_EQ(buffer, std::string(buffer.size(), '#'));
      } else {
        EXPECT_EQ(buffer, "0123######");
      }
      EXPECT_EQ(CloseFileStream(h), 0);
    }
  }
}

// ReadWithKey on a file scrambled at its file offsets: from where the file
// stands (key position ALL_ONES) or at a position given, and a read that
// runs past the end. On a file that reads in the background it returns only
// once the read has run, with the bytes unscrambled; a short read gives and
// unscrambles only what it read, the rest of the buffer stays as it was.
TEST_F(BackgroundReadTest, ReadWithKeyWaitsForTheReadAndUnscramblesOnlyTheBytesRead) {
  const std::vector<unsigned char> data = SeededBytes(100, 13);
  unsigned char key[ARCHIVE_KEY_LENGTH];
  BuildArchiveKey(nullptr, key);
  std::vector<unsigned char> scrambled = data;
  ApplyArchiveKey(scrambled.data(), scrambled.size(), 0, key);
  WriteBytes("keyed.bin", scrambled);
  const struct {
    const char* what;
    std::uint64_t from;
    std::uint64_t asked;
    std::uint64_t position;
    std::uint64_t got;
  } cases[] = {
      {"the whole file", 0, 100, 0, 100},
      {"from where the file stands", 30, 50, ALL_ONES, 50},
      {"at a position given", 41, 20, 41, 20},
      {"past the end", 60, 100, ALL_ONES, 40},
      {"at the end", 100, 10, 100, 0},
  };
  for (int background : {0, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (background ? ", in the background" : ""));
      PlainFileHolder file(OpenPlainFile("keyed.bin", 0, 1, background));
      ASSERT_TRUE(file);
      ASSERT_EQ(SeekPlainFile(file.get(), static_cast<std::int64_t>(c.from), 0), 0);
      std::vector<unsigned char> buffer(c.asked, '#');
      HeldBackgroundReads held;
      if (background) held.ReleaseSoon();
      EXPECT_EQ(ReadWithKey(file.get(), buffer.data(), c.asked, key, c.position), c.got);
      if (background) {
        EXPECT_TRUE(held.released);
      }
      std::vector<unsigned char> expected(data.begin() + c.from, data.begin() + c.from + c.got);
      expected.resize(c.asked, '#');
      EXPECT_EQ(buffer, expected);
      EXPECT_EQ(TellPlainFile(file.get()), static_cast<std::int64_t>(c.from + c.got));
    }
  }
}

}  // namespace
