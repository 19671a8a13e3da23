// The game state: the flow words of the entry function, the settings and
// records the front end keeps, score and progress, skills, the stage-start
// snapshot and the stage words that stage code and core share.
#pragma once

#include <cstdint>

// ---- Sizes and fixed values ----
constexpr int DIFFICULTY_COUNT = 5;     // EASY, NORMAL, HARD, INSANE, ULTRA
constexpr int PLAYING_STAGE_COUNT = 7;  // stages 1-7; stage 8 is the ending
constexpr int ENDING_STAGE = 8;
constexpr int SKILL_COUNT = 7;
constexpr int PAUSE_ITEM_COUNT = 5;     // RESUME, RESTART, SAVE, LOAD, RETURN

constexpr int16_t GAME_MODE_NORMAL = 0;     // recorded, records kept
constexpr int16_t GAME_MODE_REPLAY = 1;     // replay playback
constexpr int16_t GAME_MODE_DEMO = 2;       // demo playback on the idle title
constexpr int16_t GAME_MODE_CONTINUED = 3;  // continued, restarted, loaded or practice

constexpr int END_ACTION_NONE = 0;
constexpr int END_ACTION_GAME_OVER = 1;
constexpr int END_ACTION_GAME_END = 2;
constexpr int END_ACTION_RESTART = 3;

constexpr int CLEAR_RESULT_FRAME = 240;  // the result sequence takes over from the stage
constexpr int RESULT_END_FRAME = 9999;   // past this the stage advances
constexpr int DEATH_RESTART_FRAMES = 64;
constexpr int STAGE_COUNTER_WRAP = 0x0FFFFFFF;

// ---- Flow of the entry function ----
extern uint8_t appRunning;          // 0 ends the title loop and the program
extern int16_t screenModeRestart;   // 0 none, 1 asked for, 2 under way (logo skipped)
extern int16_t gameMode;            // GAME_MODE_*
extern int16_t stageNumber;         // 1-7, 8 the ending; 0 ends the stage loop
extern uint8_t practiceMode;        // a single-stage practice game
extern int16_t lastClearedStage;    // stage last cleared in this game, 0 none
extern uint8_t sameStageRetry;      // next stage start repeats the stage just played
extern uint8_t continueChosen;      // CONTINUE was chosen in the GAME OVER menu
extern int leaveStageLoop;          // ends the frame loop of the current stage
extern int stageEndAction;          // END_ACTION_*: what follows the frame loop
extern uint8_t paused;              // the pause menu is open
extern int16_t pauseCursor;         // pause item 0-4
extern uint8_t shotReleaseWait;     // the main weapon waits for the shot button to be let go
extern int stageFrame;              // frames of the current stage (also the screens' counter)
extern int clearCounter;            // frames since the stage clear while the ship lives
extern int resultSheet;             // image of the result page while it is up
extern int16_t fadeAlpha;           // black cover over the play field, 255 opaque
extern uint8_t stageSheetsLoaded;   // the stage's sheets and sounds are loaded
extern uint8_t stageLoadFailed;     // a stage map could not be loaded: the program ends failing

// ---- Settings and records (read and written by the front end's files) ----
extern int16_t difficulty;          // 0 EASY .. 4 ULTRA
extern int16_t difficultyCursor;
extern int16_t practiceStage;
extern int16_t titleReturnToConfig;
extern int16_t displayMenuCursor;
extern int16_t resolutionMode;      // 0 640x480, 1 1024x768, 2 1280x800, other 1280x720
extern uint8_t windowed;
extern uint8_t japanese;            // text files in Japanese
extern int hiScores[DIFFICULTY_COUNT];
extern int rankRecords[DIFFICULTY_COUNT];  // one digit per playing stage, stage 1 the units
extern int16_t startStageRecords[DIFFICULTY_COUNT];
extern char pauseMenuText[PAUSE_ITEM_COUNT][4][80];
extern const char* difficultyLabels[DIFFICULTY_COUNT + 1];  // six characters, padded left
extern const char* difficultyNames[DIFFICULTY_COUNT + 1];   // for replay file names

