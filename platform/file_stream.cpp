// Plain files beneath the stream table, with the case-insensitive path
// fall-back, the file-system search and the table itself.
#include "platform/file_stream.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backend_state.h"
#include "platform/name_pattern.h"

namespace {

// Opens, reads and searches ordinary files through a table of function pointers, finding paths
// whose letter case differs from the disk. A call through streamFunctions reaches a thin wrapper
// that casts the integer handle back to a PlainFile* and passes it on; opening a file and starting
// a search first run the path through ResolvePath. A file opened for background reading owns a
// worker thread: ReadPlainFile posts one request under the file's lock, and tell, seek, the end
// test, close and the next read wait until it is done. A directory search takes a sorted snapshot
// up front and hands it out by index.
std::string WithForwardSlashes(const char* path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The name in directory dir that equals name ignoring ASCII case, or "".
std::string FindNameIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      // Prefer the smallest match so the choice does not depend on directory order.
      if (found.empty() || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
    }
  }
  closedir(d);
  return found;
}

// Walks the path one component at a time, keeping the spelling found on disk. With Data/Img on
// disk, "data\IMG" becomes "data/IMG"; "data" is missing, so "Data" is taken, then "Data/IMG" is
// tried and becomes "Data/Img". A path that exists as written returns before any directory is
// read.
std::string ResolvePath(const char* path) {
  std::string p = WithForwardSlashes(path);
  if (p.empty() || PathExists(p)) return p;
  std::string result = p[0] == '/' ? "/" : "";
  size_t pos = 0;
  while (pos < p.size()) {
    size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string part = p.substr(pos, next - pos);
    pos = next + 1;
    // Doubled slashes collapse here; the root slash of an absolute path is already in result.
    if (part.empty()) continue;
    std::string candidate = result + part;
    if (part != "." && part != ".." && !PathExists(candidate)) {
      std::string match = FindNameIgnoringCase(result, part);
      // One component without a match gives up the whole path, so the caller gets its own spelling
      // back, not a half-corrected one.
      if (match.empty()) return p;
      candidate = result + match;
    }
    result = candidate;
    if (next < p.size()) result += '/';
  }
  return result;
}

// One search's snapshot. Its handle is its index in plainSearches, so a closed entry is marked not
// open and reused; erasing it would shift the other handles.
struct PlainSearch {
  bool open;
  std::vector<FoundFileInfo> results;
  size_t next;
};
std::vector<PlainSearch> plainSearches;

// The file system's search rule, letters ignoring case; pattern is upper-cased.
bool MatchesPattern(const std::string& pattern, const char* name) {
  return MatchNamePattern(UpperFileName(name, IsShiftJisLeadByte).c_str(), pattern.c_str(), IsShiftJisLeadByte) == 0;
}

StreamHandle PlainOpen(const char* path, int cache, int blockRead, int background) {
  return reinterpret_cast<StreamHandle>(OpenPlainFile(path, cache, blockRead, background));
}
PlainFile* AsFile(StreamHandle h) { return reinterpret_cast<PlainFile*>(h); }
int PlainClose(StreamHandle h) { return ClosePlainFile(AsFile(h)); }
std::int64_t PlainTell(StreamHandle h) { return TellPlainFile(AsFile(h)); }
int PlainSeek(StreamHandle h, std::int64_t offset, int origin) {
  return SeekPlainFile(AsFile(h), offset, origin);
}
std::int64_t PlainRead(void* buffer, std::size_t size, std::size_t count, StreamHandle h) {
  return ReadPlainFile(buffer, size, count, AsFile(h));
}
// IsPlainFileAtEnd gives 0 for nullptr, but the table promises -1 for a bad handle, so handle 0 is
// caught here.
int PlainAtEnd(StreamHandle h) { return h ? IsPlainFileAtEnd(AsFile(h)) : -1; }
int PlainIdle(StreamHandle h) { return IsPlainFileIdle(AsFile(h)); }
int PlainSetCurrentDir(const char* path) {
  return path && chdir(ResolvePath(path).c_str()) == 0 ? 0 : -1;
}
int PlainGetCurrentDir(char* buffer) {
  if (!buffer) return -1;
  if (!getcwd(buffer, CURRENT_DIR_BUFFER_SIZE)) buffer[0] = 0;
  return 0;
}

}  // namespace

// The entries are matched by position. Close, end test, idle test and search close share one
// function type, so swapping them would still compile.
const StreamFunctions PLAIN_STREAM_FUNCTIONS = {
    PlainOpen,         PlainClose,         PlainTell,          PlainSeek,
    PlainRead,         PlainAtEnd,         PlainIdle,          PlainSetCurrentDir,
    PlainGetCurrentDir, FindFirstPlainFile, FindNextPlainFile, FindClosePlainFile,
};

