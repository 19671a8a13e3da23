#include "core/balance.h"

#include <cstring>

#include "core/game_state.h"
#include "platform/text_file.h"

const int32_t BALANCE_DEFAULTS[BALANCE_ROWS][BALANCE_COLUMNS] = {
    {9900, 7200, 4600, 540, 700, 840},   // EASY
    {7700, 5650, 3700, 655, 775, 880},   // NORMAL
    {5500, 4100, 2800, 770, 850, 920},   // HARD
    {3300, 2550, 1900, 885, 925, 960},   // INSANE
    {2450, 1950, 1500, 1000, 1000, 1000} // ULTRA
};

int32_t balanceTable[BALANCE_ROWS][BALANCE_COLUMNS];

namespace {

constexpr const char* BALANCE_PATH = "data/balance.txt";
constexpr int ULTRA_ROW = 4;

// Each column takes seven lines: a value for each of the five rows, then two
// lines of notes. Line 0 is the heading.
constexpr int FIRST_VALUE_LINE = 1;
constexpr int LINES_PER_COLUMN = 7;

// The leading decimal number of a line as atoi reads it; false when the line
// holds no number. Values beyond 32 bits are clamped instead of overflowing.
bool ParseLeadingInt(const char* text, int32_t& value) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f' || *p == '\r' || *p == '\n') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (v < INT32_MAX) v = v * 10 + (*p - '0');
    }
    if (negative) v = -v;
    value = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
    return true;
}

int32_t Factor(int row, int32_t column, int32_t halfway) {
    if (column < 0 || column >= BALANCE_COLUMNS) column = 0;
    const int32_t value = balanceTable[row][column];
    if (!halfway) return value;
    const int32_t ultra = balanceTable[ULTRA_ROW][column];
    return ultra + (value - ultra) / 2;
}

}  // namespace

void ApplyBalanceLines(const BalanceLines& lines) {
    std::memcpy(balanceTable, BALANCE_DEFAULTS, sizeof balanceTable);
    for (int line = FIRST_VALUE_LINE; line < BALANCE_FILE_LINES; ++line) {
        const int column = (line - FIRST_VALUE_LINE) / LINES_PER_COLUMN;
        const int row = (line - FIRST_VALUE_LINE) % LINES_PER_COLUMN;
        if (column >= BALANCE_COLUMNS || row >= BALANCE_ROWS) continue;
        int32_t value = 0;
        // Every factor divides or scales something: only a positive number replaces the default.
        if (ParseLeadingInt(lines.text[line], value) && value > 0) balanceTable[row][column] = value;
    }
}

void SplitBalanceText(const char* data, size_t size, BalanceLines& lines) {
    std::memset(&lines, 0, sizeof lines);
    size_t pos = 0;
    int line = 0;
    // Like the line reader: a line past the end of the text repeats the last one.
    for (; line < BALANCE_FILE_LINES && pos < size; ++line) {
        char* out = lines.text[line];
        size_t n = 0;
        while (pos < size && data[pos] != '\n' && n < BALANCE_LINE_SIZE - 1) out[n++] = data[pos++];
        if (pos < size && data[pos] == '\n') {
            ++pos;
            if (n > 0 && out[n - 1] == '\r') --n;
        }
        out[n] = '\0';
    }
    for (; line > 0 && line < BALANCE_FILE_LINES; ++line)
        std::memcpy(lines.text[line], lines.text[line - 1], BALANCE_LINE_SIZE);
}

void ReadBalanceTable() {
    std::memcpy(balanceTable, BALANCE_DEFAULTS, sizeof balanceTable);
    const int handle = OpenDataFile(BALANCE_PATH, 0);
    if (handle == 0) return;
    BalanceLines lines;
    char buffer[BALANCE_LINE_SIZE] = {};  // an empty file leaves it empty
    for (int line = 0; line < BALANCE_FILE_LINES; ++line) {
        ReadDataLine(buffer, BALANCE_LINE_SIZE, handle);  // at the end the buffer stays as it was
        std::memcpy(lines.text[line], buffer, BALANCE_LINE_SIZE);
    }
    CloseDataFile(handle);
    ApplyBalanceLines(lines);
}

int BalanceRow() {
    if (autoPilot) return BALANCE_AUTOPILOT_ROW;
    if (difficulty < 0) return 0;
    return difficulty >= BALANCE_ROWS ? BALANCE_ROWS - 1 : difficulty;
}

int32_t ScaleCountByDifficulty(int32_t column, int32_t count, int32_t halfway) {
    const int64_t scaled = static_cast<int64_t>(count) * Factor(BalanceRow(), column, halfway) / 1000;
    if (scaled < 2) return 2;
    return scaled > INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
}

double ScalePeriodByDifficulty(double value, int32_t halfway, int32_t column) {
    if (value == 0) return 0;
    return value * 1000 / Factor(BalanceRow(), column, halfway);
}

double ScaleSpeedByDifficulty(double speed, int32_t index) {
    if (index < 0 || index > 2) index = 0;
    const double scaled = speed * balanceTable[BalanceRow()][3 + index] / 850 * 1.25;
    return scaled > 16.0 ? 16.0 : scaled;
}

int32_t StretchPeriodOnEasy(int32_t frames) {
    return difficulty <= 1 ? static_cast<int32_t>(static_cast<int64_t>(frames) * 19 / 14) : frames;
}
