// Archives opened from an image in memory: every layout read back through
// streams and searches with and without the copy and keep-scrambled flags,
// the caller's image as it was after the close (and after a failed open),
// file spans, and damaged images that must not be read or written outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/archive_lookup.h"
#include "archive/archive_table.h"
#include "archive/archive_writer.h"

namespace fs = std::filesystem;

namespace {

using Image = std::vector<unsigned char>;

Image PatternBytes(size_t n, int seed) {
  Image out(n);
  for (size_t i = 0; i < n; i++) out[i] = static_cast<unsigned char>((i * seed) ^ (i >> 3));
  return out;
}

std::string AsText(const Image& bytes) { return {bytes.begin(), bytes.end()}; }

// Stored and packed files at the root and below it; 1200 bytes is a multiple
// of the key length (key position 0 in versions 5 and 6); an empty packed
// file still stores its 9-byte block header.
const std::vector<WriterFile>& MemoryFiles() {
  static const std::vector<WriterFile> files = {
      {"END/STAFF.TXT", Bytes("staff roll\r\nline two\r\n"), false},
      {"img/Boss3.bmp", PatternBytes(3000, 7), true},
      {"img/sub/deep.dat", PatternBytes(1200, 3), true},
      {"img/sub/plain.dat", PatternBytes(13, 5), false},
      {"empty.txt", {}, true},
      {"balance.txt", Bytes("1 2 3\r\n"), false},
  };
  return files;
}

// The modes of a memory open.
struct MemoryMode {
  const char* name;
  int copy;
  int keepScrambled;
};
const MemoryMode MEMORY_MODES[] = {
    {"in place", 0, 0}, {"copied", 1, 0}, {"kept scrambled", 0, 1}, {"copied, keep flag ignored", 1, 1}};

// The layouts: every version, the alternative key, the index block first.
struct Layout {
  int version;
  bool alternativeKey;
  bool indexFirst;
};
const Layout LAYOUTS[] = {{1, false, false}, {2, false, false}, {3, false, false}, {4, false, false},
                          {5, false, false}, {6, false, false}, {4, true, false},  {6, true, false},
                          {2, false, true},  {5, false, true},  {6, false, true}};

std::string LayoutName(const Layout& l) {
  return "version " + std::to_string(l.version) + (l.alternativeKey ? ", alternative key" : "") +
         (l.indexFirst ? ", index first" : "");
}

// The name the path resolution gives the run folder's data.DXA.
std::string DataArchiveName() { return fs::current_path().string() + "/DATA.DXA"; }

// The table's operations under its lock, as the stream operations take them.
int AcquireImage(const std::string& name, Image& image, const MemoryMode& mode) {
  std::lock_guard<std::mutex> hold(archiveLock);
  return AcquireArchive(-1, name, image.data(), image.size(), mode.copy, mode.keepScrambled);
}
void GiveBackUse(int slot) {
  std::lock_guard<std::mutex> hold(archiveLock);
  ReleaseArchiveUse(slot);
}
void CloseUnused() {
  std::lock_guard<std::mutex> hold(archiveLock);
  ReleaseUnusedArchives();
}

using MemoryArchiveTest = ArchiveFolderTest;

TEST_F(MemoryArchiveTest, EveryLayoutReadsBackInEveryModeAndTheImageComesBackAsItWas) {
  const std::vector<WriterFile>& files = MemoryFiles();
  for (const Layout& layout : LAYOUTS) {
    const ArchiveImage built =
        BuildArchiveImage(files, {layout.version, 932, layout.alternativeKey, layout.indexFirst});
    const Image scrambled = ScrambleArchive(built);
    for (const MemoryMode& mode : MEMORY_MODES) {
      SCOPED_TRACE(LayoutName(layout) + ", " + mode.name);
      Image image = scrambled;
      const int slot = AcquireImage(DataArchiveName(), image, mode);
      ASSERT_GE(slot, 0);
      const Archive& archive = openArchives[slot]->archive;

      // No data.DXA on disk: the slot opened from memory covers data/.
      for (size_t f = 0; f < files.size(); f++) {
        EXPECT_EQ(ReadThrough("data/" + files[f].path), AsText(files[f].data)) << files[f].path;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        EXPECT_EQ(GetArchiveFileSpan(archive, files[f].path.c_str(), &offset, &size), 0) << files[f].path;
        EXPECT_EQ(offset, built.files[f].storedOffset) << files[f].path;
        EXPECT_EQ(size, built.files[f].dataSize) << files[f].path;
      }
      EXPECT_EQ(SearchThrough("data/img/sub/*.dat"), (std::vector<std::string>{"deep.dat", "plain.dat"}));
      std::uint64_t offset = 0;
      std::uint64_t size = 0;
      EXPECT_EQ(GetArchiveFileSpan(archive, "img/sub", &offset, &size), -1);  // a directory
      EXPECT_EQ(GetArchiveFileSpan(archive, "img/none.bmp", &offset, &size), -1);

      // While open: a copy leaves the caller's image alone, and so does the
      // keep-scrambled flag; otherwise the image is unscrambled in place (the
      // header too in versions 1-4, where the whole image is one stream).
      if (mode.copy) {
        EXPECT_NE(GetArchiveImage(archive), image.data());
        EXPECT_EQ(image, scrambled);
      } else if (mode.keepScrambled) {
        EXPECT_EQ(GetArchiveImage(archive), image.data());
        EXPECT_EQ(image, scrambled);
      } else {
        EXPECT_EQ(GetArchiveImage(archive), image.data());
        const size_t header = layout.version <= 4 ? 0 : static_cast<size_t>(built.headerSize);
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + header, scrambled.begin()));
        EXPECT_TRUE(std::equal(image.begin() + header, image.end(), built.bytes.begin() + header));
      }
      GiveBackUse(slot);
      CloseUnused();
      EXPECT_EQ(openArchiveCount, 0);
      EXPECT_EQ(image, scrambled);
    }
  }
}

