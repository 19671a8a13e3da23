/*
 * Loads and frees the game's images from one compile-time table, kLoads, whose rows name a file,
 * how it is cut, the set it belongs to and the entries its handles go to. LoadRows, or the stepped
 * load of the global set, walks the rows in order and fills the tables; the free functions delete
 * by table range and write zeros back. Enemy sets and stage sheets share the enemy, part, bullet
 * and beam tables, and changing the enemy set empties these whole, so LoadEnemySet has to run
 * before LoadStageSheets. Files shared by successive sets can wait in keptSheets.
 */
#include "core/graphics.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/asset_table.h"
#include "core/game_state.h"
#include "core/services.h"
#include "platform/platform.h"

// As globals these tables start out as zeros, and FreeEntries writes zeros back. A value above
// zero counts as a live handle, so a table that is empty or half filled can be freed as it stands.
int shipGraphs[SHIP_GRAPH_COUNT];
int shipArmGraph;
int shipAltGraph;
int cursorGraph;
int flitGraphs[2];
int shieldGraphs[SHIELD_GRAPH_COUNT];
int targetGraphs[2];
int saveSelectGraph;
// Each of the three font sheets has 96 cells and is loaded from entry 0 on, so character codes 0
// to 95 get a handle.
int fontGraphs[FONT_GLYPH_COUNT];
int fontHighlightGraphs[FONT_GLYPH_COUNT];
int fontSmallGraphs[FONT_GLYPH_COUNT];
int medalGraphs[MEDAL_GRAPH_COUNT];
int hudFrameGraph;
int livesIconGraph;
int bossGaugeGraph;
int bossGaugeFrameGraph;
// The kind and frame tables are flat: an entry is kind * frames per kind + frame. The item rows
// give plain entries instead: item.bmp fills 0 to 3 and item2.bmp fills 4 to 7.
int itemGraphs[ITEM_GRAPH_KINDS * ITEM_GRAPH_FRAMES];
int shotGraphs[SHOT_GRAPH_KINDS * SHOT_GRAPH_FRAMES];
// Shared by two sets: the global rows fill kinds 0 to 29, the stage rows kinds 30 to 32. Each set
// frees its own side of FIRST_STAGE_EFFECT_KIND, so a new row has to stay on the side of its set.
int effectGraphs[EFFECT_GRAPH_KINDS * EFFECT_GRAPH_FRAMES];
// The enemy sets use kinds up to 23 here and the stage rows kinds 24 to 34; partGraphs is divided
// at the same kind.
int enemyGraphs[ENEMY_GRAPH_KINDS * ENEMY_GRAPH_FRAMES];
int partGraphs[PART_GRAPH_KINDS * PART_GRAPH_FRAMES];
// The enemy sets fill kinds up to 13 and the stage rows kinds 16 to 25.
int bulletGraphs[BULLET_GRAPH_KINDS * BULLET_GRAPH_FRAMES];
int missileGraphs[MISSILE_GRAPH_KINDS * MISSILE_GRAPH_FRAMES];
// Entries 0 and 9 belong to the enemy sets and those between them to the stage sheets, of which
// stage 7 fills entry 1.
int beamGraphs[BEAM_GRAPH_COUNT];
// Each of the four chip tables takes 256 cells from entry 0 on: 32 x 32 pixels for back and
// terrain, 64 x 64 for far and near.
int backChipGraphs[CHIP_GRAPH_COUNT];
int terrainChipGraphs[CHIP_GRAPH_COUNT];
int farChipGraphs[CHIP_GRAPH_COUNT];
int nearChipGraphs[CHIP_GRAPH_COUNT];

// The enemy set now in the tables, 0 or 1. None is -1, because 0 is a real set.
int16_t loadedEnemySet = -1;
// 1 while the stage range of the shared tables is filled. FreeStageSheets returns early on 0.
uint8_t stageKindSheetsLoaded;
// While this is 1, LoadMapSheets does nothing, whichever stage it is asked for.
uint8_t mapSheetsLoaded;
// The stage whose chip sheets are loaded, or -1. FreeMapSheets compares it with stageNumber to
// find files worth keeping, and PrefetchStageSheets uses it to leave out sheets that are already
// there.
int16_t mapSheetsStage = -1;

