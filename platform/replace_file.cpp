#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

void (*temporaryFileStepHook)(TemporaryFileStep step, const std::string& temporary) = nullptr;

namespace {

void Step(TemporaryFileStep step, const std::string& temporary) {
  if (temporaryFileStepHook != nullptr) temporaryFileStepHook(step, temporary);
}

// The writes this process made a temporary file for: with the process id,
// a name no other running process gives.
std::atomic<unsigned> temporaryCount{0};

std::string NextTemporaryName(const std::string& path) {
  return path + "." + std::to_string(getpid()) + "-" + std::to_string(temporaryCount++) + TEMPORARY_FILE_SUFFIX;
}

bool IsDigits(const std::string& text, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

bool EndsWith(const std::string& name, const char* suffix) {
  const std::size_t length = std::strlen(suffix);
  return name.size() > length && name.compare(name.size() - length, length, suffix) == 0;
}

// Whether name is a temporary name of a name isWrittenName accepts: that name
// followed by "." + digits + "-" + digits (NextTemporaryName) or, as earlier
// writes named theirs, by nothing, then TEMPORARY_FILE_SUFFIX.
bool IsTemporaryNameOf(const std::string& name, const std::function<bool(const std::string&)>& isWrittenName) {
  if (!EndsWith(name, TEMPORARY_FILE_SUFFIX)) return false;
  const std::string stem = name.substr(0, name.size() - std::strlen(TEMPORARY_FILE_SUFFIX));
  if (isWrittenName(stem)) return true;
  const std::size_t point = stem.rfind('.');
  const std::size_t dash = stem.rfind('-');
  return point != std::string::npos && dash != std::string::npos && point < dash && IsDigits(stem, point + 1, dash) &&
         IsDigits(stem, dash + 1, stem.size()) && isWrittenName(stem.substr(0, point));
}

// A temporary file this write made and holds locked, so that no sweep takes
// it while it is written.
struct TemporaryFile {
  int file = -1;
  std::string path;
};

// Makes a temporary file of path anew, never through an entry already of its
// name: whatever stands there (a link would lead the bytes elsewhere, a pipe
// would hold the write up, a file is another write's) stays as it is, and
// the next name is tried. The file is locked at once; one a sweep took
// between its making and its lock (the sweep holds it, or has already
// removed it) is left to that sweep and another is made. -> file -1 when
// none can be made.
TemporaryFile CreateTemporaryFile(const std::string& path) {
  // Names are taken only by entries planted there or by sweeps, each rare:
  // a few tries, then no write.
  constexpr int TRIES = 8;
  for (int attempt = 0; attempt < TRIES; ++attempt) {
    TemporaryFile temporary{-1, NextTemporaryName(path)};
    Step(TemporaryFileStep::Naming, temporary.path);
    temporary.file = open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (temporary.file < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return {};
    }
    Step(TemporaryFileStep::Made, temporary.path);
    // A file system without locks has sweeps that cannot lock either: they
    // leave every temporary file there, this one too.
    const bool taken = flock(temporary.file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    struct stat status;
    if (!taken && fstat(temporary.file, &status) == 0 && status.st_nlink > 0) return temporary;
    close(temporary.file);
  }
  return {};
}

bool WriteAll(int file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool IsTaken(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

// Gives the temporary file the name path unless an entry already has it.
bool RenameWithoutReplacing(const std::string& temporary, const std::string& path) {
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;  // EEXIST among them
  // A file system without that rename: a second link to the file, which fails
  // as well when the name is taken.
  if (link(temporary.c_str(), path.c_str()) == 0) {
    unlink(temporary.c_str());
    return true;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return false;
  // Nor links (a FAT card, for one): the name is looked at just before the
  // rename, which leaves only that moment for another writer.
  return !IsTaken(path) && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Writes bytes to a temporary file of path, on the disk before it is made
// the file (a crash or a power cut then leaves the old file or the new one,
// never a short one), and gives it the name path. The temporary file stays
// locked until it has its name or is removed: until then it is this write's
// alone.
bool WriteThroughTemporaryFile(const std::string& path, const std::string& bytes, bool replace) {
  const TemporaryFile temporary = CreateTemporaryFile(path);
  if (temporary.file < 0) return false;
  Step(TemporaryFileStep::Locked, temporary.path);
  bool done = WriteAll(temporary.file, bytes);
  Step(TemporaryFileStep::Written, temporary.path);
  done = done && fsync(temporary.file) == 0;
  Step(TemporaryFileStep::Synced, temporary.path);
  if (done) {
    done = replace ? std::rename(temporary.path.c_str(), path.c_str()) == 0
                   : RenameWithoutReplacing(temporary.path, path);
  }
  if (!done) unlink(temporary.path.c_str());
  // The bytes are on the disk already: what closing says changes nothing.
  close(temporary.file);
  return done;
}

bool IsSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the plain file name in the folder at, unless a write holds it: it
// is opened (never through a link, and without waiting, should a pipe have
// taken its place) and removed only while this holds its lock and the name
// still leads to it. -> whether it was removed.
bool RemoveUnlessWritten(int at, const std::string& name) {
  struct stat named;
  if (fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return false;
  const int file = openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return false;
  struct stat opened;
  bool removed = false;
  if (fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && flock(file, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSameFile(named, opened)) {
    removed = unlinkat(at, name.c_str(), 0) == 0;
  }
  close(file);
  return removed;
}

// The folder of path ("." for a bare name) and the name in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  return WriteThroughTemporaryFile(path, bytes, true);
}

bool CreateFileContents(const std::string& path, const std::string& bytes) {
  return WriteThroughTemporaryFile(path, bytes, false);
}

int RemoveTemporaryFiles(const std::string& folder, const std::function<bool(const std::string& name)>& isWrittenName) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(dir)) {
    if (IsTemporaryNameOf(entry->d_name, isWrittenName)) leftovers.push_back(entry->d_name);
  }
  int removed = 0;
  for (const std::string& name : leftovers) removed += RemoveUnlessWritten(dirfd(dir), name) ? 1 : 0;
  closedir(dir);
  return removed;
}

bool HasTemporaryFiles(const std::string& path) {
  std::string folder, written;
  SplitPath(path, folder, written);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  const auto isPath = [&written](const std::string& name) { return name == written; };
  while (const dirent* entry = readdir(dir)) {
    if (IsTemporaryNameOf(entry->d_name, isPath)) found = true;
  }
  closedir(dir);
  return found;
}
