// Checked reads of the index tables, name keys and the directory walk.
#include "archive/archive_lookup.h"

#include <cstring>

#include "platform/name_pattern.h"

namespace {

// Turns a path into an entry of the archive's index by comparing name keys, one component at a
// time. FindFileEntry sends a path with separators through ChangeArchiveDirectory, which makes a
// key for each component with MakeNameKey and enters the subdirectory it names; the last
// component, which is no subdirectory, is then looked up again as a file. Both lookups end in
// FindInDirectory, which scans entries in table order. ReadDirectoryEntry must succeed before
// ReadFileEntry is called, as the latter checks nothing itself.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A separator outside double-byte characters.
bool HasSeparator(const char* path, int charset) {
  for (const char* p = path; *p; p++) {
    // The second byte of a double-byte character can equal '\', as in 0x83 0x5C under CP932, so
    // the pair is skipped whole. A lead byte right before the NUL counts as a single byte, else
    // the loop would step over the end.
    if (IsArchiveLeadByte(charset, static_cast<unsigned char>(*p)) && p[1]) {
      p++;
    } else if (IsSeparator(*p)) {
      return true;
    }
  }
  return false;
}

// start + length <= limit, without overflow.
bool Fits(std::uint64_t start, std::uint64_t length, std::uint64_t limit) {
  // Subtracts because start + length could wrap; the first test keeps limit - start from wrapping
  // too. Fits(10, 8, 16) is false, as 6 bytes remain.
  return start <= limit && length <= limit - start;
}

// A narrow field's all-ones marker widened to 64 bits.
std::uint64_t WidenMarker(std::uint32_t value) { return value == 0xFFFFFFFFu ? ALL_ONES : value; }

bool KeyMatchesRecord(const Archive& archive, std::uint64_t nameOffset, const EntryNameKey& key) {
  // ReadNameRecord returns 0 for a damaged record, so an oversized key, also 0, would pass the
  // comparison below and leave upper null.
  if (key.wordCount == 0) return false;
  const unsigned char* upper = nullptr;
  const unsigned char* original = nullptr;
  if (ReadNameRecord(archive, nameOffset, &upper, &original) != key.wordCount) return false;
  const unsigned char* record = upper - NAME_RECORD_HEADER_SIZE;
  return ReadLe16(record + 2) == key.checksum && std::memcmp(upper, key.name, key.wordCount * 4u) == 0;
}

// The first entry of directory whose directory bit is `wantDirectory` and
// whose name matches key -> true with it in *entry.
bool FindInDirectory(const Archive& archive, std::uint64_t directoryOffset, const EntryNameKey& key,
                     bool wantDirectory, ArchiveFileEntry* entry) {
  ArchiveDirectoryEntry directory;
  if (!ReadDirectoryEntry(archive, directoryOffset, &directory)) return false;
  for (std::uint64_t i = 0; i < directory.fileCount; i++) {
    // *entry is overwritten at each step, so after a failed search it may hold an entry that did
    // not match.
    ReadFileEntry(archive, directory, i, entry);
    const bool isDirectory = (entry->attributes & ENTRY_DIRECTORY) != 0;
    if (isDirectory != wantDirectory || !KeyMatchesRecord(archive, entry->nameOffset, key)) continue;
    // A subdirectory whose own record is damaged is no directory at all.
    ArchiveDirectoryEntry sub;
    if (wantDirectory && !ReadDirectoryEntry(archive, entry->dataOffset, &sub)) continue;
    return true;
  }
  return false;
}

}  // namespace

