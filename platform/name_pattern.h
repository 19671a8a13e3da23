#pragma once
// The name patterns of the file system's directory searches ("*", "*.*",
// "*.PNG", "A?C" ...) and the upper-casing that makes their matches ignore
// the case of letters. Names and patterns are bytes in a double-byte
// character set: isLeadByte(c) tells whether byte c starts a character of
// two bytes, which then stay together.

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

// Matches name against pattern as the file system's search does: "*" and
// "*.*" match every name, "." and ".." included; '*' takes any run of
// characters (none too), trying the shortest run first and a longer one
// whenever the rest does not match; '?' takes one character; a double-byte
// character and any other byte must be equal. Bytes are compared as they
// are: callers upper-case both sides to ignore letter case.
// -> 0 on a match, -1 otherwise.
template <class IsLeadByte>
int MatchNamePattern(const char* name, const char* pattern, IsLeadByte isLeadByte) {
  if (std::strcmp(pattern, "*.*") == 0) pattern = "*";
  // Bytes of the character at s: 2 for a lead byte with a byte after it.
  auto width = [&](const char* s) { return isLeadByte(static_cast<unsigned char>(*s)) && s[1] ? 2 : 1; };
  const char* n = name;
  const char* p = pattern;
  const char* starPattern = nullptr;  // the pattern after the last run of stars met
  const char* starName = nullptr;     // where that run's match ends in the name
  while (*n) {
    if (*p == '*') {
      while (*p == '*') p++;
      starPattern = p;
      starName = n;
      continue;
    }
    const int nameWidth = width(n);
    if (*p == '?') {
      p++;
      n += nameWidth;
      continue;
    }
    const int patternWidth = *p ? width(p) : 0;
    if (patternWidth == nameWidth && std::memcmp(n, p, nameWidth) == 0) {
      p += patternWidth;
      n += nameWidth;
      continue;
    }
    if (!starPattern) return -1;
    // The last star takes one character more and the rest is tried again.
    starName += width(starName);
    n = starName;
    p = starPattern;
  }
  while (*p == '*') p++;
  return *p ? -1 : 0;
}
