#pragma once
// Finding entries inside an open archive: checked reads of its tables, name
// keys, the directory walk and the file lookup. Every read of a table entry
// or name record is checked against the index block first; an entry that
// does not lie inside it is treated as absent. Lookups start at the root and
// change nothing in the archive, so they may run side by side.

#include <cstdint>
#include <string>

#include "archive/archive_table.h"

constexpr std::uint64_t ROOT_DIRECTORY = 0;  // offset of the root in the directory table
constexpr int NAME_KEY_SIZE = 1024;

// A path component as the name records hold it: upper-cased (a-z only;
// double-byte characters unchanged), NUL-padded to whole 4-byte words, with
// the 16-bit sum of its bytes. wordCount 0: a component too long to be any
// name, which matches nothing.
struct EntryNameKey {
  unsigned char name[NAME_KEY_SIZE];
  std::uint16_t checksum;
  std::uint16_t wordCount;
};

// 1 when c starts a double-byte character under the character-set code.
int IsArchiveLeadByte(int charset, unsigned char c);
// The same test for one character-set code, as a function of the byte alone.
inline auto LeadBytesOf(int charset) {
  return [charset](unsigned char c) { return IsArchiveLeadByte(charset, c) != 0; };
}
// text with a-z upper-cased, double-byte characters of the character set kept whole.
std::string UpperArchiveName(const std::string& text, int charset);

int FileEntrySize(const Archive& archive);
int DirectoryEntrySize(const Archive& archive);

// The directory entry at offset within the directory table, when it and the
// run of its file entries lie inside the index block -> true.
bool ReadDirectoryEntry(const Archive& archive, std::uint64_t offset, ArchiveDirectoryEntry* out);
// Entry i (< fileCount) of a directory read by ReadDirectoryEntry.
void ReadFileEntry(const Archive& archive, const ArchiveDirectoryEntry& directory, std::uint64_t i,
                   ArchiveFileEntry* out);
// The name record at nameOffset when it lies inside the index block: -> its
// word count (at least 1), with the upper-cased and original names; else 0.
int ReadNameRecord(const Archive& archive, std::uint64_t nameOffset, const unsigned char** upperName,
                   const unsigned char** originalName);

// Makes the key of the component at the start of text (up to its end or the
// first '/' or '\') -> the component's length in bytes.
int MakeNameKey(const char* text, const Archive& archive, EntryNameKey* key);

// Moves *directory into its subdirectory named by key -> 0, or -1 (unchanged).
int EnterSubdirectory(const Archive& archive, std::uint64_t* directory, const EntryNameKey& key);

// Walks path from *directory ("." stays, "/" alone is the root, ".." the
// parent; a leading or doubled separator goes to the root; one trailing
// separator is allowed) -> 0 with *directory the directory named. -1 when a
// component is no subdirectory: *directory is where the walk stopped and
// *rest (when given) the text after that component ("" when it was the
// last). Either way *key (when given) is the key of the last component
// tried; ".", ".." and the root alone try none and leave it as it was.
int ChangeArchiveDirectory(const Archive& archive, std::uint64_t* directory, const char* path,
                           EntryNameKey* key, const char** rest);

// The file (not directory) entry at path from the root -> 0, or -1.
int FindFileEntry(const Archive& archive, const char* path, ArchiveFileEntry* entry);
