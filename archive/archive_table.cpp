// Archive keys, opening and checking an archive, and the shared table.
#include "archive/archive_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "archive/archive_lookup.h"
#include "platform/file_stream.h"

std::unique_ptr<ArchiveSlot> openArchives[MAX_OPEN_ARCHIVES];
int openArchiveCount = 0;
bool archiveLayerReady = false;
std::mutex archiveLock;

const unsigned char ALTERNATIVE_ARCHIVE_KEY[ARCHIVE_KEY_LENGTH] = {0x5A, 0x3C, 0x96, 0xE1, 0x0F, 0x78,
                                                                   0xC3, 0x2D, 0xB4, 0x69, 0x87, 0x1E};

namespace {

constexpr unsigned char DEFAULT_KEY_FILL = 0xAA;

// The code page's character-set code (versions 4 and later carry one).
int CharsetFromCodePage(std::uint64_t codePage) {
  switch (codePage) {
    case 932: return CHARSET_CP932;
    case 949: return CHARSET_CP949;
    case 950: return CHARSET_CP950;
    case 936: return CHARSET_CP936;
    default: return CHARSET_OTHER;
  }
}

// Reads exactly length bytes at key position `position` -> true.
bool ReadExactly(PlainFile* file, unsigned char* buffer, std::uint64_t length, const unsigned char* key,
                 std::uint64_t position) {
  return ReadWithKey(file, buffer, length, key, position) == length;
}

// Fills archive->header from the unscrambled header bytes of its version.
void DecodeHeader(const unsigned char* h, Archive* archive) {
  ArchiveHeader& header = archive->header;
  header.magic = ReadLe16(h);
  header.version = ReadLe16(h + 2);
  header.indexSize = ReadLe32(h + 4);
  if (header.version == ARCHIVE_WIDE_VERSION) {
    header.dataStart = ReadLe64(h + 8);
    header.indexStart = ReadLe64(h + 16);
    // Offsets within the index block, which is held in memory: their low 32 bits.
    header.fileTableOffset = ReadLe32(h + 24);
    header.directoryTableOffset = ReadLe32(h + 32);
    header.codePage = ReadLe64(h + 40);
  } else {
    header.dataStart = ReadLe32(h + 8);
    header.indexStart = ReadLe32(h + 12);
    header.fileTableOffset = ReadLe32(h + 16);
    header.directoryTableOffset = ReadLe32(h + 20);
    header.codePage = header.version >= 4 ? ReadLe32(h + 24) : 0;
  }
  archive->isNarrow = header.version < ARCHIVE_WIDE_VERSION ? 1 : 0;
  archive->charset = CharsetFromCodePage(header.codePage);
}

int HeaderSizeOf(int version) {
  return version == ARCHIVE_WIDE_VERSION ? WIDE_HEADER_SIZE
         : version >= 4                  ? NARROW_HEADER_SIZE_WITH_CODE_PAGE
                                         : NARROW_HEADER_SIZE;  // versions 0 to 3
}

// Key position of the index block's first byte: its file offset in versions
// 1-4, 0 after that.
std::uint64_t IndexKeyPosition(const Archive& archive) {
  return archive.header.version <= 4 ? archive.header.indexStart : 0;
}

// start + length <= limit, without overflow.
bool Fits(std::uint64_t start, std::uint64_t length, std::uint64_t limit) {
  return start <= limit && length <= limit - start;
}

// The header's numbers agree with the archive's size: the index block and
// the data area start inside it, the tables start inside the index block.
bool HeaderFitsFile(const Archive& archive) {
  const ArchiveHeader& h = archive.header;
  return h.indexSize > 0 && Fits(h.indexStart, h.indexSize, archive.fileSize) && h.dataStart <= archive.fileSize &&
         h.fileTableOffset < h.indexSize && h.directoryTableOffset < h.indexSize;
}

// The entry's stored bytes lie inside the archive.
bool StoredBytesFit(const Archive& archive, const ArchiveFileEntry& entry) {
  const std::uint64_t start = archive.header.dataStart;
  return start <= archive.fileSize && Fits(entry.dataOffset, StoredBytesSize(entry), archive.fileSize - start);
}

// Calls visit(entry) for every file entry (not directory) in the directory
// at offset `top` and in every directory reached from it, each directory
// once: a damaged tree may lead back into itself. Entries whose name records
// are damaged are passed by, as the lookups pass them by. Stops at the first
// visit that returns false -> false then, else true.
template <typename Visit>
bool ForEachFileEntry(const Archive& archive, std::uint64_t top, Visit visit) {
  std::vector<std::uint64_t> pending{top};
  std::set<std::uint64_t> seen{top};
  while (!pending.empty()) {
    ArchiveDirectoryEntry directory;
    const bool readable = ReadDirectoryEntry(archive, pending.back(), &directory);
    pending.pop_back();
    if (!readable) continue;
    for (std::uint64_t i = 0; i < directory.fileCount; i++) {
      ArchiveFileEntry entry;
      ReadFileEntry(archive, directory, i, &entry);
      const unsigned char* upper = nullptr;
      const unsigned char* original = nullptr;
      if (ReadNameRecord(archive, entry.nameOffset, &upper, &original) == 0) continue;
      if (!(entry.attributes & ENTRY_DIRECTORY)) {
        if (!visit(entry)) return false;
      } else if (seen.insert(entry.dataOffset).second) {
        pending.push_back(entry.dataOffset);
      }
    }
  }
  return true;
}

// The root directory can be read, and every file the index names has its
// stored bytes inside the archive, in every directory reached from the root:
// an archive cut short inside its data area is refused here, before anything
// is read from it.
bool IndexFitsFile(const Archive& archive) {
  ArchiveDirectoryEntry root;
  if (!ReadDirectoryEntry(archive, ROOT_DIRECTORY, &root)) return false;
  return ForEachFileEntry(archive, ROOT_DIRECTORY,
                          [&](const ArchiveFileEntry& entry) { return StoredBytesFit(archive, entry); });
}

// Reads the header through readRaw(buffer, length, offset), which gives the
// archive's bytes as stored -> true with the key, the decoded header and the
// layout set, and the header's numbers fitting the archive's size.
template <typename ReadRaw>
bool ReadArchiveHeader(Archive* archive, const char* keyString, ReadRaw readRaw) {
  unsigned char raw[WIDE_HEADER_SIZE];
  unsigned char h[WIDE_HEADER_SIZE] = {};
  auto unscramble = [&](int length) {
    std::memcpy(h, raw, length);
    ApplyArchiveKey(h, length, 0, archive->key);
  };
  if (!readRaw(raw, 4, 0)) return false;
  BuildArchiveKey(keyString, archive->key);
  unscramble(4);
  if (ReadLe16(h) != ARCHIVE_MAGIC) {
    std::memcpy(archive->key, ALTERNATIVE_ARCHIVE_KEY, ARCHIVE_KEY_LENGTH);
    unscramble(4);
    if (ReadLe16(h) != ARCHIVE_MAGIC) return false;
  }
  const int version = ReadLe16(h + 2);
  if (version > ARCHIVE_MAX_VERSION) return false;
  const int headerSize = HeaderSizeOf(version);
  if (!readRaw(raw + 4, headerSize - 4, 4)) return false;
  unscramble(headerSize);
  DecodeHeader(h, archive);
  return HeaderFitsFile(*archive);
}

// The body of OpenArchiveFile; the caller cleans up after a failure.
bool ReadArchive(Archive* archive, PlainFile* file, const char* keyString) {
  if (SeekPlainFile(file, 0, 2) != 0) return false;
  const std::int64_t size = TellPlainFile(file);
  if (size < 0) return false;
  archive->fileSize = static_cast<std::uint64_t>(size);
  auto readRaw = [file](unsigned char* buffer, int length, std::uint64_t offset) {
    return SeekPlainFile(file, static_cast<std::int64_t>(offset), 0) == 0 &&
           ReadPlainFile(buffer, 1, length, file) == length;
  };
  if (!ReadArchiveHeader(archive, keyString, readRaw)) return false;
  const std::uint64_t indexSize = archive->header.indexSize;
  archive->indexCopy.reset(new (std::nothrow) unsigned char[indexSize]);
  archive->index = archive->indexCopy.get();
  if (!archive->index) return false;
  if (SeekPlainFile(file, static_cast<std::int64_t>(archive->header.indexStart), 0) != 0 ||
      !ReadExactly(file, archive->index, indexSize, archive->key, IndexKeyPosition(*archive))) {
    return false;
  }
  return IndexFitsFile(*archive);
}

// Scrambles an image unscrambled in place back as it was: versions 1-4 the
// whole image; versions 5 and 6 the index block, after the files' bytes
// (which the index names) when filesToo.
void ScrambleImageBack(Archive* archive, bool filesToo) {
  if (archive->header.version <= 4) {
    ApplyArchiveKey(archive->image, archive->imageSize, 0, archive->key);
    return;
  }
  if (filesToo) ApplyKeyToDirectory(archive, ROOT_DIRECTORY);
  ApplyArchiveKey(archive->index, archive->header.indexSize, 0, archive->key);
}

// The body of OpenArchiveFromMemory on archive->image; after a failure the
// image is as it was and the caller frees the rest.
bool ReadImage(Archive* archive, const char* keyString) {
  unsigned char* image = archive->image;
  const std::uint64_t size = archive->imageSize;
  auto readRaw = [image, size](unsigned char* buffer, int length, std::uint64_t offset) {
    if (!Fits(offset, static_cast<std::uint64_t>(length), size)) return false;
    std::memcpy(buffer, image + offset, length);
    return true;
  };
  if (!ReadArchiveHeader(archive, keyString, readRaw)) return false;
  const ArchiveHeader& h = archive->header;
  if (archive->keepScrambled) {
    archive->indexCopy.reset(new (std::nothrow) unsigned char[h.indexSize]);
    archive->index = archive->indexCopy.get();
    if (!archive->index) return false;
    std::memcpy(archive->index, image + h.indexStart, h.indexSize);
    ApplyArchiveKey(archive->index, h.indexSize, IndexKeyPosition(*archive), archive->key);
    return IndexFitsFile(*archive);
  }
  archive->index = image + h.indexStart;
  if (h.version <= 4) {
    ApplyArchiveKey(image, size, 0, archive->key);
  } else {
    ApplyArchiveKey(archive->index, h.indexSize, 0, archive->key);
  }
  if (!IndexFitsFile(*archive)) {
    ScrambleImageBack(archive, false);
    return false;
  }
  if (h.version > 4) ApplyKeyToDirectory(archive, ROOT_DIRECTORY);
  return true;
}

}  // namespace

