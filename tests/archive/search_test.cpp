// Directory searches inside archives and the wildcard rule they use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "archive/archive_search.h"
#include "archive/archive_writer.h"
#include "platform/clock.h"

namespace fs = std::filesystem;

namespace {

// The archive's rule: from the left, never going back, name and pattern
// ending together or not at all.
TEST(MatchWildcard, ArchiveRuleNeverBacktracksAndEndsBothSidesTogether) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"ANYTHING", "*", true},   {".", "*", true},          {"..", "*", true},
      {"A.B", "*.*", true},      {"..", "*.*", true},       {"AB", "*.*", false},
      {"A.", "*.*", false},      {".", "*.*", false},       {"ABC", "ABC*", false},
      {"ABCD", "ABC*", true},    {"AXBYB", "A*B", false},   {"AXB", "A*B", true},
      {"AB", "A**B", true},      {"A.PNG", "*.PNG", true},  {"A.PNG.PNG", "*.PNG", false},
      {"A.BMP", "*.PNG", false}, {"ABC", "A?C", true},      {"AC", "A?C", false},
      {"A", "A?", false},        {"ABC", "ABC", true},      {"ABCD", "ABC", false},
      {"AB", "ABC", false},      {"A", "", false},          {"", "", true},
      {"", "?", false},
      {"\x83\x61" "B", "\x83\x61?", true},  // a double-byte character compared as a pair
      {"\x83\x62" "B", "\x83\x61?", false},
      {"\x83\x61", "\x83\x61*", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchWildcard(c.name, c.pattern, CHARSET_CP932) == 0, c.matches) << c.name << " against " << c.pattern;
  }
}

using ArchiveSearchTest = ArchiveFolderTest;

// One folder packed in an archive and the same folder as plain files, one
// table of patterns: the archive's search keeps its own rule, the plain
// search the file system's, and both match letters ignoring case.
TEST_F(ArchiveSearchTest, ArchiveAndPlainFileSearchesEachKeepTheirRule) {
  const std::vector<std::string> names = {"a.b", "AB", "abc.", "abc", "ABCD", "axbyb", "AXB", "a.png", "A.BMP"};
  std::vector<WriterFile> packed;
  for (const std::string& name : names) {
    packed.push_back({"list/" + name, Bytes(name), false});
    WriteText("plain/list/" + name, name);
  }
  WriteArchive("data.DXA", packed);
  std::vector<std::string> every = names;
  every.insert(every.begin(), {".", ".."});
  const struct {
    const char* pattern;
    std::vector<std::string> inArchive;
    std::vector<std::string> plain;
  } cases[] = {
      {"*", every, every},
      // The archive wants a byte after the first point; the file system takes every name.
      {"*.*", {"..", "a.b", "a.png", "A.BMP"}, every},
      {"ABC*", {"abc.", "ABCD"}, {"abc.", "abc", "ABCD"}},
      // The archive's star stops at the first B, leaving YB over.
      {"a*b", {"a.b", "AB", "AXB"}, {"a.b", "AB", "axbyb", "AXB"}},
      {"*b", {"a.b", "AB", "AXB"}, {"a.b", "AB", "axbyb", "AXB"}},
      {"*.", {".", "abc."}, {".", "..", "abc."}},
      {"*.png", {"a.png"}, {"a.png"}},
      {"A?C", {"abc"}, {"abc"}},
      {"?", {"."}, {"."}},
      // The archive's last star wants a byte after the first B.
      {"*B*", {"abc.", "abc", "ABCD", "axbyb", "A.BMP"}, {"a.b", "AB", "abc.", "abc", "ABCD", "axbyb", "AXB", "A.BMP"}},
      {"*C", {"abc"}, {"abc"}},
      {"abc", {"abc"}, {"abc"}},
      {"*.txt", {}, {}},
  };
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string pattern = c.pattern;
    EXPECT_EQ(sorted(SearchThrough(("data/list/" + pattern).c_str())), sorted(c.inArchive)) << "archive";
    EXPECT_EQ(sorted(SearchThrough(("plain/list/" + pattern).c_str())), sorted(c.plain)) << "plain files";
  }
}

