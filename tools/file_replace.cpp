#include "tools/file_replace.h"

#include "platform/replace_file.h"

bool ReplaceFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // A run of the tool killed while it wrote this file left its temporary
  // file beside it: it goes now, unless a run still writing it holds it.
  const std::string name = path.filename().string();
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  RemoveTemporaryFiles(folder.string(), [&name](const std::string& written) { return written == name; });
  return ReplaceFileContents(path.string(), bytes);
}
