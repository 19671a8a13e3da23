/*
 * Does angle arithmetic in 1024 units a turn, along with aiming, value stepping, scoring and
 * random draws. Sine and cosine come from two tables that must be filled before a point is rotated
 * or a throw measured. The turning helpers reduce both angles to one turn, take the short signed
 * difference and wrap the result again, so they accept unwrapped angles. Integer angles wrap by
 * masking, double angles by remainder. The ship, its decoy, gravity and the camera are read from
 * shared globals, and scoring also changes the ship's lives.
 */
#include "core/game_math.h"

#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/sound.h"

double sinTable[ANGLE_UNITS];
double cosTable[ANGLE_UNITS];
uint32_t randomState = 1;

namespace {

constexpr int EXTEND_SOUND_SLOT = 12;

// The slope directions and which component is forced to twice the other:
// +1 / -1 is the sign of the forced component.
struct ForcedSlope {
    int angle;
    bool forceCos;
    double sign;
};
// Each angle is the whole unit nearest a 1:2 or 2:1 slope: arctan(1/2) is about 75.56 units, hence
// 76, and arctan 2 about 180.44, hence 180. The others are their mirror images.
constexpr ForcedSlope FORCED_SLOPES[] = {
    {76, true, 1.0},   {180, false, 1.0}, {332, false, 1.0}, {436, true, -1.0},
    {588, true, -1.0}, {692, false, -1.0}, {844, false, -1.0}, {948, true, 1.0},
};

int Wrap(int32_t a) { return a & (ANGLE_UNITS - 1); }

}  // namespace

void BuildTrigTables() {
    const double step = 3.1415926535898 / 512;
    double accumulator = 0.0;
    for (int k = 0; k < ANGLE_UNITS; ++k) {
        sinTable[k] = std::sin(accumulator);
        cosTable[k] = std::cos(accumulator);
        accumulator += step;  // a running sum, as the tables always were built
    }
    // The computed values miss zero by a tiny amount at the quarter and half turns, which would
    // let a straight move drift off its axis.
    sinTable[0] = 0.0;
    sinTable[512] = 0.0;
    cosTable[256] = 0.0;
    cosTable[768] = 0.0;
    for (const ForcedSlope& s : FORCED_SLOPES) {
        // Needs the filled tables, as one component is derived from the other. At 76 the sine,
        // about 0.4496, turns the cosine from 0.8932 into 0.8992, so the pair is slightly longer
        // than 1.
        if (s.forceCos)
            cosTable[s.angle] = s.sign * 2.0 * std::fabs(sinTable[s.angle]);
        else
            sinTable[s.angle] = s.sign * 2.0 * std::fabs(cosTable[s.angle]);
    }
}

int16_t ComputeAngle(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1;
    // Keeps a vertical line from dividing by zero and two equal points from giving 0/0; equal
    // points yield angle 0.
    if (dx == 0.0) dx = 0.0001;
    const double dy = y2 - y1;
    const double raw = std::atan(dy / dx) * 162.97466172610046;
    // atan lies within +-pi/2, so the truncated value always fits.
    int32_t a = static_cast<int16_t>(std::isnan(raw) ? 0.0 : raw);
    // atan covers only the right half of the circle, so a leftward line gets half a turn added:
    // (-3, -4) gives 151, then 663. A line up and to the right comes out negative and gets a full
    // turn.
    if (dx < 0)
        a += 512;
    else if (dx > 0 && dy < 0)
        a += 1024;
    // A slight slope such as (1000, -1) truncates to 0 before the full turn is added, and the
    // remainder brings that 1024 back to 0.
    return static_cast<int16_t>(a % ANGLE_UNITS);
}

double GetTargetViewX() { return player.decoyTimer != 0 ? player.decoyViewX : player.viewX; }
double GetTargetViewY() { return player.decoyTimer != 0 ? player.decoyViewY : player.viewY; }
double GetTargetMapX() { return player.decoyTimer != 0 ? player.decoyMapX : player.mapX; }
double GetTargetMapY() { return player.decoyTimer != 0 ? player.decoyMapY : player.mapY; }

int16_t AimAtPlayer(double x, double y) { return ComputeAngle(x, y, GetTargetMapX(), GetTargetMapY()); }
int16_t AimObjectAtPlayer(const Enemy& e) { return AimAtPlayer(e.mapX, e.mapY); }
int16_t AimObjectAtPlayer(const EnemyPart& p) { return AimAtPlayer(p.mapX, p.mapY); }

