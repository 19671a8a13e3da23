#pragma once
// The name patterns of directory searches ("*.*", "*.PNG", "A?C" ...), one
// rule for the file-system search and the archive search alike, so that a
// pattern lists the same names whether a folder is packed or not. Names and
// patterns are bytes in a double-byte character set: isLeadByte(c) tells
// whether byte c starts a character of two bytes, which then stay together.

#include <cstddef>
#include <cstring>
#include <string>

// text with a-z upper-cased; double-byte characters are left as they are.
template <class IsLeadByte>
std::string UpperFileName(std::string text, IsLeadByte isLeadByte) {
  for (std::size_t i = 0; i < text.size(); i++) {
    if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      i++;
    } else if (text[i] >= 'a' && text[i] <= 'z') {
      text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
  }
  return text;
}

// Matches name against pattern from the left, without backtracking: '?'
// takes one byte; a run of '*' takes the rest of the name when the pattern
// ends after it, else runs to the first occurrence of the byte that follows
// it in the pattern, which is then taken on both sides; a double-byte
// character and any other byte must be equal. Once the name has ended, what
// is left of the pattern must be stars alone (a '*' may match nothing).
// Bytes are compared as they are: callers upper-case both sides to ignore
// letter case. -> 0 on a match, -1 otherwise.
template <class IsLeadByte>
int MatchNamePattern(const char* name, const char* pattern, IsLeadByte isLeadByte) {
  const char* n = name;
  const char* p = pattern;
  for (;;) {
    if (!*n) {
      while (*p == '*') p++;
      return *p ? -1 : 0;
    }
    const unsigned char pc = static_cast<unsigned char>(*p);
    if (!pc) return -1;  // the pattern has ended before the name
    if (isLeadByte(pc) && p[1]) {
      if (n[0] != p[0] || n[1] != p[1]) return -1;
      p += 2;
      n += 2;
    } else if (pc == '*') {
      while (*p == '*') p++;
      if (!*p) return 0;
      const char* found = std::strchr(n, *p);
      if (!found) return -1;
      n = found + 1;
      p++;
    } else {
      if (pc != '?' && *n != *p) return -1;
      p++;
      n++;
    }
  }
}
