// Every text of every title page fits its place: drawn with the default
// data set's own fonts and arrows, in both languages and with every value a
// page can show, no glyph's ink touches the next thing on its row (another
// glyph, an arrow, a medal), nothing runs off the work screen, and the
// DATA RESET texts stay inside their dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/font.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/present.h"
#include "core/sound.h"
#include "frontend/config.h"
#include "frontend/options.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "support/run_folder.h"

namespace {

struct Box {
  int x1, y1, x2, y2;  // x1 <= x < x2, y1 <= y < y2; empty when x1 >= x2
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
  bool Meets(const Box& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
  bool Inside(const Box& o) const { return x1 >= o.x1 && x2 <= o.x2 && y1 >= o.y1 && y2 <= o.y2; }
};

struct Drawn {
  int handle;
  Box ink;  // where its visible pixels land
};

std::vector<ImageDrawReport> reports;
void Record(const ImageDrawReport& report) { reports.push_back(report); }

// The box of an image's pixels with any alpha, relative to its top-left.
Box InkOf(int handle) {
  static std::map<int, Box> known;
  if (auto it = known.find(handle); it != known.end()) return it->second;
  std::vector<unsigned int> pixels;
  int w = 0, h = 0;
  Box ink{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  if (ReadImagePixels(handle, pixels, w, h)) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if ((pixels[static_cast<size_t>(y) * w + x] >> 24) == 0) continue;
        ink = Box{std::min(ink.x1, x), std::min(ink.y1, y), std::max(ink.x2, x + 1), std::max(ink.y2, y + 1)};
      }
    }
  }
  return known[handle] = ink;
}

// What a handle shows, for the messages: a glyph's character, or its file.
std::string Describe(int handle) {
  for (int c = 0; c < FONT_GLYPH_COUNT; ++c) {
    if (handle == fontGraphs[c] || handle == fontHighlightGraphs[c] || handle == fontSmallGraphs[c]) {
      return std::string("glyph '") + static_cast<char>(c) + "'";
    }
  }
  return GetImageFile(handle);
}

bool IsBackdrop(const std::string& file) {
  for (const char* backdrop : {"menu_bg", "demoback", "dialog_sav"}) {
    if (file.find(backdrop) != std::string::npos) return true;
  }
  return false;
}

class TitleLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    dir_ = TryMakeRunFolderCopy("title_layout", why);
    if (dir_.empty()) GTEST_SKIP() << why;
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir_);
    UseHeadlessPlatform(0);
    ASSERT_EQ(InitLibrary(), 0) << GetPlatformError();
    SetColorKey(255, 0, 255);
    LoadGlobalGraphics();
    menu_ = TitleMenu{};
    LoadTitleImages(menu_.images);
    fastForwardPhase = 0;
    stageFrame = 0;  // no row blinked out
    SetImageDrawHook(Record);
  }
  void TearDown() override {
    SetImageDrawHook(nullptr);
    if (!cwd_) return;
    FreeTitleImages(menu_.images);
    FreeGlobalGraphics();
    ShutdownLibrary();
  }

  // Draws the page as it stands and says what does not fit, "" when all does.
  std::string Misfits(int16_t page, int16_t cursor) {
    menu_.page = page;
    menu_.cursor = cursor;
    reports.clear();
    DrawTitlePage(menu_);
    std::vector<Drawn> items;
    Box dialog{0, 0, 0, 0};
    for (const ImageDrawReport& r : reports) {
      const Box ink = InkOf(r.handle);
      if (ink.Empty()) continue;  // a space
      const int x = static_cast<int>(r.corners[0][0]), y = static_cast<int>(r.corners[0][1]);
      const Box placed{x + ink.x1, y + ink.y1, x + ink.x2, y + ink.y2};
      const std::string file = GetImageFile(r.handle);
      if (file.find("dialog_sav") != std::string::npos) dialog = placed;
      if (!IsBackdrop(file)) items.push_back(Drawn{r.handle, placed});
    }
    std::string wrong;
    auto note = [&](const Drawn& a, const std::string& what) {
      char line[160];
      std::snprintf(line, sizeof line, "%s ink (%d,%d)-(%d,%d) %s\n", Describe(a.handle).c_str(), a.ink.x1,
                    a.ink.y1, a.ink.x2, a.ink.y2, what.c_str());
      wrong += line;
    };
    const Box screen{0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT};
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].ink.Inside(screen)) note(items[i], "runs off the work screen");
      if (!dialog.Empty() && !items[i].ink.Inside(dialog)) note(items[i], "leaves the dialog");
      for (size_t j = i + 1; j < items.size(); ++j) {
        if (!items[i].ink.Meets(items[j].ink)) continue;
        char other[96];
        std::snprintf(other, sizeof other, "runs into %s at (%d,%d)", Describe(items[j].handle).c_str(),
                      items[j].ink.x1, items[j].ink.y1);
        note(items[i], other);
      }
    }
    return wrong;
  }

  std::string dir_;
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
  TitleMenu menu_{};
};

