// Images decoded straight into their pixels: the result is the general
// decoder's, converted as a surface conversion converts it, for every kind
// of file the game reads; and a file loaded twice shares its pixels.
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace {

using PlatformImageLoad = HeadlessPlatformTest;

// The file decoded the general way: SDL_image, the colour key (255, 0, 255)
// set on an image without alpha (an exact palette entry, or the mapped
// colour), then converted to ARGB8888. Empty when it does not decode.
std::vector<Uint32> GeneralDecode(const std::string& path, int* w, int* h) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {};
  if (s->format->Amask == 0) {
    if (SDL_Palette* palette = s->format->palette) {
      for (int i = 0; i < palette->ncolors; i++) {
        const SDL_Color& c = palette->colors[i];
        if (c.r == 255 && c.g == 0 && c.b == 255) {
          SDL_SetColorKey(s, SDL_TRUE, static_cast<Uint32>(i));
          break;
        }
      }
    } else {
      SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, 255, 0, 255));
    }
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  *w = argb->w;
  *h = argb->h;
  std::vector<Uint32> pixels(static_cast<size_t>(argb->w) * argb->h);
  for (int y = 0; y < argb->h; y++) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    std::copy(row, row + argb->w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
  }
  SDL_FreeSurface(argb);
  return pixels;
}

// An image's own pixels, alpha included (copied unblended into a target).
std::vector<Uint32> ImagePixels(int image) {
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return {};
  const int target = CreateDrawTarget(w, h, true);
  const int previous = GetDrawTarget();
  SetDrawTarget(target);
  SetBlendMode(BLEND_NONE, 0);
  DrawImage(0, 0, image, false);
  std::vector<Uint32> pixels(static_cast<size_t>(w) * h);
  ReadDrawTargetPixels(target, 0, 0, w, h, reinterpret_cast<unsigned int*>(pixels.data()));
  SetDrawTarget(previous);
  DeleteHandle(target);
  return pixels;
}

// Key pixels on a diagonal, colours near the key beside them.
Rgb Keyed(int x, int y) {
  if (x == y) return {255, 0, 255};
  if (x == y + 1) return {255, 0, 254};
  return {x * 40 % 256, y * 70 % 256, (x * y * 13) % 256};
}

