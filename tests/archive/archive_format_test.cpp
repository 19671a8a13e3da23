// Archives of every version read back, names found through their keys, and
// damaged archives and entries refused without reading outside them.
#include <gtest/gtest.h>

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

// Repeatable test bytes: the same n and seed give the same content, so a test can build its
// expected data again. With seed 7, byte 20 is 140 ^ 1 = 141. The shifted term keeps the sequence
// from simply repeating after 256 bytes, as the low byte of i * seed alone would.
std::vector<unsigned char> Pattern(size_t n, int seed) {
  std::vector<unsigned char> out(n);
  for (size_t i = 0; i < n; i++) out[i] = static_cast<unsigned char>((i * seed) ^ (i >> 4));
  return out;
}

// Turns written bytes into the string type ReadThrough returns. The iterator pair keeps zero
// bytes, where building from a C string would stop at the first one.
std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

using ArchiveFormatTest = ArchiveFolderTest;

TEST_F(ArchiveFormatTest, EveryVersionReadsBackStoredAndPackedFiles) {
  // 1200 bytes is a multiple of the key length: in versions 5 and 6 that
  // file's bytes start at key position 0.
  const std::vector<WriterFile> files = {
      {"END/STAFF.TXT", Bytes("staff roll\r\nline two\r\n"), false},
      {"img/Boss3.bmp", Pattern(3000, 7), true},
      {"img/sub/deep.dat", Pattern(1200, 3), true},
      {"img/sub/plain.dat", Pattern(13, 5), false},
      {"balance.txt", Bytes("1 2 3\r\n"), true},
  };
  // Versions 0 to 6 come first with the default key and layout; then the alternative key is tried
  // at versions 3 and 6, and the index ahead of the data at 2, 5 and 6.
  const struct {
    int version;
    bool alternativeKey;
    bool indexFirst;
  } cases[] = {{0, false, false}, {1, false, false}, {2, false, false}, {3, false, false},
               {4, false, false}, {5, false, false}, {6, false, false}, {3, true, false},
               {6, true, false},  {2, false, true},  {5, false, true},  {6, false, true}};
  for (const auto& c : cases) {
    const std::string variant = std::string(c.alternativeKey ? "alt" : "") + (c.indexFirst ? "index-first" : "");
    SCOPED_TRACE("version " + std::to_string(c.version) + " " + variant);
    // Each case gets a folder of its own, such as v3alt or v5index-first. Archives stay cached
    // until TearDown, so reusing one path could let an earlier case's archive answer for a later
    // one.
    const std::string dir = "v" + std::to_string(c.version) + variant;
    fs::create_directories(dir);
    WriteArchive(dir + "/data.DXA", files, {c.version, 932, c.alternativeKey, c.indexFirst});
    // The archive is addressed as if it were a folder named after the file without its extension.
    // These five lookups also change the case of folders, names or extensions, so they check case
    // folding along with unpacking.
    EXPECT_EQ(ReadThrough(dir + "/data/end/staff.txt"), Text(files[0].data));
    EXPECT_EQ(ReadThrough(dir + "/DATA/IMG/boss3.BMP"), Text(files[1].data));
    EXPECT_EQ(ReadThrough(dir + "/data/Img/Sub/deep.dat"), Text(files[2].data));
    EXPECT_EQ(ReadThrough(dir + "/data/img/sub/PLAIN.DAT"), Text(files[3].data));
    EXPECT_EQ(ReadThrough(dir + "/data/balance.txt"), Text(files[4].data));
  }
}

