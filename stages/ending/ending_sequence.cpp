// The ending's controller (the staff roll and the black fade that ends the
// stage) and the white fade that turns the scene to the planet.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/kinds_rules.h"
#include "platform/text_file.h"
#include "stages/ending/ending.h"

namespace {

constexpr double FULL_SCREEN_SCALE = 3000.0;  // the small picture drawn 30 times its size
constexpr int16_t BLEND_ALPHA = 2;
constexpr int16_t STAFF_ROLL_WAIT_SCROLL = -10;
constexpr int STAFF_ROLL_LINE_BYTES = 64;
constexpr int STAFF_ROLL_MAX_LINES = 64;
constexpr int STAFF_FILE_PIECE_BYTES = 256;
// Without a roll the stage ends when a roll of one line would have passed.
constexpr int32_t EMPTY_ROLL_END_FRAME = STAFF_ROLL_START_FRAME + 404;
constexpr int BLACK_FADE_PERIOD = 6;
constexpr int16_t WHITEOUT_STEP = 4;
constexpr int16_t WHITEOUT_CLEAR_STEP = 2;
constexpr int32_t WHITEOUT_MUSIC_FRAME = 120;
constexpr int32_t WHITEOUT_SHIP_FRAME = 240;
constexpr int32_t WHITEOUT_SECOND_ESCORT_FRAME = 320;

void SetUpScreenCover(Enemy& enemy) {
  enemy.drawMargin = -1.0;
  enemy.removeMargin = -1.0;
  enemy.state = 2;
  enemy.hitMode = 0;
  enemy.scale = FULL_SCREEN_SCALE;
  enemy.blendMode = BLEND_ALPHA;
  enemy.blendParam = 0;
}

// A Shift-JIS lead byte: the first of a two-byte character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Appends one line of the file to the roll, cut into pieces of at most 63
// bytes that never split a two-byte character; false once the roll is full.
bool AddRollLine(const std::string& line) {
  size_t start = 0;
  while (start < line.size()) {
    if (staffRollLines >= STAFF_ROLL_MAX_LINES) return false;
    size_t end = start;
    while (end < line.size()) {
      const size_t width = IsLeadByte(static_cast<unsigned char>(line[end])) && end + 1 < line.size() ? 2 : 1;
      if (end + width - start > STAFF_ROLL_LINE_BYTES - 1) break;
      end += width;
    }
    char* row = staffRollText[staffRollLines];
    std::memcpy(row, line.data() + start, end - start);
    row[end - start] = '\0';
    ++staffRollLines;
    start = end;
  }
  return staffRollLines < STAFF_ROLL_MAX_LINES;
}

// Reads the roll: the file's lines up to the first empty one or its end, at
// most 64 roll lines. A missing file gives no lines.
void ReadStaffRoll() {
  const int handle = OpenDataFile("data/end/staff.txt", 0);
  if (handle == 0) return;
  char piece[STAFF_FILE_PIECE_BYTES];
  std::string line;
  for (;;) {
    const int n = ReadDataLine(piece, sizeof piece, handle);
    if (n < 0 && line.empty()) break;
    if (n > 0) line.append(piece, static_cast<size_t>(n));
    // A full piece leaves the rest of its line (or only its line end) to the next read.
    if (n == static_cast<int>(sizeof piece) - 1) continue;
    if (line.empty() || !AddRollLine(line)) break;
    line.clear();
    if (n < 0) break;
  }
  CloseDataFile(handle);
}

void StartEnding(Enemy& enemy) {
  SetUpScreenCover(enemy);
  enemy.phase = 0;
  enemy.counterA = 0;
  enemy.counterB = 0;
  autoPilot = 1;
  ReadStaffRoll();
  staffRollScroll = STAFF_ROLL_WAIT_SCROLL;
  frontTilesBeforeTopBand = 1;
  SpawnEndingObject(ENDING_CODE_FIRE_WALL, 1, 0.0, 0.0);
  GameSrand(1);
  PlaceEndingShip();
}

}  // namespace

