// Searching one directory of an archive.
#include "archive/archive_search.h"

#include <cstdio>
#include <cstring>

#include "archive/archive_lookup.h"
#include "platform/clock.h"

namespace {

// A NUL-padded name of `bytes` bytes as text (a damaged record may lack the NUL).
std::string NameText(const unsigned char* name, size_t bytes) {
  const void* nul = std::memchr(name, 0, bytes);
  return std::string(reinterpret_cast<const char*>(name),
                     nul ? static_cast<const unsigned char*>(nul) - name : bytes);
}

void FillDotResult(const char* name, FoundFileInfo* result) {
  *result = FoundFileInfo{};
  std::snprintf(result->name, sizeof result->name, "%s", name);
  result->isDirectory = 1;
}

}  // namespace

void SplitPath(const char* path, int charset, std::string* directory, std::string* name) {
  size_t split = std::string::npos;
  for (size_t i = 0; path[i]; i++) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsArchiveLeadByte(charset, c) && path[i + 1]) {
      i++;
    } else if (c == '/' || c == '\\' || c == ':') {
      split = i;
    }
  }
  const std::string text = path;
  *directory = split == std::string::npos ? "" : UpperArchiveName(text.substr(0, split), charset);
  *name = UpperArchiveName(split == std::string::npos ? text : text.substr(split + 1), charset);
}

int MatchWildcard(const char* name, const char* pattern, int charset) {
  const char* n = name;
  const char* p = pattern;
  for (;;) {
    // Holds only when both strings are empty on entry; later rounds return from the checks at the
    // foot of the loop.
    if (!*n && !*p) return 0;
    const unsigned char pc = static_cast<unsigned char>(*p);
    if (pc == '*') {
      while (*p == '*') p++;
      if (!*p) return 0;  // the stars take the rest of the name
      // Up to the first byte that follows the stars, which both sides then take.
      const char* found = *n ? std::strchr(n, *p) : nullptr;
      if (!found) return -1;
      // The first occurrence is final: for "*.PNG" against "A.B.PNG" the star stops at the first
      // '.', then 'P' meets 'B' and the match fails.
      n = found + 1;
      p++;
    } else if (!*n) {
      return -1;  // an empty name against a pattern that needs a byte
    } else if (IsArchiveLeadByte(charset, pc) && p[1]) {
      // p[1] is not NUL here, so a name that ends after its first byte differs and n cannot move
      // past its end.
      if (n[0] != p[0] || n[1] != p[1]) return -1;
      n += 2;
      p += 2;
    } else {
      if (pc != '?' && *n != *p) return -1;
      n++;
      p++;
    }
    // Both end together or not at all: a star left in the pattern once the
    // name has ended matches nothing.
    if (!*p) return *n ? -1 : 0;
    if (!*n) return -1;
  }
}

// Leaves search->next on the candidate found, not after it; StartArchiveSearch moves it on by one
// itself. A return of -1 leaves next unchanged.
int StepArchiveSearch(ArchiveSearch* search, FoundFileInfo* result) {
  const Archive& archive = *search->archive;
  ArchiveDirectoryEntry directory;
  if (!ReadDirectoryEntry(archive, search->directory, &directory)) return -1;
  const std::uint64_t dots = directory.parentOffset == NO_PARENT_DIRECTORY ? 1 : 2;
  // A subdirectory with 3 entries has 5 candidates: 0 and 1 are the dot names, 2 to 4 are entries
  // 0 to 2, hence i - dots below.
  const std::uint64_t total = directory.fileCount + dots;
  for (std::uint64_t i = search->next; i < total; i++) {
    if (i < dots) {
      const char* dotName = i == 0 ? "." : "..";
      // The dot names must match the pattern too: "*.*" accepts ".." but not ".", whose single
      // byte is used up before the last star.
      if (MatchWildcard(dotName, search->pattern.c_str(), archive.charset) != 0) continue;
      if (result) FillDotResult(dotName, result);
      search->next = i;
      return 0;
    }
    ArchiveFileEntry entry;
    ReadFileEntry(archive, directory, i - dots, &entry);
    const unsigned char* upper = nullptr;
    const unsigned char* original = nullptr;
    const int words = ReadNameRecord(archive, entry.nameOffset, &upper, &original);
    if (words == 0) continue;  // a damaged entry is skipped
    // The pattern is upper-cased, so it is compared with the upper-cased name, while the result
    // carries the name as written.
    if (MatchWildcard(NameText(upper, words * 4u).c_str(), search->pattern.c_str(), archive.charset) != 0) continue;
    if (result) {
      *result = FoundFileInfo{};
      std::snprintf(result->name, sizeof result->name, "%s", NameText(original, words * 4u).c_str());
      result->isDirectory = (entry.attributes & ENTRY_DIRECTORY) ? 1 : 0;
      result->size = entry.dataSize;
      FileTimeToDateTime(entry.creationTime, &result->creationTime);
      FileTimeToDateTime(entry.lastWriteTime, &result->lastWriteTime);
    }
    search->next = i;
    return 0;
  }
  return -1;
}

// The search keeps a pointer to archive, which must therefore outlive it. When the directory part
// is not found *search is untouched; when nothing matches it has already been overwritten.
int StartArchiveSearch(const Archive& archive, const char* pattern, FoundFileInfo* result, ArchiveSearch* search) {
  std::string directoryPart;
  std::string namePart;
  SplitPath(pattern, archive.charset, &directoryPart, &namePart);
  std::uint64_t directory = ROOT_DIRECTORY;
  if (!directoryPart.empty() &&
      ChangeArchiveDirectory(archive, &directory, directoryPart.c_str(), nullptr, nullptr) != 0) {
    return -1;
  }
  *search = ArchiveSearch{&archive, namePart, directory, 0};
  if (StepArchiveSearch(search, result) != 0) return -1;
  // Steps past the first result so that the next step does not find it again.
  search->next++;
  return 0;
}