TEST_F(ArchiveFormatTest, CodePageDecidesWhichBytesStartACharacter) {
  // Under code pages 936, 949 and 950 every byte from 0x80 leads a pair, so the
  // letter after 0x80 keeps its case; under 932 only the Shift-JIS lead bytes do.
  const struct {
    std::uint32_t codePage;
    // The literals below are split after the hex escape because the letter a is itself a hex
    // digit: written in one piece, the escape would swallow it.
    std::string stored;
    std::string lookedUp;
    // The two rows for 936 show the rule. Looking up a.TXT succeeds because the extension still
    // folds; A.TXT fails because the letter after 0x80 is the second half of a pair and is
    // compared as it stands. Under 932 the byte 0x80 leads nothing, so the same letter folds and
    // A.TXT is found.
    bool found;
  } cases[] = {
      {932, "\x80" "a.txt", "\x80" "A.TXT", true},
      {936, "\x80" "a.txt", "\x80" "a.TXT", true},
      {936, "\x80" "a.txt", "\x80" "A.TXT", false},
      {949, "\x80" "a.txt", "\x80" "A.TXT", false},
      {950, "\x80" "a.txt", "\x80" "A.TXT", false},
      {932, "\x83" "a.txt", "\x83" "a.TXT", true},   // 0x83 0x61 is one Shift-JIS character
      {932, "\x83" "a.txt", "\x83" "A.TXT", false},
      {1252, "\x83" "a.txt", "\x83" "A.TXT", false}, // other code pages: the Shift-JIS ranges
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("code page " + std::to_string(c.codePage) + " looking up " + c.lookedUp);
    const std::string dir = "cp" + std::to_string(n++);
    fs::create_directories(dir);
    // ReadThrough is given no code page, so the differing results have to come from the one the
    // archive was written with.
    WriteArchive(dir + "/data.DXA", {{c.stored, Bytes("found"), false}}, {5, c.codePage, false});
    EXPECT_EQ(ReadThrough(dir + "/data/" + c.lookedUp).has_value(), c.found);
  }
}

TEST_F(ArchiveFormatTest, NamesDifferingInOneWordOrInLengthStayApart) {
  // Same length, same checksum, different third word; and a name that is a prefix of another.
  WriteArchive("data.DXA", {{"abcdefgh12.txt", Bytes("first"), false},
                            {"abcdefgh21.txt", Bytes("second"), true},
                            {"abc", Bytes("short"), false},
                            {"abcd", Bytes("long"), false}});
  // The first two names hold the same characters with 1 and 2 swapped, so length and checksum
  // cannot tell them apart. Each file has its own text, which makes a match on the wrong entry
  // show up as wrong content and not just as success.
  EXPECT_EQ(ReadThrough("data/ABCDEFGH12.TXT"), "first");
  EXPECT_EQ(ReadThrough("data/abcdefgh21.txt"), "second");
  EXPECT_EQ(ReadThrough("data/abc"), "short");
  EXPECT_EQ(ReadThrough("data/ABCD"), "long");
  // One character shorter than two stored names and equal to them for the first nine, yet it must
  // match neither.
  EXPECT_FALSE(ReadThrough("data/abcdefgh1.txt").has_value());
}

TEST_F(ArchiveFormatTest, ComponentsTooLongForAKeyFindNothing) {
  const std::string fits(1023, 'k');  // the longest component a key holds
  // The 1500-character name is handed to the writer as well, so its lookup below has to fail
  // because of the length and not because the archive lacks such a file.
  WriteArchive("data.DXA", {{fits, Bytes("longest"), false}, {std::string(1500, 'k'), Bytes("too long"), false}});
  EXPECT_EQ(ReadThrough("data/" + fits), "longest");
  EXPECT_FALSE(ReadThrough("data/" + std::string(1500, 'k')).has_value());
  // The overlong component here is a directory, which checks the walk down the path as well as the
  // final file name.
  EXPECT_FALSE(ReadThrough("data/" + std::string(5000, 'k') + "/x").has_value());
}

// A bare name is a file name: a file at the root of an archive that shares
// its name with a directory beside it is found, and so is the file below.
TEST_F(ArchiveFormatTest, AFileSharingItsNameWithADirectoryIsFound) {
  // With case folded, the directory title and the file TITLE have the same name, and both are
  // entries of the root.
  WriteArchive("data.DXA", {{"title/readme.txt", Bytes("below"), false}, {"TITLE", Bytes("root file"), true}});
  // As the last component the name has to pick the file; in the next lookup more path follows, so
  // the same name has to pick the directory.
  EXPECT_EQ(ReadThrough("data/title"), "root file");
  EXPECT_EQ(ReadThrough("data/Title/readme.txt"), "below");
}