TEST_F(ArchiveSearchTest, ListsOneDirectoryInTableOrder) {
  const std::uint64_t created = 133000000000000000ull;
  const std::uint64_t written = 133100000000000000ull;
  WriteArchive("data.DXA", {{"Title.png", Bytes("title"), false, created, written},
                            {"img/b.bmp", Bytes("bb"), true},
                            {"img/A.png", Bytes("aaa"), false},
                            {"img/sub/", {}, false},
                            {"readme.TXT", Bytes("r"), false}});
  EXPECT_EQ(SearchThrough("data/*"), (std::vector<std::string>{".", "Title.png", "img", "readme.TXT"}));
  EXPECT_EQ(SearchThrough("data/img/*.*"), (std::vector<std::string>{"..", "b.bmp", "A.png"}));
  EXPECT_EQ(SearchThrough("data/IMG/*.PNG"), (std::vector<std::string>{"A.png"}));
  EXPECT_EQ(SearchThrough("data/img/sub/*"), (std::vector<std::string>{".", ".."}));

  std::vector<FoundFileInfo> infos;
  SearchThrough("data/*", &infos);
  ASSERT_EQ(infos.size(), 4u);
  EXPECT_EQ(infos[0].isDirectory, 1);
  EXPECT_EQ(infos[0].size, 0u);
  EXPECT_EQ(infos[0].creationTime.year, 0);
  EXPECT_EQ(infos[1].isDirectory, 0);
  EXPECT_EQ(infos[1].size, 5u);
  DateTimeRecord expected;
  FileTimeToDateTime(created, &expected);
  EXPECT_EQ(infos[1].creationTime.year, expected.year);
  EXPECT_EQ(infos[1].creationTime.second, expected.second);
  FileTimeToDateTime(written, &expected);
  EXPECT_EQ(infos[1].lastWriteTime.day, expected.day);
  EXPECT_EQ(infos[2].isDirectory, 1);
}

// Shift-JIS names whose second byte is 0x5C ('\\'): the folder "\x83\x5C"
// and the file "\x95\x5C.txt" are found through the streams and the search,
// with '/' or '\\' between the components.
TEST_F(ArchiveSearchTest, DoubleByteNamesWithABackslashSecondByteStayWhole) {
  const std::string folder = "\x83\x5C";
  const std::string file = "\x95\x5C.txt";
  WriteArchive("data.DXA", {{folder + "/" + file, Bytes("sjis"), true}, {"x.txt", Bytes("x"), false}});
  EXPECT_EQ(ReadThrough("data/" + folder + "/" + file), "sjis");
  EXPECT_EQ(ReadThrough("data\\" + folder + "\\" + file), "sjis");
  EXPECT_EQ(SearchThrough(("data/" + folder + "/*.txt").c_str()), (std::vector<std::string>{file}));
  EXPECT_EQ(SearchThrough(("data\\" + folder + "\\*").c_str()), (std::vector<std::string>{".", "..", file}));
  EXPECT_EQ(SearchThrough(("data/" + folder + "/" + file).c_str()), (std::vector<std::string>{file}));
}

TEST_F(ArchiveSearchTest, MissingDirectoryInsideAnArchiveFailsWithoutTheFileSystem) {
  WriteArchive("data.DXA", {{"a.txt", Bytes("a"), false}});
  WriteText("data/plain/b.txt", "b");
  FoundFileInfo info;
  EXPECT_EQ(BeginFileSearch("data/plain/*", &info), -1);
  EXPECT_EQ(BeginFileSearch("data/*.none", &info), -1);
  // Without a covering archive the file system is searched.
  WriteText("other/c.txt", "c");
  EXPECT_EQ(SearchThrough("other/*.txt"), (std::vector<std::string>{"c.txt"}));
}

TEST_F(ArchiveSearchTest, LongNamesAreCutToTheResultBuffer) {
  const std::string longName = std::string(300, 'n') + ".txt";
  WriteArchive("data.DXA", {{longName, Bytes("long"), false}});
  FoundFileInfo info;
  const FileSearchHandle search = BeginFileSearch("data/*.TXT", &info);
  ASSERT_GE(search, 0);
  EXPECT_EQ(std::string(info.name), longName.substr(0, FOUND_FILE_NAME_SIZE - 1));
  EndFileSearch(search);
}

TEST_F(ArchiveSearchTest, SearchHoldsAUseOfItsArchiveUntilItEnds) {
  WriteArchive("data.DXA", {{"a.txt", Bytes("a"), false}, {"b.txt", Bytes("b"), false}});
  FoundFileInfo info;
  const FileSearchHandle search = BeginFileSearch("data/*.txt", &info);
  ASSERT_GE(search, 0);
  EXPECT_STREQ(info.name, "a.txt");
  const int slot = lastArchiveIndex;
  EXPECT_EQ(openArchives[slot]->useCount, 1);
  {
    std::lock_guard<std::mutex> hold(archiveLock);
    ReleaseUnusedArchives();  // an archive in use stays open
  }
  ASSERT_NE(openArchives[slot], nullptr);
  EXPECT_EQ(ContinueFileSearch(search, &info), 0);
  EXPECT_STREQ(info.name, "b.txt");
  EXPECT_EQ(ContinueFileSearch(search, &info), -1);
  EXPECT_EQ(EndFileSearch(search), 0);
  EXPECT_EQ(openArchives[slot]->useCount, 0);
  EXPECT_EQ(EndFileSearch(search), -1);
  EXPECT_EQ(ContinueFileSearch(search, &info), -1);
}

}  // namespace