void Put32(std::string& s, size_t at, Uint32 v) {
  for (int i = 0; i < 4; i++) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

// A 24-bit BMP header for w x h (h < 0: top-down rows) over `rows` rows of data.
std::string Bmp24(int w, int h, int rows, Rgb (*fill)(int x, int y)) {
  const int stride = (w * 3 + 3) & ~3;
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(s, 2, static_cast<Uint32>(54 + stride * rows));
  Put32(s, 10, 54);
  Put32(s, 14, 40);
  Put32(s, 18, static_cast<Uint32>(w));
  Put32(s, 22, static_cast<Uint32>(h));
  s[26] = 1;
  s[28] = 24;
  for (int r = 0; r < rows; r++) {
    const int y = h < 0 ? r : h - 1 - r;
    std::string row(stride, '\0');
    for (int x = 0; x < w; x++) {
      const Rgb c = fill(x, y);
      row[x * 3] = static_cast<char>(c.b);
      row[x * 3 + 1] = static_cast<char>(c.g);
      row[x * 3 + 2] = static_cast<char>(c.r);
    }
    s += row;
  }
  return s;
}

std::string SaveSurface(SDL_Surface* s, const std::string& path, bool png) {
  EXPECT_EQ(png ? IMG_SavePNG(s, path.c_str()) : SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  return path;
}

// An 8-bit BMP whose palette holds the key as entry 3.
std::string PalettedBmp(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 8, SDL_PIXELFORMAT_INDEX8);
  const SDL_Color colors[4] = {{10, 20, 30, 255}, {200, 100, 0, 255}, {255, 0, 254, 255}, {255, 0, 255, 255}};
  SDL_SetPaletteColors(s->format->palette, colors, 0, 4);
  for (int y = 0; y < s->h; y++) {
    for (int x = 0; x < s->w; x++) static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>((x + y) % 4);
  }
  return SaveSurface(s, path, false);
}

TEST_F(PlatformImageLoad, EveryKindOfFileGivesTheGeneralDecodersPixels) {
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"24-bit BMP, odd width, bottom-up", WriteBmp(scratch + "/odd.bmp", 5, 4, Keyed)},
      {"24-bit BMP, top-down", WriteFile(scratch + "/down.bmp", Bmp24(6, -3, 3, Keyed))},
      {"24-bit BMP, one pixel", WriteBmp(scratch + "/one.bmp", 1, 1, Keyed)},
      {"RGBA PNG", WritePng(scratch + "/rgba.png", 9, 3, Keyed)},
      {"RGB PNG with the key", SaveSurface(MakeSurface(6, 6, false, Keyed), scratch + "/rgb.png", true)},
      {"8-bit BMP with the key in its palette", PalettedBmp(scratch + "/palette.bmp")},
      {"32-bit BMP", SaveSurface(MakeSurface(4, 4, true, Keyed), scratch + "/argb.bmp", false)},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    const std::vector<Uint32> want = GeneralDecode(c.path, &w, &h);
    ASSERT_FALSE(want.empty()) << c.what;
    const int image = LoadImageFile(c.path.c_str());
    ASSERT_GT(image, 0) << c.what;
    int iw = 0, ih = 0;
    GetImageSize(image, &iw, &ih);
    EXPECT_EQ(iw, w) << c.what;
    EXPECT_EQ(ih, h) << c.what;
    EXPECT_EQ(ImagePixels(image), want) << c.what;
    DeleteHandle(image);
  }
}

// Files cut short or with sizes no image has fail as a whole, as they do
// with the general decoder, and never read past their end.
TEST_F(PlatformImageLoad, BrokenBmpsFailCleanly) {
  std::string huge = Bmp24(2, 2, 2, Keyed);
  Put32(huge, 18, 1u << 30);  // width
  std::string tall = Bmp24(2, 2, 2, Keyed);
  Put32(tall, 22, 0x80000000u);  // height -2^31
  std::string lowOffset = Bmp24(2, 2, 2, Keyed);
  Put32(lowOffset, 10, 20);  // pixels inside the header
  struct Broken {
    const char* what;
    std::string bytes;
  };
  const Broken cases[] = {
      {"rows missing", Bmp24(8, 8, 5, Keyed)},
      {"header only", Bmp24(8, 8, 0, Keyed)},
      {"header cut", Bmp24(8, 8, 8, Keyed).substr(0, 30)},
      {"width 2^30", huge},
      {"height -2^31", tall},
      {"pixels inside the header", lowOffset},
  };
  for (const Broken& c : cases) {
    const std::string path = WriteFile(scratch + "/broken.bmp", c.bytes);
    int w = 0, h = 0;
    const bool general = !GeneralDecode(path, &w, &h).empty();
    const int image = LoadImageFile(path.c_str());
    if (general) {
      EXPECT_GT(image, 0) << c.what << ": the general decoder takes it";
    } else {
      EXPECT_EQ(image, -1) << c.what;
    }
    DeleteHandle(image);
  }
}

