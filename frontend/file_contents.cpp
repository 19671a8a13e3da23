#include "frontend/file_contents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

FileRead ReadFileContents(const std::string& path, std::size_t limit, std::string& bytes) {
  // Opened without waiting and read only when it is a plain file: a name (or
  // a link) that leads to a pipe or a device is unreadable, never a read
  // that waits for ever or never ends.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return FileRead::Unreadable;
  struct stat info {};
  std::FILE* file = nullptr;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
      (file = fdopen(descriptor, "rb")) == nullptr) {
    close(descriptor);
    return FileRead::Unreadable;
  }
  bytes.clear();
  char buffer[4096];
  FileRead result = FileRead::Ok;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    if (bytes.size() + n > limit) {
      bytes.append(buffer, limit - bytes.size());
      result = FileRead::TooLarge;
      break;
    }
    bytes.append(buffer, n);
  }
  if (std::ferror(file) != 0) result = FileRead::Unreadable;
  std::fclose(file);
  return result;
}