StreamFunctions streamFunctions = PLAIN_STREAM_FUNCTIONS;

void ResolvePlainPath(const char* path, char* out, std::size_t outSize) {
  if (!out || outSize == 0) return;
  // The temporary string lives until snprintf returns. A result too long for out is cut to outSize
  // - 1 bytes and still terminated.
  std::snprintf(out, outSize, "%s", path ? ResolvePath(path).c_str() : "");
}

// A plain file. A background file has a worker thread of its own, which
// waits for a read to be asked, does it and says so; the caller's thread and
// the worker meet only under `lock`.
struct PlainFile {
  std::FILE* file = nullptr;
  bool background = false;
  std::mutex lock;
  std::condition_variable changed;  // a read asked or finished, or the file closing
  bool reading = false;             // a background read is asked or running
  bool closing = false;
  // The read asked; set by the caller's thread only while no read runs.
  void* buffer = nullptr;
  std::size_t elementSize = 0;
  std::size_t count = 0;
  std::thread worker;
};

namespace {

std::mutex gateLock;
std::condition_variable gateOpened;
bool gateHeld = false;

void WaitAtGate() {
  std::unique_lock<std::mutex> hold(gateLock);
  gateOpened.wait(hold, [] { return !gateHeld; });
}

void RunBackgroundReads(PlainFile* f) {
  std::unique_lock<std::mutex> hold(f->lock);
  for (;;) {
    f->changed.wait(hold, [f] { return f->reading || f->closing; });
    // A read already asked is carried out even when closing is set; the thread ends only with none
    // pending.
    if (!f->reading) return;
    // The lock is dropped for the gate and the read, so IsPlainFileIdle can answer 0 meanwhile.
    // The caller's other operations leave the file and the request fields alone because reading is
    // still true.
    hold.unlock();
    WaitAtGate();
    std::fread(f->buffer, f->elementSize, f->count, f->file);
    hold.lock();
    f->reading = false;
    f->changed.notify_all();
  }
}

// Waits until no background read runs on f.
void WaitForRead(PlainFile* f) {
  // The flag is set before the worker starts and stays fixed, so it needs no lock.
  if (!f->background) return;
  std::unique_lock<std::mutex> hold(f->lock);
  f->changed.wait(hold, [f] { return !f->reading; });
}

}  // namespace

// An operation that waits for a held read, closing included, blocks until ReleaseBackgroundReads,
// so the releasing thread must not be the one waiting.
void HoldBackgroundReads() {
  std::lock_guard<std::mutex> hold(gateLock);
  gateHeld = true;
}

void ReleaseBackgroundReads() {
  {
    std::lock_guard<std::mutex> hold(gateLock);
    gateHeld = false;
  }
  gateOpened.notify_all();
}

