/*
 * Decides whether a map file obeys the rules of its kind and stage, and reports the first broken
 * rule as text; an empty string means the map passes. CheckMap decodes the bytes, applies the
 * rules shared by maps of that kind, then the stage's own. For a stage map, the markers are
 * collected and validated first, because the restart check and the scroll simulation both rely on
 * their positions. The simulation moves a camera frame by frame from checkpoint 0 and records the
 * views it shows, which are then searched for repeated terrain. FollowScrollPath runs the same
 * simulation to return the camera's track instead of a verdict.
 */
#include "tools/map_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/records.h"
#include "tools/chip_layout.h"
#include "tools/fmf.h"

// The rule name leads the text, as in "grid-size: a maze fits 32 x 32 cells".
std::string RuleFailure(const char* rule, const std::string& what) { return std::string(rule) + ": " + what; }

std::string AtCell(int col, int row) {
  // The fixed words take 17 characters and two 32-bit numbers at most 22, so 48 bytes hold the
  // longest result with its terminator.
  char text[48];
  std::snprintf(text, sizeof text, " at column %d, row %d", col, row);
  return text;
}

std::string RuleFailure(const char* rule, const std::string& what, int col, int row) {
  return RuleFailure(rule, what + AtCell(col, row));
}

// Sine and cosine of a scroll direction with the axis values exact and the
// slanted directions at exact 1:2 slopes, as the game's tables hold them.
void DirectionVector(int direction, double& c, double& s) {
  // Wraps to one turn of 1024 units, so 1280 becomes 256 and -256 becomes 768.
  direction &= 1023;
  // The axes bypass the library functions because cos of a rounded quarter turn is a tiny non-zero
  // number. Run tests the signs of both components, and such a remainder would count as movement
  // along the other axis.
  switch (direction) {
    case 0: c = 1, s = 0; return;
    case 256: c = 0, s = 1; return;
    case 512: c = -1, s = 0; return;
    case 768: c = 0, s = -1; return;
    default: break;
  }
  double a = direction * 2 * 3.14159265358979323846 / 1024;
  c = std::cos(a), s = std::sin(a);
}

// Only odd multiples of 64 change: marker code 1 gives 64 and leaves as 76, about 26.7 degrees,
// while code 2 gives 128 and passes through. The match is exact, so a value already snapped also
// comes back unchanged.
int SnapDirection(int direction) {
  static const int FROM[8] = {64, 192, 320, 448, 576, 704, 832, 960};
  static const int TO[8] = {76, 180, 332, 436, 588, 692, 844, 948};
  for (int k = 0; k < 8; ++k)
    if (direction == FROM[k]) return TO[k];
  return direction;
}

namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int MAX_CHECKPOINTS = 9;
constexpr int MAX_SIMULATED_FRAMES = 60 * 60 * 30;  // half an hour of scrolling
// Where a restart puts the ship in the view (from the checkpoint cell's
// top-left), how long it must stay clear when left alone, and how far.
constexpr double RESTART_SHIP_X = 224, RESTART_SHIP_Y = 192;
constexpr int RESTART_CLEAR_FRAMES = 120;
constexpr double SHIP_CLEARANCE = 8;

// Kinds 18 and 19 have no handler and 20, 21 are spawned by the ship itself;
// 4, 16, 17 exist only in the second enemy set and 13, 14 only in the first.
bool KindExistsInSet(int kind, int enemySet) {
  if (kind < 0 || kind > 34) return false;
  if (kind >= 18 && kind <= 21) return false;
  if (enemySet == 0)
    return kind != ENEMY_KIND_HEXAPOD_WALKER && kind != ENEMY_KIND_QUAD_WALKER && kind != ENEMY_KIND_CEILING_QUAD_WALKER;
  return kind != ENEMY_KIND_HEAVY_BIPED_WALKER && kind != ENEMY_KIND_RETREAT_SPRAY_FLYER;
}

// Spawn parameters a common kind can take. A weaving formation (kind 10, and
// kind 12 of the first set) counts its members in the parameter: placed with
// 0 (or none) the record would fly as a lone member whose swing is the cell's
// row number. The six-legged walker (kind 4 of the second set) has frames
// 0..7 only.
std::string CheckSpawnParam(int kind, int param, int enemySet) {
  // A spawn without a parameter marker arrives here with param 0, so an unmarked formation is
  // refused by the same test as an explicit 0.
  bool formation = kind == ENEMY_KIND_WEAVE_FLYER || (kind == ENEMY_KIND_BIG_WEAVE_FLYER && enemySet == 0);
  if (formation && param < 1)
    return "formation kind " + std::to_string(kind) + " needs a member count of 1 or more, has " +
           std::to_string(param);
  if (kind == ENEMY_KIND_HEXAPOD_WALKER && enemySet != 0 && param > 7)
    return "kind 4 takes 0..3 (floor) or 4..7 (ceiling), has " + std::to_string(param);
  return {};
}

