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
#include "platform/file_stream.h"

constexpr int ARCHIVE_KEY_LENGTH = 12;
constexpr int MAX_OPEN_ARCHIVES = 4096;

// One open archive. Header-only mode (the game's data): the index block is
// held in memory and the file data is read from the archive file, per
// stream. Memory mode: the archive is an image in memory. Without the copy
// flag the caller's image is used; unless it is kept scrambled it is
// unscrambled in place while the archive is open (the index block and every
// file's stored bytes) and scrambled back as it was when it closes. With the
// copy flag the archive works on a copy of its own.
struct Archive {
  int isNarrow;          // 1 for versions 1-5, 0 for version 6
  ArchiveHeader header;  // unscrambled
  int charset;           // CHARSET_*: decides the lead bytes of names
  PlainFileHolder file;  // header-only mode: the archive file, open while the archive is
  unsigned char* index;  // the unscrambled index block (header.indexSize bytes): indexCopy, or inside the image
  std::unique_ptr<unsigned char[]> indexCopy;  // header-only mode, and memory mode kept scrambled
  std::uint64_t fileSize;                      // bytes of the archive (its file when opened, or its image)
  std::string path;                            // the path the file was opened by ("" for an image without one)
  unsigned char key[ARCHIVE_KEY_LENGTH];
  int inMemory;                                // 0 header-only mode, 1 memory mode
  unsigned char* image;                        // memory mode: the image read (imageCopy or the caller's)
  std::uint64_t imageSize;
  int imageCopied;                             // the image is imageCopy, freed on close
  int keepScrambled;                           // the caller's image is left scrambled; reads unscramble
  std::unique_ptr<unsigned char[]> imageCopy;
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
// Without a key string (the game never gives one) all twelve bytes start
// from one fill value; a key string's bytes, repeated as often as twelve
// bytes take, are the start values in its place (an empty string counts as
// none). Each byte then goes through a fixed transform of its position.
void BuildArchiveKey(const char* keyString, unsigned char key[ARCHIVE_KEY_LENGTH]);
extern const unsigned char ALTERNATIVE_ARCHIVE_KEY[ARCHIVE_KEY_LENGTH];
// XORs length bytes in place, byte i with key[(position + i) mod 12].
void ApplyArchiveKey(unsigned char* buffer, std::uint64_t length, std::uint64_t position,
                     const unsigned char key[ARCHIVE_KEY_LENGTH]);
// Reads up to length bytes from file, waits until the read has finished (a
// file that reads in the background returns from the read at once), then
// unscrambles the bytes read at key position `position`; position ALL_ONES
// stands for the file's position before the read -> bytes read (less than
// length on a short read, and only those are unscrambled).
std::uint64_t ReadWithKey(PlainFile* file, unsigned char* buffer, std::uint64_t length,
                          const unsigned char key[ARCHIVE_KEY_LENGTH], std::uint64_t position);
// The bytes a read of `asked` bytes from file offset `from` gave, once it has
// finished (waiting for a background read): how far the file moved, at most
// `asked`; 0 when it did not move on.
std::uint64_t BytesReadSince(PlainFile* file, std::uint64_t from, std::uint64_t asked);

// Key position of the first stored byte of a file entry at file offset
// fileOffset: the file offset in versions 1-4, the original size after that.
std::uint64_t StoredBytesKeyPosition(const Archive& archive, std::uint64_t fileOffset,
                                     std::uint64_t dataSize);
// File offset of a file entry's stored bytes.
std::uint64_t StoredBytesOffset(const Archive& archive, const ArchiveFileEntry& entry);
// Bytes a file entry stores: its packed block, or its data when stored as it is.
std::uint64_t StoredBytesSize(const ArchiveFileEntry& entry);

// Opens and checks the archive file at path into a cleared record: the
// header (magic under either key, version 1-6), the index block lying inside
// the file, the table offsets and the root directory inside the index block,
// and the stored bytes of every file the index names inside the file. The
// file stays open in Archive::file until the archive is closed.
// -> 0, or -1 with nothing left open.
int OpenArchiveFile(Archive* archive, const char* path, const char* keyString = nullptr);
// Opens the archive image of size bytes into a cleared record, with the same
// checks as OpenArchiveFile against the image's size. copy: work on a copy
// of the image; keepScrambled (counts only without copy): leave the caller's
// image as it is. path: kept as the archive's path, or none. -> 0, or -1
// with nothing left open and the caller's image as it was.
int OpenArchiveFromMemory(Archive* archive, void* image, std::uint64_t size, int copy, int keepScrambled,
                          const char* keyString, const char* path);
// XORs with the archive's key, in place in its image, the stored bytes of
// every file of the directory at directoryOffset and of the directories
// below it (versions 5 and 6, key position: the file's original size). Each
// directory is taken once however often the tree leads to it, and only
// bytes inside the image are touched; bytes a file shares with the index
// block are left as the index's own key left them, so the index the walk
// reads stays whole and a damaged image is still given back as it was. The
// wide twin takes the same path: the entry reads already know both layouts.
void ApplyKeyToDirectory(Archive* archive, std::uint64_t directoryOffset);
void ApplyKeyToDirectoryWide(Archive* archive, std::uint64_t directoryOffset);
// Frees what the record holds and clears it; an image unscrambled in place is
// scrambled back as it was. -> 0. Nothing to do for a free record.
int CloseArchive(Archive* archive);
// CloseArchive by its other name: closes and clears.
int DiscardArchive(Archive* archive);
// Clears a record before use: what it holds of its own is freed, a caller's
// image left as it stands.
void ClearArchive(Archive* archive);
// The image a memory-mode archive reads, or nullptr in header-only mode.
unsigned char* GetArchiveImage(const Archive& archive);
// Where the file at path lies in the archive -> 0 with the offset of its
// stored bytes (from the start of the file or image) and its original size in
// bytes, or -1 when there is no such file. An unpacked file's stored bytes are
// that many; a packed file's stored block is its entry's packedSize long.
int GetArchiveFileSpan(const Archive& archive, const char* path, std::uint64_t* offset, std::uint64_t* size);

// -> slot index with one more use, or -1 when the archive cannot be opened or
// the table is full of archives in use. hint: a slot to try first, or -1;
// path: the normalised path the slot is known by. With an image (of
// imageSize bytes) the archive is opened from it (OpenArchiveFromMemory with
// the copy and keep-scrambled flags), else from the file filePath (path
// itself when none is given: the file system may spell it otherwise). Call
// with archiveLock held.
int AcquireArchive(int hint, const std::string& path, void* image, std::uint64_t imageSize, int copy,
                   int keepScrambled, const char* filePath = nullptr);
// Gives back one use of a slot (never below 0). Call with archiveLock held.
void ReleaseArchiveUse(int slot);
// Closes every archive whose use count is 0. Call with archiveLock held.
void ReleaseUnusedArchives();

// Start and end of the whole layer. -> 0, or -1 when already started / not started.
int InitArchiveLayer();
int TerminateArchiveLayer();
