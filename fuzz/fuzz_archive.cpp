// The archive reader on arbitrary files: opening, the directory walk, every
// entry opened (reading in the background or not, as the input chooses),
// read and sought through the stream operations, and searches;
// then the same archive opened from an image in memory (in place, copied or
// kept scrambled, as the input chooses), read the same way, and the image
// checked to be as it was after the close or a failed open. The input is the
// archive unscrambled; it is scrambled here, so that the fuzzer sees the
// fields directly.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "archive/archive_lookup.h"
#include "archive/file_streams.h"

namespace {

constexpr int MAX_DEPTH = 4;
constexpr int MAX_ENTRIES = 64;  // per input, so that each run stays short

// A scratch folder of this process is the working directory while an input
// runs; the fuzzer's own folder is restored after it (its corpus paths are
// relative to it).
int scratchFolder = -1;
int fuzzerFolder = -1;
char scratchPath[] = "/tmp/fuzz_archive_XXXXXX";

void RemoveScratchFolder() {
  unlinkat(scratchFolder, "data.DXA", 0);
  rmdir(scratchPath);
}

bool EnterScratchFolder() {
  if (scratchFolder < 0) {
    if (!mkdtemp(scratchPath)) return false;
    scratchFolder = open(scratchPath, O_RDONLY | O_DIRECTORY);
    fuzzerFolder = open(".", O_RDONLY | O_DIRECTORY);
    std::atexit(RemoveScratchFolder);
  }
  return scratchFolder >= 0 && fuzzerFolder >= 0 && fchdir(scratchFolder) == 0;
}

// The streams read in the background (as the input chooses).
int readInBackground = 0;

void ReadEntry(const std::string& path) {
  const StreamHandle h = OpenFileStream(path.c_str(), 0, 1, readInBackground);
  if (h == 0) return;
  unsigned char buffer[4096];
  for (int i = 0; i < 16 && ReadFileStream(buffer, 1, sizeof buffer, h) > 0; i++) {
  }
  SeekFileStream(h, -3, 2);
  ReadFileStream(buffer, 2, 4, h);
  SeekFileStream(h, 1, 0);
  ReadFileStream(buffer, 1, 7, h);
  IsFileStreamAtEnd(h);
  IsFileStreamIdle(h);
  TellFileStream(h);
  CloseFileStream(h);
}

void SearchDirectory(const std::string& pattern) {
  FoundFileInfo info;
  const FileSearchHandle search = BeginFileSearch(pattern.c_str(), &info);
  if (search < 0) return;
  for (int i = 0; i < MAX_ENTRIES && ContinueFileSearch(search, &info) == 0; i++) {
  }
  EndFileSearch(search);
}

// A file's span starts inside the archive (its size is the file's original
// size, which a packed file's stored block need not have).
void CheckSpan(const Archive& archive, const std::string& innerPath) {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  if (GetArchiveFileSpan(archive, innerPath.c_str(), &offset, &size) != 0) return;
  if (offset > archive.fileSize) std::abort();
}

// Opens every file of a directory by its path (path: "data/" and the path
// inside the archive) and recurses into subdirectories.
void Walk(const Archive& archive, std::uint64_t directoryOffset, const std::string& path, int depth, int* budget) {
  ArchiveDirectoryEntry directory;
  if (depth > MAX_DEPTH || !ReadDirectoryEntry(archive, directoryOffset, &directory)) return;
  SearchDirectory(path + "*");
  for (std::uint64_t i = 0; i < directory.fileCount && (*budget)-- > 0; i++) {
    ArchiveFileEntry entry;
    ReadFileEntry(archive, directory, i, &entry);
    const unsigned char* upper = nullptr;
    const unsigned char* original = nullptr;
    const int words = ReadNameRecord(archive, entry.nameOffset, &upper, &original);
    if (words == 0) continue;
    std::string name(reinterpret_cast<const char*>(original), words * 4u);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    if (entry.attributes & ENTRY_DIRECTORY) {
      Walk(archive, entry.dataOffset, path + name + "/", depth + 1, budget);
    } else {
      ReadEntry(path + name);
      CheckSpan(archive, (path + name).substr(5));
    }
  }
}

// Closes the archives no stream uses and forgets the last one found: the
// next input is a new archive under the same name.
void ForgetArchives() {
  std::lock_guard<std::mutex> hold(archiveLock);
  ReleaseUnusedArchives();
  lastArchivePrefixLength = 0;
}

// Opens the archive written and goes through all of it.
void Check() {
  Archive archive{};
  if (OpenArchiveFile(&archive, "data.DXA") == 0) {
    int budget = MAX_ENTRIES;
    Walk(archive, ROOT_DIRECTORY, "data/", 0, &budget);
    CloseArchive(&archive);
  }
  ForgetArchives();
}

// Opens the archive's bytes as an image, in the table under the name the
// path resolution gives data.DXA, so that the streams read from the image,
// and goes through all of it; the image must be as it was afterwards.
void CheckFromMemory(const std::string& bytes, int copy, int keepScrambled) {
  char folder[4096];
  if (!getcwd(folder, sizeof folder)) return;
  // Exactly the image's bytes on the heap: a read past its end is caught.
  const std::size_t size = bytes.size();
  std::unique_ptr<unsigned char[]> image(new unsigned char[size]);
  std::memcpy(image.get(), bytes.data(), size);
  int slot = -1;
  {
    std::lock_guard<std::mutex> hold(archiveLock);
    slot = AcquireArchive(-1, std::string(folder) + "/DATA.DXA", image.get(), size, copy, keepScrambled);
  }
  if (slot >= 0) {
    int budget = MAX_ENTRIES;
    Walk(openArchives[slot]->archive, ROOT_DIRECTORY, "data/", 0, &budget);
    std::lock_guard<std::mutex> hold(archiveLock);
    ReleaseArchiveUse(slot);
  }
  ForgetArchives();
  if (std::memcmp(image.get(), bytes.data(), size) != 0) std::abort();
}

// The archive file for an input. Bits 3 and 4 of the first byte are the
// copy and keep-scrambled flags of the memory open, bit 5 the background
// flag of the streams. A first byte with its
// top bit set: the rest is the whole file, header included. Otherwise the first eight bytes choose
// the version, the split of the rest into data area and index block, the
// table offsets and the code page, and a header that fits is put in front,
// so that the fuzzer spends its time inside the tables and the entries.
std::string MakeArchiveFile(const uint8_t* data, size_t size) {
  if (size < 8) return {};
  std::string file;
  std::uint64_t indexStart = 0;
  int version = 0;
  if (data[0] & 0x80) {
    file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    version = 1 + (data[0] & 7) % ARCHIVE_MAX_VERSION;
    const bool wide = version == ARCHIVE_WIDE_VERSION;
    const size_t headerSize = wide ? WIDE_HEADER_SIZE : version >= 4 ? NARROW_HEADER_SIZE_WITH_CODE_PAGE : NARROW_HEADER_SIZE;
    const size_t rest = size - 8;
    const std::uint64_t indexSize = rest - (data[1] | data[2] << 8) % (rest + 1);
    indexStart = headerSize + rest - indexSize;
    const std::uint64_t modulo = indexSize ? indexSize : 1;
    const std::uint64_t codePages[] = {932, 936, 949, 950, 1252};
    const std::uint64_t fields[] = {headerSize, indexStart, (data[3] | data[4] << 8) % modulo,
                                    (data[5] | data[6] << 8) % modulo, codePages[data[7] % 5]};
    file.assign(headerSize, '\0');
    auto put = [&](size_t at, std::uint64_t value, int bytes) {
      for (int i = 0; i < bytes; i++) file[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(0, ARCHIVE_MAGIC, 2);
    put(2, version, 2);
    put(4, indexSize, 4);
    const int width = wide ? 8 : 4;
    for (int i = 0; i < (version >= 4 ? 5 : 4); i++) put(8 + i * width, fields[i], width);
    file.append(reinterpret_cast<const char*>(data + 8), rest);
  }
  unsigned char key[ARCHIVE_KEY_LENGTH];
  BuildArchiveKey(nullptr, key);
  for (size_t i = 0; i < file.size(); i++) {
    // Versions 5 and 6 scramble the index block from key position 0.
    const std::uint64_t position = version >= 5 && i >= indexStart ? i - indexStart : i;
    file[i] = static_cast<char>(file[i] ^ key[position % ARCHIVE_KEY_LENGTH]);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!EnterScratchFolder()) return 0;
  const std::string bytes = MakeArchiveFile(data, size);
  std::FILE* file = std::fopen("data.DXA", "wb");
  if (file) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    const int flags = size > 0 ? data[0] >> 3 : 0;
    readInBackground = (flags >> 2) & 1;
    Check();
    CheckFromMemory(bytes, flags & 1, (flags >> 1) & 1);
  }
  if (fchdir(fuzzerFolder) != 0) std::abort();
  return 0;
}
