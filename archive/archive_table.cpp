// Archive keys, opening and checking an archive, and the shared table.
#include "archive/archive_table.h"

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
bool ReadExactly(std::FILE* file, unsigned char* buffer, std::uint64_t length, const unsigned char* key,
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

// The header's numbers agree with the file: the index block and the data
// area start inside it, the tables start inside the index block and the root
// directory can be read.
bool HeaderFitsFile(const Archive& archive) {
  const ArchiveHeader& h = archive.header;
  return h.indexSize > 0 && h.indexStart <= archive.fileSize && h.indexSize <= archive.fileSize - h.indexStart &&
         h.dataStart <= archive.fileSize && h.fileTableOffset < h.indexSize && h.directoryTableOffset < h.indexSize;
}

// The entry's stored bytes (its packed block, or its data when stored as it
// is) lie inside the archive file.
bool StoredBytesFit(const Archive& archive, const ArchiveFileEntry& entry) {
  const std::uint64_t size = entry.packedSize == NOT_PACKED ? entry.dataSize : entry.packedSize;
  const std::uint64_t start = archive.header.dataStart;  // inside the file, as the open checked
  return entry.dataOffset <= archive.fileSize - start && size <= archive.fileSize - start - entry.dataOffset;
}

// Every file the index names has its stored bytes inside the archive file,
// in every directory reached from the root: an archive cut short inside its
// data area is refused here, before anything is read from it. Entries whose
// own records are damaged are left to the lookups, which pass them by.
bool EveryFileFitsFile(const Archive& archive) {
  std::vector<std::uint64_t> pending{ROOT_DIRECTORY};
  std::set<std::uint64_t> seen{ROOT_DIRECTORY};  // a damaged tree may lead back into itself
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
        if (!StoredBytesFit(archive, entry)) return false;
      } else if (seen.insert(entry.dataOffset).second) {
        pending.push_back(entry.dataOffset);
      }
    }
  }
  return true;
}

// The body of OpenArchiveFile; the caller cleans up after a failure.
bool ReadArchive(Archive* archive, std::FILE* file) {
  if (SeekPlainFile(file, 0, 2) != 0) return false;
  const std::int64_t size = TellPlainFile(file);
  if (size < 0 || SeekPlainFile(file, 0, 0) != 0) return false;
  archive->fileSize = static_cast<std::uint64_t>(size);

  unsigned char h[WIDE_HEADER_SIZE] = {};
  BuildArchiveKey(archive->key);
  if (!ReadExactly(file, h, 4, archive->key, 0)) return false;
  if (ReadLe16(h) != ARCHIVE_MAGIC) {
    std::memcpy(archive->key, ALTERNATIVE_ARCHIVE_KEY, ARCHIVE_KEY_LENGTH);
    if (SeekPlainFile(file, 0, 0) != 0 || !ReadExactly(file, h, 4, archive->key, 0)) return false;
    if (ReadLe16(h) != ARCHIVE_MAGIC) return false;
  }
  const int version = ReadLe16(h + 2);
  if (version > ARCHIVE_MAX_VERSION) return false;  // versions 0 to 5 use the narrow layout
  const int headerSize = version == ARCHIVE_WIDE_VERSION ? WIDE_HEADER_SIZE
                         : version >= 4                  ? NARROW_HEADER_SIZE_WITH_CODE_PAGE
                                                         : NARROW_HEADER_SIZE;
  if (!ReadExactly(file, h + 4, headerSize - 4, archive->key, 4)) return false;
  DecodeHeader(h, archive);
  if (!HeaderFitsFile(*archive)) return false;

  const std::uint64_t indexSize = archive->header.indexSize;
  archive->index.reset(new (std::nothrow) unsigned char[indexSize]);
  if (!archive->index) return false;
  const std::uint64_t indexKeyPosition = version <= 4 ? archive->header.indexStart : 0;
  if (SeekPlainFile(file, static_cast<std::int64_t>(archive->header.indexStart), 0) != 0 ||
      !ReadExactly(file, archive->index.get(), indexSize, archive->key, indexKeyPosition)) {
    return false;
  }
  ArchiveDirectoryEntry root;
  return ReadDirectoryEntry(*archive, ROOT_DIRECTORY, &root) && EveryFileFitsFile(*archive);
}

}  // namespace

void BuildArchiveKey(unsigned char key[ARCHIVE_KEY_LENGTH]) {
  // One fill value, then a fixed transform of each byte's position.
  for (int i = 0; i < ARCHIVE_KEY_LENGTH; i++) {
    const unsigned char mixed = static_cast<unsigned char>(DEFAULT_KEY_FILL ^ (i * 0x3B + 0x11));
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

std::uint64_t ReadWithKey(std::FILE* file, unsigned char* buffer, std::uint64_t length,
                          const unsigned char key[ARCHIVE_KEY_LENGTH], std::uint64_t position) {
  if (length == 0) return 0;
  const std::int64_t got = ReadPlainFile(buffer, 1, length, file);
  if (got <= 0) return 0;
  ApplyArchiveKey(buffer, static_cast<std::uint64_t>(got), position, key);
  return static_cast<std::uint64_t>(got);
}

std::uint64_t StoredBytesKeyPosition(const Archive& archive, std::uint64_t fileOffset, std::uint64_t dataSize) {
  return archive.header.version <= 4 ? fileOffset : dataSize;
}

int OpenArchiveFile(Archive* archive, const char* path) {
  if (archive->index) return -1;
  std::FILE* file = OpenPlainFile(path, 0, 1, 0);
  if (!file) return -1;
  const bool ok = ReadArchive(archive, file);
  ClosePlainFile(file);
  if (!ok) {
    CloseArchive(archive);
    return -1;
  }
  // Keep the name as found (letter case resolved), so streams reopen it directly.
  std::vector<char> resolved(std::strlen(path) + 1);
  ResolvePlainPath(path, resolved.data(), resolved.size());
  archive->path = resolved.data();
  return 0;
}

int CloseArchive(Archive* archive) {
  archive->index.reset();
  archive->path.clear();
  archive->isNarrow = 0;
  archive->header = {};
  archive->charset = 0;
  archive->fileSize = 0;
  std::memset(archive->key, 0, sizeof archive->key);
  return 0;
}

int AcquireArchive(int hint, const std::string& name, const std::string& filePath) {
  if (hint >= 0 && hint < MAX_OPEN_ARCHIVES && openArchives[hint] && openArchives[hint]->path == name) {
    openArchives[hint]->useCount++;
    return hint;
  }
  int freeSlot = -1;
  for (int i = 0; i < MAX_OPEN_ARCHIVES; i++) {
    if (!openArchives[i]) {
      freeSlot = i;
    } else if (openArchives[i]->path == name) {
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
  if (!slot || OpenArchiveFile(&slot->archive, filePath.c_str()) != 0) return -1;
  slot->useCount = 1;
  slot->path = name;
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