int32_t TruncateToInt(double v) {
    // The test is negated so that not-a-number fails it too. The lower bound lies one below the
    // smallest int because truncation still brings -2147483648.5 into range.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return static_cast<int32_t>(v);
}

int16_t TruncateToShort(double v) { return static_cast<int16_t>(TruncateToInt(v)); }

int16_t WrapAngleShort(int32_t a) { return static_cast<int16_t>(Wrap(a)); }

double WrapAngle(double a) {
    if (!std::isfinite(a)) return 0.0;
    double r = std::fmod(a, 1024.0);
    if (r < 0) r += 1024.0;
    if (r >= 1024.0) r = 0.0;  // a tiny negative value rounds up to 1024
    return r;
}

int16_t SubtractAnglesShort(int32_t a, int32_t b) {
    const int wa = Wrap(a), wb = Wrap(b);
    int d = wa - wb;
    // 10 - 1000 is -990 and becomes 34. An exact half turn is left alone, so its sign follows the
    // argument order: 512 - 0 gives 512, 0 - 512 gives -512.
    if (d > 512 || d < -512) d += (wa < wb) ? 1024 : -1024;
    return static_cast<int16_t>(d);
}

double SubtractAngles(double a, double b) {
    double d = WrapAngle(a) - WrapAngle(b);
    if (d < -512) d += 1024;
    else if (d > 512) d -= 1024;
    return d;
}

double TurnAngleToward(double target, double current, double step) {
    current = WrapAngle(current);
    double d = SubtractAngles(WrapAngle(target), current);
    if (step < std::fabs(d)) d = d < 0 ? -step : step;
    return WrapAngle(current + d);
}

double TurnAngleBy(double target, double current, double step) {
    current = WrapAngle(current);
    double d = SubtractAngles(WrapAngle(target), current);
    // The sign of step is kept even when that is the long way round: from 0 toward 100 with step
    // -8 the angle goes to 1016 and on down.
    if (std::fabs(step) < std::fabs(d)) d = step;
    return WrapAngle(current + d);
}

int16_t NudgeAngleToward(int16_t target, int16_t current) {
    int d = SubtractAnglesShort(target, current);
    if (d > 2) d = 2;
    else if (d < -2) d = -2;
    return WrapAngleShort(current + d);
}

int16_t TurnAngleToZero(int16_t current, int16_t step) {
    const int d = SubtractAnglesShort(0, current);
    if (std::abs(d) <= std::abs(static_cast<int>(step))) return 0;
    return WrapAngleShort(current + step);
}

int16_t ReflectAngle(int16_t direction, int16_t surface) {
    return WrapAngleShort(2 * static_cast<int32_t>(surface) - direction);
}

double ClampAngleToArc(int16_t base, int16_t firstOffset, int16_t secondOffset, double angle) {
    const double lo = Wrap(base + firstOffset);
    double hi = Wrap(base + secondOffset);
    // An arc across angle 0 has its end raised by a turn: base 1000 with offsets -50 and 100 gives
    // 950 to 1100. Angle 30 then passes as 1054 and is returned as 30, while 500 goes to the
    // nearer end, 76.
    if (hi < lo) hi += 1024;
    if ((lo <= angle && angle <= hi) || (lo <= angle + 1024 && angle + 1024 <= hi)) return angle;
    const auto distance = [angle](double end) {
        double d = WrapAngle(std::fabs(angle - end));
        return d > 512 ? 1024 - d : d;
    };
    const double hiWrapped = WrapAngle(hi);
    return distance(lo) < distance(hiWrapped) ? WrapAngle(lo) : hiWrapped;
}

int16_t MirrorAngleForGravity(int16_t a) { return gravity > 0 ? WrapAngleShort(a) : WrapAngleShort(1024 - a); }

void SpinAngleBySpeed(int16_t radius, double speed, int16_t& angle) {
    // A wheel at rest would otherwise still turn, because 1 is added to the turn below. Speed 3 on
    // radius 20 gives 9 + 1 = 10 units.
    if (speed == 0) return;
    // A wheel without a radius would spin without bound: count it as radius 1.
    // A negative radius turns the wheel the other way round.
    const double r = radius == 0 ? 1.0 : radius;
    const double turn = std::fabs(speed) / 3 * 9 * (20 / r);
    // Only the turn modulo a full circle matters; reducing it first keeps the
    // conversion to an integer defined for any speed.
    const int32_t n = 1 + static_cast<int32_t>(std::isfinite(turn) ? std::fmod(turn, 1024.0) : 0.0);
    angle = WrapAngleShort(speed > 0 ? angle + n : angle - n);
}

