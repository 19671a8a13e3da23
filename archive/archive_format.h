#pragma once
// The on-disk layout of a DXA archive: a directory tree packed into one file.
//
//   header | ... | index block (name table, file table, directory table) | data area
//
// All numbers are little-endian. Versions 1-5 use the narrow layout (32-bit
// offsets and sizes), version 6 the wide one (64-bit). Every byte of the file
// is XORed with a 12-byte key; which key position a byte takes depends on the
// version (see archive_table.h). The records below are the decoded forms: narrow
// and wide fields are both widened to 64 bits, and the narrow "all ones"
// markers become ALL_ONES. The wide layout's offsets within the index block
// (the header's two table offsets, name offsets, a directory's parent and
// first entry, a subdirectory's data offset) are read by their low 32 bits
// alone, as the index block is held in memory; a parent whose low 32 bits
// are all ones is the root's marker.

#include <cstdint>

constexpr std::uint16_t ARCHIVE_MAGIC = 0x5844;  // "DX"
constexpr int ARCHIVE_MAX_VERSION = 6;
constexpr int ARCHIVE_WIDE_VERSION = 6;
constexpr const char* ARCHIVE_EXTENSION = ".DXA";

// Header sizes: versions 1-3, versions 4-5 (with the code page), version 6.
constexpr int NARROW_HEADER_SIZE = 24;
constexpr int NARROW_HEADER_SIZE_WITH_CODE_PAGE = 28;
constexpr int WIDE_HEADER_SIZE = 48;

// File-table entry sizes: version 1 (no packed size), versions 2-5, version 6.
constexpr int FILE_ENTRY_SIZE_V1 = 40;
constexpr int FILE_ENTRY_SIZE_NARROW = 44;
constexpr int FILE_ENTRY_SIZE_WIDE = 64;
// Directory-table entry sizes: narrow, wide.
constexpr int DIRECTORY_ENTRY_SIZE_NARROW = 16;
constexpr int DIRECTORY_ENTRY_SIZE_WIDE = 32;

constexpr std::uint64_t ENTRY_DIRECTORY = 0x10;  // file attribute bit of a subdirectory
constexpr std::uint64_t ALL_ONES = ~std::uint64_t{0};
constexpr std::uint64_t NO_PARENT_DIRECTORY = ALL_ONES;  // parent of the root
constexpr std::uint64_t NOT_PACKED = ALL_ONES;           // packed size of a stored file

// A packed file's stored bytes start with this header, then the packed stream.
constexpr int PACKED_HEADER_SIZE = 9;  // u32 original size, u32 packed size, u8 escape

// Character-set codes of archive names, from the header's code page.
constexpr int CHARSET_OTHER = 0;
constexpr int CHARSET_CP932 = 1;
constexpr int CHARSET_CP949 = 2;
constexpr int CHARSET_CP950 = 3;
constexpr int CHARSET_CP936 = 4;

struct ArchiveHeader {
  std::uint16_t magic;
  std::uint16_t version;
  std::uint32_t indexSize;              // bytes of the index block
  std::uint64_t dataStart;              // file offset of the data area
  std::uint64_t indexStart;             // file offset of the index block
  std::uint64_t fileTableOffset;        // within the index block
  std::uint64_t directoryTableOffset;   // within the index block
  std::uint64_t codePage;               // versions 4-6; 0 before
};

// A name record in the name table: u16 word count n, u16 checksum, then the
// upper-cased name and the name as written, each n 4-byte words NUL-padded.
constexpr int NAME_RECORD_HEADER_SIZE = 4;

struct ArchiveFileEntry {
  std::uint64_t nameOffset;      // name record, within the name table
  std::uint64_t attributes;      // ENTRY_DIRECTORY for a subdirectory
  std::uint64_t creationTime;    // file times: 100 ns units since 1601 UTC
  std::uint64_t lastAccessTime;
  std::uint64_t lastWriteTime;
  std::uint64_t dataOffset;      // file: from dataStart; directory: within the directory table
  std::uint64_t dataSize;        // original size
  std::uint64_t packedSize;      // stored packed block, or NOT_PACKED
};

struct ArchiveDirectoryEntry {
  std::uint64_t selfOffset;
  std::uint64_t parentOffset;     // NO_PARENT_DIRECTORY at the root
  std::uint64_t fileCount;        // entries of the directory
  std::uint64_t firstFileOffset;  // first entry, within the file table
};

// Little-endian reads from a buffer the caller has checked.
inline std::uint16_t ReadLe16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t ReadLe64(const unsigned char* p) {
  return ReadLe32(p) | (static_cast<std::uint64_t>(ReadLe32(p + 4)) << 32);
}