struct Markers {
  // These have no initial value and mean something only where checkpointCount is above 0. Test the
  // count before reading them.
  int checkpointCol[MAX_CHECKPOINTS], checkpointRow[MAX_CHECKPOINTS];
  int checkpointCount[MAX_CHECKPOINTS] = {};
  int checkpointDirection[MAX_CHECKPOINTS] = {}, checkpointSpeed[MAX_CHECKPOINTS] = {};  // their command codes
  int bossGroup = 0;
  int boundSet[4] = {};
  // A column of -1 says the marker was not found; the loop tests rely on it.
  int loopStartCol[2] = {-1, -1}, loopStartRow[2] = {-1, -1};
  int loopEndCol[2] = {-1, -1}, loopEndRow[2] = {-1, -1};
};

// Follows the camera from checkpoint 0 the way the game streams command cells,
// taking each loop once.
struct ScrollSimulation {
  // The first four members are filled by position when the struct is created, so their order
  // matters. Three of them are references or hold one's data by reference, and the map, markers
  // and rules must outlive the simulation.
  const MapImage& map;
  const Markers& marks;
  int checkpoints;
  const MapRules& rules;
  int stopCol = -1, stopRow = -1;  // the cell of the last stop command read
  // Serves both as the index of the next restart to use and as the number used, which
  // CheckStageMap compares with the list's size.
  size_t restartsTaken = 0;
  // The camera is the negated map position of the view's top-left corner: column 10 is cameraX
  // -320. Moving right through the map therefore lowers cameraX.
  double cameraX = 0, cameraY = 0;
  // Whole-pixel view edges kept from one frame to the next: distX and distY are the left and top,
  // and the Prev pair lies 768 and 384 pixels further, which is 24 columns and 12 rows. Comparing
  // them with the new position shows when a cell border was crossed.
  int distX = 0, distY = 0, distXPrev = 0, distYPrev = 0;
  int direction = 0;
  double speed = 0;
  int activeLoop = -1;
  bool loopTaken[2] = {false, false};
  std::vector<MapCell> views{};  // top-left cells of the views the scroll shows, each once
  std::vector<ScrollFrame>* track = nullptr;  // when given: the camera after every frame
  std::vector<MapCell> holds{};  // with the track: cells whose object holds the scroll, then lets it go at 1

  int Marker(int col, int row) const { return map.GetCode(LAYER_MARKER, col, row); }

  // Applies the commands in one strip of cells, column by column. Run passes either a single
  // column or a single row, and the skip below treats the two differently.
  void ReadCommands(int c1, int c2, int r1, int r2) {
    int before = direction;
    bool dirRead = false, speedRead = false;
    int ax = 0, ay = 0;
    for (int c = c1; c <= c2; ++c)
      for (int r = r1; r <= r2; ++r) {
        // After both a direction and a speed are found, the rest of a column strip is ignored. In
        // a row strip each cell is its column's first row, so later commands there still override
        // earlier ones.
        if (dirRead && speedRead && r != r1) continue;
        int m = Marker(c, r);
        if (m >= 16 && m <= 31) {
          // Speed is in half pixels per frame: code 16 stops the scroll, 18 gives 1.0 and 31 gives
          // 7.5.
          speed = (m - 16) * 0.5;
          speedRead = true;
          if (m == 16) stopCol = c, stopRow = r;
        } else if (m >= 0 && m <= 15) {
          direction = SnapDirection(m * 64);
          dirRead = true;
          double fx = distX / 32.0, fy = distY / 32.0;
          // Rounds the view's corner to the nearest cell, with an exact half going down: distX
          // 1008 is 31.5 cells and gives 31, while 1010 gives 32. The result is used only if the
          // direction really changes.
          ax = distX / 32 + (fx - std::floor(fx) > 0.5 ? 1 : 0);
          ay = distY / 32 + (fy - std::floor(fy) > 0.5 ? 1 : 0);
        }
        // Loop markers go by the same reading rule: once both commands are known, this cell and
        // the later ones cannot open or close a loop.
        if (dirRead && speedRead) continue;
        for (int z = 0; z < 2; ++z) {
          // One loop can be open at a time, and an end marker counts only after its own start has
          // been read.
          if (activeLoop == -1 && !loopTaken[z] && c == marks.loopStartCol[z] &&
              r == marks.loopStartRow[z])
            activeLoop = z;
          if (activeLoop == z && !loopTaken[z] && c == marks.loopEndCol[z] &&
              r == marks.loopEndRow[z]) {
            // The jump leads from the end back to the start. With the start at column 40 and the
            // end at 100, cameraX rises by 1920 and the view moves 60 columns left.
            int colJump = marks.loopEndCol[z] - marks.loopStartCol[z];
            int rowJump = marks.loopEndRow[z] - marks.loopStartRow[z];
            cameraX += 32.0 * colJump;
            cameraY += 32.0 * rowJump;
            loopTaken[z] = true;  // the stage code releases it; here it runs once
            activeLoop = -1;
          }
        }
      }
    // A turn puts the camera on a whole cell, so the new direction starts from a cell border. A
    // straight reversal, such as 0 to 512, differs by exactly 512 and leaves the camera where it
    // is.
    int diff = std::abs(direction - before);
    if (direction != before && diff != 512) {
      distX = ax * 32, distXPrev = ax * 32 + 768, cameraX = -ax * 32.0;
      distY = ay * 32, distYPrev = ay * 32 + 384, cameraY = -ay * 32.0;
    }
  }