// The cursor of each page's last row, by TitlePage.
constexpr int16_t LAST_ROWS[] = {5, 5, 1, 6, 10, 2, 2, 5, 1};

TEST_F(TitleLayoutTest, EveryTextOfEveryPageFitsItsPlace) {
  struct Case {
    const char* what;
    int16_t page;
    std::function<void()> set;
  };
  const std::vector<Case> cases = {
      {"main", TITLE_PAGE_MAIN, [] {}},
      {"difficulty, widest scores and ranks", TITLE_PAGE_DIFFICULTY,
       [] {
         for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
           hiScores[d] = 2147483647;
           rankRecords[d] = 6666666;
         }
       }},
      {"practice, stage 1", TITLE_PAGE_PRACTICE, [] { practiceStage = 0; }},
      {"practice, stage 7", TITLE_PAGE_PRACTICE, [] { practiceStage = 6; }},
      {"config, English", TITLE_PAGE_CONFIG, [] { japanese = 0; }},
      {"config, Japanese", TITLE_PAGE_CONFIG, [] { japanese = 1; }},
      {"pad config, button 1", TITLE_PAGE_PAD_CONFIG, [] { ResetPadConfig(); }},
      {"pad config, button 8", TITLE_PAGE_PAD_CONFIG,
       [] {
         for (int i = 0; i < PAD_SETTING_COUNT; ++i) *padSettings[i] = LAST_ASSIGNABLE_PAD_BUTTON;
       }},
      {"data reset", TITLE_PAGE_DATA_RESET, [] {}},
  };
  std::vector<Case> all = cases;
  // Volumes and modes an option file may hold beyond the pages' range are drawn as they stand.
  for (int volume : {0, 5, 50, 100, 150, -4}) {
    all.push_back({"sound", TITLE_PAGE_SOUND, [volume] { soundVolume = musicVolume = static_cast<int16_t>(volume); }});
  }
  for (uint8_t window : {0, 1}) {
    for (int16_t mode = -1; mode <= RESOLUTION_MODE_COUNT; ++mode) {
      all.push_back({"display", TITLE_PAGE_DISPLAY, [window, mode] {
                       windowed = window;
                       resolutionMode = mode;
                     }});
    }
  }
  // Every key with a label, on every row of the key page.
  for (int key = 0; key < 256; ++key) {
    if (KeyLabel(key) == nullptr) continue;
    all.push_back({KeyLabel(key), TITLE_PAGE_KEY_CONFIG, [key] {
                     for (int i = 0; i < KEY_SETTING_COUNT; ++i) *keySettings[i] = key;
                   }});
  }
  for (const Case& c : all) {
    c.set();
    // The first and the last row selected: both glyph sets are drawn.
    for (int16_t cursor : {int16_t{0}, LAST_ROWS[c.page]}) {
      const std::string wrong = Misfits(c.page, cursor);
      EXPECT_EQ(wrong, "") << "page " << c.page << " (" << c.what << "), windowed " << int{windowed}
                           << ", resolution " << resolutionMode << ", volume " << soundVolume << ", cursor "
                           << cursor;
    }
  }
  ResetKeyConfig();
  ResetPadConfig();
}

}  // namespace
