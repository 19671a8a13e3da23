#pragma once
// A small DXA archive writer for the tests: lays out a tree of files in any
// version's format, packs entries with a simple greedy LZ packer and
// scrambles the result with a key. The image is built unscrambled first, with
// the offsets of its parts, so that a test can damage a field before
// scrambling.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WriterFile {
  std::string path;  // '/'-separated, as written; a trailing '/' makes an empty directory
  std::vector<unsigned char> data;
  bool packed = false;
  std::uint64_t creationTime = 0;   // file times
  std::uint64_t lastWriteTime = 0;
};

struct WriterOptions {
  int version = 5;
  std::uint32_t codePage = 932;
  bool alternativeKey = false;  // scramble with the alternative key
  bool indexFirst = false;      // the index block before the data area (else after it)
  const char* keyString = nullptr;  // the key built from this string (else the default key)
};

// Where each file's bytes and entry ended up (offsets in the unscrambled image).
struct WrittenFile {
  std::string path;
  std::uint64_t entryOffset;   // of its file entry, within the index block
  std::uint64_t storedOffset;  // file offset of its stored bytes
  std::uint64_t storedSize;
  std::uint64_t dataSize;
};

struct ArchiveImage {
  std::vector<unsigned char> bytes;  // unscrambled
  WriterOptions options;
  int headerSize;
  std::uint64_t indexStart;
  std::uint64_t indexSize;
  std::uint64_t fileTableOffset;
  std::uint64_t directoryTableOffset;
  std::vector<WrittenFile> files;       // in the order given (directories left out)
  std::vector<std::uint64_t> dirEntryOffsets;  // directory-table offsets, root first
};

ArchiveImage BuildArchiveImage(const std::vector<WriterFile>& files, const WriterOptions& options);
// The image scrambled as its version lays out the key positions.
std::vector<unsigned char> ScrambleArchive(const ArchiveImage& image);
// BuildArchiveImage, ScrambleArchive and write to path.
void WriteArchive(const std::string& path, const std::vector<WriterFile>& files, const WriterOptions& options = {});
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// A packed block (header and stream) for data, with the least used byte as escape.
std::vector<unsigned char> PackData(const std::vector<unsigned char>& data);

// Little-endian pokes into an unscrambled image.
void PutLe32(std::vector<unsigned char>& bytes, std::uint64_t offset, std::uint32_t value);
void PutLe64(std::vector<unsigned char>& bytes, std::uint64_t offset, std::uint64_t value);

// Writes a field of the image's layout, 4 (narrow) or 8 (wide) bytes.
void SetField(ArchiveImage& image, std::uint64_t at, std::uint64_t value);
int FieldWidth(const ArchiveImage& image);
// File offset of a written file's entry, and the offset of the data offset
// within an entry: after the name offset, the attributes and the three file
// times (the data size and the packed size follow it).
std::uint64_t EntryAt(const ArchiveImage& image, int file);
std::uint64_t DataOffsetField(const ArchiveImage& image);

std::vector<unsigned char> Bytes(const std::string& text);
// n bytes of a pattern that seed varies, and bytes as a string.
std::vector<unsigned char> SeededBytes(std::size_t n, int seed);
std::string BytesText(const std::vector<unsigned char>& bytes);