  // A stop the stage's code restarts the scroll from, in the order given.
  bool TakeRestart() {
    if (restartsTaken >= rules.scrollRestarts.size()) return false;
    const ScrollRestart& next = rules.scrollRestarts[restartsTaken];
    // Restarts are used strictly in list order. A stop at another cell leaves the list untouched,
    // and Run then treats it as the end of the scroll.
    if (next.col != stopCol || next.row != stopRow) return false;
    ++restartsTaken;
    direction = next.direction;
    speed = next.speed;
    return true;
  }

  // Returns an empty string when the scroll ends properly. Checkpoint 0 must have been found
  // beforehand, since its cell is the starting position.
  std::string Run() {
    int col = marks.checkpointCol[0], row = marks.checkpointRow[0];
    // With conflicting commands in this block the last one read would win; CheckStageMap refuses
    // such maps before it gets here.
    for (int c = col - 2; c <= col + 2; ++c)
      for (int r = row - 2; r <= row + 2; ++r) {
        int m = Marker(c, r);
        if (m >= 16 && m <= 31) speed = (m - 16) * 0.5;
        else if (m >= 0 && m <= 15) direction = SnapDirection(m * 64);
      }
    cameraX = -(col * 32.0), cameraY = -(row * 32.0);
    double cs, sn;
    DirectionVector(direction, cs, sn);
    // Starts the old position one pixel behind the movement so that the first frame crosses a
    // border. From column 10 going right at speed 1, distX is 319 in column 9, and the next
    // position 321 lies in column 10, so that column's commands are read. Starting from 320 would
    // skip them.
    distX = static_cast<int>(-cameraX) + (cs * speed < 0 ? 1 : cs * speed > 0 ? -1 : 0);
    distY = static_cast<int>(-cameraY) + (sn * speed < 0 ? 1 : sn * speed > 0 ? -1 : 0);
    distXPrev = distX + 768, distYPrev = distY + 384;
    if (track != nullptr) track->push_back({cameraX, cameraY, direction, speed});
    int reached = 0;
    for (int frame = 0; frame < MAX_SIMULATED_FRAMES; ++frame) {
      // Using a restart costs one frame of the budget without moving the camera, so even restarts
      // that do not move cannot loop forever.
      if (speed <= 0.0 && TakeRestart()) continue;
      if (speed <= 0.0) {
        // A stop is accepted only after the last checkpoint, and checkpoint 0 counts as reached
        // from the start.
        if (reached + 1 < checkpoints)
          return RuleFailure("scroll-path", "the scroll stops before checkpoint " +
                                         std::to_string(reached + 1));
        for (int z = 0; z < 2 && !rules.loopsAfterStop; ++z)
          if (marks.loopEndCol[z] >= 0 && !loopTaken[z])
            return RuleFailure("scroll-path", "loop " + std::to_string(z) + " is never taken");
        return {};
      }
      // Taken before the camera moves, because the border tests below compare these old cells with
      // the new ones.
      int cOld = distX / 32, rOld = distY / 32, rightOld = distXPrev / 32, bottomOld = distYPrev / 32;
      DirectionVector(direction, cs, sn);
      cameraX -= cs * speed, cameraY -= sn * speed;
      distX = static_cast<int>(-cameraX), distY = static_cast<int>(-cameraY);
      distXPrev = distX + 768, distYPrev = distY + 384;
      int c0 = static_cast<int>(-cameraX / 32), r0 = static_cast<int>(-cameraY / 32);
      // The strips read below reach one cell beyond the view, up to column c0 + 24 and row r0 +
      // 12, so those cells must exist too.
      if (c0 < 2 || r0 < 2 || c0 + VIEW_COLUMNS >= map.width || r0 + VIEW_ROWS >= map.height)
        return RuleFailure("scroll-path", "the view leaves the map (or comes within 2 cells of its "
                                   "top or left edge)" + AtCell(c0, r0));
      // A view is added when its cell changes, not once per frame. One that the scroll returns to
      // later is listed again, which FindTerrainRepeat accepts as the same view.
      if (views.empty() || views.back().col != c0 || views.back().row != r0) views.push_back({c0, r0});
      for (MapCell& h : holds)
        if (h.col >= c0 - 1 && h.col <= c0 + VIEW_COLUMNS && h.row >= r0 - 1 && h.row <= r0 + VIEW_ROWS)
          speed = 1.0, h = {-VIEW_COLUMNS - 2, -VIEW_ROWS - 2};  // once
      int right = c0 + VIEW_COLUMNS - 1, bottom = r0 + VIEW_ROWS - 1;
      // Checkpoints count only in order, and a view within one cell of the marker is near enough.
      if (reached + 1 < checkpoints && std::abs(c0 - marks.checkpointCol[reached + 1]) <= 1 &&
          std::abs(r0 - marks.checkpointRow[reached + 1]) <= 1)
        ++reached;
      // Commands take effect at the side the view is leaving: the left column when moving right,
      // the column just past the right edge when moving left, and likewise for rows. A slanted
      // scroll can read a column and a row in one frame. Both tests use the direction from the
      // start of the frame, even if the first strip changes it.
      if (cs > 0 && distX / 32 >= c0 && c0 > cOld) ReadCommands(c0, c0, r0 - 1, bottom + 1);
      if (cs < 0 && distXPrev / 32 <= c0 + 24 && c0 + 24 < rightOld)
        ReadCommands(right + 1, right + 1, r0 - 1, bottom + 1);
      if (sn > 0 && distY / 32 >= r0 && r0 > rOld) ReadCommands(c0 - 1, right + 1, r0, r0);
      if (sn < 0 && distYPrev / 32 <= r0 + 12 && r0 + 12 < bottomOld)
        ReadCommands(c0 - 1, right + 1, bottom + 1, bottom + 1);
      // Recorded after the commands, so the entry holds any new direction, speed or realigned
      // position.
      if (track != nullptr) track->push_back({cameraX, cameraY, direction, speed});
    }
    return RuleFailure("scroll-path", "the scroll never comes to a stop");
  }
};