// ---- Score and progress ----
extern int32_t score;
extern int32_t extendProgress;      // points since the last extra life
extern int16_t upgradePoints;
extern int16_t upgradePointsEarned; // granted by the next skill screen
extern int16_t livesShown;          // the HUD's copy of the lives
extern int16_t goodEnding;
extern int16_t missCount;
extern int16_t medalsCollected;
extern int16_t stageMedalTotal;
extern int16_t bossBeatenInTime;    // 3 in time, 0 TIME OVER
extern int16_t resultRank;          // 1-6
extern int32_t rankBonus;
extern int16_t stageRanks[PLAYING_STAGE_COUNT];  // result rank + 1 of each stage, 0 not played

// ---- Skills: 0 main shot, 1 flit charge, 2 slash, 3 round attack, 4 decoy, 5 shield, 6 mega crash ----
extern int16_t skillLevels[SKILL_COUNT];
extern int16_t skillStartLevels[SKILL_COUNT];
extern int16_t skillMaxLevels[SKILL_COUNT];
extern uint8_t skillAvailable[SKILL_COUNT];
extern int16_t skillLevelTotal;
extern int16_t mainShotLevel;
extern int16_t flitRefill;          // flit gauge refill per frame
extern int16_t slashLevel;
extern int16_t roundLevel;
extern int16_t decoyDuration;       // frames
extern int16_t shieldRefill;        // shield gauge refill per frame
extern int16_t megaCrashType;

// ---- Stage-start snapshot (restored on a same-stage retry, kept in manual save slots) ----
extern int32_t stageStartScore;
extern int32_t stageStartExtendProgress;
extern int16_t stageStartLives;
extern int16_t stageStartShield;
extern int16_t stageStartPointsEarned;
extern int16_t stageStartPoints;
extern int16_t stageStartSkillLevels[SKILL_COUNT];
extern int16_t stageStartGoodEnding;

// ---- Stage words ----
extern int16_t deathTimer;          // 0 alive; counts from 1 after a death
extern uint8_t stageCleared;        // the boss group is finished
extern int16_t autoPilot;           // 1: the ship flies out on its own
extern int16_t exitDirection;       // 0 out to the right, 768 upward, -1 none
extern int16_t bossFinished;
extern int16_t bossPresent;
extern int16_t bossGroupGone;       // boss-group members counted as gone
extern int16_t bossGroupDestroyed;  // of those, destroyed
extern uint8_t playerDrawnBehind;   // the ship is drawn behind enemy band 2
extern uint8_t frontTilesBeforeTopBand;
extern int16_t gaugeFlash;
extern int16_t stageLink;           // per-stage link word, -1 none
extern int16_t stageLinkB;
extern double stageLinkValue;
extern int16_t bossSlowPhase;       // stage 2: the boss's slow-period flag, -1 before the boss
extern int16_t bossWallPattern;     // stage 2: the next wall pattern the boss sends
extern int16_t extraHammerState;    // stage 2: 1 once the two extra hammers are placed
extern double gravity;              // stage 5: +0.24 normal, -0.24 reversed
extern double waterLevel;
extern int16_t waterMode;
extern int16_t bossRushStage;       // stage 7 rush progress
extern char staffRollText[64][64];  // the ending's staff roll
extern int16_t staffRollLines;
extern int16_t staffRollScroll;   // the roll's scroll counter

// Sets every global of the game state at set-up: trigonometric tables,
// difficulty texts, records cleared, sound and screen bookkeeping.
void ResetGameState();
// Player, skills, score and snapshot of a new game (every title-loop pass).
void InitPlayerForNewGame();
// Inside each stage load: what a stage start, a retry and a continue keep.
void SetupPlayerForStage();
// The derived skill values from skillLevels.
void DeriveSkillParameters();
// Starts (or restarts) the stage at its checkpoint with all pools reset.
void StartAtCheckpoint();
// Clears the stage's pools and words; called by StartAtCheckpoint.
void ResetStage();
// Result rank of the cleared stage; returns the rank bonus.
int32_t ComputeResultRank();
// The seven stage ranks as one decimal number, stage 1 in the units digit.
int32_t PackStageRanks();
// The rank record merged with this game's ranks digit by digit (larger wins).
int32_t MergeRankRecord(int32_t stored, int32_t packedRanks);
// Takes the live score, lives, shield, points, skills and ending flag as the
// stage-start snapshot (used after a slot is loaded, so a retry keeps it).
void TakeStageStartSnapshot();
