#pragma once
// Open archives and the table that shares them. An archive is opened once
// (header and index block read, checked and unscrambled into memory) and kept
// in a slot with a use count; streams and searches take a use and give it
// back. A slot at count 0 stays open for later opens until
// ReleaseUnusedArchives closes it (at layer start and end, or when the table
// is full). The file data is read later, per stream.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "archive/archive_format.h"

constexpr int ARCHIVE_KEY_LENGTH = 12;
constexpr int MAX_OPEN_ARCHIVES = 4096;

struct Archive {
  int isNarrow;          // 1 for versions 1-5, 0 for version 6
  ArchiveHeader header;  // unscrambled
  int charset;           // CHARSET_*: decides the lead bytes of names
  std::unique_ptr<unsigned char[]> index;  // the unscrambled index block (header.indexSize bytes)
  std::uint64_t fileSize;                  // bytes of the archive file when it was opened
  std::string path;                        // the path the file was opened by
  unsigned char key[ARCHIVE_KEY_LENGTH];
};

struct ArchiveSlot {
  int useCount;
  Archive archive;
  std::string path;  // the normalised path the slot was acquired by
};

// The archive table (slots are null when free) and the one lock that guards
// it together with the stream table.
extern std::unique_ptr<ArchiveSlot> openArchives[MAX_OPEN_ARCHIVES];
extern int openArchiveCount;
extern bool archiveLayerReady;
extern std::mutex archiveLock;

// Keys. Every archive is tried with the default key first and with the
// alternative key when the magic does not match under the default one.
void BuildArchiveKey(unsigned char key[ARCHIVE_KEY_LENGTH]);
extern const unsigned char ALTERNATIVE_ARCHIVE_KEY[ARCHIVE_KEY_LENGTH];
// XORs length bytes in place, byte i with key[(position + i) mod 12].
void ApplyArchiveKey(unsigned char* buffer, std::uint64_t length, std::uint64_t position,
                     const unsigned char key[ARCHIVE_KEY_LENGTH]);
// Reads up to length bytes from file and unscrambles those read at key
// position `position` -> bytes read (less than length on a short read).
std::uint64_t ReadWithKey(std::FILE* file, unsigned char* buffer, std::uint64_t length,
                          const unsigned char key[ARCHIVE_KEY_LENGTH], std::uint64_t position);

// Key position of the first stored byte of a file entry at file offset
// fileOffset: the file offset in versions 1-4, the original size after that.
std::uint64_t StoredBytesKeyPosition(const Archive& archive, std::uint64_t fileOffset,
                                     std::uint64_t dataSize);

// Opens and checks the archive file at path into a cleared record: the
// header (magic under either key, version 1-6), the index block lying inside
// the file, the table offsets and the root directory inside the index block,
// and the stored bytes of every file the index names inside the file.
// -> 0, or -1 with nothing left open.
int OpenArchiveFile(Archive* archive, const char* path);
// Frees what the record holds and clears it. -> 0.
int CloseArchive(Archive* archive);

// -> slot index with one more use, or -1 when the archive cannot be opened or
// the table is full of archives in use. hint: a slot to try first, or -1;
// name: the normalised path the slot is known by; filePath: the file to open
// when no slot has that name. Call with archiveLock held.
int AcquireArchive(int hint, const std::string& name, const std::string& filePath);
// Gives back one use of a slot (never below 0). Call with archiveLock held.
void ReleaseArchiveUse(int slot);
// Closes every archive whose use count is 0. Call with archiveLock held.
void ReleaseUnusedArchives();

// Start and end of the whole layer. -> 0, or -1 when already started / not started.
int InitArchiveLayer();
int TerminateArchiveLayer();