TEST_F(ArchiveFormatTest, PathsThatNameNoFileFindNothing) {
  // The name ending in a slash, with no data, puts an empty directory into the archive.
  WriteArchive("data.DXA", {{"enemy/stage08/boss3.bmp", Bytes("boss"), false}, {"empty/", {}, false}});
  // Proves that the archive opens and the full path works. Without it, the failures below could
  // pass just because nothing can be read.
  ASSERT_EQ(ReadThrough("data/enemy/stage08/boss3.bmp"), "boss");
  // The paths cover directories with and without a closing slash, an empty directory, a missing
  // directory, a file looked for one level too high, and a file used as if it were a directory.
  for (const char* path : {"data/enemy", "data/enemy/stage08", "data/enemy/stage08/", "data/empty",
                           "data/nothing/boss3.bmp", "data/enemy/boss3.bmp", "data/enemy/stage08/boss3.bmp/x"}) {
    EXPECT_FALSE(ReadThrough(path).has_value()) << path;
  }
}

TEST_F(ArchiveFormatTest, DamagedArchivesAreRefused) {
  // A stored file at the root and a packed one a directory down.
  const std::vector<WriterFile> files = {{"a.txt", Bytes("text"), false}, {"sub/b.txt", Pattern(300, 5), true}};
  // Positions in the files list, handed to EntryAt to find the entry to damage.
  enum Which { STORED = 0, PACKED = 1 };
  using Damage = std::function<void(ArchiveImage&)>;
  // Header fields are reached as 8 + k * FieldWidth: data start, index start, file table and
  // directory table for k = 0 to 3. With the 8-byte fields of version 6 the last two lie at 24 and
  // 32. The index size at 4 is written as 32 bits in the three versions tried.
  const struct {
    const char* name;
    Damage damage;
    // Decides what a cut at the end of the file removes. With the index last, dropping one byte
    // damages the index; with the index first, the same cut falls in the data area.
    bool indexFirst = false;
    bool packedSize = false;  // damages the packed size, which version 1 does not have
  } cases[] = {
      {"magic", [](ArchiveImage& a) { a.bytes[1] = 'Y'; }},
      {"version 7", [](ArchiveImage& a) { a.bytes[2] = 7; }},
      {"index size past the file", [](ArchiveImage& a) { PutLe32(a.bytes, 4, static_cast<std::uint32_t>(a.indexSize + 1)); }},
      {"index size 0", [](ArchiveImage& a) { PutLe32(a.bytes, 4, 0); }},
      {"data start past the file", [](ArchiveImage& a) { SetField(a, 8, a.bytes.size() + 1); }},
      {"index start past the file", [](ArchiveImage& a) { SetField(a, 8 + FieldWidth(a), a.bytes.size() + 1); }},
      {"file table past the index", [](ArchiveImage& a) { SetField(a, 8 + 2 * FieldWidth(a), a.indexSize); }},
      {"directory table past the index", [](ArchiveImage& a) { SetField(a, 8 + 3 * FieldWidth(a), a.indexSize); }},
      {"root entries past the index",
       [](ArchiveImage& a) { SetField(a, a.indexStart + a.directoryTableOffset + 2 * FieldWidth(a), 1000000); }},
      {"root entries start past the index",
       [](ArchiveImage& a) { SetField(a, a.indexStart + a.directoryTableOffset + 3 * FieldWidth(a), a.indexSize); }},
      {"cut inside the header", [](ArchiveImage& a) { a.bytes.resize(10); }},
      {"cut inside the index", [](ArchiveImage& a) { a.bytes.resize(a.bytes.size() - 1); }},
      {"cut inside the data area", [](ArchiveImage& a) { a.bytes.resize(a.bytes.size() - 1); }, true},
      {"cut at half its size", [](ArchiveImage& a) { a.bytes.resize(a.bytes.size() / 2); }, true},
      {"stored bytes start past the file",
       [](ArchiveImage& a) { SetField(a, EntryAt(a, STORED) + DataOffsetField(a), a.bytes.size()); }},
      {"stored bytes run past the file",
       [](ArchiveImage& a) { SetField(a, EntryAt(a, STORED) + DataOffsetField(a) + FieldWidth(a), a.bytes.size()); }},
      {"packed block a directory down runs past the file",
       [](ArchiveImage& a) {
         // From DataOffsetField on, the entry holds the data offset, the original size and the
         // packed size. The block begins behind the header, so a packed size equal to the whole
         // file's length must run past the end.
         SetField(a, EntryAt(a, PACKED) + DataOffsetField(a) + 2 * FieldWidth(a), a.bytes.size());
       },
       false, true},
  };
  for (int version : {1, 5, 6}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
      if (c.packedSize && version == 1) continue;
      // Built again for each case, so that damages do not add up.
      ArchiveImage image = BuildArchiveImage(files, {version, 932, false, c.indexFirst});
      c.damage(image);
      // The image is damaged in plain form and scrambled afterwards, so the reader gets exactly
      // the chosen value once it has undone the key.
      WriteBytes("damaged.DXA", ScrambleArchive(image));
      Archive archive{};
      EXPECT_EQ(OpenArchiveFile(&archive, "damaged.DXA"), -1);
      // A refused open must leave no index block in the record, as nothing calls CloseArchive on
      // this path.
      EXPECT_EQ(archive.index, nullptr);
    }
  }
  // The undamaged ones open, either way round.
  for (bool indexFirst : {false, true}) {
    // The same files in both layouts, undamaged: an OpenArchiveFile that refused everything would
    // pass the loop above but fail here.
    WriteArchive("good.DXA", files, {5, 932, false, indexFirst});
    Archive archive{};
    EXPECT_EQ(OpenArchiveFile(&archive, "good.DXA"), 0) << indexFirst;
    CloseArchive(&archive);
  }
}