void BuildArchiveKey(const char* keyString, unsigned char key[ARCHIVE_KEY_LENGTH]) {
  const std::size_t length = keyString ? std::strlen(keyString) : 0;
  // One start value for each byte, then a fixed transform of the byte's position.
  for (int i = 0; i < ARCHIVE_KEY_LENGTH; i++) {
    const unsigned char start = length ? static_cast<unsigned char>(keyString[i % length]) : DEFAULT_KEY_FILL;
    const unsigned char mixed = static_cast<unsigned char>(start ^ (i * 0x3B + 0x11));
    key[i] = static_cast<unsigned char>((mixed << (i % 7 + 1)) | (mixed >> (7 - i % 7)));
  }
}

void ApplyArchiveKey(unsigned char* buffer, std::uint64_t length, std::uint64_t position,
                     const unsigned char key[ARCHIVE_KEY_LENGTH]) {
  unsigned int k = static_cast<unsigned int>(position % ARCHIVE_KEY_LENGTH);
  for (std::uint64_t i = 0; i < length; i++) {
    buffer[i] ^= key[k];
    if (++k == ARCHIVE_KEY_LENGTH) k = 0;
  }
}

std::uint64_t ReadWithKey(PlainFile* file, unsigned char* buffer, std::uint64_t length,
                          const unsigned char key[ARCHIVE_KEY_LENGTH], std::uint64_t position) {
  if (length == 0) return 0;
  const std::int64_t start = TellPlainFile(file);
  if (start < 0) return 0;
  if (position == ALL_ONES) position = static_cast<std::uint64_t>(start);
  if (ReadPlainFile(buffer, 1, length, file) <= 0) return 0;
  // A file that reads in the background returns at once with the count asked.
  const std::uint64_t got = BytesReadSince(file, static_cast<std::uint64_t>(start), length);
  ApplyArchiveKey(buffer, got, position, key);
  return got;
}

