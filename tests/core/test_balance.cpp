// The balance table: its file, the fallbacks for bad factors, and the scaling helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/balance.h"
#include "core/game_state.h"
#include "support/world_reset.h"

namespace {

class BalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBalanceTable();
        difficulty = 1;
        autoPilot = 0;
    }
    void Apply(const std::string& text) {
        BalanceLines lines;
        SplitBalanceText(text.data(), text.size(), lines);
        ApplyBalanceLines(lines);
    }
    // A whole file: heading, then each column's five rows and two note lines.
    static std::string FileWith(const std::string& cell11) {
        std::string text = "balance\r\n";
        for (int column = 0; column < BALANCE_COLUMNS; ++column) {
            for (int row = 0; row < BALANCE_ROWS; ++row)
                text += (column == 1 && row == 1) ? cell11 + "\r\n" : std::to_string(100 * column + row + 1) + "\r\n";
            if (column + 1 < BALANCE_COLUMNS) text += "note\r\nnote\r\n";
        }
        return text;
    }
};

TEST_F(BalanceTest, ScalingHelpers) {
    struct Case {
        const char* what;
        int16_t difficulty;
        int16_t autoPilot;
        double got;
        double want;
    };
    const auto count = [](int16_t d, int16_t pilot, int32_t column, int32_t n, int32_t halfway) {
        difficulty = d;
        autoPilot = pilot;
        return double(ScaleCountByDifficulty(column, n, halfway));
    };
    const auto speed = [](int16_t d, double s, int32_t index) {
        difficulty = d;
        autoPilot = 0;
        return ScaleSpeedByDifficulty(s, index);
    };
    const auto stretch = [](int16_t d, int32_t frames) {
        difficulty = d;
        return double(StretchPeriodOnEasy(frames));
    };
    const Case cases[] = {
        {"NORMAL col 0 count 3", 1, 0, count(1, 0, 0, 3, 0), 23},
        {"ULTRA col 2 raised to 2", 4, 0, count(4, 0, 2, 1, 0), 2},
        {"HARD col 1 halfway", 2, 0, count(2, 0, 1, 1000, 1), 3025},
        {"auto-pilot on EASY uses INSANE", 0, 1, count(0, 1, 0, 1000, 0), 3300},
        {"HARD speed neutral", 2, 0, speed(2, 4.0, 1), 5.0},
        {"speed capped", 4, 0, speed(4, 100.0, 0), 16.0},
        {"stretch on EASY", 0, 0, stretch(0, 60), 81},
        {"stretch on NORMAL", 1, 0, stretch(1, 60), 81},
        {"no stretch on HARD", 2, 0, stretch(2, 60), 60},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
    difficulty = 1;
    EXPECT_EQ(ScalePeriodByDifficulty(0, 0, 0), 0);
    EXPECT_DOUBLE_EQ(ScalePeriodByDifficulty(77, 0, 0), 10.0);
}

TEST_F(BalanceTest, FileValuesFillTheirCells) {
    Apply(FileWith("4242"));
    EXPECT_EQ(balanceTable[0][0], 1);
    EXPECT_EQ(balanceTable[4][0], 5);
    EXPECT_EQ(balanceTable[1][1], 4242);
    EXPECT_EQ(balanceTable[4][5], 505);
}

TEST_F(BalanceTest, BadFactorsKeepTheirDefault) {
    const char* bad[] = {"0", "-5", "abc", "", "  ", "99999999999999999999x"};
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        Apply(FileWith(value));
        const int32_t want = std::string(value).find('9') == 0 ? INT32_MAX : BALANCE_DEFAULTS[1][1];
        EXPECT_EQ(balanceTable[1][1], want);
        EXPECT_EQ(balanceTable[1][0], 2);  // its neighbours still read
        difficulty = 1;
        EXPECT_GT(ScalePeriodByDifficulty(60, 0, 1), 0);  // never a division by zero
    }
    Apply(FileWith("  750 frames"));
    EXPECT_EQ(balanceTable[1][1], 750);  // the leading number, as atoi reads it
}

TEST_F(BalanceTest, ShortAndEmptyFiles) {
    Apply("");
    EXPECT_EQ(0, std::memcmp(balanceTable, BALANCE_DEFAULTS, sizeof balanceTable));
    // The line reader leaves its buffer at the end of the file: every later
    // value line takes the last number read.
    Apply("heading\r\n11\r\n12\n");
    EXPECT_EQ(balanceTable[0][0], 11);
    EXPECT_EQ(balanceTable[1][0], 12);
    EXPECT_EQ(balanceTable[2][0], 12);
    EXPECT_EQ(balanceTable[4][5], 12);
    // A line longer than the buffer is cut; its rest becomes the next line.
    Apply("heading\n" + std::string(79, '7') + "123\n");
    EXPECT_EQ(balanceTable[1][0], 123);
}

}  // namespace