// A version-6 archive's offsets within its index block count by their low 32
// bits: whatever the high half of one of them holds, the archive reads as
// with that half clear.
TEST_F(ArchiveFormatTest, WideTableOffsetsCountByTheirLow32Bits) {
  // Three levels are needed: the root, sub with a parent that is the root, and deep with a parent
  // that is not.
  const std::vector<WriterFile> files = {
      {"a.txt", Bytes("top"), false}, {"sub/b.txt", Pattern(300, 5), true}, {"sub/deep/c.txt", Bytes("deep"), false}};
  constexpr int WIDE_ENTRY = 64;
  // The high half of the 8-byte field at file offset `at`.
  auto setHigh = [](ArchiveImage& a, std::uint64_t at, std::uint32_t high) { PutLe32(a.bytes, at + 4, high); };
  // File offsets of the root's entries (a.txt, sub) and of the directory entries (root, sub, deep).
  auto rootEntry = [](const ArchiveImage& a, int i) { return a.indexStart + a.fileTableOffset + i * WIDE_ENTRY; };
  // dirEntryOffsets counts from the start of the directory table, so the table's own place has to
  // be added to get a file offset.
  auto directory = [](const ArchiveImage& a, int d) {
    return a.indexStart + a.directoryTableOffset + a.dirEntryOffsets[d];
  };
  using Poke = std::function<void(ArchiveImage&)>;
  // Seven cases put something into a high half that is normally clear. The last one works the
  // other way: it clears the high half of the root's parent marker, and the low 32 bits alone must
  // still say that there is no parent.
  const struct {
    const char* field;
    Poke poke;
  } cases[] = {
      {"the header's file table offset", [&](ArchiveImage& a) { setHigh(a, 24, 0x80000000u); }},
      {"the header's directory table offset", [&](ArchiveImage& a) { setHigh(a, 32, 1); }},
      {"a file's name offset", [&](ArchiveImage& a) { setHigh(a, rootEntry(a, 0), 0x00010000u); }},
      {"a subdirectory's name offset", [&](ArchiveImage& a) { setHigh(a, rootEntry(a, 1), 7); }},
      {"a subdirectory's data offset", [&](ArchiveImage& a) { setHigh(a, rootEntry(a, 1) + 40, 0xFFFFFFFFu); }},
      {"a directory's first entry", [&](ArchiveImage& a) { setHigh(a, directory(a, 1) + 24, 2); }},
      {"a directory's parent", [&](ArchiveImage& a) { setHigh(a, directory(a, 2) + 8, 0x12345678u); }},
      {"the root's parent marker", [&](ArchiveImage& a) { setHigh(a, directory(a, 0) + 8, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // The pointer difference is the case's position in the table, giving folders case0 to case7.
    const std::string dir = "case" + std::to_string(&c - cases);
    fs::create_directories(dir);
    ArchiveImage image = BuildArchiveImage(files, {6, 932, false});
    // The pokes index this list up to 2, so its size is settled before any of them runs.
    ASSERT_EQ(image.dirEntryOffsets.size(), 3u);
    c.poke(image);
    WriteBytes(dir + "/data.DXA", ScrambleArchive(image));
    EXPECT_EQ(ReadThrough(dir + "/data/a.txt"), "top");
    EXPECT_EQ(ReadThrough(dir + "/data/sub/b.txt"), Text(files[1].data));
    EXPECT_EQ(ReadThrough(dir + "/data/sub/deep/c.txt"), "deep");
    // The root lists no parent entry while sub does, so a misread parent field would also change
    // these two listings.
    EXPECT_EQ(SearchThrough((dir + "/data/*").c_str()), (std::vector<std::string>{".", "a.txt", "sub"}));
    EXPECT_EQ(SearchThrough((dir + "/data/sub/*").c_str()), (std::vector<std::string>{".", "..", "b.txt", "deep"}));

    Archive archive{};
    // The archive is opened once more by itself to walk its directories directly, with the current
    // directory held in a local variable.
    ASSERT_EQ(OpenArchiveFile(&archive, (dir + "/data.DXA").c_str()), 0);
    std::uint64_t at = ROOT_DIRECTORY;
    EXPECT_EQ(ChangeArchiveDirectory(archive, &at, "..", nullptr, nullptr), -1);  // the root has none
    EXPECT_EQ(ChangeArchiveDirectory(archive, &at, "sub/deep", nullptr, nullptr), 0);
    EXPECT_EQ(ChangeArchiveDirectory(archive, &at, "..", nullptr, nullptr), 0);
    // One step up from sub/deep is sub, the second directory entry. The variable is 64 bits wide,
    // so in the case that writes 0x12345678 over the parent's high half it equals the plain offset
    // only if that half was dropped.
    EXPECT_EQ(at, image.dirEntryOffsets[1]);
    CloseArchive(&archive);
  }
}

TEST_F(ArchiveFormatTest, DamagedEntriesFailToOpenWhileTheRestReads) {
  const std::vector<WriterFile> files = {
      {"good.txt", Bytes("good"), false},
      {"stored.txt", Bytes("stored bytes"), false},
      {"packed.txt", Pattern(500, 3), true},
      {"sub/inner.txt", Bytes("inner"), false},
  };
  // Positions in this test's files list, one higher than in the test above because good.txt comes
  // first.
  enum Which { STORED = 1, PACKED = 2 };
  using Damage = std::function<void(ArchiveImage&, std::uint64_t entry, std::uint64_t dataField)>;
  const struct {
    const char* name;
    // The entry handed to the damage function; path is the lookup that must then fail.
    int file;
    const char* path;
    Damage damage;
  } cases[] = {
      {"name offset past the index", STORED, "data/stored.txt",
       [](ArchiveImage& a, std::uint64_t e, std::uint64_t) { SetField(a, e, a.indexSize - 2); }},
      {"name record longer than the index", STORED, "data/stored.txt",
       [](ArchiveImage& a, std::uint64_t e, std::uint64_t) {
         // Name offsets count from the start of the index. Its two low bytes are enough here,
         // since an index for these few short names is far smaller than 65536 bytes.
         const std::uint64_t record = a.indexStart + (a.bytes[e] | a.bytes[e + 1] << 8);
         // Together with the next line this makes the record's leading 16-bit length 65535.
         a.bytes[record] = 0xFF;
         a.bytes[record + 1] = 0xFF;
       }},
      {"packed block shorter than its header", PACKED, "data/packed.txt",
       [](ArchiveImage& a, std::uint64_t e, std::uint64_t d) { SetField(a, e + d + 2 * FieldWidth(a), 5); }},
      {"original size more than the block can hold", PACKED, "data/packed.txt",
       [](ArchiveImage& a, std::uint64_t e, std::uint64_t d) { SetField(a, e + d + FieldWidth(a), 0x7FFFFFFF); }},
      {"block header disagrees with the entry", PACKED, "data/packed.txt",
       [](ArchiveImage& a, std::uint64_t, std::uint64_t) {
         // The block begins with its own copy of the original size. The entry still says 500, so
         // 499 makes the two disagree by one.
         PutLe32(a.bytes, a.files[PACKED].storedOffset, 499);
       }},
      {"packed stream refers before its start", PACKED, "data/packed.txt",
       [](ArchiveImage& a, std::uint64_t, std::uint64_t) {
         const std::uint64_t block = a.files[PACKED].storedOffset;
         // The escape byte is the ninth byte of the block, and the packed stream begins right
         // after it, at block + 9.
         const unsigned char escape = a.bytes[block + 8];
         a.bytes[block + 9] = escape;       // a back-reference as the very first element
         // The second byte has to differ from the escape byte for the pair to be a back-reference:
         // 1 when the escape is 0, otherwise 0. No output exists yet at that point, so whatever
         // distance follows leads to before the start.
         a.bytes[block + 10] = escape == 0 ? 1 : 0;
       }},
      {"subdirectory outside the directory table", 3, "data/sub/inner.txt",
       [](ArchiveImage& a, std::uint64_t, std::uint64_t d) {
         // The root's fourth entry is the directory "sub".
         const std::uint64_t sub = a.indexStart + a.fileTableOffset + 3 * (a.options.version >= 6 ? 64 : 44);
         // In a directory's entry the data field is an offset into the directory table, and the
         // size of the whole index lies beyond that table.
         SetField(a, sub + d, a.indexSize);
       }},
  };
  // Each of these versions stores a packed size, which several of the cases rely on; version 1
  // does not.
  for (int version : {2, 5, 6}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
      const std::string dir = "v" + std::to_string(version) + "_" + std::to_string(&c - cases);
      fs::create_directories(dir);
      ArchiveImage image = BuildArchiveImage(files, {version, 932, false});
      // Both positions are worked out from the undamaged image before the damage function changes
      // it.
      c.damage(image, EntryAt(image, c.file), DataOffsetField(image));
      WriteBytes(dir + "/data.DXA", ScrambleArchive(image));
      EXPECT_FALSE(ReadThrough(dir + "/" + c.path).has_value());
      // Read from the same archive after the failed lookup: the archive as a whole must still
      // open, and one bad entry must not spoil its neighbours.
      EXPECT_EQ(ReadThrough(dir + "/data/good.txt"), "good");
    }
  }
}

TEST_F(ArchiveFormatTest, LookupsLeaveNoStateBehind) {
  WriteArchive("data.DXA", {{"enemy/stage08/boss3.bmp", Bytes("boss"), false}, {"top.txt", Bytes("top"), false}});
  Archive archive{};
  ASSERT_EQ(OpenArchiveFile(&archive, "data.DXA"), 0);
  ArchiveFileEntry entry;
  // Backslashes separate components just as slashes do, and case is folded at each level.
  EXPECT_EQ(FindFileEntry(archive, "ENEMY\\Stage08\\BOSS3.BMP", &entry), 0);
  EXPECT_EQ(entry.dataSize, 4u);
  // This fails only after the walk has entered enemy and stage08, so the lookup that follows would
  // miss top.txt if the walk had left its position behind.
  EXPECT_EQ(FindFileEntry(archive, "enemy/stage08/none.bmp", &entry), -1);
  EXPECT_EQ(FindFileEntry(archive, "top.txt", &entry), 0);  // still from the root
  std::uint64_t directory = ROOT_DIRECTORY;
  // A failed step must leave the variable at the root, because the next call starts from it with a
  // path that is valid only there.
  EXPECT_EQ(ChangeArchiveDirectory(archive, &directory, "..", nullptr, nullptr), -1);
  EXPECT_EQ(ChangeArchiveDirectory(archive, &directory, "enemy/stage08/", nullptr, nullptr), 0);
  // Goes from stage08 up to enemy, so the single slash in the next call has a real distance to
  // cover back to the root.
  EXPECT_EQ(ChangeArchiveDirectory(archive, &directory, "..", nullptr, nullptr), 0);
  EXPECT_EQ(ChangeArchiveDirectory(archive, &directory, "/", nullptr, nullptr), 0);
  EXPECT_EQ(directory, ROOT_DIRECTORY);
  CloseArchive(&archive);
}

}  // namespace

namespace {

// The walk passes back the key of the last component it tried, whether it
// entered it or not.
TEST_F(ArchiveFormatTest, TheWalkPassesBackTheLastComponentsKeyInBothOutcomes) {
  WriteArchive("data.DXA", {{"enemy/stage08/boss3.bmp", Bytes("boss"), false}});
  Archive archive{};
  ASSERT_EQ(OpenArchiveFile(&archive, "data.DXA"), 0);
  const struct {
    const char* path;
    int result;
    // For enemy/none/x this is NONE, because the walk stops there and never tries x. For the path
    // ending in boss3.bmp the name exists but is a file, so the walk fails and still hands back
    // its key.
    const char* last;  // the component whose key comes back
  } cases[] = {
      {"enemy", 0, "ENEMY"},          {"Enemy/Stage08", 0, "STAGE08"}, {"enemy/stage08/", 0, "STAGE08"},
      {"none", -1, "NONE"},           {"enemy/none/x", -1, "NONE"},    {"enemy/stage08/boss3.bmp", -1, "boss3.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::uint64_t directory = ROOT_DIRECTORY;
    // Cleared for each case, so a walk that passed nothing back could not succeed on the key of
    // the case before.
    EntryNameKey key{};
    EXPECT_EQ(ChangeArchiveDirectory(archive, &directory, c.path, &key, nullptr), c.result);
    EntryNameKey expected{};
    // Built by the same routine from the bare component, so the comparison covers case folding
    // without spelling out the key's layout.
    MakeNameKey(c.last, archive, &expected);
    EXPECT_EQ(key.wordCount, expected.wordCount);
    EXPECT_EQ(key.checksum, expected.checksum);
    // Compared as C strings: bytes behind the terminator do not count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.name)), reinterpret_cast<const char*>(expected.name));
  }
  CloseArchive(&archive);
}

// The key position all ones stands for where the file stood before the read.
TEST_F(ArchiveFormatTest, ReadWithKeyAtPositionAllOnesUnscramblesFromTheFilePosition) {
  const std::vector<unsigned char> bytes = Pattern(64, 11);
  WriteBytes("plain.bin", bytes);
  unsigned char key[ARCHIVE_KEY_LENGTH];
  BuildArchiveKey(nullptr, key);
  // With the file at 7 and the position all ones, the byte at i = 2 is bytes[9] combined with key
  // byte 9 modulo the key length. With position 0 the file is read from the same place, but key
  // byte 2 is used: the last case shows that an explicit position overrides the file's own.
  const struct {
    std::int64_t seek;
    std::uint64_t position;
    std::uint64_t expectedPosition;
  } cases[] = {{0, ALL_ONES, 0}, {7, ALL_ONES, 7}, {20, ALL_ONES, 20}, {7, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.seek) + ", position " + std::to_string(c.position));
    // Opened again for each case, as the read itself moves the file position.
    PlainFile* file = OpenPlainFile("plain.bin", 0, 1, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(SeekPlainFile(file, c.seek, 0), 0);
    unsigned char got[10];
    // The furthest read covers bytes 20 to 29 of 64, so a full count is expected each time.
    EXPECT_EQ(ReadWithKey(file, got, sizeof got, key, c.position), sizeof got);
    for (size_t i = 0; i < sizeof got; i++) {
      // The file was written unscrambled, and the key is applied by XOR, so the result is the
      // plain byte XOR the key byte for that position.
      EXPECT_EQ(got[i], bytes[c.seek + i] ^ key[(c.expectedPosition + i) % ARCHIVE_KEY_LENGTH]) << i;
    }
    ClosePlainFile(file);
  }
}

}  // namespace