std::vector<PlacedSolid> PlacedSolids(const MapImage& map, int stage) {
  switch (stage) {
    case 5: return Stage5PlacedSolids(map);
    case 6: return Stage6PlacedSolids(map);
    default: return {};
  }
}

// Whether a spawn in the cells from `first` to `last` is built in the
// restart's view or brought in by the scroll meanwhile.
bool InCells(int col, int row, const MapCell& first, const MapCell& last) {
  return col >= first.col && col <= last.col && row >= first.row && row <= last.row;
}

// A restart builds what lies in the checkpoint's view around the ship, and
// the scroll brings in what follows; the ship, left alone, rides along with
// the view by the checkpoint's commands.
std::string CheckRestartsClear(const MapImage& map, const Markers& marks, int checkpoints, const MapRules& rules) {
  const std::vector<PlacedSolid> solids = PlacedSolids(map, rules.stage);
  const std::vector<PlacedHarm> harms = PlacedContactHarms(map);
  for (int k = 0; k < checkpoints; ++k) {
    const int col = marks.checkpointCol[k], row = marks.checkpointRow[k];
    double cs, sn;
    const int direction = SnapDirection(marks.checkpointDirection[k] * 64);
    DirectionVector(direction, cs, sn);
    // The stored speed is a marker code: 18 means 1.0 pixel per frame, or 120 pixels over the 120
    // frames tested.
    const double travel = (marks.checkpointSpeed[k] - 16) * 0.5 * RESTART_CLEAR_FRAMES;
    const double dx = cs * travel, dy = sn * travel;
    const double x0 = col * 32.0 + RESTART_SHIP_X, y0 = row * 32.0 + RESTART_SHIP_Y;
    // The ship's path, and that path widened by the room it keeps.
    const double pathLeft = std::min(x0, x0 + dx), pathRight = std::max(x0, x0 + dx);
    const double pathTop = std::min(y0, y0 + dy), pathBottom = std::max(y0, y0 + dy);
    const double left = pathLeft - SHIP_CLEARANCE, right = pathRight + SHIP_CLEARANCE;
    const double top = pathTop - SHIP_CLEARANCE, bottom = pathBottom + SHIP_CLEARANCE;
    // The cells a restart spawns at once, and those the view passes meanwhile.
    const MapCell first{col - 1 + static_cast<int>(std::floor(std::min(dx, 0.0) / 32)),
                        row - 1 + static_cast<int>(std::floor(std::min(dy, 0.0) / 32))};
    // Rounding goes outward so partly entered cells count. At checkpoint column 10 with dx 120,
    // the extra 3.75 cells become 4 and the last column is 38, while the first stays at 9.
    const MapCell last{col + VIEW_COLUMNS + static_cast<int>(std::ceil(std::max(dx, 0.0) / 32)),
                       row + VIEW_ROWS + static_cast<int>(std::ceil(std::max(dy, 0.0) / 32))};
    auto Meets = [&](const std::string& what, int atCol, int atRow) {
      return RuleFailure("restart-clear", "a ship restarting at checkpoint " + std::to_string(k) + " meets " + what +
                                              " placed" + AtCell(atCol, atRow));
    };
    for (const PlacedSolid& s : solids) {
      if (!InCells(s.col, s.row, first, last)) continue;
      // An edge that just touches the widened path already counts as meeting the ship.
      if (s.right < left || s.left > right || s.bottom < top || s.top > bottom) continue;
      return Meets(s.what, s.col, s.row);
    }
    for (const PlacedHarm& h : harms) {
      if (!InCells(h.col, h.row, first, last)) continue;
      double x, y;
      h.Centre(direction, x, y);
      // Finds the point of the path nearest to the circle's centre. The clearance is added to the
      // radius instead of the path, so a radius of 32 needs a distance of at least 40 pixels.
      const double nearX = std::clamp(x, pathLeft, pathRight), nearY = std::clamp(y, pathTop, pathBottom);
      if (std::hypot(x - nearX, y - nearY) >= h.radius + SHIP_CLEARANCE) continue;
      return Meets(h.what, h.col, h.row);
    }
  }
  return {};
}