TEST_F(MemoryArchiveTest, AFailedOpenLeavesTheImageAsItWasAndNothingOpen) {
  // A stored file at the root, a packed one a directory down.
  const std::vector<WriterFile> files = {{"a.txt", Bytes("text"), false}, {"sub/b.txt", PatternBytes(300, 5), true}};
  using Damage = std::function<void(ArchiveImage&)>;
  const struct {
    const char* name;
    Damage damage;
  } cases[] = {
      {"bad magic under both keys", [](ArchiveImage& a) { a.bytes[1] = 'Y'; }},
      {"version 7", [](ArchiveImage& a) { a.bytes[2] = 7; }},
      {"index past the end", [](ArchiveImage& a) { SetField(a, 8 + FieldWidth(a), a.bytes.size() - a.indexSize + 1); }},
      {"image cut inside the header", [](ArchiveImage& a) { a.bytes.resize(10); }},
      // These fail once the index is unscrambled (in place, without the keep flag).
      {"root directory past the index",
       [](ArchiveImage& a) { SetField(a, 8 + 3 * FieldWidth(a), a.indexSize - 1); }},
      {"stored bytes run past the end",
       [](ArchiveImage& a) { SetField(a, EntryAt(a, 0) + DataOffsetField(a) + FieldWidth(a), a.bytes.size()); }},
      {"file a directory down starts past the end",
       [](ArchiveImage& a) { SetField(a, EntryAt(a, 1) + DataOffsetField(a), a.bytes.size()); }},
  };
  for (int version : {1, 4, 5, 6}) {
    for (const auto& c : cases) {
      for (const MemoryMode& mode : MEMORY_MODES) {
        SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version) + ", " + mode.name);
        ArchiveImage built = BuildArchiveImage(files, {version, 932, false});
        c.damage(built);
        const Image scrambled = ScrambleArchive(built);
        Image image = scrambled;
        Archive archive{};
        EXPECT_EQ(OpenArchiveFromMemory(&archive, image.data(), image.size(), mode.copy, mode.keepScrambled,
                                        nullptr, "damaged"),
                  -1);
        EXPECT_EQ(image, scrambled);
        EXPECT_EQ(archive.index, nullptr);
        EXPECT_EQ(GetArchiveImage(archive), nullptr);
        EXPECT_EQ(archive.imageCopy, nullptr);
        EXPECT_EQ(archive.path, "");
        EXPECT_EQ(AcquireImage("DAMAGED", image, mode), -1);
        EXPECT_EQ(openArchiveCount, 0);
        EXPECT_EQ(image, scrambled);
      }
    }
  }
}

