// Path resolution, the stream table and streams on archive entries.
#include "archive/file_streams.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>

#include "archive/archive.h"
#include "archive/archive_lookup.h"
#include "archive/decompress.h"
#include "platform/window.h"

std::unique_ptr<FileStreamSlot> openFileStreams[MAX_OPEN_FILE_STREAMS];
int openFileStreamCount = 0;
std::vector<FileSearchSlot> fileSearches;

std::string lastArchivePath;
std::size_t lastArchivePrefixLength = 0;
int lastArchiveIndex = -1;

namespace {

// The longest match (8195 bytes) takes three stream bytes, which bounds what
// a packed block of a given size can unpack to.
constexpr std::uint64_t LONGEST_MATCH = 8195;

std::string CurrentDirectory() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (ec) return "";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The absolute path that path names from the current directory
// currentDirectory, '/'-separated: a path that starts with a separator is
// taken from the root, any other from the current directory. Empty
// components and "." are dropped and ".." removes the component before it
// (never above the root); the last component, the one no separator follows,
// is kept as it is, even "." or "..". A '\' counts as a separator, but not as
// the second byte of a double-byte character (the game's paths are Shift-JIS).
std::string MakeFullPath(const char* path, const std::string& currentDirectory) {
  std::vector<std::string> parts;
  auto addComponents = [&parts](const std::string& text, bool keepLast) {
    std::string part;
    for (std::size_t i = 0; i <= text.size(); i++) {
      const bool end = i == text.size();
      if (!end && IsArchiveLeadByte(CHARSET_CP932, static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
        part += text.substr(i++, 2);
        continue;
      }
      if (!end && !IsSeparator(text[i])) {
        part += text[i];
        continue;
      }
      if (end && keepLast && !part.empty()) {
        parts.push_back(part);
      } else if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    }
  };
  const std::string p = path;
  if (p.empty() || !IsSeparator(p[0])) addComponents(currentDirectory, false);
  addComponents(p, true);
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  return full.empty() ? "/" : full;
}

// The number of '/'-separated components of an absolute path.
std::size_t ComponentCount(const std::string& absolute) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < absolute.size(); i++) {
    if (absolute[i] == '/' && i + 1 < absolute.size() && absolute[i + 1] != '/') count++;
  }
  return count;
}

// The path relative to the run folder `runFolder` of the file path names,
// its '..' resolved first, so that a path that leaves the run folder and
// comes back into it names what its plain spelling names -> false for a path
// that leads outside the run folder (or to the run folder itself). A run
// folder spelt in other letters counts when the file system finds the run
// folder under that spelling, as it does for the plain file.
bool MakeRunFolderPath(const char* path, const std::string& runFolder, std::string* relative) {
  const std::string full = MakeFullPath(path, runFolder);
  std::size_t prefix = 0;
  if (runFolder == "/") {
    prefix = 1;
  } else if (full.compare(0, runFolder.size(), runFolder) == 0 && full.size() > runFolder.size() &&
             full[runFolder.size()] == '/') {
    prefix = runFolder.size() + 1;
  } else {
    // The run folder's number of components, spelt as the path spells them.
    std::size_t end = 0;
    for (std::size_t n = ComponentCount(runFolder); n > 0 && end != std::string::npos; n--) {
      end = full.find('/', end + 1);
    }
    if (end == std::string::npos) return false;
    const std::string spelt = full.substr(0, end);
    std::vector<char> resolved(spelt.size() + runFolder.size() + 2);
    ResolvePlainPath(spelt.c_str(), resolved.data(), resolved.size());
    if (runFolder != resolved.data()) return false;
    prefix = end + 1;
  }
  if (full.size() <= prefix) return false;
  *relative = full.substr(prefix);
  return true;
}

FileStreamSlot* SlotOf(StreamHandle handle) {
  if ((handle & ~FILE_STREAM_SLOT_MASK) != FILE_STREAM_HANDLE_TAG) return nullptr;
  const StreamHandle index = handle & FILE_STREAM_SLOT_MASK;
  return index < MAX_OPEN_FILE_STREAMS ? openFileStreams[index].get() : nullptr;
}

