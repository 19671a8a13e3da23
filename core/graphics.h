// Image handles of everything drawn in a stage, kept in fixed tables by role.
// Drawing code never loads: it indexes these tables by kind and frame
// (entry = kind * frames + frame). A handle of 0 or -1 draws nothing.
// The handles are loaded and freed in sets: the global set, one of the two
// enemy sets, the current stage's sheets and the current map chip sheets.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int SHIP_GRAPH_COUNT = 17;
constexpr int SHIELD_GRAPH_COUNT = 4;
constexpr int FONT_GLYPH_COUNT = 96;
constexpr int MEDAL_GRAPH_COUNT = 7;  // rank images 0..6
constexpr int ITEM_GRAPH_KINDS = 2, ITEM_GRAPH_FRAMES = 4;
constexpr int SHOT_GRAPH_KINDS = 16, SHOT_GRAPH_FRAMES = 12;
constexpr int EFFECT_GRAPH_KINDS = 33, EFFECT_GRAPH_FRAMES = 12;
constexpr int ENEMY_GRAPH_KINDS = 35, ENEMY_GRAPH_FRAMES = 16;
constexpr int PART_GRAPH_KINDS = 35, PART_GRAPH_FRAMES = 16;
constexpr int BULLET_GRAPH_KINDS = 26, BULLET_GRAPH_FRAMES = 12;
constexpr int MISSILE_GRAPH_KINDS = 4, MISSILE_GRAPH_FRAMES = 16;
constexpr int BEAM_GRAPH_COUNT = 10;
constexpr int CHIP_GRAPH_COUNT = 256;

// First kind of each table that the stage sheets fill (the lower kinds belong
// to the global set or the enemy set).
constexpr int FIRST_STAGE_ENEMY_KIND = 24;   // enemyGraphs and partGraphs
constexpr int FIRST_STAGE_BULLET_KIND = 16;  // bulletGraphs
constexpr int FIRST_STAGE_EFFECT_KIND = 30;  // effectGraphs

// Global set: loaded once per set-up, freed at shutdown.
extern int shipGraphs[SHIP_GRAPH_COUNT];
extern int shipArmGraph;
extern int shipAltGraph;
extern int cursorGraph;
extern int flitGraphs[2];
extern int shieldGraphs[SHIELD_GRAPH_COUNT];
extern int targetGraphs[2];
extern int saveSelectGraph;
extern int fontGraphs[FONT_GLYPH_COUNT];
extern int fontHighlightGraphs[FONT_GLYPH_COUNT];
extern int fontSmallGraphs[FONT_GLYPH_COUNT];
extern int medalGraphs[MEDAL_GRAPH_COUNT];
extern int hudFrameGraph;
extern int livesIconGraph;
extern int bossGaugeGraph;
extern int bossGaugeFrameGraph;
extern int itemGraphs[ITEM_GRAPH_KINDS * ITEM_GRAPH_FRAMES];
extern int shotGraphs[SHOT_GRAPH_KINDS * SHOT_GRAPH_FRAMES];
extern int effectGraphs[EFFECT_GRAPH_KINDS * EFFECT_GRAPH_FRAMES];  // kinds 30..32: stage sheets

// Enemy set (kinds below the stage kinds) and stage sheets (the stage kinds).
extern int enemyGraphs[ENEMY_GRAPH_KINDS * ENEMY_GRAPH_FRAMES];
extern int partGraphs[PART_GRAPH_KINDS * PART_GRAPH_FRAMES];
extern int bulletGraphs[BULLET_GRAPH_KINDS * BULLET_GRAPH_FRAMES];
extern int missileGraphs[MISSILE_GRAPH_KINDS * MISSILE_GRAPH_FRAMES];
extern int beamGraphs[BEAM_GRAPH_COUNT];  // 0 and 9 enemy set, 1..8 stage sheets

// Map chip sheets of the current stage.
extern int backChipGraphs[CHIP_GRAPH_COUNT];     // 32x32 background tiles
extern int terrainChipGraphs[CHIP_GRAPH_COUNT];  // 32x32 terrain tiles
extern int farChipGraphs[CHIP_GRAPH_COUNT];      // 64x64 far background layer
extern int nearChipGraphs[CHIP_GRAPH_COUNT];     // 64x64 near background layer

// Bookkeeping of the sets.
extern int16_t loadedEnemySet;        // -1 none, 0 "standard1", 1 "standard2"
extern uint8_t stageKindSheetsLoaded;  // the stage sheets are loaded
extern uint8_t mapSheetsLoaded;
extern int16_t mapSheetsStage;        // stage whose map sheets are loaded, -1 none

// The enemy set a stage uses: 1 ("standard2") for stages 4-6, else 0.
int EnemySetForStage(int stage);

// Global set; also reads the pause-menu texts. Freeing it frees the enemy set too.
void LoadGlobalGraphics();
// The same load in steps, so that frames can be shown between them: the begin
// has the platform decode the set's files ahead, each continue loads the rows
// whose files are ready until the clock reaches untilMs (at least one such
// row; a negative untilMs loads all, waiting where it must) -> true once the
// whole set and the texts are loaded.
void BeginGlobalGraphicsLoad();
bool ContinueGlobalGraphicsLoad(int untilMs);

// The most pixel memory (bytes) the stage sheets take during a stage load:
// the sheets (map sheets, enemy set and stage sheets, each file once) of the
// stage loaded and of the stage played before it, which are still loaded
// while the new ones decode ahead.
size_t LargestStageSheetBytes();
void FreeGlobalGraphics();
// Loads the stage's enemy set unless it is loaded, freeing the other one first.
void LoadEnemySet(int stage);
// Frees every entry of the enemy, part, bullet, missile and beam tables (stage kinds too).
void FreeEnemySet();
// Frees the previous stage sheets, then loads the stage's.
void LoadStageSheets(int stage);
void FreeStageSheets();
// Nothing while map sheets are loaded; stage 8 takes stage 7's two tile sheets.
void LoadMapSheets(int stage);
void FreeMapSheets();
// Has the platform decode, while the loading screen shows, the image files
// that the sheet loads of the stage's start will read (its map sheets and
// enemy set unless they are loaded, its stage sheets), in their load order.
void PrefetchStageSheets(int stage);