namespace {

// The ship sheet the 17 ship frames of the global set are cut from.
int shipSheetGraph;

// Sets are loaded and freed independently of each other. Within a set, the row's variant tells
// which rows belong together: the enemy set number, the stage number, or 0 for the global rows.
enum GraphicsSet : uint8_t { SET_GLOBAL, SET_ENEMY, SET_STAGE, SET_MAP };
// Negative so that it equals neither enemy set number; RowOf gives it its meaning, and does so for
// enemy rows alone.
constexpr int8_t BOTH_ENEMY_SETS = -1;

// A non-owning view of one of the global handle tables. It lets rows for tables of different
// lengths share one type, and carries the length that RowsFitTheirTables checks against.
struct HandleTable {
  int* entries;
  int size;
};
// The array is taken by reference so that its length is deduced; the size used in the bounds check
// then follows the declaration by itself.
template <int N>
constexpr HandleTable Table(int (&entries)[N]) { return {entries, N}; }
// A single handle is treated as a table of length 1, so its rows must use entry 0.
constexpr HandleTable Table(int& entry) { return {&entry, 1}; }

// A rectangle of a sheet that becomes one entry of the row's table.
using SubRect = ImageCut;

// One file of a set. A row loads the file whole into `first`, cut into
// `count` equal cells from `first` on, or (with rects) whole into `sheet`
// with sub-images of it in the rects' entries.
struct GraphicsLoad {
  // Holds the size of one cell, not of the sheet: the sheet is cellWidth * columns by cellHeight *
  // rows pixels. The byte count and the bounds check both rely on this.
  ImageAsset asset;
  GraphicsSet set;
  int8_t variant;  // enemy set 0 / 1 (BOTH_ENEMY_SETS), or the stage number
  HandleTable table;
  // An index into the whole flat table, not a frame number. Rows with rects leave it at 0 and take
  // the entries from the rectangles instead.
  int first;
  // The number of consecutive entries filled, which may be less than columns * rows but not more.
  // It is 0 for rows with rects.
  int count;
  // Being non-null is what marks a row as cut by rectangles; loading, checking and keeping sheets
  // all branch on it.
  const SubRect* rects = nullptr;
  int rectCount = 0;
  // Where the handle of the uncut sheet is stored. It must be a variable or table entry that the
  // free of the same set covers, since no other record of that handle is kept.
  int* sheet = nullptr;
};

// Describes the file as a grid of one column and one row with a count of 1, which is the
// combination LoadRow looks for to load it uncut.
constexpr GraphicsLoad Whole(GraphicsSet set, int8_t variant, HandleTable table, int entry,
                             const char* path, int w, int h, const char* look) {
  return {{path, w, h, 1, 1, look}, set, variant, table, entry, 1};
}
// n cells of w x h, c columns and r rows. Where a sheet lists more cells than
// its columns and rows hold, it grows rows so that every listed cell exists.
constexpr GraphicsLoad Cells(GraphicsSet set, int8_t variant, HandleTable table, int first,
                             const char* path, int n, int c, int r, int w, int h, const char* look) {
  // For example, stage 5's "part33_01.bmp" lists 4 cells in 1 column and 2 rows: 4 > 2, so the
  // rows become (4 + 1 - 1) / 1 = 4. Where the cells fit, as with 3 cells in 3 x 1, the given row
  // count stays.
  return {{path, w, h, c, n > c * r ? (n + c - 1) / c : r, look}, set, variant, table, first, n};
}
// The grid given here serves to state the sheet's size and layout; the rectangles need not follow
// its lines. The handles go to the entries named in the rectangles, so first and count stay 0.
template <int N>
constexpr GraphicsLoad Cut(GraphicsSet set, int8_t variant, HandleTable table, const SubRect (&rects)[N],
                           int* sheet, const char* path, int gridW, int gridH, int c, int r,
                           const char* look) {
  return {{path, gridW, gridH, c, r, look}, set, variant, table, 0, 0, rects, N, sheet};
}

// Table entries as kind.frame.
constexpr int E(int kind, int frame = 0) { return kind * ENEMY_GRAPH_FRAMES + frame; }
// The helpers turn kind and frame into a flat index and do not check the frame. A frame beyond the
// kind's share would land in the next kind's entries.
constexpr int P(int kind, int frame = 0) { return kind * PART_GRAPH_FRAMES + frame; }
constexpr int B(int kind, int frame = 0) { return kind * BULLET_GRAPH_FRAMES + frame; }
constexpr int F(int kind, int frame = 0) { return kind * EFFECT_GRAPH_FRAMES + frame; }
constexpr int S(int kind, int frame = 0) { return kind * SHOT_GRAPH_FRAMES + frame; }
constexpr int M(int kind, int frame = 0) { return kind * MISSILE_GRAPH_FRAMES + frame; }

// The 17 ship frames of "data/jiki/jiki.bmp" (a 5 x 5 grid of 64 x 64).
constexpr int16_t SHIP_FRAME_AT[SHIP_GRAPH_COUNT][2] = {
    {0, 0},     {64, 0},    {128, 0},   {128, 64},  {0, 256},   {0, 192},
    {0, 128},   {64, 128},  {128, 128}, {192, 128}, {256, 128}, {256, 64},
    {256, 0},   {128, 192}, {128, 256}, {192, 256}, {256, 256}};
// Makes a 64 x 64 cut of one ship frame for any table. ShipRect(3, 3) gives the square at x 128, y
// 64 for entry 3, while ShipRect(9, E(21, 0)) puts the square at x 192, y 128 into an enemy entry.
constexpr SubRect ShipRect(int frame, int entry) {
  return {SHIP_FRAME_AT[frame][0], SHIP_FRAME_AT[frame][1], 64, 64, static_cast<int16_t>(entry)};
}
// Entry equals frame here, so shipGraphs is indexed directly by ship frame.
constexpr SubRect kGlobalShipRects[SHIP_GRAPH_COUNT] = {
    ShipRect(0, 0),   ShipRect(1, 1),   ShipRect(2, 2),   ShipRect(3, 3),   ShipRect(4, 4),
    ShipRect(5, 5),   ShipRect(6, 6),   ShipRect(7, 7),   ShipRect(8, 8),   ShipRect(9, 9),
    ShipRect(10, 10), ShipRect(11, 11), ShipRect(12, 12), ShipRect(13, 13), ShipRect(14, 14),
    ShipRect(15, 15), ShipRect(16, 16)};
// The ship after-images of the enemy sets: kind 20 frames 0-8, kind 21 frames 0-7.
constexpr SubRect kAfterImageRects[SHIP_GRAPH_COUNT] = {
    ShipRect(0, E(20, 0)),  ShipRect(1, E(20, 1)),  ShipRect(2, E(20, 2)),  ShipRect(3, E(20, 3)),
    ShipRect(4, E(20, 4)),  ShipRect(5, E(20, 5)),  ShipRect(6, E(20, 6)),  ShipRect(7, E(20, 7)),
    ShipRect(8, E(20, 8)),  ShipRect(9, E(21, 0)),  ShipRect(10, E(21, 1)), ShipRect(11, E(21, 2)),
    ShipRect(12, E(21, 3)), ShipRect(13, E(21, 4)), ShipRect(14, E(21, 5)), ShipRect(15, E(21, 6)),
    ShipRect(16, E(21, 7))};
// Used by the leg rows of both enemy sets, so the two files must share this layout. Frames 3 and 4
// are not in top-to-bottom order: frame 3 lies at y 288 and frame 4 above it at y 192, whereas
// frame 0 lies above frame 1.
constexpr SubRect kLegSheetRects[] = {  // part kind 4, "part02_00.bmp" (256 x 384)
    {0, 0, 192, 96, P(4, 0)},    {0, 96, 192, 96, P(4, 1)},   {192, 0, 64, 192, P(4, 2)},
    {0, 288, 192, 96, P(4, 3)},  {0, 192, 192, 96, P(4, 4)},  {192, 192, 64, 192, P(4, 5)}};
// The same arrangement as the larger leg sheet, in other sizes: frames 0 to 2 come from the upper
// part, 3 to 5 from the lower, and frame 3 (y 256) again lies below frame 4 (y 192).
constexpr SubRect kSmallLegSheetRects[] = {  // part kind 17 of "standard1", "part02_2_00.bmp" (288 x 320)
    {0, 0, 128, 64, P(17, 0)},     {0, 64, 128, 64, P(17, 1)},  {128, 0, 160, 160, P(17, 2)},
    {0, 256, 128, 64, P(17, 3)},   {0, 192, 128, 64, P(17, 4)}, {128, 160, 160, 160, P(17, 5)}};
// Even frames come from the upper half and odd ones from the lower, so y is (frame / 2) * 96, plus
// 288 for an odd frame: frame 3 gives 96 + 288 = 384. A plain cut into cells would put the frames
// in another order.
constexpr SubRect kStage4ArmRects[] = {  // stage 4 part kind 27, "chuboss_part0_1.bmp" (384 x 576)
    {0, 0, 384, 96, P(27, 0)},   {0, 288, 384, 96, P(27, 1)}, {0, 96, 384, 96, P(27, 2)},
    {0, 384, 384, 96, P(27, 3)}, {0, 192, 384, 96, P(27, 4)}, {0, 480, 384, 96, P(27, 5)}};
// Stage 5's large falling block, "teki25_6.bmp" (256 x 64): every sub-type of
// kind 25 that is neither a maze, a piece nor a small block is one, so the
// whole picture (loaded into cell 6) serves cells 9 to 15 as well.
constexpr SubRect kStage5LargeBlockRects[] = {
    {0, 0, 256, 64, E(25, 9)},  {0, 0, 256, 64, E(25, 10)}, {0, 0, 256, 64, E(25, 11)},
    {0, 0, 256, 64, E(25, 12)}, {0, 0, 256, 64, E(25, 13)}, {0, 0, 256, 64, E(25, 14)},
    {0, 0, 256, 64, E(25, 15)}};


// Stage-sheet rows of the enemy (E), part (P), bullet (B), effect (F) and
// beam (L) tables: W loads a file whole, C cut into cells.
constexpr GraphicsLoad EW(int8_t stage, int kind, int frame, const char* path, int w, int h) {
  // The fixed arguments make this a stage row of enemyGraphs, so kind must be one that
  // FreeStageSheets covers; a lower kind would overwrite an enemy set's entry.
  return Whole(SET_STAGE, stage, Table(enemyGraphs), E(kind, frame), path, w, h, "enemy");
}
// Fills n frames from `frame` on: stage 1's "kabe.bmp" with kind 26, frame 1 and n = 3 takes
// frames 1, 2 and 3 and leaves frame 0 alone.
constexpr GraphicsLoad EC(int8_t stage, int kind, int frame, const char* path, int n, int c, int r, int w,
                          int h) {
  return Cells(SET_STAGE, stage, Table(enemyGraphs), E(kind, frame), path, n, c, r, w, h, "enemy");
}
// Part rows have a kind numbering of their own: part kind 24 and enemy kind 24 are entries of
// different tables.
constexpr GraphicsLoad PW(int8_t stage, int kind, int frame, const char* path, int w, int h) {
  return Whole(SET_STAGE, stage, Table(partGraphs), P(kind, frame), path, w, h, "part");
}
constexpr GraphicsLoad PC(int8_t stage, int kind, int frame, const char* path, int n, int c, int r, int w,
                          int h) {
  return Cells(SET_STAGE, stage, Table(partGraphs), P(kind, frame), path, n, c, r, w, h, "part");
}
// Bullets of a stage start at a lower kind than its enemies and parts; FreeStageSheets uses
// FIRST_STAGE_BULLET_KIND as their boundary.
constexpr GraphicsLoad BC(int8_t stage, int kind, int frame, const char* path, int n, int c, int r, int w,
                          int h) {
  return Cells(SET_STAGE, stage, Table(bulletGraphs), B(kind, frame), path, n, c, r, w, h, "bullet");
}
// Stage effects share their table with the global set, not with the enemy sets, so a change of
// enemy set leaves them in place.
constexpr GraphicsLoad FC(int8_t stage, int kind, int frame, const char* path, int n, int c, int r, int w,
                          int h) {
  return Cells(SET_STAGE, stage, Table(effectGraphs), F(kind, frame), path, n, c, r, w, h, "effect");
}
// `entry` is a plain index. It has to lie from 1 to 8, the range FreeStageSheets clears; 0 and 9
// hold beams of the enemy set.
constexpr GraphicsLoad LW(int8_t stage, int entry, const char* path) {
  return Whole(SET_STAGE, stage, Table(beamGraphs), entry, path, 64, 48, "beam");
}

// The four chip sheets of a stage: tiles of stage `tiles`, layers of stage `layers`.
#define MAP_SHEETS(stage, tiles, layers)                                                              \
  Cells(SET_MAP, stage, Table(backChipGraphs), 0, "data/map/stage" tiles "/haikei.bmp", 256, 16, 16, 32, 32, \
        "chips"),                                                                                     \
      Cells(SET_MAP, stage, Table(terrainChipGraphs), 0, "data/map/stage" tiles "/chikei.bmp", 256, 16, 16, 32, \
            32, "chips"),                                                                             \
      Cells(SET_MAP, stage, Table(farChipGraphs), 0, "data/map/stage" layers "/mapb.bmp", 256, 16, 16, 64, 64, \
            "background"),                                                                            \
      Cells(SET_MAP, stage, Table(nearChipGraphs), 0, "data/map/stage" layers "/mapb2.bmp", 256, 16, 16, 64,   \
            64, "background")

// The folders are macros because adjacent string literals are joined at compile time: D_JIKI
// "cur.png" becomes one path. A constexpr pointer could not be joined this way.
#define D_JIKI "data/jiki/"
#define D_WEAPON "data/weapon/"
#define D_EFFECT "data/effect/"
#define D_E1 "data/enemy/standard1/"
#define D_E2 "data/enemy/standard2/"
#define D_B1 "data/bullet/standard1/"
#define D_B2 "data/bullet/standard2/"
#define D_S1 "data/enemy/stage01/"
#define D_S2 "data/enemy/stage02/"
#define D_S3 "data/enemy/stage03/"
#define D_S4 "data/enemy/stage04/"
#define D_S5 "data/enemy/stage05/"
#define D_S6 "data/enemy/stage06/"
#define D_S7 "data/enemy/stage07/"
#define D_S8 "data/enemy/stage08/"

// Short names for the rows below: G global set, N enemy sets, T stage sheets.
constexpr GraphicsSet G = SET_GLOBAL;
constexpr GraphicsSet N = SET_ENEMY;
constexpr GraphicsSet T = SET_STAGE;

// Every image of the sets, in load order within each set.
constexpr GraphicsLoad kLoads[] = {
    // ---- Global set ----
    Cut(G, 0, Table(shipGraphs), kGlobalShipRects, &shipSheetGraph, D_JIKI "jiki.bmp", 64, 64, 5, 5, "ship"),
    Whole(G, 0, Table(shipArmGraph), 0, D_JIKI "ude.bmp", 64, 64, "ship"),
    Whole(G, 0, Table(shipAltGraph), 0, D_JIKI "jiki_.bmp", 64, 64, "ship"),
    Whole(G, 0, Table(cursorGraph), 0, D_JIKI "cur.png", 32, 32, "cursor"),
    Whole(G, 0, Table(flitGraphs), 0, D_JIKI "flit0.png", 96, 96, "cursor"),
    Whole(G, 0, Table(flitGraphs), 1, D_JIKI "flit1.png", 96, 96, "cursor"),
    Cells(G, 0, Table(shieldGraphs), 0, D_JIKI "shield.png", 4, 2, 2, 128, 64, "effect"),
    Whole(G, 0, Table(targetGraphs), 0, D_JIKI "target.png", 64, 64, "cursor"),
    Whole(G, 0, Table(targetGraphs), 1, D_JIKI "target2.png", 64, 64, "cursor"),
    Whole(G, 0, Table(saveSelectGraph), 0, "data/save_select.bmp", 640, 48, "hud"),
    // Font sheets: cell i is the glyph of character code i.
    Cells(G, 0, Table(fontGraphs), 0, "data/font.png", 96, 16, 6, 20, 20, "font"),
    Cells(G, 0, Table(fontSmallGraphs), 0, "data/font_small.png", 96, 16, 6, 16, 16, "font"),
    Cells(G, 0, Table(fontHighlightGraphs), 0, "data/font2.png", 96, 16, 6, 20, 20, "font"),
    // Cell i shows rank (digit) i.
    Cells(G, 0, Table(medalGraphs), 0, "data/medal.bmp", 7, 7, 1, 24, 24, "medal"),
    Cells(G, 0, Table(shotGraphs), S(0), D_WEAPON "mainShot_lv1.png", 8, 4, 2, 96, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(0, 8), D_WEAPON "parti.png", 4, 2, 2, 40, 40, "shot"),
    Cells(G, 0, Table(shotGraphs), S(1), D_WEAPON "mainShot_lv2.png", 8, 4, 2, 96, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(1, 8), D_WEAPON "parti.png", 4, 2, 2, 40, 40, "shot"),
    Cells(G, 0, Table(shotGraphs), S(2), D_WEAPON "mainShot_lv3.png", 8, 4, 2, 96, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(2, 8), D_WEAPON "parti.png", 4, 2, 2, 40, 40, "shot"),
    Cells(G, 0, Table(shotGraphs), S(3), D_WEAPON "subShot_lv1.png", 8, 4, 2, 48, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(3, 8), D_WEAPON "parti.png", 4, 2, 2, 40, 40, "shot"),
    Cells(G, 0, Table(shotGraphs), S(4), D_WEAPON "subShot_lv2.png", 8, 4, 2, 48, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(4, 8), D_WEAPON "parti.png", 4, 2, 2, 40, 40, "shot"),
    Cells(G, 0, Table(shotGraphs), S(5), D_WEAPON "subShot_lv3.png", 8, 4, 2, 48, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(5, 8), D_WEAPON "parti.png", 4, 2, 2, 40, 40, "shot"),
    Cells(G, 0, Table(shotGraphs), S(6), D_WEAPON "bomb.BMP", 4, 2, 2, 96, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(7), D_WEAPON "BRI1.bmp", 4, 1, 4, 512, 32, "shot"),
    Cells(G, 0, Table(shotGraphs), S(7, 4), D_WEAPON "BRI2.bmp", 4, 1, 4, 512, 48, "shot"),
    Cells(G, 0, Table(shotGraphs), S(7, 8), D_WEAPON "BRI3.bmp", 4, 1, 4, 512, 64, "shot"),
    Cells(G, 0, Table(shotGraphs), S(8), D_WEAPON "reach.BMP", 12, 4, 3, 160, 160, "shot"),
    Cells(G, 0, Table(shotGraphs), S(9), D_WEAPON "bomb_bak1.png", 8, 4, 2, 128, 128, "shot"),
    Cells(G, 0, Table(shotGraphs), S(10), D_WEAPON "bomb_bak2.png", 8, 4, 2, 192, 192, "shot"),
    Cells(G, 0, Table(shotGraphs), S(11), D_WEAPON "bomb_bak3.png", 8, 4, 2, 256, 256, "shot"),
    Cells(G, 0, Table(shotGraphs), S(12), D_WEAPON "bomb_bak4.png", 8, 4, 2, 320, 320, "shot"),
    Cells(G, 0, Table(shotGraphs), S(13), D_WEAPON "bomb_bak5.png", 8, 4, 2, 384, 384, "shot"),
    Cells(G, 0, Table(shotGraphs), S(14), D_WEAPON "BRI4.bmp", 4, 1, 4, 512, 80, "shot"),
    Cells(G, 0, Table(shotGraphs), S(14, 4), D_WEAPON "BRI5.bmp", 4, 1, 4, 512, 96, "shot"),
    Cells(G, 0, Table(shotGraphs), S(15), D_WEAPON "reach2.BMP", 8, 4, 2, 160, 160, "shot"),
    Cells(G, 0, Table(effectGraphs), F(0), D_EFFECT "bak0.bmp", 12, 3, 4, 200, 200, "effect"),
    Cells(G, 0, Table(effectGraphs), F(1), D_EFFECT "bak1.bmp", 12, 3, 4, 96, 96, "effect"),
    Cells(G, 0, Table(effectGraphs), F(2), D_EFFECT "bak2.bmp", 12, 3, 4, 48, 48, "effect"),
    Cells(G, 0, Table(effectGraphs), F(3), D_EFFECT "bak3.bmp", 12, 3, 4, 37, 37, "effect"),
    Whole(G, 0, Table(effectGraphs), F(4), D_EFFECT "boss_death.png", 256, 256, "effect"),
    Cells(G, 0, Table(effectGraphs), F(5), D_EFFECT "bak5.bmp", 6, 1, 6, 39, 39, "effect"),
    Cells(G, 0, Table(effectGraphs), F(6), D_EFFECT "bak6.bmp", 6, 1, 6, 24, 24, "effect"),
    Cells(G, 0, Table(effectGraphs), F(7), D_EFFECT "bak7.bmp", 6, 1, 6, 24, 24, "effect"),
    Cells(G, 0, Table(effectGraphs), F(8), D_EFFECT "bak_jiki.bmp", 12, 3, 4, 128, 128, "effect"),
    Cells(G, 0, Table(effectGraphs), F(9), D_EFFECT "BRI4.bmp", 6, 3, 2, 208, 144, "effect"),
    Cells(G, 0, Table(effectGraphs), F(9, 6), D_EFFECT "BRI5.bmp", 6, 3, 2, 224, 160, "effect"),
    Cells(G, 0, Table(effectGraphs), F(10), D_EFFECT "bakkaabe.png", 12, 3, 4, 256, 256, "effect"),
    Cells(G, 0, Table(effectGraphs), F(11), D_EFFECT "bakkaabe2.png", 12, 3, 4, 128, 128, "effect"),
    Cells(G, 0, Table(effectGraphs), F(12), D_EFFECT "bakkaabe3.png", 12, 3, 4, 64, 64, "effect"),
    Cells(G, 0, Table(effectGraphs), F(13), D_EFFECT "standard2/niku.bmp", 4, 2, 2, 32, 32, "effect"),
    Cells(G, 0, Table(effectGraphs), F(14), D_EFFECT "standard2/niku.bmp", 4, 2, 2, 32, 32, "effect"),
    Cells(G, 0, Table(effectGraphs), F(15), D_EFFECT "standard2/niku.bmp", 4, 2, 2, 32, 32, "effect"),
    Cells(G, 0, Table(effectGraphs), F(16), D_EFFECT "standard2/baku7.bmp", 8, 4, 2, 200, 200, "effect"),
    Cells(G, 0, Table(effectGraphs), F(17), D_EFFECT "standard2/baku8.bmp", 8, 4, 2, 96, 96, "effect"),
    Cells(G, 0, Table(effectGraphs), F(18), D_EFFECT "boss_dead1.bmp", 6, 1, 6, 960, 80, "effect"),
    Cells(G, 0, Table(effectGraphs), F(19), D_EFFECT "bak19.png", 6, 3, 2, 64, 64, "effect"),
    Cells(G, 0, Table(effectGraphs), F(20), D_EFFECT "bak20.png", 6, 3, 2, 48, 48, "effect"),
    Cells(G, 0, Table(effectGraphs), F(21), D_EFFECT "BRI1.bmp", 6, 3, 2, 160, 96, "effect"),
    Cells(G, 0, Table(effectGraphs), F(22), D_EFFECT "houkai0.bmp", 4, 4, 1, 64, 64, "effect"),
    Cells(G, 0, Table(effectGraphs), F(23), D_EFFECT "houkai1.bmp", 4, 4, 1, 48, 48, "effect"),
    Cells(G, 0, Table(effectGraphs), F(24), D_EFFECT "houkai2.bmp", 4, 4, 1, 24, 24, "effect"),
    Cells(G, 0, Table(effectGraphs), F(25), D_EFFECT "BRI2.bmp", 6, 3, 2, 176, 112, "effect"),
    Cells(G, 0, Table(effectGraphs), F(25, 6), D_EFFECT "BRI3.bmp", 6, 3, 2, 192, 128, "effect"),
    Cells(G, 0, Table(effectGraphs), F(26), D_EFFECT "homing_k.png", 8, 4, 2, 32, 32, "effect"),
    Cells(G, 0, Table(effectGraphs), F(27), D_EFFECT "standard2/baku9.bmp", 8, 4, 2, 48, 48, "effect"),
    Cells(G, 0, Table(effectGraphs), F(28), D_EFFECT "hiteff_b.bmp", 6, 3, 2, 64, 64, "effect"),
    Cells(G, 0, Table(effectGraphs), F(29), D_EFFECT "hiteff.bmp", 6, 3, 2, 64, 64, "effect"),
    Cells(G, 0, Table(itemGraphs), 0, "data/item/item.bmp", 4, 2, 2, 32, 32, "item"),
    Cells(G, 0, Table(itemGraphs), 4, "data/item/item2.bmp", 4, 2, 2, 32, 32, "item"),
    Whole(G, 0, Table(hudFrameGraph), 0, "data/waku.bmp", 768, 48, "hud"),
    Whole(G, 0, Table(livesIconGraph), 0, D_JIKI "zanki.bmp", 24, 24, "hud"),
    Whole(G, 0, Table(bossGaugeGraph), 0, "data/bossgeji.png", 72, 20, "hud"),
    Whole(G, 0, Table(bossGaugeFrameGraph), 0, "data/bossgeji_frame.bmp", 244, 22, "hud"),

    // ---- Enemy sets: both ----
    Cells(N, BOTH_ENEMY_SETS, Table(partGraphs), P(22), D_E1 "jet.bmp", 6, 2, 3, 128, 64, "part"),
    Cells(N, BOTH_ENEMY_SETS, Table(partGraphs), P(23), D_E1 "dash_eff.bmp", 4, 2, 2, 160, 128, "part"),
    Cut(N, BOTH_ENEMY_SETS, Table(enemyGraphs), kAfterImageRects, &enemyGraphs[E(20, 15)], D_JIKI "jiki.bmp",
        64, 64, 5, 5, "ship"),
    Whole(N, BOTH_ENEMY_SETS, Table(beamGraphs), 9, D_B1 "laser2.bmp", 64, 48, "beam"),

    // ---- Enemy set 0, "standard1" ----
    Whole(N, 0, Table(beamGraphs), 0, D_B1 "laser1.bmp", 64, 48, "beam"),
    Whole(N, 0, Table(enemyGraphs), E(0), D_E1 "teki00.bmp", 32, 32, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(1), D_E1 "teki01.bmp", 4, 4, 1, 64, 80, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(2), D_E1 "teki02.bmp", 6, 3, 2, 192, 192, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(3), D_E1 "teki03.bmp", 4, 4, 1, 80, 96, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(5), D_E1 "teki05.bmp", 12, 4, 3, 64, 64, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(6), D_E1 "teki06.bmp", 15, 5, 3, 32, 32, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(7), D_E1 "teki07.bmp", 6, 3, 2, 64, 64, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(8), D_E1 "teki08.bmp", 4, 4, 1, 96, 96, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(9), D_E1 "teki09.bmp", 4, 4, 1, 96, 96, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(10), D_E1 "teki10.bmp", 6, 3, 2, 32, 32, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(11), D_E1 "teki11.bmp", 6, 2, 3, 64, 32, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(12), D_E1 "teki12.bmp", 12, 3, 4, 128, 128, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(13), D_E1 "teki02_2.bmp", 6, 3, 2, 192, 192, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(14), D_E1 "teki14.bmp", 6, 3, 2, 64, 64, "enemy"),
    Cells(N, 0, Table(enemyGraphs), E(15), D_E1 "teki15.bmp", 4, 4, 1, 48, 48, "enemy"),
    Whole(N, 0, Table(enemyGraphs), E(23, 0), D_E1 "kabe13.bmp", 32, 96, "enemy"),
    Whole(N, 0, Table(enemyGraphs), E(23, 1), D_E1 "kabe13L.bmp", 32, 96, "enemy"),
    Cells(N, 0, Table(missileGraphs), M(0), D_E1 "fly00.bmp", 8, 4, 2, 32, 32, "enemy"),
    Whole(N, 0, Table(partGraphs), P(0, 0), D_E1 "part00_00.bmp", 48, 48, "part"),
    Whole(N, 0, Table(partGraphs), P(0, 1), D_E1 "part09_00.bmp", 48, 48, "part"),
    Whole(N, 0, Table(partGraphs), P(1), D_E1 "part05_00.bmp", 48, 48, "part"),
    Cells(N, 0, Table(partGraphs), P(2), D_E1 "part01_00.bmp", 8, 4, 2, 64, 64, "part"),
    Whole(N, 0, Table(partGraphs), P(3), D_E1 "part01_01.bmp", 64, 64, "part"),
    Cut(N, 0, Table(partGraphs), kLegSheetRects, &partGraphs[P(4, 15)], D_E1 "part02_00.bmp", 64, 96, 4, 4,
        "part"),
    Whole(N, 0, Table(partGraphs), P(5), D_E1 "part02_01.bmp", 64, 64, "part"),
    Whole(N, 0, Table(partGraphs), P(10), D_E1 "part06_00.bmp", 64, 64, "part"),
    Cells(N, 0, Table(partGraphs), P(11), D_E1 "part03_00.bmp", 8, 4, 2, 64, 64, "part"),
    Cells(N, 0, Table(partGraphs), P(11, 8), D_E1 "part03_01.bmp", 4, 1, 4, 176, 48, "part"),
    Cells(N, 0, Table(partGraphs), P(12), D_E1 "part15_00.bmp", 8, 4, 2, 48, 48, "part"),
    Cells(N, 0, Table(partGraphs), P(13), D_E1 "part08_00.bmp", 8, 4, 2, 96, 96, "part"),
    Cells(N, 0, Table(partGraphs), P(13, 8), D_E1 "part08_01.bmp", 8, 4, 2, 96, 96, "part"),
    Cut(N, 0, Table(partGraphs), kSmallLegSheetRects, &partGraphs[P(17, 15)], D_E1 "part02_2_00.bmp", 32, 32,
        9, 10, "part"),
    Whole(N, 0, Table(partGraphs), P(18), D_E1 "part02_2_01.bmp", 48, 48, "part"),
    Cells(N, 0, Table(bulletGraphs), B(0), D_B1 "b0.bmp", 12, 4, 3, 16, 16, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(1), D_B1 "b1.bmp", 12, 4, 3, 16, 16, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(2), D_B1 "b2.bmp", 12, 4, 3, 32, 32, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(3), D_B1 "b3.bmp", 12, 4, 3, 64, 32, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(4), D_B1 "b4.png", 12, 4, 3, 32, 32, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(5), D_B1 "b5.bmp", 12, 4, 3, 16, 16, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(6), D_B1 "b6.png", 12, 4, 3, 48, 48, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(8), D_B1 "laser01.bmp", 4, 2, 2, 96, 96, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(9), D_B1 "laser01maz.bmp", 4, 2, 2, 96, 96, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(9, 8), D_B1 "laser01hit.bmp", 4, 2, 2, 192, 96, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(10), D_B1 "b10.bmp", 12, 4, 3, 24, 24, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(11), D_B1 "b11.bmp", 12, 4, 3, 64, 64, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(12), D_B1 "b12.bmp", 12, 4, 3, 96, 64, "bullet"),
    Cells(N, 0, Table(bulletGraphs), B(13), D_B1 "b13.bmp", 12, 4, 3, 64, 32, "bullet"),

    // ---- Enemy set 1, "standard2" ----
    Whole(N, 1, Table(beamGraphs), 0, D_B2 "laser1.png", 64, 48, "beam"),
    Cells(N, 1, Table(enemyGraphs), E(0), D_E2 "teki00.bmp", 4, 2, 2, 32, 32, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(1), D_E2 "teki01.bmp", 4, 4, 1, 64, 80, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(2), D_E2 "teki02.bmp", 6, 3, 2, 192, 192, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(3), D_E2 "teki03.bmp", 4, 4, 1, 80, 96, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(4), D_E2 "teki04.bmp", 4, 2, 2, 96, 64, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(4, 4), D_E2 "teki04_2.bmp", 4, 2, 2, 96, 64, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(5), D_E2 "teki05.bmp", 12, 4, 3, 64, 64, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(6), D_E2 "teki06.bmp", 15, 5, 3, 48, 32, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(7), D_E2 "teki07.bmp", 6, 3, 2, 64, 64, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(8), D_E2 "teki08.bmp", 4, 2, 2, 48, 48, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(9), D_E2 "teki09.bmp", 4, 2, 2, 48, 48, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(10), D_E2 "teki10.bmp", 6, 3, 2, 32, 32, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(11), D_E2 "teki11.bmp", 6, 2, 3, 64, 32, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(12), D_E2 "teki12.bmp", 4, 2, 2, 48, 48, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(15), D_E2 "teki15.bmp", 4, 2, 2, 96, 96, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(16), D_E2 "teki16.bmp", 4, 4, 1, 48, 48, "enemy"),
    Cells(N, 1, Table(enemyGraphs), E(17), D_E2 "teki17.bmp", 4, 4, 1, 48, 48, "enemy"),
    Whole(N, 1, Table(enemyGraphs), E(21, 8), D_JIKI "ude.bmp", 64, 64, "ship"),
    Whole(N, 1, Table(enemyGraphs), E(23, 0), D_E2 "kabe13.bmp", 32, 96, "enemy"),
    Whole(N, 1, Table(enemyGraphs), E(23, 1), D_E2 "kabe13L.bmp", 32, 96, "enemy"),
    Cells(N, 1, Table(missileGraphs), M(0), D_E2 "fly00.bmp", 4, 2, 2, 48, 48, "enemy"),
    Cells(N, 1, Table(missileGraphs), M(1), D_E2 "fly01.bmp", 8, 4, 2, 48, 48, "enemy"),
    Whole(N, 1, Table(partGraphs), P(0, 0), D_E2 "part00_00.bmp", 48, 48, "part"),
    Whole(N, 1, Table(partGraphs), P(0, 1), D_E2 "part09_00.bmp", 48, 48, "part"),
    Whole(N, 1, Table(partGraphs), P(1), D_E2 "part05_00.bmp", 48, 48, "part"),
    Cells(N, 1, Table(partGraphs), P(2), D_E2 "part01_00.bmp", 8, 4, 2, 64, 64, "part"),
    Whole(N, 1, Table(partGraphs), P(3), D_E2 "part01_01.bmp", 64, 64, "part"),
    Cut(N, 1, Table(partGraphs), kLegSheetRects, &partGraphs[P(4, 15)], D_E2 "part02_00.bmp", 64, 96, 4, 4,
        "part"),
    Whole(N, 1, Table(partGraphs), P(5), D_E2 "part02_01.bmp", 64, 64, "part"),
    Cells(N, 1, Table(partGraphs), P(6), D_E2 "part04_00.bmp", 6, 2, 3, 128, 64, "part"),
    Cells(N, 1, Table(partGraphs), P(6, 6), D_E2 "part04_2_00.bmp", 6, 2, 3, 128, 64, "part"),
    Cells(N, 1, Table(partGraphs), P(7, 0), D_E2 "part04_01.bmp", 3, 1, 3, 96, 32, "part"),
    Cells(N, 1, Table(partGraphs), P(7, 3), D_E2 "part04_01.bmp", 3, 1, 3, 96, 32, "part"),
    Whole(N, 1, Table(partGraphs), P(10), D_E2 "part06_00.bmp", 64, 64, "part"),
    Cells(N, 1, Table(partGraphs), P(11), D_E2 "part03_00.bmp", 8, 4, 2, 64, 64, "part"),
    Cells(N, 1, Table(partGraphs), P(11, 8), D_E2 "part03_01.bmp", 4, 1, 4, 176, 48, "part"),
    Cells(N, 1, Table(partGraphs), P(12), D_E2 "part12_00.bmp", 4, 2, 2, 32, 48, "part"),
    Cells(N, 1, Table(partGraphs), P(14), D_E2 "part16_00.bmp", 6, 2, 3, 64, 16, "part"),
    Whole(N, 1, Table(partGraphs), P(14, 6), D_E2 "part16_17_01.bmp", 64, 16, "part"),
    Cells(N, 1, Table(partGraphs), P(15), D_E2 "part17_00.bmp", 6, 2, 3, 64, 16, "part"),
    Whole(N, 1, Table(partGraphs), P(15, 6), D_E2 "part16_17_01.bmp", 64, 16, "part"),
    Cells(N, 1, Table(partGraphs), P(16), D_E2 "part15_00.bmp", 4, 2, 2, 32, 32, "part"),
    Cells(N, 1, Table(partGraphs), P(17), D_E2 "part08_00.bmp", 4, 2, 2, 48, 48, "part"),
    Whole(N, 1, Table(partGraphs), P(18), D_E2 "part02_2_01.bmp", 48, 48, "part"),
    Cells(N, 1, Table(bulletGraphs), B(0), D_B2 "b0.bmp", 12, 4, 3, 17, 17, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(1), D_B1 "b1.bmp", 12, 4, 3, 16, 16, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(2), D_B2 "b2.bmp", 12, 4, 3, 16, 16, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(3), D_B1 "b3.bmp", 12, 4, 3, 64, 32, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(4), D_B2 "laser01zen.png", 4, 2, 2, 64, 64, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(5), D_B1 "b5.bmp", 12, 4, 3, 16, 16, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(6), D_B2 "b6.bmp", 12, 4, 3, 32, 32, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(7), D_B2 "b7.bmp", 12, 4, 3, 32, 32, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(8), D_B2 "laser01.png", 4, 2, 2, 96, 96, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(9), D_B2 "laser01maz.png", 4, 2, 2, 96, 96, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(9, 8), D_B2 "laser01hit.png", 4, 2, 2, 192, 96, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(10), D_B2 "b10.bmp", 12, 4, 3, 24, 24, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(11), D_B2 "b11.bmp", 12, 4, 3, 17, 17, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(12), D_B2 "b12.bmp", 12, 4, 3, 64, 32, "bullet"),
    Cells(N, 1, Table(bulletGraphs), B(13), D_B2 "b13.bmp", 12, 4, 3, 64, 32, "bullet"),

    // ---- Stage 1 ----
    EW(1, 24, 0, D_S1 "boss.bmp", 320, 256),
    EW(1, 25, 0, D_S1 "contena.bmp", 128, 96),
    EC(1, 26, 1, D_S1 "kabe.bmp", 3, 3, 1, 64, 64),
    EW(1, 27, 0, D_S1 "bg.bmp", 256, 192),
    EW(1, 28, 0, D_S1 "teki28.bmp", 128, 128),
    EW(1, 30, 0, D_S1 "chuboss.bmp", 192, 160),
    EC(1, 31, 0, D_S1 "kabe2.bmp", 2, 1, 2, 128, 32),
    EW(1, 32, 0, D_S1 "drilcar.bmp", 384, 160),
    EW(1, 32, 1, D_S1 "drilcar.bmp", 384, 160),
    EC(1, 32, 2, D_S1 "ganban.bmp", 4, 2, 2, 160, 160),
    PC(1, 24, 0, D_S1 "boss_part01.bmp", 8, 1, 8, 192, 32),
    PC(1, 24, 8, D_S1 "boss_part02.bmp", 3, 1, 3, 128, 64),
    PW(1, 25, 0, D_S1 "contena_part00.bmp", 64, 64),
    PC(1, 26, 0, D_S1 "chuboss_part00.bmp", 4, 2, 2, 64, 64),
    PC(1, 26, 4, D_S1 "chuboss_part01.bmp", 4, 2, 2, 32, 32),
    PW(1, 26, 8, D_S1 "chuboss_part02.bmp", 64, 64),
    PW(1, 26, 9, D_S1 "chuboss_part03.bmp", 64, 64),
    PC(1, 27, 0, D_S1 "boss_part00.bmp", 8, 4, 2, 64, 64),
    PC(1, 28, 0, D_S1 "part28_00.bmp", 6, 2, 3, 128, 64),
    PC(1, 28, 6, D_S1 "part28_00_2.bmp", 6, 2, 3, 128, 64),
    PW(1, 29, 0, D_S1 "part28_01.bmp", 64, 64),
    PW(1, 29, 1, D_S1 "part28_02.bmp", 64, 64),
    PW(1, 30, 0, D_S1 "drillpart2.bmp", 192, 128),
    PC(1, 30, 1, D_S1 "drillpart.bmp", 4, 1, 4, 192, 128),
    PC(1, 30, 5, D_S1 "drilcar_cata.bmp", 4, 1, 4, 384, 160),

    // ---- Stage 2 ----
    EW(2, 24, 0, D_S2 "boss.bmp", 320, 256),
    EC(2, 24, 1, D_S2 "kabe.bmp", 6, 3, 2, 64, 64),
    EC(2, 24, 7, D_S2 "kabe.bmp", 6, 3, 2, 64, 64),
    EW(2, 24, 13, D_S2 "kabe2.bmp", 64, 64),
    EC(2, 25, 0, D_S2 "tsuritennjo.bmp", 6, 3, 2, 64, 96),
    EC(2, 26, 0, D_S2 "chuboss.bmp", 4, 2, 2, 96, 96),
    EC(2, 26, 4, D_S2 "chuboss_houdai.bmp", 2, 1, 2, 64, 32),
    EC(2, 28, 0, D_S2 "teki28.bmp", 4, 2, 2, 32, 32),
    EW(2, 30, 0, D_S2 "chuboss2.bmp", 192, 128),
    EC(2, 31, 0, D_S2 "blade.bmp", 2, 1, 2, 192, 64),
    EW(2, 32, 0, D_S2 "giro.bmp", 96, 256),
    PC(2, 24, 0, D_S2 "chuboss_part00.bmp", 2, 1, 2, 384, 96),
    PW(2, 24, 2, D_S2 "chuboss_part01.bmp", 64, 128),
    PC(2, 24, 4, D_S2 "chuboss_houdai.bmp", 2, 1, 2, 64, 32),
    PW(2, 25, 0, D_S2 "hammer01.bmp", 96, 192),
    PW(2, 25, 1, D_S2 "hammer02.bmp", 96, 192),
    PW(2, 26, 0, D_S2 "part28_00.bmp", 64, 64),
    PC(2, 26, 1, D_S2 "part28_01.bmp", 2, 2, 1, 32, 32),
    PC(2, 27, 0, D_S2 "boss_part00.bmp", 4, 2, 2, 64, 64),
    PC(2, 27, 4, D_S2 "boss_part01.bmp", 3, 1, 3, 448, 192),
    PW(2, 27, 7, D_S2 "boss_part02.bmp", 128, 128),
    PC(2, 27, 8, D_S2 "boss_part03.bmp", 2, 1, 2, 640, 128),
    PC(2, 28, 0, D_S2 "chuboss2_part00.bmp", 4, 2, 2, 48, 32),
    PW(2, 28, 4, D_S2 "chuboss2_part01.bmp", 64, 64),
    PC(2, 28, 5, D_S2 "chuboss2_part02.bmp", 4, 1, 4, 384, 64),
    PC(2, 29, 0, D_S2 "tsuritennjo.bmp", 6, 3, 2, 64, 96),
    PW(2, 30, 0, D_S2 "giropart.bmp", 112, 64),
    BC(2, 16, 0, D_S2 "b16.bmp", 8, 2, 4, 64, 32),
    FC(2, 30, 0, D_S2 "bak30.PNG", 6, 3, 2, 32, 32),
    FC(2, 31, 0, D_S2 "bakkaabe3.png", 12, 3, 4, 64, 64),
    FC(2, 32, 0, D_S2 "houkai1.bmp", 4, 4, 1, 48, 48),

    // ---- Stage 3 ----
    EW(3, 24, 0, D_S3 "boss.bmp", 160, 160),
    EW(3, 25, 0, D_S3 "zangai02.png", 64, 64),
    EW(3, 26, 0, D_S3 "teki26_2.bmp", 64, 64),
    EW(3, 26, 2, D_S3 "teki26_2.bmp", 64, 64),
    EW(3, 26, 4, D_S3 "teki26_4.bmp", 128, 64),
    EW(3, 26, 5, D_S3 "teki26_4.bmp", 128, 64),
    EW(3, 26, 6, D_S3 "teki26_4.bmp", 128, 64),
    EW(3, 26, 7, D_S3 "teki26_8.bmp", 128, 128),
    EW(3, 26, 8, D_S3 "teki26_under.bmp", 64, 64),
    EW(3, 27, 0, D_S3 "chuboss.bmp", 192, 160),
    EC(3, 27, 1, D_S3 "teki27.bmp", 2, 1, 2, 64, 32),
    EW(3, 28, 0, D_S3 "teki28_1.bmp", 32, 32),
    EW(3, 28, 1, D_S3 "teki28_1.bmp", 32, 32),
    EW(3, 28, 2, D_S3 "teki28_2.bmp", 32, 32),
    EW(3, 28, 3, D_S3 "teki28_2v.bmp", 32, 32),
    EW(3, 28, 4, D_S3 "teki28_4.bmp", 32, 32),
    EW(3, 28, 5, D_S3 "teki28_4v.bmp", 32, 32),
    EC(3, 29, 0, D_S3 "boss.bmp", 2, 2, 1, 80, 160),
    EW(3, 30, 0, D_S3 "ring0_center.bmp", 64, 64),
    EW(3, 31, 0, D_S3 "ring1_center.bmp", 32, 32),
    PW(3, 24, 0, D_S3 "chubosspart00.bmp", 64, 64),
    PC(3, 24, 1, D_S3 "chubosspart01.bmp", 6, 2, 3, 64, 64),
    PC(3, 24, 7, D_S3 "teki27.bmp", 2, 1, 2, 64, 32),
    PW(3, 25, 0, D_S3 "bosspart00.bmp", 64, 64),
    PC(3, 25, 1, D_S3 "bosspart01.bmp", 4, 2, 2, 32, 32),
    PC(3, 25, 5, D_S3 "bosspart02.bmp", 4, 2, 2, 96, 96),
    PC(3, 26, 0, D_S3 "boss2_reg.bmp", 6, 2, 3, 256, 64),
    PC(3, 26, 6, D_S3 "boss2part00.bmp", 4, 2, 2, 64, 96),
    PC(3, 26, 10, D_S3 "boss2part01.bmp", 2, 1, 2, 64, 32),
    PW(3, 26, 12, D_S3 "chuboss_dodai.bmp", 128, 64),
    PC(3, 27, 0, D_S3 "ring0.bmp", 9, 3, 3, 64, 64),
    PC(3, 28, 0, D_S3 "ring2.bmp", 9, 3, 3, 32, 32),
    BC(3, 16, 0, D_S3 "b16.bmp", 12, 4, 3, 48, 48),
    BC(3, 17, 0, D_S3 "b17.bmp", 12, 4, 3, 48, 48),
    BC(3, 18, 0, D_B1 "b3.bmp", 12, 4, 3, 64, 32),
    BC(3, 19, 0, D_B1 "b1.bmp", 12, 4, 3, 16, 16),

    // ---- Stage 4 ----
    EC(4, 24, 0, D_S4 "boss.bmp", 4, 2, 2, 256, 192),
    EW(4, 25, 0, D_S4 "teki25.bmp", 96, 96),
    EW(4, 25, 1, D_S4 "teki25_2.bmp", 96, 96),
    EC(4, 26, 0, D_S4 "teki26.bmp", 4, 2, 2, 96, 96),
    EC(4, 26, 4, D_S4 "teki26_2.bmp", 6, 3, 2, 64, 32),
    EC(4, 26, 10, D_S4 "teki26_3.bmp", 4, 2, 2, 48, 48),
    EC(4, 27, 0, D_S4 "teki27.bmp", 4, 2, 2, 96, 64),
    EC(4, 27, 4, D_S4 "teki27_2.bmp", 4, 2, 2, 48, 32),
    EC(4, 30, 0, D_S4 "teki30.bmp", 4, 2, 2, 48, 48),
    PW(4, 24, 0, D_S4 "teki28.bmp", 64, 64),
    PC(4, 25, 0, D_S4 "part28.bmp", 4, 2, 2, 128, 96),
    PC(4, 26, 0, D_S4 "chuboss_part0.bmp", 6, 2, 3, 384, 96),
    Cut(T, 4, Table(partGraphs), kStage4ArmRects, &partGraphs[P(27, 15)], D_S4 "chuboss_part0_1.bmp", 384,
        96, 1, 6, "part"),
    PW(4, 28, 0, D_S4 "chuboss.bmp", 192, 160),
    PW(4, 28, 1, D_S4 "chuboss_part1.bmp", 64, 64),
    PC(4, 28, 2, D_S4 "chuboss_part2.bmp", 2, 2, 1, 64, 128),
    PC(4, 28, 4, D_S4 "chuboss_part3.bmp", 4, 2, 2, 64, 64),
    PC(4, 28, 8, D_S4 "chuboss_part4.bmp", 4, 2, 2, 64, 64),
    PC(4, 28, 12, D_S4 "chuboss_part5.bmp", 4, 2, 2, 96, 96),
    PC(4, 29, 0, D_S4 "chuboss_week.bmp", 6, 2, 3, 160, 160),
    PW(4, 30, 0, D_S4 "bosspart0.bmp", 128, 128),
    PC(4, 30, 1, D_S4 "bosspart1.bmp", 2, 1, 2, 256, 128),
    PC(4, 30, 3, D_S4 "bosspart2.bmp", 2, 1, 2, 512, 128),
    PW(4, 30, 5, D_S4 "bosspart5.bmp", 128, 128),
    PC(4, 31, 0, D_S4 "bosspart3.bmp", 2, 1, 2, 128, 64),
    PC(4, 31, 2, D_S4 "bosspart4.bmp", 4, 2, 2, 96, 96),
    BC(4, 16, 0, D_S4 "b16.bmp", 12, 4, 3, 17, 17),
    BC(4, 17, 0, D_S4 "b17.png", 12, 4, 3, 32, 32),
    BC(4, 18, 0, D_S4 "b18.bmp", 12, 4, 3, 32, 32),
    BC(4, 19, 0, D_S4 "b19.png", 4, 2, 2, 128, 128),
    BC(4, 20, 0, D_S4 "b20.bmp", 12, 4, 3, 64, 32),
    FC(4, 30, 0, D_S4 "egg.png", 9, 3, 3, 128, 128),
    FC(4, 31, 0, D_S4 "egg2.png", 9, 3, 3, 64, 64),

    // ---- Stage 5 ----
    EW(5, 24, 0, D_S5 "boss.bmp", 320, 256),
    // The solid pieces and blocks of kind 25, each as large as its box.
    EW(5, 25, 0, D_S5 "teki25.bmp", 128, 64),
    EW(5, 25, 1, D_S5 "teki25_2.bmp", 256, 64),
    EW(5, 25, 3, D_S5 "teki25_3.bmp", 64, 64),
    EW(5, 25, 4, D_S5 "teki25a.bmp", 128, 64),
    EW(5, 25, 5, D_S5 "teki25_2a.bmp", 256, 64),
    Cut(T, 5, Table(enemyGraphs), kStage5LargeBlockRects, &enemyGraphs[E(25, 6)], D_S5 "teki25_6.bmp", 256, 64,
        1, 1, "enemy"),
    EW(5, 25, 7, D_S5 "teki25_3a.bmp", 64, 64),
    EW(5, 25, 8, D_S5 "teki25_8.bmp", 64, 64),
    EW(5, 26, 0, D_S5 "teki26.png", 96, 96),
    EW(5, 27, 0, D_S5 "mizu.png", 768, 64),
    EW(5, 27, 1, D_S5 "taki.bmp", 128, 384),
    EW(5, 27, 2, D_S5 "taki_part.png", 128, 64),
    EW(5, 28, 0, D_S5 "chuboss.bmp", 192, 160),
    EC(5, 29, 0, D_S5 "teki29.bmp", 4, 2, 2, 64, 64),
    EC(5, 30, 0, D_S5 "teki30.bmp", 4, 2, 2, 64, 64),
    EC(5, 31, 0, D_S5 "teki31.bmp", 8, 4, 2, 96, 96),
    EC(5, 32, 0, D_S5 "teki32.bmp", 4, 2, 2, 80, 48),
    EW(5, 33, 0, D_S5 "teki33.bmp", 64, 64),
    EC(5, 34, 0, D_S5 "teki34.bmp", 4, 2, 2, 64, 96),
    PC(5, 24, 0, D_S5 "boss_part00.bmp", 4, 2, 2, 160, 160),
    PC(5, 24, 4, D_S5 "boss_part01.bmp", 4, 2, 2, 64, 64),
    PC(5, 24, 8, D_S5 "boss_part02.bmp", 2, 1, 2, 128, 64),
    PC(5, 25, 0, D_S5 "boss_part03.bmp", 3, 1, 3, 128, 64),
    PC(5, 25, 4, D_S5 "boss_part04.bmp", 4, 2, 2, 64, 64),
    PW(5, 26, 0, D_S5 "part26.png", 64, 64),
    PC(5, 27, 0, D_S5 "chuboss_part01.bmp", 8, 4, 2, 64, 128),
    PW(5, 27, 8, D_S5 "chuboss_part02.bmp", 64, 64),
    PC(5, 28, 0, D_S5 "part29.bmp", 4, 2, 2, 64, 64),
    PC(5, 29, 0, D_S5 "suimen.png", 4, 2, 2, 160, 96),
    PC(5, 30, 0, D_S5 "taki_part2.png", 4, 2, 2, 64, 128),
    PC(5, 31, 0, D_S5 "part33_00.bmp", 4, 1, 4, 320, 128),
    PC(5, 32, 0, D_S5 "part33_01.bmp", 4, 1, 2, 128, 64),
    PC(5, 33, 0, D_S5 "part33_02.bmp", 4, 2, 2, 64, 96),
    PC(5, 34, 0, D_S5 "part34.bmp", 2, 2, 1, 64, 192),
    BC(5, 16, 0, D_S5 "b16.png", 12, 3, 4, 32, 32),
    BC(5, 17, 0, D_S5 "b17.bmp", 12, 4, 3, 32, 32),
    BC(5, 18, 0, D_S5 "b18.bmp", 12, 4, 3, 32, 32),
    BC(5, 19, 0, D_S5 "b19.bmp", 8, 2, 4, 64, 32),

    // ---- Stage 6 ----
    EW(6, 24, 0, D_S6 "boss.bmp", 320, 256),
    EW(6, 24, 4, D_S6 "boss_part6.bmp", 96, 96),
    EW(6, 27, 0, D_S6 "teki27.bmp", 64, 64),
    EW(6, 27, 1, D_S6 "teki27_2.bmp", 64, 64),
    EC(6, 28, 0, D_S6 "teki28.bmp", 4, 2, 2, 96, 96),
    EW(6, 29, 0, D_S6 "teki26.bmp", 64, 64),
    EC(6, 30, 0, D_S6 "chuboss.bmp", 4, 2, 2, 96, 96),
    EC(6, 31, 0, D_S6 "teki31.bmp", 4, 2, 2, 64, 64),
    // A pipe's picture is as long as the pipe: 32 pixels a cell.
    EW(6, 32, 3, D_S6 "teki32_3.png", 96, 32),
    EW(6, 32, 4, D_S6 "teki32_4.png", 128, 32),
    EW(6, 32, 5, D_S6 "teki32_5.png", 160, 32),
    EW(6, 32, 6, D_S6 "teki32_6.png", 192, 32),
    EW(6, 32, 7, D_S6 "teki32_7.png", 224, 32),
    EW(6, 32, 8, D_S6 "teki32_8.png", 256, 32),
    EC(6, 34, 0, D_S6 "teki34.bmp", 2, 1, 2, 64, 32),
    PC(6, 24, 0, D_S6 "boss_part0.bmp", 4, 2, 2, 224, 128),
    PC(6, 24, 4, D_S6 "boss_part1.bmp", 2, 2, 1, 320, 320),
    PC(6, 25, 0, D_S6 "boss_part2.bmp", 6, 2, 3, 512, 128),
    PC(6, 25, 6, D_S6 "boss_part3.bmp", 2, 1, 2, 448, 192),
    PC(6, 25, 8, D_S6 "boss_part3_2.bmp", 2, 1, 2, 192, 192),
    // A rail sits 672 pixels out along its tip's aim: its line runs from the muzzle on.
    PW(6, 25, 11, D_S6 "rail_before_0.png", 1024, 16),
    PW(6, 25, 12, D_S6 "rail_before.png", 1024, 16),
    PC(6, 26, 0, D_S6 "saisei_kabe.bmp", 8, 2, 4, 48, 48),
    PW(6, 27, 0, D_S6 "part27_00.bmp", 64, 64),
    PW(6, 27, 1, D_S6 "part27_01.bmp", 64, 64),
    PW(6, 27, 2, D_S6 "part27_02.bmp", 64, 64),
    // The snake's last two segments draw cells 4 and 5, its tail: six cells, not four.
    PC(6, 28, 0, D_S6 "part28_00.bmp", 6, 2, 3, 64, 64),
    PC(6, 29, 0, D_S6 "chuboss_part0.bmp", 6, 3, 2, 96, 96),
    PW(6, 29, 6, D_S6 "chuboss_part1.bmp", 96, 96),
    PC(6, 31, 0, D_S6 "part31.bmp", 4, 2, 2, 32, 32),
    PW(6, 32, 0, D_S6 "boss_part4.bmp", 128, 128),
    PC(6, 33, 0, D_S6 "boss_part5.bmp", 6, 2, 3, 384, 96),
    PW(6, 33, 6, D_S6 "boss_part6.bmp", 96, 96),
    PC(6, 33, 8, D_S6 "boss_part7.bmp", 2, 1, 2, 192, 192),
    PC(6, 33, 10, D_S6 "jet.bmp", 6, 1, 6, 256, 32),
    PC(6, 34, 0, D_S6 "teki34.bmp", 2, 1, 2, 64, 32),
    PW(6, 34, 2, D_S8 "tora.bmp", 128, 64),
    PW(6, 34, 3, D_S6 "boss_part6_2.bmp", 96, 96),
    BC(6, 16, 0, D_S6 "b16.bmp", 8, 2, 4, 32, 16),
    BC(6, 17, 0, D_S6 "b17.bmp", 8, 4, 2, 320, 320),
    BC(6, 18, 0, D_S6 "b18.bmp", 12, 4, 3, 32, 32),
    BC(6, 19, 0, D_B2 "b13.bmp", 12, 4, 3, 64, 32),
    BC(6, 20, 0, D_S6 "b20.bmp", 12, 4, 3, 128, 64),
    BC(6, 21, 0, D_S6 "b21.png", 4, 2, 2, 64, 64),
    BC(6, 22, 0, D_S8 "mainShot.png", 8, 4, 2, 96, 96),
    BC(6, 22, 8, D_S6 "b22.png", 4, 4, 1, 120, 60),
    FC(6, 30, 0, D_S6 "houkai1.png", 4, 4, 1, 48, 48),

    // ---- Stage 7 ----
    EW(7, 25, 0, D_S7 "boss4.bmp", 256, 192),
    EC(7, 26, 0, D_S7 "boss3.bmp", 4, 4, 1, 96, 96),
    EC(7, 26, 4, D_S7 "teki26_2.bmp", 6, 3, 2, 96, 64),
    EC(7, 26, 10, D_S7 "boss3_death.bmp", 2, 2, 1, 96, 96),
    EW(7, 27, 0, D_S7 "drilcar.bmp", 384, 160),
    EW(7, 27, 1, D_S7 "drilcar_damage.bmp", 384, 160),
    EW(7, 28, 0, D_S7 "boss1.bmp", 320, 256),
    EW(7, 29, 0, D_S7 "boss1.bmp", 320, 256),
    EW(7, 30, 0, D_S7 "boss1.bmp", 320, 256),
    EC(7, 31, 0, D_S7 "teki31.bmp", 4, 2, 2, 48, 48),
    EC(7, 32, 0, D_S7 "teki32.bmp", 4, 2, 2, 48, 48),
    PW(7, 24, 0, D_S7 "boss1.bmp", 320, 256),
    PC(7, 24, 1, D_S7 "boss1_part0.bmp", 2, 1, 2, 384, 160),
    PW(7, 24, 3, D_S7 "boss1_part1.bmp", 128, 128),
    PC(7, 25, 0, D_S7 "boss1_part2.bmp", 4, 1, 4, 128, 64),
    PC(7, 26, 0, D_S7 "boss3_part00.bmp", 3, 1, 3, 64, 32),
    PW(7, 26, 3, D_S7 "boss3_part01.bmp", 64, 64),
    PC(7, 26, 4, D_S7 "shield.png", 4, 2, 2, 256, 128),
    PC(7, 27, 0, D_S1 "drillpart.bmp", 4, 1, 4, 192, 128),
    PC(7, 27, 4, D_S7 "jet.bmp", 3, 1, 3, 256, 64),
    PC(7, 27, 7, D_S7 "jet2.bmp", 3, 1, 3, 64, 128),
    PC(7, 27, 10, D_S7 "drilleff.bmp", 6, 3, 2, 128, 128),
    PC(7, 28, 0, D_S7 "boss1_part3.bmp", 2, 1, 2, 128, 128),
    PC(7, 28, 2, D_S7 "boss1_part4.bmp", 4, 2, 2, 64, 64),
    PC(7, 28, 6, D_S7 "boss1_part5.bmp", 4, 2, 2, 64, 64),
    PC(7, 29, 0, D_S7 "boss4part0.bmp", 2, 1, 2, 256, 96),
    PC(7, 29, 2, D_S7 "boss4part1.bmp", 4, 1, 4, 384, 64),
    PC(7, 29, 6, D_S7 "boss4part2.bmp", 2, 1, 2, 224, 160),
    PC(7, 29, 8, D_S7 "boss4part3.bmp", 6, 3, 2, 128, 160),
    PC(7, 30, 0, D_S7 "boss4part4.bmp", 8, 4, 2, 64, 64),
    PW(7, 30, 8, D_S7 "drilcar_damage.bmp", 384, 160),
    PC(7, 30, 9, D_S1 "drillpart.bmp", 4, 1, 4, 192, 128),
    PC(7, 31, 0, D_S7 "boss2_part0.bmp", 2, 1, 2, 192, 96),
    PC(7, 31, 2, D_S7 "boss2_part1.bmp", 2, 1, 2, 64, 32),
    PW(7, 31, 4, D_S7 "part31.bmp", 64, 64),
    PW(7, 31, 5, D_S7 "part32.bmp", 64, 64),
    PC(7, 31, 6, D_S7 "teki31.bmp", 4, 2, 2, 48, 48),
    PC(7, 31, 10, D_S7 "teki32.bmp", 4, 2, 2, 48, 48),
    PC(7, 32, 0, D_S7 "bossNpart0.bmp", 2, 1, 2, 320, 96),
    PC(7, 32, 2, D_S7 "bossNpart1.bmp", 8, 2, 4, 64, 64),
    PW(7, 32, 10, D_S7 "bossNpart2.bmp", 64, 64),
    PC(7, 33, 0, D_S7 "bossHpart0.bmp", 2, 2, 1, 160, 160),
    PC(7, 33, 2, D_S7 "bossHpart1.bmp", 4, 2, 2, 96, 96),
    PC(7, 33, 6, D_S7 "bossUpart0.bmp", 4, 1, 4, 192, 64),
    PC(7, 34, 0, D_S7 "boss1_shield.bmp", 4, 2, 2, 256, 256),
    PW(7, 34, 4, D_S7 "boss1.bmp", 320, 256),
    BC(7, 16, 0, D_S7 "bak_0.bmp", 6, 3, 2, 352, 352),
    BC(7, 17, 0, D_S7 "bomb_bak2.png", 8, 4, 2, 192, 192),
    BC(7, 18, 0, D_B2 "laser01.png", 4, 2, 2, 96, 96),
    BC(7, 19, 0, D_B2 "laser01maz.png", 4, 2, 2, 96, 96),
    BC(7, 19, 8, D_B2 "laser01hit.png", 4, 2, 2, 192, 96),
    LW(7, 1, D_B2 "laser1.png"),
    BC(7, 20, 0, D_S7 "b20.png", 4, 2, 2, 128, 128),
    BC(7, 21, 0, D_S7 "b21.png", 12, 4, 3, 64, 64),
    BC(7, 22, 0, D_B2 "b2.bmp", 12, 4, 3, 16, 16),
    BC(7, 23, 0, D_S7 "b23.bmp", 12, 4, 3, 64, 32),
    BC(7, 24, 0, D_S7 "b24.bmp", 12, 4, 3, 128, 64),
    BC(7, 25, 0, D_B2 "b10.bmp", 12, 4, 3, 24, 24),

    // ---- Stage 8, the ending ----
    EW(8, 24, 0, D_S8 "black.bmp", 768, 384),
    EW(8, 25, 0, D_S8 "tora.bmp", 128, 64),
    EC(8, 26, 0, D_S8 "boss3.bmp", 4, 4, 1, 96, 96),
    EC(8, 27, 0, D_S8 "mainShot.png", 8, 4, 2, 96, 96),
    EW(8, 28, 0, D_S8 "red.bmp", 768, 384),
    EW(8, 29, 0, D_S8 "white.bmp", 768, 384),
    EW(8, 30, 0, D_S8 "planet.png", 256, 256),
    EC(8, 31, 0, D_S8 "bakugeki.png", 8, 4, 2, 128, 128),
    PC(8, 24, 0, D_S6 "jet.bmp", 6, 1, 6, 256, 32),
    PW(8, 25, 0, D_S8 "fire.png", 64, 64),
    PC(8, 26, 0, D_S8 "boss3_part00.bmp", 3, 1, 3, 64, 32),
    PW(8, 26, 3, D_S8 "boss3_part01.bmp", 64, 64),
    PC(8, 26, 4, D_S8 "fatal.bmp", 4, 2, 2, 96, 96),
    PW(8, 27, 0, D_S8 "planet_d.png", 256, 256),
    BC(8, 16, 0, D_B1 "b3.bmp", 12, 4, 3, 64, 32),

    // ---- Map chip sheets; stage 8 takes stage 7's two tile sheets ----
    MAP_SHEETS(1, "01", "01"),
    MAP_SHEETS(2, "02", "02"),
    MAP_SHEETS(3, "03", "03"),
    MAP_SHEETS(4, "04", "04"),
    MAP_SHEETS(5, "05", "05"),
    MAP_SHEETS(6, "06", "06"),
    MAP_SHEETS(7, "07", "07"),
    MAP_SHEETS(8, "07", "08"),
};

#undef MAP_SHEETS

// Every row stays inside its table.
constexpr bool RowsFitTheirTables() {
  // Runs at compile time over every row, so a wrong index or size stops the build instead of
  // writing outside a table. It tests against the end of the whole table: a row that runs on from
  // one kind into the next passes, and so do two rows that name the same entry.
  for (const GraphicsLoad& row : kLoads) {
    const ImageAsset& a = row.asset;
    if (row.rects != nullptr) {
      for (int i = 0; i < row.rectCount; ++i) {
        const SubRect& r = row.rects[i];
        // Each rectangle carries its own entry, so each one is checked; row.first says nothing
        // about these rows.
        if (r.entry < 0 || r.entry >= row.table.size) return false;
        // The far edges may touch the border of the sheet. In the small leg sheet (9 x 10 cells of
        // 32, so 288 x 320) the rectangle at 128, 160 with size 160 x 160 ends at exactly 288 and
        // 320 and passes.
        if (r.x + r.w > a.cellWidth * a.columns || r.y + r.h > a.cellHeight * a.rows) return false;
      }
    } else if (row.first < 0 || row.count < 1 || row.first + row.count > row.table.size ||
               row.count > a.columns * a.rows) {
      // Reached when the entries from first to first + count - 1 leave the table, when the count
      // is below 1, or when the grid has fewer cells than the row lists.
      return false;
    }
  }
  return true;
}
// Calling the check in a static_assert also forces kLoads to be a true constant, so rows cannot
// depend on anything known at run time.
static_assert(RowsFitTheirTables(), "a graphics row leaves its table or its sheet");

// Set when a load of the global set begins, not when it ends. It means that global entries may
// hold handles, which is what the free needs to know.
bool globalGraphicsLoaded;

// Writes over whatever the entries hold without deleting it. Callers empty the entries first, and
// rows that are loaded together must not name the same entry, or the earlier handle would be lost.
void LoadRow(const GraphicsLoad& row) {
  const ImageAsset& a = row.asset;
  int* entries = row.table.entries;
  if (row.rects != nullptr) {
    // The sheet is loaded once and all rectangles are taken from it. Its handle is stored as well,
    // because the sub-images' entries do not record it and the later free has to find it.
    int sheet = LoadImageFile(a.path, false);
    *row.sheet = sheet;
    for (int i = 0; i < row.rectCount; ++i) {
      const SubRect& r = row.rects[i];
      // r.entry counts from the start of the table, so one sheet can fill scattered entries, such
      // as the after-images spread over kinds 20 and 21.
      entries[r.entry] = CreateSubImage(r.x, r.y, r.w, r.h, sheet);
    }
  } else if (row.count == 1 && a.columns == 1 && a.rows == 1) {
    // All three conditions matter: a row that lists one cell of a larger grid must go through the
    // cutting call, or its entry would receive the whole sheet.
    entries[row.first] = LoadImageFile(a.path, false);
  } else {
    // The cells' handles go straight into the table from entry `first` on. RowsFitTheirTables has
    // already proved that `count` of them fit there.
    LoadImageCells(a.path, row.count, a.columns, a.rows, a.cellWidth, a.cellHeight, &entries[row.first], false);
  }
}

bool RowOf(const GraphicsLoad& row, GraphicsSet set, int variant) {
  // An enemy row marked for both sets answers to variant 0 and to variant 1, so it takes part in
  // either load and counts as shared when one set replaces the other. For the other sets the
  // numbers must be equal.
  return row.set == set && (row.variant == variant || (set == SET_ENEMY && row.variant == BOTH_ENEMY_SETS));
}

// The same file cut the same way (sheets cut by rectangles are not kept).
bool SameCells(const GraphicsLoad& a, const GraphicsLoad& b) {
  // Paths are compared by content, since equal literals need not have equal addresses. Table,
  // entry and look are left out on purpose of the match: handles may move to other entries.
  // "b1.bmp" of standard1 is listed in both enemy sets as 12 cells of 16 x 16 in a 4 x 3 grid, so
  // it matches.
  return a.rects == nullptr && b.rects == nullptr && std::strcmp(a.asset.path, b.asset.path) == 0 &&
         a.count == b.count && a.asset.columns == b.asset.columns && a.asset.rows == b.asset.rows &&
         a.asset.cellWidth == b.asset.cellWidth && a.asset.cellHeight == b.asset.cellHeight;
}

// Sheets that a set being freed shares with the set loaded next: their
// handles wait here instead of being freed, and the load takes them in place
// of decoding the file again. Whatever the load does not take is freed at
// its end, or by the next load or free of any set.
struct KeptSheet {
  // Points into kLoads, which exists for the whole run, so the pointer stays valid however long
  // the sheet waits.
  const GraphicsLoad* row;
  std::vector<int> handles;  // the row's entries in order
};
// Handles in here have been removed from the tables, so this list is their sole owner until
// TakeKeptSheet puts them back or FreeKeptSheets deletes them.
std::vector<KeptSheet> keptSheets;

void FreeKeptSheets() {
  // Deletes what no load has claimed. The list is empty afterwards, so a repeated call does
  // nothing, which is why the load and free functions can call it freely.
  for (KeptSheet& kept : keptSheets) {
    for (int handle : kept.handles) DeleteHandle(handle);
  }
  keptSheets.clear();
}

// Moves the loaded rows of (set, from) that (set, to) loads again into the
// kept sheets, clearing their entries.
void KeepSheetsLoadedAgain(GraphicsSet set, int from, int to) {
  // Leftovers of an earlier change go first, so the list holds sheets of this change alone.
  FreeKeptSheets();
  for (const GraphicsLoad& row : kLoads) {
    // Skips rows of other variants, rows cut by rectangles, and rows whose first entry holds no
    // live handle. The first entry stands for the whole row here, as a row's cells are loaded in
    // one call.
    if (!RowOf(row, set, from) || row.rects != nullptr || row.table.entries[row.first] <= 0) continue;
    bool again = false;
    // Looks through all rows of the new variant for the same file and cut. Going from enemy set 0
    // to 1, this finds "b1.bmp", "b3.bmp" and "b5.bmp" of standard1 as well as the
    // uncut-by-rectangle rows marked for both sets, such as "jet.bmp".
    for (const GraphicsLoad& next : kLoads) again = again || (RowOf(next, set, to) && SameCells(row, next));
    if (!again) continue;
    KeptSheet kept{&row, {}};
    for (int i = row.first; i < row.first + row.count; ++i) {
      kept.handles.push_back(row.table.entries[i]);
      // The zero hides the handle from the table free that follows. If it stayed, that free would
      // delete an image that is still waiting in the kept list.
      row.table.entries[i] = 0;
    }
    // Moving hands over the vector's storage; `kept` is not used after this.
    keptSheets.push_back(std::move(kept));
  }
}

// Puts a kept sheet of the same file into the row's entries -> false when none is kept.
bool TakeKeptSheet(const GraphicsLoad& row) {
  // Handles go back in the order they were taken out, so cell i of the file ends up in entry first
  // + i of the new row even if that row names another kind or table.
  for (std::size_t k = 0; k < keptSheets.size(); ++k) {
    KeptSheet& kept = keptSheets[k];
    if (!SameCells(*kept.row, row)) continue;
    for (int handle : kept.handles) {
      // One dead handle rules out the whole sheet, and the caller then decodes the file. The sheet
      // stays in the list until FreeKeptSheets clears it at the end of the load.
      if (IsHandleValid(handle) != 1) return false;  // freed meanwhile (a shutdown): loaded afresh
    }
    // SameCells has compared the counts, so `handles` has exactly row.count elements.
    for (int i = 0; i < row.count; ++i) row.table.entries[row.first + i] = kept.handles[i];
    // Removing the sheet ends the list's ownership; otherwise FreeKeptSheets would delete images
    // now in use. It also means a sheet serves one row: a second row with the same file loads its
    // own copy.
    keptSheets.erase(keptSheets.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
  }
  return false;
}

void LoadRows(GraphicsSet set, int variant) {
  // Rows are handled in table order, which is thus also the order in which files are read. Entries
  // of the set should be empty at this point, because neither way of filling them deletes an old
  // handle.
  for (const GraphicsLoad& row : kLoads) {
    // The kept list is asked first, and the short circuit means a file found there is not decoded
    // again.
    if (RowOf(row, set, variant) && !TakeKeptSheet(row)) LoadRow(row);
  }
  // Every load closes by emptying the list, so an unclaimed sheet holds its memory no longer than
  // one change of set.
  FreeKeptSheets();
}

// Frees the live handles of entries [first, end) and clears them, so that a
// second free of the same set deletes nothing.
void FreeEntries(int* entries, int first, int end) {
  // The end is exclusive: FreeEntries(beamGraphs, 1, 9) covers entries 1 to 8.
  for (int i = first; i < end; ++i) {
    // Zero and negative values are not passed to DeleteHandle; they are merely reset to zero.
    if (entries[i] > 0) DeleteHandle(entries[i]);
    entries[i] = 0;
  }
}
// Frees a table whole, with the length deduced from the array, so it also deletes what another set
// has put in a shared table. Ranges of shared tables go through FreeEntries instead.
template <int N>
void FreeTable(int (&entries)[N]) { FreeEntries(entries, 0, N); }
// The overload for single handles, so that they and the arrays are freed by the same kind of call.
void FreeTable(int& entry) { FreeEntries(&entry, 0, 1); }

// Declared early because BeginGlobalGraphicsLoad calls it ahead of its definition.
void FreeGlobalTables();

void FreeEnemyTables() {
  // Clears the tables to their ends, stage kinds included, so stage sheets that are loaded at this
  // moment lose their enemies, parts, bullets and beams. Stage effects stay until FreeStageSheets,
  // which can still run: it passes over the entries already cleared.
  FreeTable(enemyGraphs);
  FreeTable(missileGraphs);
  FreeTable(partGraphs);
  FreeTable(bulletGraphs);
  FreeTable(beamGraphs);
  // Back to none, so that the next LoadEnemySet loads even if it asks for the same set again.
  loadedEnemySet = -1;
}

}  // namespace

std::span<const ImageAsset> GraphicsImageAssets() {
  // Each file once; a file loaded both whole and cut keeps its cell layout.
  static const std::vector<ImageAsset> assets = [] {
    // Built once, at the first call; the static vector then lives to the end of the program, so
    // the returned span stays valid.
    std::vector<ImageAsset> list;
    for (const GraphicsLoad& row : kLoads) {
      ImageAsset* same = nullptr;
      // A linear search by path keeps the list in the order in which files first appear in kLoads.
      for (ImageAsset& a : list) {
        if (std::strcmp(a.path, row.asset.path) == 0) same = &a;
      }
      if (same == nullptr) {
        list.push_back(row.asset);
      } else if (row.asset.columns * row.asset.rows > same->columns * same->rows) {
        *same = row.asset;
      }
    }
    return list;
  }();
  return assets;
}

std::span<const ImageCut> ImageCutsOf(const char* path) {
  // A null path must be turned away here, because strcmp does not accept one.
  if (path == nullptr) return {};
  // The first matching row decides. "jiki.bmp" is cut by rectangles for the ship and again for the
  // after-images, so the ship's list is returned, with entries that count within shipGraphs.
  for (const GraphicsLoad& row : kLoads)
    if (row.rects != nullptr && std::strcmp(row.asset.path, path) == 0)
      return {row.rects, static_cast<size_t>(row.rectCount)};
  // A file that is not cut by rectangles, or is not listed at all, gives an empty span.
  return {};
}

// Stages 4, 5 and 6 use set 1; any other number, including 7 and 8, gives set 0. The sheets
// therefore change between stages 3 and 4 and again between 6 and 7, while going from 4 to 5 keeps
// them.
int EnemySetForStage(int stage) { return stage >= 4 && stage <= 6 ? 1 : 0; }

namespace {
// The next row of the global set a stepped load has to look at; past the
// table when no such load is under way.
size_t nextGlobalRow = std::size(kLoads);
}  // namespace

void BeginGlobalGraphicsLoad() {
  // Kept sheets belong to no table, so freeing the global tables would not reach them.
  FreeKeptSheets();
  FreeGlobalTables();  // a second load must not leak the first
  std::vector<const char*> files;
  // Files go to the prefetch in the order ContinueGlobalGraphicsLoad will ask for them. A file
  // used by several rows, such as "parti.png", is listed once for each.
  for (const GraphicsLoad& row : kLoads) {
    if (RowOf(row, SET_GLOBAL, 0)) files.push_back(row.asset.path);
  }
  PrefetchImageFiles(files.data(), static_cast<int>(files.size()));
  // Set before anything is loaded. If FreeGlobalTables runs halfway through, it sees the flag and
  // deletes the handles present so far; entries not yet reached are zero and are passed over.
  globalGraphicsLoaded = true;  // a free now frees what was loaded so far
  // Must come after FreeGlobalTables, which moves this index to the end of the table.
  nextGlobalRow = 0;
}

// Does a slice of the load that BeginGlobalGraphicsLoad started and returns true once no row is
// left. untilMs is a point on the GetMilliseconds clock, not a duration; a negative value means no
// limit and no stopping for files still being decoded.
bool ContinueGlobalGraphicsLoad(int untilMs) {
  bool loadedOne = false;
  // The index is a global, so the next call resumes at the row where this one stopped; a return
  // from inside the loop leaves it on the row that is still to be loaded.
  for (; nextGlobalRow < std::size(kLoads); ++nextGlobalRow) {
    const GraphicsLoad& row = kLoads[nextGlobalRow];
    if (!RowOf(row, SET_GLOBAL, 0)) continue;
    // A file still decoding ahead ends the slice at once, so the caller is not held up by it. The
    // clock counts only after one row has been loaded, so a call with an expired limit still makes
    // progress when the file is ready. With a limit of 1000, a row begun at 990 is finished, and
    // if the clock then reads 1003 the next one waits.
    if (untilMs >= 0 && (IsImageFileDecodingAhead(row.asset.path) || (loadedOne && GetMilliseconds() >= untilMs))) {
      return false;
    }
    LoadRow(row);
    loadedOne = true;
  }
  // FreeGlobalTables sets the index to the end and clears the flag, so a load cut short this way
  // arrives here without a pass of the loop. It reports itself done, which stops the caller from
  // waiting, and skips the closing steps.
  if (!globalGraphicsLoaded) return true;  // freed meanwhile
  // The prefetch is closed after the last global row has been loaded, since rows up to that point
  // may still draw on files decoded ahead.
  EndImagePrefetch();
  LoadPauseMenuTexts();
  return true;
}

void LoadGlobalGraphics() {
  // The whole global load in one blocking call: with -1 the stepped load neither stops at a
  // deadline nor returns for a file still decoding.
  BeginGlobalGraphicsLoad();
  ContinueGlobalGraphicsLoad(-1);
}

namespace {
// The pixel memory (bytes) of the sheets of the stages first to last: their
// map sheets, enemy sets and stage sheets, each file once.
size_t SheetBytesOfStages(int first, int last) {
  // The paths counted so far; a file that several rows or both stages use adds its size once.
  std::vector<const char*> files;
  size_t bytes = 0;
  for (const GraphicsLoad& row : kLoads) {
    bool used = false;
    // A row counts if one stage of the range needs it in any of three roles. The global set is not
    // part of the sum.
    for (int stage = first; stage <= last; ++stage) {
      used = used || RowOf(row, SET_MAP, stage) || RowOf(row, SET_ENEMY, EnemySetForStage(stage)) ||
             RowOf(row, SET_STAGE, stage);
    }
    if (!used) continue;
    bool seen = false;
    // Compared by content, as in SameCells, since the same path can come from separate literals.
    for (const char* file : files) seen = seen || std::strcmp(file, row.asset.path) == 0;
    if (seen) continue;
    files.push_back(row.asset.path);
    const ImageAsset& a = row.asset;
    // Counts 4 bytes a pixel over the full grid, including cells no entry uses. A map tile sheet
    // of 16 x 16 cells of 32 x 32 comes to 512 * 512 * 4 = 1048576 bytes. The cast comes first so
    // that the product is computed in size_t and not in int.
    bytes += static_cast<size_t>(a.cellWidth) * a.columns * a.cellHeight * a.rows * sizeof(std::uint32_t);
  }
  return bytes;
}
}  // namespace

size_t LargestStageSheetBytes() {
  // A stage's sheets decode ahead while those of the stage played before it
  // are still loaded (they are freed only as the new ones come in; the files
  // both use are kept), so a load holds both; a stage started from the title
  // holds its own alone.
  size_t largest = 0;
  for (int stage = 1; stage <= ENDING_STAGE; ++stage) {
    // max(1, stage - 1) makes the range of stage 1 just itself. For stage 4 it spans stages 3 and
    // 4, so both enemy sets are counted; for stage 8 it spans 7 and 8, whose common tile sheets
    // count once.
    largest = std::max(largest, SheetBytesOfStages(std::max(1, stage - 1), stage));
  }
  return largest;
}

namespace {
void FreeGlobalTables() {
  // Done even when nothing is loaded: it ends a stepped load, so the next
  // ContinueGlobalGraphicsLoad finds no row to continue with.
  nextGlobalRow = std::size(kLoads);
  if (globalGraphicsLoaded) {
    // The uncut ship sheet has a variable of its own, unlike the other sheets cut by rectangles,
    // whose handles sit in a spare entry of the table they fill. It therefore needs its own free.
    FreeTable(shipSheetGraph);
    FreeTable(shipGraphs);
    FreeTable(shipArmGraph);
    FreeTable(shipAltGraph);
    FreeTable(cursorGraph);
    FreeTable(flitGraphs);
    FreeTable(shieldGraphs);
    FreeTable(targetGraphs);
    FreeTable(saveSelectGraph);
    FreeTable(fontGraphs);
    FreeTable(fontHighlightGraphs);
    FreeTable(fontSmallGraphs);
    FreeTable(medalGraphs);
    FreeTable(hudFrameGraph);
    FreeTable(livesIconGraph);
    FreeTable(bossGaugeGraph);
    FreeTable(bossGaugeFrameGraph);
    FreeTable(itemGraphs);
    FreeTable(shotGraphs);
    // Stops where the stage effects begin. FreeTable would also delete effects that the stage
    // sheets still own and that FreeStageSheets frees later.
    FreeEntries(effectGraphs, 0, FIRST_STAGE_EFFECT_KIND * EFFECT_GRAPH_FRAMES);
    globalGraphicsLoaded = false;
  }
}
}  // namespace

void FreeGlobalGraphics() {
  // Frees the global and enemy sets. Stage and map sheets are not touched here and have their own
  // functions.
  FreeKeptSheets();
  FreeGlobalTables();
  FreeEnemySet();
}

// Makes the enemy set of a stage the loaded one. Call it before LoadStageSheets: when the set
// changes, the shared tables are emptied to their ends, and stage sheets loaded earlier would go
// with them.
void LoadEnemySet(int stage) {
  int set = EnemySetForStage(stage);
  // Consecutive stages with the same set, such as 4 and 5, cost nothing here.
  if (loadedEnemySet == set) return;
  if (loadedEnemySet != -1) {
    // The files both sets share stay loaded.
    KeepSheetsLoadedAgain(SET_ENEMY, loadedEnemySet, set);
    // Must follow the keeping step, which has taken the shared handles out of the tables; run
    // first, it would delete them all.
    FreeEnemyTables();
  }
  // Takes the kept handles back, decodes the remaining files and frees whatever was not claimed.
  LoadRows(SET_ENEMY, set);
  loadedEnemySet = static_cast<int16_t>(set);
}

void FreeEnemySet() {
  // No load follows, so sheets waiting for one are dropped too.
  FreeKeptSheets();
  if (loadedEnemySet != -1) FreeEnemyTables();
}

void LoadStageSheets(int stage) {
  FreeKeptSheets();
  // Frees the old stage's range first, because loading writes over the entries. There is no test
  // for the same stage, so calling this again for the current one reloads its files.
  FreeStageSheets();
  LoadRows(SET_STAGE, stage);
  // Set after the load; it is the flag that lets FreeStageSheets do its work.
  stageKindSheetsLoaded = 1;
}

void FreeStageSheets() {
  FreeKeptSheets();
  if (!stageKindSheetsLoaded) return;
  // Starts at the first stage kind, so the enemy set's sheets in the same table survive a change
  // of stage. Uncut sheets of stage rows, such as the one in kind 27 frame 15 of the parts, lie
  // inside these ranges and are freed with them.
  FreeEntries(enemyGraphs, FIRST_STAGE_ENEMY_KIND * ENEMY_GRAPH_FRAMES, ENEMY_GRAPH_KINDS * ENEMY_GRAPH_FRAMES);
  FreeEntries(partGraphs, FIRST_STAGE_ENEMY_KIND * PART_GRAPH_FRAMES, PART_GRAPH_KINDS * PART_GRAPH_FRAMES);
  FreeEntries(bulletGraphs, FIRST_STAGE_BULLET_KIND * BULLET_GRAPH_FRAMES, BULLET_GRAPH_KINDS * BULLET_GRAPH_FRAMES);
  // The counterpart of the effect range in FreeGlobalTables: the two meet at
  // FIRST_STAGE_EFFECT_KIND and together cover the table.
  FreeEntries(effectGraphs, FIRST_STAGE_EFFECT_KIND * EFFECT_GRAPH_FRAMES, EFFECT_GRAPH_KINDS * EFFECT_GRAPH_FRAMES);
  // Entries 1 to 8; the beams in 0 and 9 belong to the enemy set and stay.
  FreeEntries(beamGraphs, 1, 9);
  stageKindSheetsLoaded = 0;
}

void LoadMapSheets(int stage) {
  // Sheets already loaded block the call even if they belong to another stage, so a change of
  // stage needs FreeMapSheets first.
  if (mapSheetsLoaded) return;
  // Takes over tile sheets that FreeMapSheets kept, if this is the next load to run. A load or
  // free of other sheets in between empties the kept list, and the files are then simply decoded
  // again.
  LoadRows(SET_MAP, stage);
  mapSheetsLoaded = 1;
  mapSheetsStage = static_cast<int16_t>(stage);
}

// Starts reading a stage's files ahead of the load calls; no table or flag changes here.
void PrefetchStageSheets(int stage) {
  std::vector<const char*> files;
  auto add = [&files](GraphicsSet set, int variant) {
    for (const GraphicsLoad& row : kLoads) {
      if (RowOf(row, set, variant)) files.push_back(row.asset.path);
    }
  };
  // Map and enemy sheets that the coming load will find in place are left out. The stage sheets
  // below are added without a test, because LoadStageSheets loads them afresh each time.
  if (!mapSheetsLoaded || mapSheetsStage != stage) add(SET_MAP, stage);
  if (loadedEnemySet != EnemySetForStage(stage)) add(SET_ENEMY, EnemySetForStage(stage));
  add(SET_STAGE, stage);
  PrefetchImageFiles(files.data(), static_cast<int>(files.size()));
}

void FreeMapSheets() {
  FreeKeptSheets();
  if (!mapSheetsLoaded) return;
  // Freed for the load of another stage (stageNumber): the tile sheets that
  // stage shares with this one (stage 8 with stage 7) wait for it.
  if (stageNumber >= 1 && stageNumber != mapSheetsStage) KeepSheetsLoadedAgain(SET_MAP, mapSheetsStage, stageNumber);
  // Entries of kept sheets are zero by now, so these calls delete just the rest: going from stage
  // 7 to 8, the far and near sheets.
  FreeTable(backChipGraphs);
  FreeTable(terrainChipGraphs);
  FreeTable(farChipGraphs);
  FreeTable(nearChipGraphs);
  mapSheetsLoaded = 0;
  // Cleared along with the flag, so no stage number matches while nothing is loaded.
  mapSheetsStage = -1;
}