// A file loaded again while loaded shares the pixels; each handle lives on
// its own, and another colour key makes another image.
TEST_F(PlatformImageLoad, AFileLoadedTwiceSharesItsPixels) {
  const std::string path = WriteBmp(scratch + "/twice.bmp", 6, 4, Keyed);
  const int first = LoadImageFile(path.c_str());
  int cells[4] = {};
  ASSERT_EQ(LoadImageCells(path.c_str(), 4, 2, 2, 3, 2, cells), 0);
  ASSERT_GT(first, 0);
  const std::vector<Uint32> pixels = ImagePixels(first);
  EXPECT_EQ(pixels[0] >> 24, 0u) << "the key pixel is transparent";
  DeleteHandle(first);
  std::vector<Uint32> cell = ImagePixels(cells[3]);
  ASSERT_EQ(cell.size(), 6u);
  EXPECT_EQ(cell[0], pixels[2 * 6 + 3]) << "the cells live on after the whole image is freed";
  SetColorKey(0, 0, 0);
  const int unkeyed = LoadImageFile(path.c_str());
  EXPECT_EQ(ImagePixels(unkeyed)[0], 0xFFFF00FFu) << "under another key the key colour is opaque";
  SetColorKey(255, 0, 255);
  for (int c : cells) DeleteHandle(c);
  const int again = LoadImageFile(path.c_str());
  EXPECT_EQ(ImagePixels(again), pixels);
}

// Files decoded ahead give the images a plain load gives, pixel for pixel,
// for each kind of file (a paletted one is left to the load itself) and for
// a file that is missing; a load after the key changed decodes anew, and a
// file loaded while it is still loaded is shared, not decoded again.
TEST_F(PlatformImageLoad, FilesDecodedAheadGiveThePlainLoadsImages) {
  const std::vector<std::string> paths = {
      WriteBmp(scratch + "/ahead.bmp", 21, 9, Keyed), WritePng(scratch + "/ahead.png", 9, 3, Keyed),
      PalettedBmp(scratch + "/ahead8.bmp"), scratch + "/missing.bmp"};
  std::vector<const char*> files;
  for (const std::string& p : paths) files.push_back(p.c_str());
  // Each file's pixels; none for a file that does not load.
  auto loadAll = [&] {
    std::vector<int> handles;
    std::vector<std::vector<Uint32>> pixels;
    for (const char* f : files) {
      handles.push_back(LoadImageFile(f));
      pixels.push_back(handles.back() > 0 ? ImagePixels(handles.back()) : std::vector<Uint32>{});
    }
    for (int h : handles) {
      if (h > 0) DeleteHandle(h);
    }
    return pixels;
  };
  const auto plain = loadAll();
  ASSERT_FALSE(plain[2].empty()) << "the paletted file loads";
  EXPECT_TRUE(plain[3].empty()) << "the missing file does not";
  PrefetchImageFiles(files.data(), static_cast<int>(files.size()));
  const auto ahead = loadAll();
  EndImagePrefetch();
  EXPECT_EQ(ahead, plain);

  PrefetchImageFiles(files.data(), 1);
  SetColorKey(0, 0, 0);
  const int unkeyed = LoadImageFile(files[0]);
  EXPECT_EQ(ImagePixels(unkeyed)[0], 0xFFFF00FFu) << "decoded with the key of the load, not of the prefetch";
  SetColorKey(255, 0, 255);
  EndImagePrefetch();
  DeleteHandle(unkeyed);
}

// However the loads take the files decoded ahead (in the order asked, the
// reverse, or every other one first), each gives the plain load's pixels: a
// load that finds its file not yet started decodes it itself, and one that
// waits for a worker decodes the next file no worker has started meanwhile,
// which the workers then pass over.
TEST_F(PlatformImageLoad, FilesDecodedAheadLoadInAnyOrder) {
  constexpr int FILES = 10;
  std::vector<std::string> paths;
  for (int i = 0; i < FILES; i++) {
    const std::string stem = scratch + "/order" + std::to_string(i);
    paths.push_back(i % 3 == 2 ? WritePng(stem + ".png", 40 + i, 30, Keyed)
                               : WriteBmp(stem + ".bmp", 300 + 10 * i, 200, Keyed));
  }
  std::vector<const char*> files;
  for (const std::string& p : paths) files.push_back(p.c_str());
  std::vector<std::vector<Uint32>> plain;
  for (const char* f : files) {
    const int image = LoadImageFile(f);
    plain.push_back(ImagePixels(image));
    DeleteHandle(image);
  }
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {1, 3, 5, 7, 9, 0, 2, 4, 6, 8}};
  for (const std::vector<int>& order : orders) {
    PrefetchImageFiles(files.data(), FILES);
    std::vector<int> images(FILES, -1);
    for (int i : order) images[i] = LoadImageFile(files[i]);
    EndImagePrefetch();
    for (int i = 0; i < FILES; i++) {
      EXPECT_EQ(ImagePixels(images[i]), plain[i]) << "file " << i << ", loads beginning with file " << order[0];
      DeleteHandle(images[i]);
    }
  }
}

