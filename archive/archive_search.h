#pragma once
// Directory searches inside an archive: one directory of its index walked in
// file-table order, "." first and ".." below the root, names matched
// upper-cased against the upper-cased pattern with the archive's wildcards.

#include <cstdint>
#include <string>

#include "archive/archive_table.h"
#include "platform/file_stream.h"

struct ArchiveSearch {
  const Archive* archive;
  std::string pattern;      // the name part, upper-cased
  std::uint64_t directory;  // directory-table offset of the directory searched
  std::uint64_t next;       // index of the next candidate (0 ".", 1 ".." below the root, then the entries)
};

// Starts a search for pattern (a directory part, then a name pattern) inside
// archive -> 0 with the first result, or -1 when the directory part does not
// exist or nothing matches.
int StartArchiveSearch(const Archive& archive, const char* pattern, FoundFileInfo* result, ArchiveSearch* search);
// The next result -> 0, or -1 when there is none.
int StepArchiveSearch(ArchiveSearch* search, FoundFileInfo* result);

// Splits path at its last '/', '\' or ':' (double-byte characters kept whole)
// into the directory part and the name part, both upper-cased.
void SplitPath(const char* path, int charset, std::string* directory, std::string* name);

// Matches name against pattern from the left, without backtracking: '?'
// takes one byte, a double-byte character of the archive's character set
// and any other byte must be equal; a run of '*' takes the rest of the name
// when the pattern ends after it, else runs to the first occurrence in the
// name of the byte that follows it, which both sides then take. After each
// step name and pattern must both go on or both have ended, so "ABC*" does
// not match "ABC", nor "*.*" "A." or ".", and "A*B" does not match "AXBYB".
// Callers upper-case both sides. -> 0 on a match, -1 otherwise.
int MatchWildcard(const char* name, const char* pattern, int charset);
