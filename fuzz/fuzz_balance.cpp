// The balance-table reader on arbitrary text: every factor it leaves must be
// positive, so no scaling helper can divide by zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/balance.h"
#include "core/game_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BalanceLines lines;
    SplitBalanceText(reinterpret_cast<const char*>(data), size, lines);
    ApplyBalanceLines(lines);
    for (int row = 0; row < BALANCE_ROWS; ++row) {
        for (int column = 0; column < BALANCE_COLUMNS; ++column) {
            if (balanceTable[row][column] <= 0) std::abort();
        }
    }
    for (int16_t d = 0; d < BALANCE_ROWS; ++d) {
        difficulty = d;
        for (int32_t column = 0; column < 3; ++column) {
            ScaleCountByDifficulty(column, 1000, column % 2);
            ScalePeriodByDifficulty(60.0, column % 2, column);
            ScaleSpeedByDifficulty(3.0, column);
        }
    }
    return 0;
}