std::uint64_t BytesReadSince(PlainFile* file, std::uint64_t from, std::uint64_t asked) {
  // The tell waits for a background read to finish.
  const std::int64_t at = TellPlainFile(file);
  if (at < 0 || static_cast<std::uint64_t>(at) < from) return 0;
  return std::min(static_cast<std::uint64_t>(at) - from, asked);
}

std::uint64_t StoredBytesKeyPosition(const Archive& archive, std::uint64_t fileOffset, std::uint64_t dataSize) {
  return archive.header.version <= 4 ? fileOffset : dataSize;
}

std::uint64_t StoredBytesOffset(const Archive& archive, const ArchiveFileEntry& entry) {
  return archive.header.dataStart + entry.dataOffset;
}

std::uint64_t StoredBytesSize(const ArchiveFileEntry& entry) {
  return entry.packedSize == NOT_PACKED ? entry.dataSize : entry.packedSize;
}

int OpenArchiveFile(Archive* archive, const char* path, const char* keyString) {
  if (archive->index || archive->image || archive->file) return -1;
  archive->file.reset(OpenPlainFile(path, 0, 1, 0));
  if (!archive->file) return -1;
  if (!ReadArchive(archive, archive->file.get(), keyString)) {
    ClearArchive(archive);
    return -1;
  }
  // Keep the name as found (letter case resolved), so streams reopen it directly.
  std::vector<char> resolved(std::strlen(path) + 1);
  ResolvePlainPath(path, resolved.data(), resolved.size());
  archive->path = resolved.data();
  return 0;
}