PlainFile* OpenPlainFile(const char* path, int, int, int background) {
  if (!path || !*path) return nullptr;
  std::string resolved = ResolvePath(path);
  struct stat st;
  // A directory can pass fopen in read mode on some systems, so anything but a regular file is
  // refused first.
  if (stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  std::FILE* file = std::fopen(resolved.c_str(), "rb");
  if (!file) return nullptr;
  PlainFile* f = new PlainFile;
  f->file = file;
  f->background = background != 0;
  if (f->background) {
    try {
      // Started last, since the worker uses the record at once; from here f must stay at its
      // address until join.
      f->worker = std::thread(RunBackgroundReads, f);
    } catch (const std::system_error&) {
      std::fclose(file);
      delete f;
      return nullptr;
    }
  }
  return f;
}

int ClosePlainFile(PlainFile* f) {
  if (!f) return -1;
  WaitForRead(f);
  if (f->background) {
    {
      std::lock_guard<std::mutex> hold(f->lock);
      // Set under the lock: otherwise the worker could test its condition, miss the change and
      // sleep through the notification, and join would never return.
      f->closing = true;
    }
    f->changed.notify_all();
    f->worker.join();
  }
  std::fclose(f->file);
  delete f;
  return 0;
}

std::int64_t TellPlainFile(PlainFile* f) {
  if (!f) return -1;
  WaitForRead(f);
  return ftello(f->file);
}

int SeekPlainFile(PlainFile* f, std::int64_t offset, int origin) {
  if (!f) return -1;
  WaitForRead(f);
  // Any origin other than 1 or 2 counts from the start.
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return fseeko(f->file, offset, whence) == 0 ? 0 : -1;
}

std::int64_t ReadPlainFile(void* buffer, std::size_t elementSize, std::size_t count, PlainFile* f) {
  if (!f || !buffer || elementSize == 0) return -1;
  if (!f->background) return static_cast<std::int64_t>(std::fread(buffer, elementSize, count, f->file));
  // The previous request must finish before its fields are overwritten. The new buffer must then
  // stay alive until the file is idle or another operation has waited.
  WaitForRead(f);
  {
    std::lock_guard<std::mutex> hold(f->lock);
    f->buffer = buffer;
    f->elementSize = elementSize;
    f->count = count;
    f->reading = true;
  }
  f->changed.notify_all();
  // This is the count asked, not the count read: asking 100 elements of a file holding 40 still
  // returns 100.
  return static_cast<std::int64_t>(count);
}

int IsPlainFileAtEnd(PlainFile* f) {
  if (!f) return 0;
  WaitForRead(f);
  // Reading exactly the last byte does not set this; only a read that tries to go past it does.
  return std::feof(f->file) ? -1 : 0;
}

int IsPlainFileIdle(PlainFile* f) {
  if (!f) return -1;
  if (!f->background) return 1;
  std::lock_guard<std::mutex> hold(f->lock);
  return f->reading ? 0 : 1;
}

FileSearchHandle FindFirstPlainFile(const char* pattern, FoundFileInfo* result) {
  if (!pattern) return -1;
  std::string p = WithForwardSlashes(pattern);
  size_t slash = p.rfind('/');
  std::string dir = slash == std::string::npos ? "." : p.substr(0, slash);
  if (dir.empty()) dir = "/";
  const std::string namePattern = UpperFileName(slash == std::string::npos ? p : p.substr(slash + 1), IsShiftJisLeadByte);
  dir = ResolvePath(dir.c_str());
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  PlainSearch search{true, {}, 0};
  while (dirent* e = readdir(d)) {
    if (!MatchesPattern(namePattern, e->d_name)) continue;
    FoundFileInfo info{};
    std::snprintf(info.name, sizeof info.name, "%s", e->d_name);
    struct stat st;
    std::string full = dir + "/" + e->d_name;
    // An entry that cannot be examined is still listed, with size, times and directory flag left
    // zero.
    if (stat(full.c_str(), &st) == 0) {
      info.isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
      info.size = info.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
      FillLocalDateTime(st.st_ctime, &info.creationTime);
      FillLocalDateTime(st.st_mtime, &info.lastWriteTime);
    }
    search.results.push_back(info);
  }
  closedir(d);
  // "." and ".." first, then by name, whatever order the directory keeps.
  std::sort(search.results.begin(), search.results.end(), [](const FoundFileInfo& a, const FoundFileInfo& b) {
    return std::strcmp(a.name, b.name) < 0;
  });
  if (search.results.empty()) return -1;
  if (result) *result = search.results[0];
  // Entry 0 has just been handed out, so FindNextPlainFile continues from 1.
  search.next = 1;
  for (size_t i = 0; i < plainSearches.size(); i++) {
    if (!plainSearches[i].open) {
      plainSearches[i] = std::move(search);
      return static_cast<FileSearchHandle>(i);
    }
  }
  plainSearches.push_back(std::move(search));
  return static_cast<FileSearchHandle>(plainSearches.size() - 1);
}

int FindNextPlainFile(FileSearchHandle handle, FoundFileInfo* result) {
  if (handle < 0 || handle >= static_cast<FileSearchHandle>(plainSearches.size())) return -1;
  PlainSearch& s = plainSearches[handle];
  if (!s.open || s.next >= s.results.size()) return -1;
  if (result) *result = s.results[s.next];
  s.next++;
  return 0;
}

int FindClosePlainFile(FileSearchHandle handle) {
  if (handle < 0 || handle >= static_cast<FileSearchHandle>(plainSearches.size())) return -1;
  plainSearches[handle] = PlainSearch{false, {}, 0};
  return 0;
}

int GetCharSetCode() { return CHARSET_SHIFT_JIS; }

// The gap from 0xA0 to 0xDF holds the single-byte katakana: 0x83 starts a pair, 0xB1 stands alone.
int IsShiftJisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool ReadWholeFile(const char* path, std::vector<unsigned char>& out) {
  out.clear();
  if (!path || !streamFunctions.open) return false;
  // Opened without the background flag, so each read returns the bytes really delivered, which the
  // loop relies on to append and to stop. An empty file yields true with out empty.
  StreamHandle h = streamFunctions.open(path, 0, 1, 0);
  if (h == 0) return false;
  unsigned char chunk[16384];
  for (;;) {
    std::int64_t n = streamFunctions.read(chunk, 1, sizeof chunk, h);
    if (n <= 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  streamFunctions.close(h);
  return true;
}