int16_t GetAimSpriteFrame(int16_t angle, int16_t facing) {
    if (angle < 192 || angle > 832) return facing <= 1 ? 7 : 5;
    if (angle <= 320 || angle >= 704) return 6;
    return facing <= 1 ? 5 : 7;
}

namespace {

// dx * table[a] + base + dy term, with the dy term read a quarter turn away in
// the same table so that both terms are exact on the forced slopes.
double RotateWithTable(const double* table, double base, double dx, double dy, double angle) {
    const double truncated = std::isfinite(angle) ? std::trunc(std::fmod(angle, 1024.0)) : 0.0;
    const int a = static_cast<int>(truncated);
    const double dxTerm = dx == 0 ? 0.0 : dx * table[Wrap(a)];
    const double g = -dy;
    double dyTerm = 0.0;
    // The second term of the rotation: table[a + 256] is -sin a in the cosine table and cos a in
    // the sine table. A negative dy looks a quarter turn back instead and multiplies by |dy|.
    if (dy > 0)
        dyTerm = -g * table[Wrap(a + 256)];
    else if (dy < 0)
        dyTerm = g * table[Wrap(a - 256)];
    return (dxTerm + base) + dyTerm;
}

}  // namespace

double RotateOffsetX(double baseX, double dx, double dy, double angle) {
    return RotateWithTable(cosTable, baseX, dx, dy, angle);
}

double RotateOffsetY(double baseY, double dx, double dy, double angle) {
    return RotateWithTable(sinTable, baseY, dx, dy, angle);
}

namespace {

template <typename T>
T StepTowardValue(T value, T step, T target) {
    // Only the size of step counts, its direction comes from target: from 10 with step -4 toward 3
    // the values are 6, then 3. The integer callers pick a wider T so that value + step cannot
    // overflow.
    if (step < 0) step = -step;
    if (value > target) step = -step;
    else if (value == target) return value;
    const T next = static_cast<T>(value + step);
    if (step != 0 && ((step > 0 && next >= target) || (step < 0 && next <= target))) return target;
    return next;
}

}  // namespace

double StepToward(double value, double step, double target) { return StepTowardValue(value, step, target); }
int16_t StepTowardShort(int16_t value, int16_t step, int16_t target) {
    return static_cast<int16_t>(StepTowardValue<int32_t>(value, step, target));
}
int32_t StepTowardInt(int32_t value, int32_t step, int32_t target) {
    return static_cast<int32_t>(StepTowardValue<int64_t>(value, step, target));
}

uint8_t IsOutsideInnerView(int16_t margin, double x, double y) {
    if (stageFrame < 128) return 1;
    // The camera holds the negated map position of the view: with cameraX -1000 and no shake, map
    // x 1100 lies at 100 in the view.
    const double sx = x + cameraX + shakeX;
    const double sy = y + cameraY + shakeY;
    return (sx < margin || sx > 768 - margin || sy < margin || sy > 384 - margin) ? 1 : 0;
}

double ComputeLobDistance(double speed, double height) {
    const double vx = std::fabs(cosTable[640] * speed);
    const double vy0 = sinTable[640] * speed;
    const double g = std::fabs(gravity);
    // Zero gravity would also divide by zero below and leave the loop without progress.
    if (g == 0) return 0.0;  // without gravity the throw never comes down
    double n = std::fabs(vy0 / gravity);
    double y = vy0 * n - 0.5 * g * n * n;
    if (height <= y) return n * vx;
    double fall = 0;
    do {
        fall += g;
        y += fall;
        n += 1;
    } while (y < height);
    return n * vx;
}

void AddScore(int32_t points) {
    score += points;
    extendProgress += points;
    // The remainder is kept: 999990 plus 50 leaves 40 toward the next life. Progress is separate
    // from score, so lives still come once the score is capped.
    if (extendProgress >= EXTEND_POINTS) {
        extendProgress -= EXTEND_POINTS;  // one extra life per call at most
        player.lives += 1;
        livesShown = player.lives;
        RequestSound(0, EXTEND_SOUND_SLOT);
    }
    if (score > SCORE_CAP) score = SCORE_CAP;
}

void GameSrand(uint32_t seed) { randomState = seed; }

int32_t GameRand() {
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 the first
    // draw is 2745024 >> 16 = 41. One extra draw shifts the whole sequence after it and puts a
    // replay out of step.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}