// A damaged tree that leads back into itself, or into one directory twice:
// each directory is unscrambled once, so the files read back and the close
// scrambles exactly what the open unscrambled.
TEST_F(MemoryArchiveTest, DirectoriesReachedTwiceAreUnscrambledOnce) {
  const std::vector<WriterFile> files = {
      {"a.txt", Bytes("top"), false}, {"sub/b.txt", PatternBytes(300, 5), true}, {"sub2/c.txt", Bytes("c"), false}};
  // The root's entries: a.txt, sub, sub2; the directory entries: root, sub, sub2.
  auto rootEntry = [](const ArchiveImage& a, int i) {
    return a.indexStart + a.fileTableOffset + i * (a.options.version >= 6 ? 64 : 44);
  };
  using Damage = std::function<void(ArchiveImage&)>;
  const struct {
    const char* name;
    Damage damage;
    const char* path;    // a file still read
    std::string expect;  // what it holds
  } cases[] = {
      {"sub2 leads back to the root",
       [&](ArchiveImage& a) { SetField(a, rootEntry(a, 2) + DataOffsetField(a), a.dirEntryOffsets[0]); }, "data/a.txt",
       "top"},
      {"sub2 leads into sub",
       [&](ArchiveImage& a) { SetField(a, rootEntry(a, 2) + DataOffsetField(a), a.dirEntryOffsets[1]); },
       "data/sub2/b.txt", AsText(files[1].data)},
  };
  for (int version : {5, 6}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
      ArchiveImage built = BuildArchiveImage(files, {version, 932, false});
      ASSERT_EQ(built.dirEntryOffsets.size(), 3u);
      c.damage(built);
      const Image scrambled = ScrambleArchive(built);
      Image image = scrambled;
      const int slot = AcquireImage(DataArchiveName(), image, MEMORY_MODES[0]);
      ASSERT_GE(slot, 0);
      EXPECT_EQ(ReadThrough(c.path), c.expect);
      EXPECT_EQ(ReadThrough("data/sub/b.txt"), AsText(files[1].data));
      GiveBackUse(slot);
      CloseUnused();
      EXPECT_EQ(image, scrambled);
    }
  }
}

// A damaged image whose last file's stored bytes run on into the index
// block opens in every mode: unscrambled in place, the bytes the file shares
// with the index are left as the index's key left them and the rest are
// unscrambled, so the index stays whole, each file reads as its stored bytes
// and their key positions give it, and the close gives the image back byte
// for byte. The file is 19 bytes long and moved to start 5 bytes before the
// index, so the index's key positions and its own agree where they meet.
TEST_F(MemoryArchiveTest, AFileRunningIntoTheIndexBlockOpensReadsAndIsGivenBack) {
  const std::vector<WriterFile> files = {
      {"a.txt", Bytes("first file"), false},
      {"sub/b.txt", PatternBytes(300, 5), true},
      {"last.dat", PatternBytes(19, 7), false},
  };
  constexpr std::uint64_t BEFORE_INDEX = 5;
  unsigned char key[ARCHIVE_KEY_LENGTH];
  BuildArchiveKey(nullptr, key);
  for (int version : {5, 6}) {
    ArchiveImage built = BuildArchiveImage(files, {version, 932, false});
    const WrittenFile& last = built.files[2];
    ASSERT_EQ(last.storedOffset + last.storedSize, built.indexStart);
    const std::uint64_t movedTo = built.indexStart - BEFORE_INDEX;
    SetField(built, EntryAt(built, 2) + DataOffsetField(built), movedTo - built.headerSize);
    const Image scrambled = ScrambleArchive(built);
    // The file's bytes as the format gives them: stored bytes at key
    // positions from its original size on.
    Image expected(last.dataSize);
    for (size_t i = 0; i < expected.size(); i++) {
      expected[i] = scrambled[movedTo + i] ^ key[(last.dataSize + i) % ARCHIVE_KEY_LENGTH];
    }
    for (const MemoryMode& mode : MEMORY_MODES) {
      SCOPED_TRACE("version " + std::to_string(version) + ", " + mode.name);
      Image image = scrambled;
      const int slot = AcquireImage(DataArchiveName(), image, mode);
      ASSERT_GE(slot, 0);
      EXPECT_EQ(ReadThrough("data/last.dat"), AsText(expected));
      EXPECT_EQ(ReadThrough("data/a.txt"), AsText(files[0].data));
      EXPECT_EQ(ReadThrough("data/sub/b.txt"), AsText(files[1].data));
      if (mode.copy) {
        EXPECT_EQ(image, scrambled);
      }
      GiveBackUse(slot);
      CloseUnused();
      EXPECT_EQ(openArchiveCount, 0);
      EXPECT_EQ(image, scrambled);
    }
  }
}