std::string CheckStageMap(const MapImage& map, const MapRules& rules) {
  if (map.layers != 5) return RuleFailure("layer-count", "a stage map has 5 layers, this has " + std::to_string(map.layers));
  if (map.width > 480 || map.height > 400)
    return RuleFailure("grid-size", "a stage map fits 480 x 400 cells");
  Markers marks;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int m = map.GetCode(LAYER_MARKER, col, row);
      int e = map.GetCode(LAYER_ENEMY, col, row);
      // A cell holds the spawn code plus one, and values below 1 mean no enemy.
      if (e >= 1) {
        int kind = KindOfSpawnCode(e - 1);
        if (!KindExistsInSet(kind, rules.enemySet))
          return RuleFailure("enemy-kind", "kind " + std::to_string(kind) +
                                        " does not exist in this stage's enemy set" + AtCell(col, row));
      }
      // Markers 32 to 47 carry the values 0 to 15 for the enemy in the same cell, so one on its
      // own has nothing to apply to.
      if (m >= 32 && m <= 47 && e < 1)
        return RuleFailure("enemy-param", "a spawn parameter without an enemy" + AtCell(col, row));
      if (e >= 1) {
        std::string bad = CheckSpawnParam(KindOfSpawnCode(e - 1), m >= 32 && m <= 47 ? m - 32 : 0, rules.enemySet);
        if (!bad.empty()) return RuleFailure("enemy-param", bad + AtCell(col, row));
      }
      if (m >= 80 && m <= 88) {
        int k = m - 80;
        // The count is raised as it is tested, so the first marker passes and the second fails.
        if (marks.checkpointCount[k]++ > 0)
          return RuleFailure("checkpoint-order", "checkpoint " + std::to_string(k) + " appears twice");
        marks.checkpointCol[k] = col, marks.checkpointRow[k] = row;
      } else if (m == 89) {
        ++marks.bossGroup;
      } else if (m >= 90 && m <= 93) {
        marks.boundSet[m - 90] = 1;
      } else if (m >= 98 && m <= 101) {
        // Codes 98 to 101 are start and end of loop 0, then start and end of loop 1: code 100
        // gives z = 1 with an even offset, a start.
        int z = (m - 98) / 2;
        if ((m - 98) % 2 == 0) marks.loopStartCol[z] = col, marks.loopStartRow[z] = row;
        else marks.loopEndCol[z] = col, marks.loopEndRow[z] = row;
      }
    }
  if (marks.checkpointCount[0] == 0) return RuleFailure("checkpoint-0", "no checkpoint 0 marker (code 80)");
  // Counts the unbroken run from 0. Checkpoints 0, 1 and 3 give a count of 2, and the loop below
  // then reports 3.
  int checkpoints = 0;
  while (checkpoints < MAX_CHECKPOINTS && marks.checkpointCount[checkpoints] > 0) ++checkpoints;
  for (int k = checkpoints; k < MAX_CHECKPOINTS; ++k)
    if (marks.checkpointCount[k] > 0)
      return RuleFailure("checkpoint-order", "checkpoint " + std::to_string(k) + " follows a gap");
  for (int k = 0; k < checkpoints; ++k) {
    int col = marks.checkpointCol[k], row = marks.checkpointRow[k];
    // These limits keep the 5 x 5 command block inside the grid and match those Run applies to
    // each view.
    if (col < 2 || row < 2 || col + VIEW_COLUMNS >= map.width || row + VIEW_ROWS >= map.height)
      return RuleFailure("checkpoint-edge", "checkpoint " + std::to_string(k) +
                                         " is too near the grid edge" + AtCell(col, row));
    // A restart applies every command of the block, so they must agree.
    int direction = -1, speed = -1;
    for (int c = col - 2; c <= col + 2; ++c)
      for (int r = row - 2; r <= row + 2; ++r) {
        int m = map.GetCode(LAYER_MARKER, c, r);
        // The reference is chosen before the code is known to be a command; the next line drops
        // other markers before anything is written through it. The same command may appear more
        // than once.
        int& seen = m >= 0 && m <= 15 ? direction : speed;
        if (m < 0 || m > 31) continue;
        if (seen >= 0 && seen != m)
          return RuleFailure("checkpoint-commands", "checkpoint " + std::to_string(k) +
                                                 " has two different commands within 2 cells");
        seen = m;
      }
    if (direction < 0 || speed < 0)
      return RuleFailure("checkpoint-commands", "checkpoint " + std::to_string(k) + " lacks a " +
                                             (direction >= 0 ? "speed" : "direction") +
                                             " command within 2 cells");
    marks.checkpointDirection[k] = direction, marks.checkpointSpeed[k] = speed;
  }
  if (marks.bossGroup != rules.bossGroupMarkers)
    return RuleFailure("boss-group", std::to_string(marks.bossGroup) + " boss-group markers, the stage needs " +
                                  std::to_string(rules.bossGroupMarkers));
  for (int z = 0; z < rules.loops; ++z)
    if (marks.loopStartCol[z] < 0 || marks.loopEndCol[z] < 0)
      return RuleFailure("loops", "loop " + std::to_string(z) + " lacks its start or end marker");
  for (int p = 0; p < rules.boundPoints; ++p)
    if (!marks.boundSet[p]) return RuleFailure("bound-points", "bound point " + std::to_string(p) + " is not set");
  // Needs the direction and speed codes stored by the loop above for each checkpoint.
  std::string error = CheckRestartsClear(map, marks, checkpoints, rules);
  if (!error.empty()) return error;
  ScrollSimulation sim{map, marks, checkpoints, rules};
  error = sim.Run();
  // The scroll may end properly and still leave listed restarts unused, so this is tested
  // separately from Run's own result.
  if (error.empty() && sim.restartsTaken < rules.scrollRestarts.size())
    return RuleFailure("scroll-path", "the scroll never stops at the restart cell" +
                                   AtCell(rules.scrollRestarts[sim.restartsTaken].col,
                                      rules.scrollRestarts[sim.restartsTaken].row));
  if (!error.empty()) return error;
  // A loop's jump is meant to go unseen, so views apart by exactly that offset may show the same
  // terrain.
  std::vector<MapCell> seams;
  for (int z = 0; z < 2; ++z)
    if (marks.loopStartCol[z] >= 0 && marks.loopEndCol[z] >= 0)
      seams.push_back({marks.loopEndCol[z] - marks.loopStartCol[z], marks.loopEndRow[z] - marks.loopStartRow[z]});
  return FindTerrainRepeat(map, sim.views, seams);
}

