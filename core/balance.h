// The balance table: how the difficulty scales enemy fire. Five rows (one per
// difficulty) of six factors: columns 0-2 in thousandths for counts and
// periods, columns 3-5 speed factors over 850. data/balance.txt may override
// the defaults; enemy code reads the table only through the scaling helpers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int BALANCE_ROWS = 5;
constexpr int BALANCE_COLUMNS = 6;
constexpr int BALANCE_AUTOPILOT_ROW = 3;  // used whatever the difficulty while on auto-pilot
constexpr int BALANCE_FILE_LINES = 42;    // lines 0..41 are read
constexpr int BALANCE_LINE_SIZE = 80;     // line buffer, terminator included

extern const int32_t BALANCE_DEFAULTS[BALANCE_ROWS][BALANCE_COLUMNS];
extern int32_t balanceTable[BALANCE_ROWS][BALANCE_COLUMNS];

// The lines of a balance file as the line reader hands them over: a line past
// the end of the file repeats the last line read (empty when none was).
struct BalanceLines {
    char text[BALANCE_FILE_LINES][BALANCE_LINE_SIZE];
};

// Defaults, then the values of data/balance.txt; a missing file keeps the defaults.
void ReadBalanceTable();
// Defaults, then the values of the lines. A value that is zero, negative or
// not a number keeps that cell's default (a period factor of 0 would divide by zero).
void ApplyBalanceLines(const BalanceLines& lines);
// Splits a file held in memory into lines as the line reader would (CR LF or
// LF ends, long lines cut to the buffer).
void SplitBalanceText(const char* data, size_t size, BalanceLines& lines);

// The row in use: the difficulty, or row 3 on auto-pilot.
int BalanceRow();
// count * factor / 1000, at least 2; halfway takes the factor halfway to ULTRA's.
int32_t ScaleCountByDifficulty(int32_t column, int32_t count, int32_t halfway);
// value * 1000 / factor; 0 stays 0.
double ScalePeriodByDifficulty(double value, int32_t halfway, int32_t column);
// speed * factor(3 + index) / 850 * 1.25, at most 16.0.
double ScaleSpeedByDifficulty(double speed, int32_t index);
// frames * 19 / 14 on EASY and NORMAL.
int32_t StretchPeriodOnEasy(int32_t frames);