// A load takes the pixels decoded ahead rather than reading the file: once
// the first file is decoded (the workers may finish the files out of
// order), it is changed on disk and still loads as it was decoded. The rest
// is freed unloaded, and a shutdown with the workers still busy neither
// hangs nor leaks.
TEST_F(PlatformImageLoad, ALoadTakesThePixelsDecodedAhead) {
  const std::string first = WriteBmp(scratch + "/first.bmp", 300, 200, Keyed);
  const std::string last = WritePng(scratch + "/last.png", 9, 3, Keyed);
  const int before = LoadImageFile(first.c_str());
  const std::vector<Uint32> firstPixels = ImagePixels(before);
  DeleteHandle(before);
  const char* files[] = {first.c_str(), last.c_str()};
  PrefetchImageFiles(files, 2);
  const int lastImage = LoadImageFile(last.c_str());
  ASSERT_GT(lastImage, 0);
  while (IsImageFileDecodingAhead(first.c_str())) SDL_Delay(1);
  WriteBmp(first, 300, 200, [](int, int) { return Rgb{1, 2, 3}; });
  const int firstImage = LoadImageFile(first.c_str());
  EXPECT_EQ(ImagePixels(firstImage), firstPixels);
  EndImagePrefetch();
  DeleteHandle(firstImage);
  const int reread = LoadImageFile(first.c_str());
  EXPECT_EQ(ImagePixels(reread)[0], 0xFF010203u) << "after the prefetch ended, a load reads the file";
  DeleteHandle(reread);

  std::vector<std::string> many;
  for (int i = 0; i < 12; i++) many.push_back(WriteBmp(scratch + "/many" + std::to_string(i) + ".bmp", 400, 300, Keyed));
  std::vector<const char*> manyFiles;
  for (const std::string& p : many) manyFiles.push_back(p.c_str());
  PrefetchImageFiles(manyFiles.data(), static_cast<int>(manyFiles.size()));
  EndImagePrefetch();
  PrefetchImageFiles(manyFiles.data(), static_cast<int>(manyFiles.size()));
  ShutdownLibrary();
}

// Every sheet of two stages' sets and the weapon sheets of the data set.
TEST_F(PlatformImageLoad, TheDataSetsSheetsGiveTheGeneralDecodersPixels) {
  const std::filesystem::path data = std::filesystem::path(FLIT_RUN_DIR) / "data";
  if (!std::filesystem::exists(data)) GTEST_SKIP() << "no default data set at " << FLIT_RUN_DIR;
  int files = 0;
  for (const char* folder : {"map/stage07", "enemy/stage07", "weapon"}) {
    for (const auto& entry : std::filesystem::directory_iterator(data / folder)) {
      std::string ext = entry.path().extension().string();
      for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (ext != ".bmp" && ext != ".png") continue;
      const std::string path = entry.path().string();
      int w = 0, h = 0;
      const std::vector<Uint32> want = GeneralDecode(path, &w, &h);
      const int image = LoadImageFile(path.c_str());
      ASSERT_GT(image, 0) << path;
      EXPECT_TRUE(ImagePixels(image) == want) << path;
      DeleteHandle(image);
      files++;
    }
  }
  EXPECT_GT(files, 20);
}

}  // namespace