std::string CheckMazeMap(const MapImage& map) {
  if (map.layers < 4) return RuleFailure("layer-count", "a maze map has 4 layers");
  if (map.width > 32 || map.height > 32) return RuleFailure("grid-size", "a maze fits 32 x 32 cells");
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int v = map.GetCode(1, col, row);
      if (v < 1) continue;
      // The value is the spawn code plus one: 255 gives kind 46 and passes, while 256 gives kind
      // 47 and fails.
      if (v > 256 || KindOfSpawnCode(v - 1) > 46)
        return RuleFailure("maze-riders", "a rider the maze cannot spawn" + AtCell(col, row));
    }
  return {};
}

// The background variant a stage draws without its far layer, -1 none:
// stage 4 hides it on its climb, stage 5 between its first two bound points,
// both in variant 1 of a near layer 12 columns wide.
int FarLayerHiddenVariant(int stage) { return stage == 4 || stage == 5 ? 1 : -1; }
constexpr int NEAR_VARIANT_COLUMNS = 12;

// Where the far layer is hidden the near layer stands alone in front of the
// clear colour: each of its cells must hold the chip that fills its cell
// whole (an empty chip, a ridge's sky or no chip at all shows black there
// wherever no tile lies in front).
std::string CheckNearOnlyVariant(const MapImage& map, int stage) {
  const int variant = FarLayerHiddenVariant(stage);
  if (variant < 0) return {};
  // Variant 1 covers columns 12 to 23.
  const int first = variant * NEAR_VARIANT_COLUMNS;
  for (int row = 0; row < map.height; ++row)
    for (int col = first; col < first + NEAR_VARIANT_COLUMNS; ++col)
      if (map.Get(1, col, row) != NEAR_CHIP_BODY)
        return RuleFailure("near-only", "background variant " + std::to_string(variant) +
                                            " is drawn without its far layer, but its near-layer cell does not fill "
                                            "its place" + AtCell(col, row));
  return {};
}