void UpdateStage8StaffRoll(Enemy& enemy) {
  if (enemy.state == 1) {
    StartEnding(enemy);
    return;
  }
  if (enemy.state != 2) return;
  PlaceInView(enemy, 0.0, 0.0);
  if (backgroundVariant == 0) {
    if (player.viewX >= 0.0) player.velX += 0.01;
    if (enemy.frameCount == ENDING_BOSS_FRAME)
      SpawnEndingObject(ENDING_CODE_RETURNING_BOSS, 0, EndingMapX(-480.0), EndingMapY(88.0));
    if (enemy.frameCount == ENDING_ESCORT_FRAME && goodEnding == 1)
      SpawnEndingObject(ENDING_CODE_ESCORT_SHIP, 0, EndingMapX(-512.0), EndingMapY(88.0));
  }
  if (enemy.phase == 0) staffRollScroll = STAFF_ROLL_WAIT_SCROLL;
  if (enemy.frameCount == STAFF_ROLL_START_FRAME) enemy.phase = 1;
  // A roll that never had a line (no staff file) must still end the stage:
  // nothing else can, and the ending cannot be paused.
  const bool emptyRollOver = staffRollLines == 0 && enemy.counterB == 0 && enemy.frameCount >= EMPTY_ROLL_END_FRAME;
  if (emptyRollOver) {
    clearCounter = 240;
    stageCleared = 1;
  }
  if (enemy.counterA > 0) {
    enemy.counterB = 1;  // the roll had lines
    if (staffRollLines == 0) {
      clearCounter = 240;
      stageCleared = 1;
    }
    if (enemy.phase == 1 && enemy.frameCount % BLACK_FADE_PERIOD == 0)
      enemy.blendParam = static_cast<int16_t>(std::min(255, enemy.blendParam + 1));
  }
  enemy.counterA = staffRollLines;
  player.shieldGauge = 0;
}

void UpdateStage8Whiteout(Enemy& enemy) {
  if (enemy.state == 1) {
    SetUpScreenCover(enemy);
    enemy.phase = 0;
    return;
  }
  if (enemy.state != 2) return;
  PlaceInView(enemy, 0.0, 0.0);
  if (enemy.phase == 0) {
    enemy.blendParam = static_cast<int16_t>(std::min(255, enemy.blendParam + WHITEOUT_STEP));
    if (enemy.blendParam == 255) {
      enemy.phase = 1;
      enemy.counterA = 0;
      backgroundVariant = 1;
      bgLayerColumnBase[0] = bgLayerColumns[0];
      bgLayerColumnBase[1] = bgLayerColumns[1];
    }
    return;
  }
  enemy.counterA += 1;
  if (enemy.counterA == WHITEOUT_MUSIC_FRAME) {
    PlayMusicTrack(goodEnding != 0 ? ENDING_MUSIC_GOOD : ENDING_MUSIC_BAD);
    SpawnEndingObject(ENDING_CODE_PLANET, 0, 0.0, 0.0);
  }
  if (enemy.counterA > WHITEOUT_MUSIC_FRAME)
    enemy.blendParam = StepTowardShort(enemy.blendParam, WHITEOUT_CLEAR_STEP, 0);
  if (goodEnding != 1) return;
  if (enemy.counterA == WHITEOUT_SHIP_FRAME) PlaceEndingShip();
  if (enemy.counterA > WHITEOUT_SHIP_FRAME) player.velX += 0.05;
  if (enemy.counterA == WHITEOUT_SECOND_ESCORT_FRAME) SpawnEndingObject(ENDING_CODE_SECOND_ESCORT, 0, 0.0, 0.0);
}

Enemy* SpawnEndingObject(int32_t spawnCode, int16_t startOffset, double mapX, double mapY) {
  return SpawnEnemy(startOffset, spawnCode, 0, nullptr, 0, 0, 0, mapX, mapY);
}

double EndingMapX(double viewX) { return ConvertX(CONVERT_VIEW_TO_MAP, viewX); }
double EndingMapY(double viewY) { return ConvertY(CONVERT_VIEW_TO_MAP, viewY); }

void PlaceInView(Enemy& enemy, double viewX, double viewY) {
  enemy.viewX = viewX;
  enemy.viewY = viewY;
  MapFromView(enemy);
}

void PlaceEndingShip() {
  player.velX = 1.6;
  player.viewX = -448.0;
  player.viewY = 24.0;
  player.mapX = EndingMapX(player.viewX);
  player.mapY = EndingMapY(player.viewY);
}

void SpawnFlame(const Enemy& wall, int16_t kind, int16_t layer, bool burst) {
  const int32_t rs = GameRand();
  const double speed = burst ? (rs % 32 + 32) / 3.0 + 8 : (rs % 32 + 32) / 6.0 + 6;
  const double y = wall.mapY - 192 + GameRand() % 385;
  const double x = wall.mapX - 32 + GameRand() % 65;
  const int16_t direction = WrapAngleShort(GameRand() % 65 - 32);
  const int16_t rotation = static_cast<int16_t>(GameRand() % 1024);
  SpawnEffect(kind, rotation, direction, layer, x, y, speed, 1.0);
}