// The in-place unscrambling of files' bytes, given an index damaged after
// the open checked it, touches neither bytes past the image's end nor the
// index block it walks.
TEST_F(MemoryArchiveTest, UnscramblingFilesInPlaceStaysInsideTheImageAndOutOfTheIndex) {
  const std::vector<WriterFile> files = {{"a.txt", PatternBytes(40, 3), false}, {"b.txt", Bytes("bee"), false}};
  constexpr size_t GUARD = 64;  // bytes past the image's end, in the same buffer
  const struct {
    const char* name;
    bool indexFirst;  // so that the file data, not the index, ends the image
    std::function<std::uint64_t(const ArchiveImage&)> dataOffset;  // the damaged data offset of a.txt
  } cases[] = {
      {"running past the end", true,
       [](const ArchiveImage& a) { return a.bytes.size() - 8 - a.files[0].storedOffset; }},
      {"starting past the end", true,
       [](const ArchiveImage& a) { return a.bytes.size() + 4 - a.files[0].storedOffset; }},
      {"inside the index block", false,
       [](const ArchiveImage& a) { return a.indexStart - a.files[0].storedOffset; }},
  };
  for (int version : {5, 6}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
      ArchiveImage built = BuildArchiveImage(files, {version, 932, false, c.indexFirst});
      ASSERT_EQ(built.files[0].storedOffset,
                built.options.indexFirst ? built.headerSize + built.indexSize : built.headerSize);
      Image buffer = ScrambleArchive(built);
      const size_t size = buffer.size();
      buffer.resize(size + GUARD, 0x5A);
      Archive archive{};
      ASSERT_EQ(OpenArchiveFromMemory(&archive, buffer.data(), size, 0, 0, nullptr, nullptr), 0);
      // The index lies unscrambled in the image now: damage a.txt's entry there.
      const std::uint64_t field = EntryAt(built, 0) + DataOffsetField(built);
      const std::uint64_t offset = c.dataOffset(built);
      for (int i = 0; i < FieldWidth(built); i++) buffer[field + i] = static_cast<unsigned char>(offset >> (8 * i));
      const Image before = buffer;
      ApplyKeyToDirectoryWide(&archive, ROOT_DIRECTORY);
      auto same = [&](std::uint64_t from, std::uint64_t length) {
        return std::equal(buffer.begin() + from, buffer.begin() + from + length, before.begin() + from);
      };
      EXPECT_TRUE(same(built.indexStart, built.indexSize));
      EXPECT_TRUE(same(size, GUARD));
      // b.txt was unscrambled again, so scrambled: its bytes changed.
      EXPECT_FALSE(same(built.files[1].storedOffset, built.files[1].storedSize));
      CloseArchive(&archive);
      EXPECT_EQ(Image(buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.end()), Image(GUARD, 0x5A));
    }
  }
}

// A key string gives the key its start values in place of the fill value;
// it is repeated to twelve bytes, and an empty one counts as none.
TEST_F(MemoryArchiveTest, AKeyStringOpensOnlyTheArchivesItsKeyScrambled) {
  const struct {
    const char* writtenWith;
    const char* openedWith;
    bool opens;
  } cases[] = {
      {nullptr, nullptr, true},   {"secret", "secret", true}, {"secret", nullptr, false}, {nullptr, "secret", false},
      {"secret", "Secret", false}, {"", nullptr, true},       {"ab", "abababababab", true}, {"ab", "ba", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.writtenWith ? c.writtenWith : "(none)") + " opened with " +
                 (c.openedWith ? c.openedWith : "(none)"));
    WriterOptions options;
    options.keyString = c.writtenWith;
    const Image scrambled = ScrambleArchive(BuildArchiveImage({{"a.txt", Bytes("key"), true}}, options));
    Image image = scrambled;
    Archive archive{};
    ASSERT_EQ(OpenArchiveFromMemory(&archive, image.data(), image.size(), 0, 1, c.openedWith, nullptr),
              c.opens ? 0 : -1);
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    EXPECT_EQ(GetArchiveFileSpan(archive, "a.txt", &offset, &size), c.opens ? 0 : -1);
    EXPECT_EQ(DiscardArchive(&archive), 0);
  }
  unsigned char first[ARCHIVE_KEY_LENGTH];
  unsigned char again[ARCHIVE_KEY_LENGTH];
  BuildArchiveKey("secret", first);
  BuildArchiveKey("secret", again);
  EXPECT_TRUE(std::equal(first, first + ARCHIVE_KEY_LENGTH, again));
}

}  // namespace