std::string CheckCommonRules(const MapImage& map, const MapRules& rules) {
  switch (rules.kind) {
    case MapKind::BACKGROUND:
      if (map.layers != 2) return RuleFailure("layer-count", "a background map has 2 layers");
      if (map.width > 36 || map.height > 28) return RuleFailure("grid-size", "a background map fits 36 x 28 cells");
      return CheckNearOnlyVariant(map, rules.stage);
    case MapKind::MAZE:
      return CheckMazeMap(map);
    case MapKind::STAGE:
      break;
  }
  return CheckStageMap(map, rules);
}

std::string CheckStageRules(const MapImage& map, const MapRules& rules) {
  // Called for background and maze maps as well as stage maps, so a stage's checker can receive
  // any of the three kinds, with the rules that tell them apart.
  switch (rules.stage) {
    case 1: return CheckStage1Map(map, rules);
    case 2: return CheckStage2Map(map, rules);
    case 3: return CheckStage3Map(map, rules);
    case 4: return CheckStage4Map(map, rules);
    case 5: return CheckStage5Map(map, rules);
    case 6: return CheckStage6Map(map, rules);
    case 7: return CheckStage7Map(map, rules);
    case 8: return CheckStage8Map(map, rules);
    default: return {};
  }
}

}  // namespace

// Does no validation and drops Run's message: on a faulty map the track simply holds the frames up
// to the failure.
std::vector<ScrollFrame> FollowScrollPath(const MapImage& map, const MapRules& rules,
                                          const std::vector<MapCell>& holds) {
  Markers marks;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int m = map.GetCode(LAYER_MARKER, col, row);
      // Of repeated checkpoint markers the first in row order is kept, where CheckStageMap would
      // report an error.
      if (m >= 80 && m <= 88 && marks.checkpointCount[m - 80]++ == 0)
        marks.checkpointCol[m - 80] = col, marks.checkpointRow[m - 80] = row;
      const int z = (m - 98) / 2;
      if (m >= 98 && m <= 101 && (m - 98) % 2 == 0) marks.loopStartCol[z] = col, marks.loopStartRow[z] = row;
      if (m >= 98 && m <= 101 && (m - 98) % 2 == 1) marks.loopEndCol[z] = col, marks.loopEndRow[z] = row;
    }
  int checkpoints = 0;
  while (checkpoints < MAX_CHECKPOINTS && marks.checkpointCount[checkpoints] > 0) ++checkpoints;
  std::vector<ScrollFrame> track;
  // Without checkpoint 0 there is no starting cell to read, so the track stays empty.
  if (checkpoints == 0) return track;
  ScrollSimulation sim{map, marks, checkpoints, rules};
  sim.track = &track;
  sim.holds = holds;
  sim.Run();
  return track;
}

// Several codes share a kind: 0 and 32 both give 24, while 64, 112, 160 and 208 all give 0. The
// code must not be negative, as -1 would come out as kind 23.
int KindOfSpawnCode(int code) {
  if (code < 32) return code + 24;
  if (code < 64) return code - 8;
  if (code < 112) return code - 64;
  if (code < 160) return code - 112;
  if (code < 208) return code - 160;
  return code - 208;
}