int IsArchiveLeadByte(int charset, unsigned char c) {
  // Any code other than these three, CHARSET_OTHER included, falls through to the CP932 ranges.
  // Byte 0xB1 is a lead byte under CP949 but a character of its own there.
  if (charset == CHARSET_CP949 || charset == CHARSET_CP950 || charset == CHARSET_CP936) return c >= 0x80;
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string UpperArchiveName(const std::string& text, int charset) {
  return UpperFileName(text, LeadBytesOf(charset));
}

int FileEntrySize(const Archive& archive) {
  if (!archive.isNarrow) return FILE_ENTRY_SIZE_WIDE;
  return archive.header.version == 1 ? FILE_ENTRY_SIZE_V1 : FILE_ENTRY_SIZE_NARROW;
}

int DirectoryEntrySize(const Archive& archive) {
  return archive.isNarrow ? DIRECTORY_ENTRY_SIZE_NARROW : DIRECTORY_ENTRY_SIZE_WIDE;
}

bool ReadDirectoryEntry(const Archive& archive, std::uint64_t offset, ArchiveDirectoryEntry* out) {
  const std::uint64_t indexSize = archive.header.indexSize;
  const std::uint64_t tableStart = archive.header.directoryTableOffset;
  if (!archive.index || tableStart > indexSize || !Fits(offset, DirectoryEntrySize(archive), indexSize - tableStart)) {
    return false;
  }
  const unsigned char* p = archive.index + tableStart + offset;
  if (archive.isNarrow) {
    *out = {ReadLe32(p), WidenMarker(ReadLe32(p + 4)), ReadLe32(p + 8), ReadLe32(p + 12)};
  } else {
    *out = {ReadLe32(p), WidenMarker(ReadLe32(p + 8)), ReadLe64(p + 16), ReadLe32(p + 24)};
  }
  // The directory's entries must lie in the index block too.
  const std::uint64_t entrySize = FileEntrySize(archive);
  const std::uint64_t filesStart = archive.header.fileTableOffset;
  // Bounding the count first keeps the product below from wrapping: a wide count of 2^58 times 64
  // bytes is 2^64, which becomes 0 and would fit anywhere.
  if (filesStart > indexSize || out->fileCount > indexSize / entrySize) return false;
  return Fits(out->firstFileOffset, out->fileCount * entrySize, indexSize - filesStart);
}

void ReadFileEntry(const Archive& archive, const ArchiveDirectoryEntry& directory, std::uint64_t i,
                   ArchiveFileEntry* out) {
  const unsigned char* p =
      archive.index + archive.header.fileTableOffset + directory.firstFileOffset + i * FileEntrySize(archive);
  if (archive.isNarrow) {
    *out = {ReadLe32(p),      ReadLe32(p + 4),  ReadLe64(p + 8),  ReadLe64(p + 16),
            ReadLe64(p + 24), ReadLe32(p + 32), ReadLe32(p + 36), NOT_PACKED};
    // Version 1 entries end after 40 bytes, so p + 40 already lies outside the entry.
    if (archive.header.version != 1) out->packedSize = WidenMarker(ReadLe32(p + 40));
  } else {
    *out = {ReadLe32(p),      ReadLe64(p + 8),  ReadLe64(p + 16), ReadLe64(p + 24),
            ReadLe64(p + 32), ReadLe64(p + 40), ReadLe64(p + 48), ReadLe64(p + 56)};
    // A subdirectory's data offset is an offset within the directory table.
    if (out->attributes & ENTRY_DIRECTORY) out->dataOffset = ReadLe32(p + 40);
  }
}

int ReadNameRecord(const Archive& archive, std::uint64_t nameOffset, const unsigned char** upperName,
                   const unsigned char** originalName) {
  const std::uint64_t indexSize = archive.header.indexSize;
  if (!archive.index || !Fits(nameOffset, NAME_RECORD_HEADER_SIZE, indexSize)) return 0;
  const unsigned char* record = archive.index + nameOffset;
  const int words = ReadLe16(record);
  // Two names of words * 4 bytes each follow the record header: 3 words need 4 + 24 bytes. The
  // check above has shown that nameOffset + 4 cannot wrap.
  if (words == 0 || !Fits(nameOffset + NAME_RECORD_HEADER_SIZE, words * 8ull, indexSize)) return 0;
  *upperName = record + NAME_RECORD_HEADER_SIZE;
  *originalName = *upperName + words * 4;
  return words;
}

int MakeNameKey(const char* text, const Archive& archive, EntryNameKey* key) {
  std::memset(key, 0, sizeof *key);
  int length = 0;
  std::uint16_t sum = 0;
  bool fits = true;
  // Copies one byte of the component into the key (when there is room).
  auto add = [&](unsigned char c) {
    if (length < NAME_KEY_SIZE - 1) {
      key->name[length] = c;
    } else {
      fits = false;
    }
    sum = static_cast<std::uint16_t>(sum + c);
    length++;
  };
  const char* p = text;
  while (*p && !IsSeparator(*p)) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (IsArchiveLeadByte(archive.charset, c) && p[1]) {
      add(c);
      add(static_cast<unsigned char>(p[1]));
      p += 2;
    } else {
      add(c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c);
      p++;
    }
  }
  key->checksum = sum;
  // Adding 4 before dividing leaves room for at least one NUL: 3 bytes give 7 / 4 = 1 word, 4
  // bytes give 2. The longest key, 1023 bytes, gives 256 words and fills the array exactly.
  key->wordCount = fits ? static_cast<std::uint16_t>((length + 4) / 4) : 0;
  return static_cast<int>(p - text);
}

