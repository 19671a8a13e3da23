#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Creates the file temporary anew, never through an entry already of
// its name: what an earlier write left there (a plain file) or a link is
// removed first, never followed (a link would lead the bytes to a file
// elsewhere). Any other entry (a folder, say) is left as it is. -> the open
// file, -1 when it cannot be made.
int CreateTemporaryFile(const std::string& temporary) {
  // Each removal may meet a like entry made again just after it: a few tries, then no write.
  constexpr int TRIES = 3;
  for (int attempt = 0; attempt < TRIES; ++attempt) {
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0 || errno != EEXIST) return file;
    struct stat status;
    if (lstat(temporary.c_str(), &status) != 0) continue;  // gone again meanwhile
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return -1;
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) return -1;
  }
  return -1;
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

// Writes bytes to the temporary file of path, on the disk before it is made
// the file: a crash or a power cut then leaves the old file or the new one,
// never a short one. -> the temporary's path, "" when it could not be written.
std::string WriteTemporaryFile(const std::string& path, const std::string& bytes) {
  std::string temporary = path + TEMPORARY_FILE_SUFFIX;
  const int file = CreateTemporaryFile(temporary);
  if (file < 0) return "";
  const bool written = WriteAll(file, bytes) && fsync(file) == 0;
  const bool closed = close(file) == 0;
  if (!written || !closed) {
    unlink(temporary.c_str());
    return "";
  }
  return temporary;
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

bool EndsWith(const std::string& name, const char* suffix) {
  const std::size_t length = std::strlen(suffix);
  return name.size() > length && name.compare(name.size() - length, length, suffix) == 0;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  const std::string temporary = WriteTemporaryFile(path, bytes);
  if (temporary.empty()) return false;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool CreateFileContents(const std::string& path, const std::string& bytes) {
  const std::string temporary = WriteTemporaryFile(path, bytes);
  if (temporary.empty()) return false;
  if (!RenameWithoutReplacing(temporary, path)) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

int RemoveTemporaryFiles(const std::string& folder, bool (*isWrittenName)(const std::string& name)) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!EndsWith(name, TEMPORARY_FILE_SUFFIX)) continue;
    if (!isWrittenName(name.substr(0, name.size() - std::strlen(TEMPORARY_FILE_SUFFIX)))) continue;
    // Only what a write makes: a plain file (a link of that name is not one).
    struct stat status;
    const std::string path = folder + "/" + name;
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) leftovers.push_back(path);
  }
  closedir(dir);
  int removed = 0;
  for (const std::string& path : leftovers) removed += unlink(path.c_str()) == 0 ? 1 : 0;
  return removed;
}
