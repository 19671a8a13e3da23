// Angles, the sine and cosine tables, the aim target, the game's random
// generator and the score. Angles run 1024 units a turn: 0 along +x, 256 down
// (y grows downward), 512 left, 768 up. Replays depend on every function here
// computing exactly the same way in playback as when recorded.
#pragma once

#include <cstdint>

struct Enemy;
struct EnemyPart;

constexpr int ANGLE_UNITS = 1024;
constexpr int32_t EXTEND_POINTS = 1000000;  // an extra life per this many points
constexpr int32_t SCORE_CAP = 99999999;

// Entry k is the sine / cosine of angle k; rebuilt at every game-state reset.
// The eight slope directions (76, 180, ... 948) are exact 1:2 slopes.
extern double sinTable[ANGLE_UNITS];
extern double cosTable[ANGLE_UNITS];
void BuildTrigTables();

// Angle from point 1 to point 2, 0..1023 (straight down gives 255, up 769).
int16_t ComputeAngle(double x1, double y1, double x2, double y2);
// Angle from a map point (or a record's map position) to the aim target.
int16_t AimAtPlayer(double x, double y);
int16_t AimObjectAtPlayer(const Enemy& e);
int16_t AimObjectAtPlayer(const EnemyPart& p);

// The aim target: the decoy while its timer runs, else the ship.
double GetTargetViewX();
double GetTargetViewY();
double GetTargetMapX();
double GetTargetMapY();

// A double truncated toward zero into a 16-bit value (low 16 bits kept, as
// the game's 16-bit conversions do); not-a-number and overflow give 0.
int16_t TruncateToShort(double v);
// The same into 32 bits.
int32_t TruncateToInt(double v);

// Wrapped angles: integers keep their low 10 bits (0..1023), doubles go to [0, 1024).
int16_t WrapAngleShort(int32_t a);
double WrapAngle(double a);
// a - b as the short way round, -512..512.
int16_t SubtractAnglesShort(int32_t a, int32_t b);
double SubtractAngles(double a, double b);

// current turned toward target by at most step (step > 0), the short way; wrapped.
double TurnAngleToward(double target, double current, double step);
// current + step in the step's own direction, or exactly target once within |step|.
double TurnAngleBy(double target, double current, double step);
// current toward target by at most 2 units.
int16_t NudgeAngleToward(int16_t target, int16_t current);
// current + step, or exactly 0 once 0 is within |step|.
int16_t TurnAngleToZero(int16_t current, int16_t step);
// The direction mirrored about a surface line (surface angles from the terrain tests).
int16_t ReflectAngle(int16_t direction, int16_t surface);
// angle held within the arc base+firstOffset .. base+secondOffset (nearer end when outside).
double ClampAngleToArc(int16_t base, int16_t firstOffset, int16_t secondOffset, double angle);
// a while gravity pulls down, mirrored top to bottom while it is reversed.
int16_t MirrorAngleForGravity(int16_t a);
// Turns a rolling wheel of the given radius by its speed.
void SpinAngleBySpeed(int16_t radius, double speed, int16_t& angle);
// Sprite frame 5, 6 or 7 of a gun pointing along angle for the facing.
int16_t GetAimSpriteFrame(int16_t angle, int16_t facing);
// base + (dx, dy) rotated by angle (truncated), exact on the slope directions.
double RotateOffsetX(double baseX, double dx, double dy, double angle);
double RotateOffsetY(double baseY, double dx, double dy, double angle);

// value moved toward target by |step| without passing it.
double StepToward(double value, double step, double target);
int16_t StepTowardShort(int16_t value, int16_t step, int16_t target);
int32_t StepTowardInt(int32_t value, int32_t step, int32_t target);

// 1 when the map point lies outside the view shrunk by margin (always 1 in the
// first 128 frames of a stage); enemies fire only while it is 0.
uint8_t IsOutsideInnerView(int16_t margin, double x, double y);
// Horizontal reach of a throw along angle 640 that must come down height below.
double ComputeLobDistance(double speed, double height);

// Adds points, gives at most one extra life per call, caps the score.
void AddScore(int32_t points);

// The one random generator of all game logic and effects (the game's srand and
// rand): state * 214013 + 2531011, each draw (state >> 16) & 0x7FFF. The state
// is 1 at program start.
extern uint32_t randomState;
void GameSrand(uint32_t seed);
int32_t GameRand();