FileSearchSlot* SearchOf(FileSearchHandle handle) {
  if (handle < 0 || handle >= static_cast<FileSearchHandle>(fileSearches.size())) return nullptr;
  return fileSearches[handle].used ? &fileSearches[handle] : nullptr;
}

// Waits until no background read is pending, polling every millisecond.
void WaitForArchiveStream(ArchiveStream* stream) {
  while (!PollArchiveStream(stream)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Frees the buffers and closes the stream's own file, once no read is pending.
void CloseArchiveStream(ArchiveStream* stream) {
  WaitForArchiveStream(stream);
  *stream = ArchiveStream{};
}

// A packed entry's block can be unpacked to the entry's size: its header
// fits in it and the stream behind it can make that many bytes -> true with
// stream->unpacked allocated for them.
bool PrepareUnpacking(ArchiveStream* stream) {
  const ArchiveFileEntry& entry = stream->entry;
  // The open found the block inside the archive; its header must fit in it.
  if (entry.packedSize < PACKED_HEADER_SIZE) return false;
  const std::uint64_t streamBytes = entry.packedSize - PACKED_HEADER_SIZE;
  if (entry.dataSize > (streamBytes + 2) / 3 * LONGEST_MATCH) return false;
  stream->unpacked.reset(new (std::nothrow) unsigned char[entry.dataSize]);
  return stream->unpacked != nullptr;
}

// Unpacks the unscrambled block into stream->unpacked -> true.
bool UnpackBlock(ArchiveStream* stream, const unsigned char* block) {
  const ArchiveFileEntry& entry = stream->entry;
  // The block's own header must agree with the entry.
  if (ReadLe32(block) != entry.dataSize || ReadLe32(block + 4) != entry.packedSize) return false;
  return DecompressArchiveData(block, entry.packedSize, stream->unpacked.get(), entry.dataSize) ==
         static_cast<std::int64_t>(entry.dataSize);
}

// Unscrambles and unpacks a packed entry whole -> true. The block is read
// from the stream's own file (header-only mode), taken straight from the
// image, or copied from an image kept scrambled and unscrambled in the copy.
bool UnpackEntry(ArchiveStream* stream) {
  if (!PrepareUnpacking(stream)) return false;
  const Archive& archive = *stream->archive;
  const ArchiveFileEntry& entry = stream->entry;
  const std::uint64_t packedSize = entry.packedSize;
  const std::uint64_t offset = StoredBytesOffset(archive, entry);
  const std::uint64_t keyPosition = StoredBytesKeyPosition(archive, offset, entry.dataSize);
  std::unique_ptr<unsigned char[]> copy;
  const unsigned char* block = archive.inMemory ? archive.image + offset : nullptr;
  if (!archive.inMemory || archive.keepScrambled) {
    copy.reset(new (std::nothrow) unsigned char[packedSize]);
    if (!copy) return false;
    if (archive.inMemory) {
      std::memcpy(copy.get(), block, packedSize);
      ApplyArchiveKey(copy.get(), packedSize, keyPosition, archive.key);
    } else if (SeekPlainFile(stream->file.get(), static_cast<std::int64_t>(offset), 0) != 0 ||
               ReadWithKey(stream->file.get(), copy.get(), packedSize, archive.key, keyPosition) != packedSize) {
      return false;
    }
    block = copy.get();
  }
  return UnpackBlock(stream, block);
}

// Starts the background read of a packed entry's block -> true.
bool StartBlockRead(ArchiveStream* stream) {
  if (!PrepareUnpacking(stream)) return false;
  const std::uint64_t packedSize = stream->entry.packedSize;
  stream->packed.reset(new (std::nothrow) unsigned char[packedSize]);
  if (!stream->packed) return false;
  const std::uint64_t offset = StoredBytesOffset(*stream->archive, stream->entry);
  if (SeekPlainFile(stream->file.get(), static_cast<std::int64_t>(offset), 0) != 0) return false;
  ReadPlainFile(stream->packed.get(), 1, packedSize, stream->file.get());
  stream->pending = 1;
  stream->pendingFilePosition = offset;
  stream->pendingLength = packedSize;
  return true;
}

int OpenArchiveStream(ArchiveStream* stream, const Archive& archive, const char* innerPath, int background) {
  *stream = ArchiveStream{};
  stream->archive = &archive;
  stream->filePosition = ALL_ONES;
  stream->background = background ? 1 : 0;
  if (FindFileEntry(archive, innerPath, &stream->entry) != 0) return -1;
  // Header-only mode reads through a plain file of the stream's own, in the
  // background when the stream reads so, and keeps it until the stream
  // closes; a memory-mode archive reads its image.
  if (!archive.inMemory) {
    stream->file.reset(OpenPlainFile(archive.path.c_str(), 0, 1, stream->background));
    if (!stream->file) return -1;
  }
  if (stream->entry.packedSize == NOT_PACKED) return 0;
  if (stream->background && !archive.inMemory) {
    if (StartBlockRead(stream)) return 0;
    CloseArchiveStream(stream);
    return -1;
  }
  if (!UnpackEntry(stream)) {
    CloseArchiveStream(stream);
    return -1;
  }
  return 0;
}

std::uint64_t ReadArchiveStream(ArchiveStream* stream, unsigned char* buffer, std::uint64_t n) {
  WaitForArchiveStream(stream);
  if (stream->atEnd) return 0;
  const std::uint64_t size = stream->entry.dataSize;
  if (stream->position >= size) {
    stream->atEnd = 1;
    return 0;
  }
  const std::uint64_t length = std::min(n, size - stream->position);
  std::uint64_t got = length;
  const Archive& archive = *stream->archive;
  const std::uint64_t base = StoredBytesOffset(archive, stream->entry);
  const std::uint64_t keyPosition = StoredBytesKeyPosition(archive, base, size) + stream->position;
  if (stream->unpacked) {
    std::memcpy(buffer, stream->unpacked.get() + stream->position, length);
  } else if (stream->entry.packedSize != NOT_PACKED) {
    got = 0;  // a block read in the background that would not unpack
  } else if (archive.inMemory) {
    // The open found the stored bytes inside the image.
    std::memcpy(buffer, archive.image + base + stream->position, length);
    if (archive.keepScrambled) ApplyArchiveKey(buffer, length, keyPosition, archive.key);
  } else {
    const std::uint64_t offset = base + stream->position;
    PlainFile* file = stream->file.get();
    if (stream->filePosition != offset && SeekPlainFile(file, static_cast<std::int64_t>(offset), 0) != 0) {
      got = 0;
    } else if (stream->background) {
      // Unscrambled by PollArchiveStream once it has been read.
      ReadPlainFile(buffer, 1, length, file);
      stream->pending = 2;
      stream->pendingFilePosition = offset;
      stream->pendingBuffer = buffer;
      stream->pendingLength = length;
    } else {
      got = ReadWithKey(file, buffer, length, archive.key, keyPosition);
    }
    stream->filePosition = got == length ? offset + got : ALL_ONES;
  }
  stream->position += got;
  // A short read means the archive file was cut after it was opened: report
  // what was read and stop there.
  stream->atEnd = got < length ? 1 : 0;
  return got;
}

int SeekArchiveStream(ArchiveStream* stream, std::int64_t offset, int origin) {
  WaitForArchiveStream(stream);
  const std::int64_t size = static_cast<std::int64_t>(stream->entry.dataSize);
  const std::int64_t base = origin == 1 ? static_cast<std::int64_t>(stream->position) : origin == 2 ? size : 0;
  std::int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
  stream->position = static_cast<std::uint64_t>(std::clamp<std::int64_t>(target, 0, size));
  stream->atEnd = 0;
  return 0;
}

std::uint64_t TellArchiveStream(ArchiveStream* stream) {
  WaitForArchiveStream(stream);
  return stream->position;
}

// Frees a stream slot whose open failed or which is closed.
void FreeStreamSlot(int index) { openFileStreams[index].reset(); }

// The current directory is the file system's, archives or not.
int SetCurrentDir(const char* path) { return PLAIN_STREAM_FUNCTIONS.setCurrentDir(path); }
int GetCurrentDir(char* buffer) { return PLAIN_STREAM_FUNCTIONS.getCurrentDir(buffer); }

}  // namespace

int PollArchiveStream(ArchiveStream* stream) {
  if (!stream->background || stream->pending == 0) return 1;
  PlainFile* file = stream->file.get();
  if (IsPlainFileIdle(file) == 0) return 0;
  const Archive& archive = *stream->archive;
  const ArchiveFileEntry& entry = stream->entry;
  // The bytes the read gave: fewer than asked when the archive file was cut
  // after it was opened.
  const std::uint64_t from = stream->pendingFilePosition;
  const std::uint64_t got = BytesReadSince(file, from, stream->pendingLength);
  const std::uint64_t base = StoredBytesOffset(archive, entry);
  const std::uint64_t keyPosition = StoredBytesKeyPosition(archive, base, entry.dataSize) + (from - base);
  if (stream->pending == 1) {
    ApplyArchiveKey(stream->packed.get(), got, keyPosition, archive.key);
    // A block that would not unpack leaves the stream with nothing to read.
    if (got != stream->pendingLength || !UnpackBlock(stream, stream->packed.get())) stream->unpacked.reset();
    stream->packed.reset();
  } else {
    ApplyArchiveKey(stream->pendingBuffer, got, keyPosition, archive.key);
    stream->filePosition = got == stream->pendingLength ? from + got : ALL_ONES;
  }
  stream->pending = 0;
  stream->pendingFilePosition = 0;
  stream->pendingBuffer = nullptr;
  stream->pendingLength = 0;
  return 1;
}

int ResolveArchivePath(const char* path, ResolvedPath* out) {
  const std::string runFolder = CurrentDirectory();
  std::string relative;
  if (!path || runFolder.empty() || !MakeRunFolderPath(path, runFolder, &relative)) return -1;
  const std::string base = runFolder == "/" ? "/" : runFolder + "/";
  const std::string full = base + relative;
  // The game's own paths are Shift-JIS: their double-byte characters stay whole.
  const std::string fullUpper = base + UpperArchiveName(relative, CHARSET_CP932);

  // Beneath the last archive found (and that archive still inside the run folder).
  const std::size_t known = lastArchivePrefixLength;
  if (known > base.size() && fullUpper.size() > known && fullUpper[known] == '/' &&
      lastArchivePath.compare(0, known, fullUpper, 0, known) == 0) {
    const std::string file = full.substr(0, known) + ARCHIVE_EXTENSION;
    out->archiveSlot = AcquireArchive(lastArchiveIndex, lastArchivePath, nullptr, 0, 0, 0, file.c_str());
    if (out->archiveSlot < 0) return -1;
    out->innerPath = full.substr(known + 1);
    return 0;
  }
  // Each directory level from the run folder down; the file name is never a candidate.
  for (std::size_t slash = full.find('/', base.size()); slash != std::string::npos;
       slash = full.find('/', slash + 1)) {
    const std::string name = fullUpper.substr(0, slash) + ARCHIVE_EXTENSION;
    const std::string file = full.substr(0, slash) + ARCHIVE_EXTENSION;
    const int slot = AcquireArchive(-1, name, nullptr, 0, 0, 0, file.c_str());
    if (slot < 0) continue;
    lastArchivePath = name;
    lastArchivePrefixLength = slash;
    lastArchiveIndex = slot;
    out->archiveSlot = slot;
    out->innerPath = full.substr(slash + 1);
    return 0;
  }
  return -1;
}

// The plain files read as they are asked to, so blockRead changes nothing.
StreamHandle OpenFileStream(const char* path, int cache, int /*blockRead*/, int background) {
  if (!path || !*path) return 0;
  if (!archiveLayerReady) InitArchiveLayer();
  std::lock_guard<std::mutex> hold(archiveLock);
  if (openFileStreamCount >= MAX_OPEN_FILE_STREAMS) {
    AddLogText("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  int index = 0;
  while (openFileStreams[index]) index++;
  openFileStreams[index].reset(new (std::nothrow) FileStreamSlot{});
  FileStreamSlot* slot = openFileStreams[index].get();
  if (!slot) {
    AddLogText("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  ResolvedPath resolved;
  if (ResolveArchivePath(path, &resolved) == 0) {
    slot->inArchive = 1;
    slot->archiveSlot = resolved.archiveSlot;
    const Archive& archive = openArchives[resolved.archiveSlot]->archive;
    if (OpenArchiveStream(&slot->stream, archive, resolved.innerPath.c_str(), background) != 0) {
      ReleaseArchiveUse(resolved.archiveSlot);
      FreeStreamSlot(index);
      return 0;
    }
  } else {
    slot->inArchive = 0;
    slot->plainFile.reset(OpenPlainFile(path, cache, 1, background));
    if (!slot->plainFile) {
      FreeStreamSlot(index);
      return 0;
    }
  }
  openFileStreamCount++;
  return static_cast<StreamHandle>(index) | FILE_STREAM_HANDLE_TAG;
}

int CloseFileStream(StreamHandle handle) {
  std::lock_guard<std::mutex> hold(archiveLock);
  FileStreamSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  if (slot->inArchive) {
    ReleaseArchiveUse(slot->archiveSlot);
    CloseArchiveStream(&slot->stream);
  } else {
    slot->plainFile.reset();
  }
  FreeStreamSlot(static_cast<int>(handle & FILE_STREAM_SLOT_MASK));
  openFileStreamCount--;
  return 0;
}

std::int64_t TellFileStream(StreamHandle handle) {
  FileStreamSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  return slot->inArchive ? static_cast<std::int64_t>(TellArchiveStream(&slot->stream))
                         : TellPlainFile(slot->plainFile.get());
}

int SeekFileStream(StreamHandle handle, std::int64_t offset, int origin) {
  FileStreamSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  return slot->inArchive ? SeekArchiveStream(&slot->stream, offset, origin)
                         : SeekPlainFile(slot->plainFile.get(), offset, origin);
}

std::int64_t ReadFileStream(void* buffer, std::size_t elementSize, std::size_t count, StreamHandle handle) {
  FileStreamSlot* slot = SlotOf(handle);
  if (!slot || !buffer || elementSize == 0) return -1;
  if (!slot->inArchive) return ReadPlainFile(buffer, elementSize, count, slot->plainFile.get());
  const std::uint64_t bytes = std::min<std::uint64_t>(count, ALL_ONES / elementSize) * elementSize;
  return static_cast<std::int64_t>(
      ReadArchiveStream(&slot->stream, static_cast<unsigned char*>(buffer), bytes) / elementSize);
}

int IsFileStreamAtEnd(StreamHandle handle) {
  FileStreamSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  if (!slot->inArchive) return IsPlainFileAtEnd(slot->plainFile.get());
  return slot->stream.atEnd ? -1 : 0;
}

int IsFileStreamIdle(StreamHandle handle) {
  FileStreamSlot* slot = SlotOf(handle);
  if (!slot) return -1;
  return slot->inArchive ? PollArchiveStream(&slot->stream) : IsPlainFileIdle(slot->plainFile.get());
}

FileSearchHandle BeginFileSearch(const char* pattern, FoundFileInfo* result) {
  if (!pattern) return -1;
  if (!archiveLayerReady) InitArchiveLayer();
  std::lock_guard<std::mutex> hold(archiveLock);
  FileSearchSlot search{};
  ResolvedPath resolved;
  if (ResolveArchivePath(pattern, &resolved) == 0) {
    search.inArchive = 1;
    search.archiveSlot = resolved.archiveSlot;
    const Archive& archive = openArchives[resolved.archiveSlot]->archive;
    if (StartArchiveSearch(archive, resolved.innerPath.c_str(), result, &search.search) != 0) {
      ReleaseArchiveUse(resolved.archiveSlot);
      return -1;
    }
  } else {
    search.plainSearch = FindFirstPlainFile(pattern, result);
    if (search.plainSearch < 0) return -1;
  }
  search.used = true;
  for (size_t i = 0; i < fileSearches.size(); i++) {
    if (!fileSearches[i].used) {
      fileSearches[i] = search;
      return static_cast<FileSearchHandle>(i);
    }
  }
  fileSearches.push_back(search);
  return static_cast<FileSearchHandle>(fileSearches.size() - 1);
}

int ContinueFileSearch(FileSearchHandle handle, FoundFileInfo* result) {
  std::lock_guard<std::mutex> hold(archiveLock);
  FileSearchSlot* search = SearchOf(handle);
  if (!search) return -1;
  if (!search->inArchive) return FindNextPlainFile(search->plainSearch, result);
  if (StepArchiveSearch(&search->search, result) != 0) return -1;
  search->search.next++;
  return 0;
}

int EndFileSearch(FileSearchHandle handle) {
  std::lock_guard<std::mutex> hold(archiveLock);
  FileSearchSlot* search = SearchOf(handle);
  if (!search) return -1;
  if (search->inArchive) {
    ReleaseArchiveUse(search->archiveSlot);
  } else {
    FindClosePlainFile(search->plainSearch);
  }
  *search = FileSearchSlot{};
  return 0;
}

const StreamFunctions ARCHIVE_STREAM_FUNCTIONS = {
    OpenFileStream,
    CloseFileStream,
    TellFileStream,
    SeekFileStream,
    ReadFileStream,
    IsFileStreamAtEnd,
    IsFileStreamIdle,
    SetCurrentDir,
    GetCurrentDir,
    BeginFileSearch,
    ContinueFileSearch,
    EndFileSearch,
};

void InstallArchiveReader() {
  InitArchiveLayer();
  streamFunctions = ARCHIVE_STREAM_FUNCTIONS;
}

void RemoveArchiveReader() {
  streamFunctions = PLAIN_STREAM_FUNCTIONS;
  TerminateArchiveLayer();
}

int RunWithArchiveReader(int (*game)()) {
  InstallArchiveReader();
  // Such an archive is passed by as the file reads pass it by: the game starts
  // from the plain folder, and its own check ends it when that is missing too.
  ReportDamagedDataArchive();
  const int result = game();
  RemoveArchiveReader();
  return result;
}

std::string FindDamagedDataArchive() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::string name = entry.path().filename().string();
    if (UpperArchiveName(name, CHARSET_CP932) != std::string("DATA") + ARCHIVE_EXTENSION || !entry.is_regular_file(ec)) {
      continue;
    }
    Archive archive{};
    if (OpenArchiveFile(&archive, name.c_str()) != 0) return name;
    CloseArchive(&archive);
  }
  return "";
}

bool ReportDamagedDataArchive() {
  const std::string name = FindDamagedDataArchive();
  if (name.empty()) return false;
  std::fprintf(stderr,
               "brisoke_flit: the data archive \"%s\" cannot be read (empty, cut short or not an archive); "
               "the plain data folder is read in its place\n",
               name.c_str());
  return true;
}

std::string FindCoveringArchive(const char* path) {
  if (streamFunctions.open != ARCHIVE_STREAM_FUNCTIONS.open) return "";
  std::lock_guard<std::mutex> hold(archiveLock);
  ResolvedPath resolved;
  if (ResolveArchivePath(path, &resolved) != 0) return "";
  std::string archivePath = openArchives[resolved.archiveSlot]->archive.path;
  ReleaseArchiveUse(resolved.archiveSlot);
  return archivePath;
}