// Hashes each view, sorts so that equal hashes lie together, and compares cells only within such a
// group. This avoids comparing each view with all the others.
std::string FindTerrainRepeat(const MapImage& map, const std::vector<MapCell>& views,
                              const std::vector<MapCell>& allowed) {
  struct Window {
    uint64_t hash;
    MapCell at;
  };
  std::vector<Window> windows;
  for (const MapCell& v : views) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the view's cells
    bool drawn = false;
    for (int r = 0; r < VIEW_ROWS; ++r)
      for (int c = 0; c < VIEW_COLUMNS; ++c) {
        const uint16_t cell = map.Get(LAYER_TERRAIN, v.col + c, v.row + r);
        drawn = drawn || DecodeMapCode(cell) >= 0;
        h ^= cell;
        h *= 1099511628211ull;
      }
    // A view of open air alone shows no terrain to tell apart.
    if (drawn) windows.push_back({h, v});
  }
  auto Before = [](const MapCell& a, const MapCell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
  // Equal hashes are ordered by position, so in each pair formed below the first view is the
  // higher or more leftward one.
  std::sort(windows.begin(), windows.end(),
            [&](const Window& a, const Window& b) { return a.hash != b.hash ? a.hash < b.hash : Before(a.at, b.at); });
  // Different views can share a hash, so a match is confirmed cell by cell before it is reported.
  auto Same = [&](const MapCell& a, const MapCell& b) {
    for (int r = 0; r < VIEW_ROWS; ++r)
      for (int c = 0; c < VIEW_COLUMNS; ++c)
        if (map.Get(LAYER_TERRAIN, a.col + c, a.row + r) != map.Get(LAYER_TERRAIN, b.col + c, b.row + r))
          return false;
    return true;
  };
  auto Allowed = [&](const MapCell& a, const MapCell& b) {
    if (a.col == b.col && a.row == b.row) return true;  // the same view, passed again
    // The offset is tried both ways because the pair is ordered by position, not by which view the
    // scroll shows first.
    for (const MapCell& o : allowed)
      if ((b.col - a.col == o.col && b.row - a.row == o.row) || (a.col - b.col == o.col && a.row - b.row == o.row))
        return true;
    return false;
  };
  // The repeat reported is the one whose first view lies highest, then leftmost.
  bool found = false;
  MapCell first, again;
  for (size_t i = 0; i < windows.size();) {
    // j ends one past the group of equal hashes, and the outer loop then continues from there.
    size_t j = i;
    while (j < windows.size() && windows[j].hash == windows[i].hash) ++j;
    for (size_t a = i; a < j; ++a)
      for (size_t b = a + 1; b < j; ++b) {
        if (Allowed(windows[a].at, windows[b].at) || !Same(windows[a].at, windows[b].at)) continue;
        if (!found || Before(windows[a].at, first)) first = windows[a].at, again = windows[b].at, found = true;
        // The nearest later match is enough for this view; further copies would not change which
        // first view is reported.
        break;
      }
    i = j;
  }
  if (!found) return {};
  return RuleFailure("map-repeat", "the view" + AtCell(first.col, first.row) + " shows the same terrain as the view" +
                                AtCell(again.col, again.row));
}

std::string CheckMap(const std::vector<uint8_t>& fmfBytes, const MapRules& rules) {
  MapImage map;
  std::string error = DecodeFmf(fmfBytes, map);
  if (!error.empty()) return RuleFailure("header", error);
  // The stage's own rules run only on a map that passed the common ones, so they can rely on its
  // layers and size.
  error = CheckCommonRules(map, rules);
  if (!error.empty()) return error;
  return CheckStageRules(map, rules);
}

// The medal block (common kind 23) holds still where it is placed and harms
// on contact; the large one (odd sub-types) sits a quarter of its size
// further along the scroll, as it sets itself up.
void PlacedHarm::Centre(int scrollDirection, double& x, double& y) const {
  // Starts at the middle of the 32-pixel cell. For a large block at column 10, row 5 and direction
  // 0, (336, 176) becomes (352, 192); direction 512 shifts x to 320 instead. The direction is
  // expected within 0 to 1023.
  x = col * 32.0 + 16, y = row * 32.0 + 16;
  if (!shiftsWithScroll) return;
  x += scrollDirection >= 257 && scrollDirection <= 767 ? -16 : 16;
  y += scrollDirection <= 512 ? 16 : -16;
}

std::vector<PlacedHarm> PlacedContactHarms(const MapImage& map) {
  constexpr int MEDAL_BLOCK = 23, FIRST_COMMON_CODE = 64;
  std::vector<PlacedHarm> harms;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int code = map.GetCode(LAYER_ENEMY, col, row) - 1;
      // The lower bound matters for empty cells: a cell value of 0 gives code -1, which
      // KindOfSpawnCode would turn into 23, the very kind sought here.
      if (code < FIRST_COMMON_CODE || KindOfSpawnCode(code) != MEDAL_BLOCK) continue;
      const int m = map.GetCode(LAYER_MARKER, col, row);
      // Marker 33 carries the parameter 1 and makes the block large. An even parameter, or none,
      // leaves it small with half the radius and no shift.
      const bool large = m >= 32 && m <= 47 && (m - 32) % 2 == 1;
      harms.push_back({col, row, large ? 32.0 : 16.0, large, large ? "a large medal block" : "a small medal block"});
    }
  return harms;
}
