// The handle table over many loads and frees: numbers are never handed out
// twice, and the records held follow the live handles, not the handles ever
// issued.
#include "platform_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace {

using PlatformHandleTable = HeadlessPlatformTest;

Rgb Checker(int x, int y) { return ((x / 4 + y / 4) % 2) != 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 128}; }

constexpr int CELLS = 150;  // a stage's sheets come to a few hundred handles
constexpr int PAGE_RECORDS = 64;  // the table keeps its records in pages of 64 handle numbers

// One "stage": a sheet cut into cells, a sub-image, a draw target and a sound.
std::vector<int> LoadStageLike(const std::string& sheet, const std::string& wav) {
  std::vector<int> handles(CELLS);
  if (LoadImageCells(sheet.c_str(), CELLS, 15, 10, 4, 4, handles.data()) != 0) return {};
  handles.push_back(CreateSubImage(0, 0, 2, 2, handles[0]));
  handles.push_back(CreateDrawTarget(16, 16, true));
  handles.push_back(LoadSoundFile(wav.c_str(), 3, -1));
  return handles;
}

TEST_F(PlatformHandleTable, RecordsStayBoundedOverManyLoadsAndFrees) {
  const std::string sheet = WriteBmp(scratch + "/sheet.bmp", 60, 40, Checker);
  const std::string wav = WriteWav(scratch + "/hit.wav");
  const int liveAtStart = CountLiveHandles();
  // Handles that outlive the stages, one taken now and then between them, as
  // the title's images are: each keeps its neighbours' page of records.
  std::vector<int> kept;
  std::vector<int> freed;
  int lastIssued = 0;
  int recordsAfterFirst = 0;
  for (int round = 0; round < 200; ++round) {
    if (round % 20 == 0) kept.push_back(LoadImageFile(sheet.c_str()));
    const std::vector<int> stage = LoadStageLike(sheet, wav);
    ASSERT_EQ(stage.size(), static_cast<size_t>(CELLS + 3)) << "round " << round;
    for (int h : stage) {
      ASSERT_GT(h, lastIssued) << "a handle number came round again, round " << round;
      lastIssued = h;
    }
    EXPECT_EQ(CountLiveHandles(), liveAtStart + static_cast<int>(kept.size() + stage.size()));
    for (int h : stage) ASSERT_EQ(DeleteHandle(h), 0);
    freed.push_back(stage.front());
    freed.push_back(stage.back());
    if (round == 0) recordsAfterFirst = CountHandleRecords();
    // At most one page more for each kept handle.
    EXPECT_LE(CountHandleRecords(), recordsAfterFirst + PAGE_RECORDS * static_cast<int>(kept.size()))
        << "round " << round;
  }
  EXPECT_GT(lastIssued, 200 * CELLS);
  EXPECT_LE(CountHandleRecords(), PAGE_RECORDS * (2 + static_cast<int>(kept.size())));
  EXPECT_EQ(CountLiveHandles(), liveAtStart + static_cast<int>(kept.size()));
  // Freed handles, on a page that went and on one a kept handle holds, stay
  // freed; the kept ones still draw.
  for (int h : freed) {
    EXPECT_EQ(IsHandleValid(h), 0) << h;
    EXPECT_EQ(DrawImage(0, 0, h, true), -1) << h;
    EXPECT_EQ(DeleteHandle(h), -1) << h;
  }
  for (int h : kept) {
    EXPECT_EQ(IsHandleValid(h), 1) << h;
    EXPECT_EQ(DrawImage(0, 0, h, true), 0) << h;
  }
  const int next = LoadImageFile(sheet.c_str());
  EXPECT_GT(next, lastIssued);
  EXPECT_EQ(DeleteHandle(next), 0);
  for (int h : kept) EXPECT_EQ(DeleteHandle(h), 0);
}

}  // namespace