int EnterSubdirectory(const Archive& archive, std::uint64_t* directory, const EntryNameKey& key) {
  ArchiveFileEntry entry;
  if (!FindInDirectory(archive, *directory, key, true, &entry)) return -1;
  *directory = entry.dataOffset;
  return 0;
}

int ChangeArchiveDirectory(const Archive& archive, std::uint64_t* directory, const char* path,
                           EntryNameKey* key, const char** rest) {
  // ".", a lone separator and ".." have their special meaning only as the whole path; inside a
  // longer path ".." is looked up as a name.
  if (std::strcmp(path, ".") == 0) return 0;
  if (IsSeparator(path[0]) && path[1] == 0) {
    *directory = ROOT_DIRECTORY;
    return 0;
  }
  if (std::strcmp(path, "..") == 0) {
    ArchiveDirectoryEntry current;
    ArchiveDirectoryEntry parent;
    if (!ReadDirectoryEntry(archive, *directory, &current) || current.parentOffset == NO_PARENT_DIRECTORY ||
        !ReadDirectoryEntry(archive, current.parentOffset, &parent)) {
      return -1;
    }
    *directory = current.parentOffset;
    return 0;
  }
  const char* p = path;
  EntryNameKey component;
  bool tried = false;
  while (*p) {
    // The end of the loop consumes one separator after a component, so one met here is leading or
    // doubled: "A//B" enters A, returns to the root and looks for B there.
    if (IsSeparator(*p)) {  // an empty component: back to the root
      *directory = ROOT_DIRECTORY;
      p++;
      continue;
    }
    const char* next = p + MakeNameKey(p, archive, &component);
    tried = true;
    if (EnterSubdirectory(archive, directory, component) != 0) {
      // next stands on a separator or the final NUL, so *rest is "" just when the last component
      // failed. *directory keeps the subdirectories entered so far.
      if (key) *key = component;
      if (rest) *rest = next;
      return -1;
    }
    p = *next ? next + 1 : next;
  }
  // Paths such as "" or "//" never fill component; tried keeps it from being copied out
  // uninitialised.
  if (key && tried) *key = component;
  return 0;
}

int FindFileEntry(const Archive& archive, const char* path, ArchiveFileEntry* entry) {
  std::uint64_t directory = ROOT_DIRECTORY;
  EntryNameKey key;
  // A bare name is a file of the root, even when a directory shares it.
  if (!HasSeparator(path, archive.charset)) {
    MakeNameKey(path, archive, &key);
    return FindInDirectory(archive, directory, key, false, entry) ? 0 : -1;
  }
  const char* rest = nullptr;
  // A walk that succeeds names a directory; one that fails before the last
  // component names nothing.
  if (ChangeArchiveDirectory(archive, &directory, path, &key, &rest) == 0 || *rest) return -1;
  // For "A/B/c.png" the walk enters A and B and stops at "c.png", leaving directory at B and key
  // made from "c.png", which is now matched against B's files.
  return FindInDirectory(archive, directory, key, false, entry) ? 0 : -1;
}