int OpenArchiveFromMemory(Archive* archive, void* image, std::uint64_t size, int copy, int keepScrambled,
                          const char* keyString, const char* path) {
  if (archive->index || archive->image || !image) return -1;
  archive->inMemory = 1;
  archive->imageCopied = copy ? 1 : 0;
  archive->keepScrambled = !copy && keepScrambled ? 1 : 0;
  if (copy) {
    archive->imageCopy.reset(new (std::nothrow) unsigned char[size]);
    if (!archive->imageCopy) {
      ClearArchive(archive);
      return -1;
    }
    std::memcpy(archive->imageCopy.get(), image, size);
    archive->image = archive->imageCopy.get();
  } else {
    archive->image = static_cast<unsigned char*>(image);
  }
  archive->imageSize = size;
  archive->fileSize = size;
  archive->path = path ? path : "";
  if (!ReadImage(archive, keyString)) {
    ClearArchive(archive);
    return -1;
  }
  return 0;
}

void ApplyKeyToDirectory(Archive* archive, std::uint64_t directoryOffset) {
  if (!archive->image) return;
  const std::uint64_t indexStart = archive->header.indexStart;
  const std::uint64_t indexEnd = indexStart + archive->header.indexSize;
  ForEachFileEntry(*archive, directoryOffset, [&](const ArchiveFileEntry& entry) {
    if (!StoredBytesFit(*archive, entry)) return true;
    const std::uint64_t start = StoredBytesOffset(*archive, entry);
    const std::uint64_t end = start + StoredBytesSize(entry);
    // Bytes [from, to) of the stored bytes, outside the index block.
    auto apply = [&](std::uint64_t from, std::uint64_t to) {
      if (from < to) ApplyArchiveKey(archive->image + from, to - from, entry.dataSize + (from - start), archive->key);
    };
    apply(start, std::min(end, indexStart));
    apply(std::max(start, indexEnd), end);
    return true;
  });
}

void ApplyKeyToDirectoryWide(Archive* archive, std::uint64_t directoryOffset) {
  ApplyKeyToDirectory(archive, directoryOffset);
}

int CloseArchive(Archive* archive) {
  if (archive->inMemory && archive->index && !archive->imageCopied && !archive->keepScrambled) {
    ScrambleImageBack(archive, true);
  }
  ClearArchive(archive);
  return 0;
}

int DiscardArchive(Archive* archive) { return CloseArchive(archive); }

void ClearArchive(Archive* archive) { *archive = Archive{}; }

unsigned char* GetArchiveImage(const Archive& archive) { return archive.inMemory ? archive.image : nullptr; }

int GetArchiveFileSpan(const Archive& archive, const char* path, std::uint64_t* offset, std::uint64_t* size) {
  ArchiveFileEntry entry;
  if (!archive.index || !path || FindFileEntry(archive, path, &entry) != 0) return -1;
  *offset = StoredBytesOffset(archive, entry);
  *size = entry.dataSize;
  return 0;
}

int AcquireArchive(int hint, const std::string& path, void* image, std::uint64_t imageSize, int copy,
                   int keepScrambled, const char* filePath) {
  if (hint >= 0 && hint < MAX_OPEN_ARCHIVES && openArchives[hint] && openArchives[hint]->path == path) {
    openArchives[hint]->useCount++;
    return hint;
  }
  int freeSlot = -1;
  for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
    if (!openArchives[i]) {
      freeSlot = i;
    } else if (openArchives[i]->path == path) {
      openArchives[i]->useCount++;
      return i;
    }
  }
  if (openArchiveCount >= MAX_OPEN_ARCHIVES) {
    ReleaseUnusedArchives();
    if (openArchiveCount >= MAX_OPEN_ARCHIVES) return -1;
  }
  // The scan found no free slot when the table was full; the release made some.
  if (freeSlot < 0) {
    freeSlot = 0;
    while (openArchives[freeSlot]) freeSlot++;
  }
  std::unique_ptr<ArchiveSlot> slot(new (std::nothrow) ArchiveSlot{});
  if (!slot) return -1;
  const int opened = image ? OpenArchiveFromMemory(&slot->archive, image, imageSize, copy, keepScrambled, nullptr,
                                                   path.c_str())
                           : OpenArchiveFile(&slot->archive, filePath ? filePath : path.c_str());
  if (opened != 0) return -1;
  slot->useCount = 1;
  slot->path = path;
  openArchives[freeSlot] = std::move(slot);
  openArchiveCount++;
  return freeSlot;
}

void ReleaseArchiveUse(int slot) {
  if (slot < 0 || slot >= MAX_OPEN_ARCHIVES || !openArchives[slot]) return;
  if (openArchives[slot]->useCount > 0) openArchives[slot]->useCount--;
}

void ReleaseUnusedArchives() {
  for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
    if (openArchives[i] && openArchives[i]->useCount <= 0) {
      CloseArchive(&openArchives[i]->archive);
      openArchives[i].reset();
      openArchiveCount--;
    }
  }
}

int InitArchiveLayer() {
  std::lock_guard<std::mutex> hold(archiveLock);
  if (archiveLayerReady) return -1;
  ReleaseUnusedArchives();
  archiveLayerReady = true;
  return 0;
}

int TerminateArchiveLayer() {
  std::lock_guard<std::mutex> hold(archiveLock);
  if (!archiveLayerReady) return -1;
  ReleaseUnusedArchives();
  archiveLayerReady = false;
  return 0;
}
