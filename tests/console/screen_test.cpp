// The cell screen and the output position, on the in-memory console.
#include "console.h"
#include "console_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes through cprintf, console_put and console::printf and reads the result back from
// TextScreen, the page of 25 rows by 80 cells. SetUp resets the shared console, so no test depends
// on the one before. Positions are 1-based and given column first, while cells are indexed 0-based
// as row * 80 + column, so position 5, 3 is cell 2 * 80 + 4.
struct Screen : ::testing::Test {
    void SetUp() override { mem_reset(); }
};

// The characters of 0-based row r, columns c0 .. c0 + n - 1.
std::string row_text(int r, int c0, int n)
{
    std::string s;
    for (int c = c0; c < c0 + n; c++)
        s += (char)TextScreen[r * screen_cols + c].ch;
    return s;
}

void expect_position(int col, int row)
{
    EXPECT_EQ(output_col(), col);
    EXPECT_EQ(output_row(), row);
}

TEST_F(Screen, CellsReadBackExactlyAsWritten)
{
    // Runs through the 65536 pairs of character and attribute, going round the 2000 cells. For v =
    // 7777 the cell is 1777, the character 97 and the attribute 30.
    for (int v = 0; v < 65536; v++) {
        int i = v % (screen_rows * screen_cols);
        TextScreen[i] = cell{(unsigned char)(v & 255), (unsigned char)(v >> 8)};
        ASSERT_EQ(TextScreen[i].ch, v & 255);
        ASSERT_EQ(TextScreen[i].attr, v >> 8);
    }
    // The byte layout of the page: cell r * 80 + c at byte r * 160 + c * 2.
    TextScreen[3 * 80 + 7] = cell{'Q', 0x1E};
    const unsigned char *page = (const unsigned char *)TextScreen;
    EXPECT_EQ(sizeof TextScreen, 4000u);
    EXPECT_EQ(page[3 * 160 + 7 * 2], 'Q');
    EXPECT_EQ(page[3 * 160 + 7 * 2 + 1], 0x1E);
}

TEST_F(Screen, ClrscrBlanksInNormalColourAndHomesThePosition)
{
    for (cell &c : TextScreen)
        c = cell{'x', 0x4F};
    set_output_position(40, 12);
    clrscr();
    for (const cell &c : TextScreen) {
        ASSERT_EQ(c.ch, ' ');
        ASSERT_EQ(c.attr, 7);
    }
    expect_position(1, 1);
}

TEST_F(Screen, CprintfFormatsAtThePositionInNormalColour)
{
    for (cell &c : TextScreen)
        c = cell{'.', 0x1E};
    set_output_position(5, 3);
    int n = cprintf("%d%% of %s", 40, "C");
    EXPECT_EQ(n, 8);
    // The eight characters fill 0-based columns 4 to 11. Reading from column 3 takes in a dot on
    // either side, which shows that nothing beyond the text was overwritten.
    EXPECT_EQ(row_text(2, 3, 10), ".40% of C.");
    for (int c = 4; c < 12; c++)
        EXPECT_EQ(TextScreen[2 * 80 + c].attr, 7) << c;
    EXPECT_EQ(TextScreen[2 * 80 + 12].attr, 0x1E); // untouched cell keeps its colour
    expect_position(13, 3);
}

TEST_F(Screen, WrapsAfterColumn80)
{
    // Columns 75 to 80 take six letters, and the other two go to the start of row 4.
    set_output_position(75, 3);
    cprintf("abcdefgh");
    EXPECT_EQ(row_text(2, 74, 6), "abcdef");
    EXPECT_EQ(row_text(3, 0, 3), "gh ");
    expect_position(3, 4);

    // A character written into column 80 moves the position at once.
    set_output_position(80, 10);
    cprintf("z");
    EXPECT_EQ(TextScreen[9 * 80 + 79].ch, 'z');
    expect_position(1, 11);
}

TEST_F(Screen, LineFeedKeepsTheColumnAndCarriageReturnGoesToColumn1)
{
    set_output_position(10, 5);
    // After "ab" the position is column 12, and the line feed changes just the row, so "cd" starts
    // at 0-based column 11.
    cprintf("ab\ncd");
    EXPECT_EQ(row_text(4, 9, 2), "ab");
    EXPECT_EQ(row_text(5, 11, 2), "cd");
    cprintf("\r\nef");
    EXPECT_EQ(row_text(6, 0, 2), "ef");
    cprintf("\r\n\r\ngh\r");
    EXPECT_EQ(row_text(8, 0, 2), "gh");
    expect_position(1, 9);
}

TEST_F(Screen, ScrollsUpBelowRow25)
{
    for (int r = 0; r < screen_rows; r++) {
        set_output_position(1, r + 1);
        cprintf("row %02d", r + 1);
    }
    // A marker in its own colour, right of the text, shows that scrolling moves whole cells and
    // not just characters.
    TextScreen[24 * 80 + 50] = cell{'#', 0x70};
    set_output_position(1, 25);
    // The line feed on row 25 has no row to go to, so the page moves up by one and "row 01" is
    // lost.
    cprintf("\r\nnew");
    EXPECT_EQ(row_text(0, 0, 6), "row 02");
    EXPECT_EQ(row_text(23, 0, 6), "row 25");
    EXPECT_EQ(TextScreen[23 * 80 + 50].ch, '#'); // moved with its colour
    EXPECT_EQ(TextScreen[23 * 80 + 50].attr, 0x70);
    EXPECT_EQ(row_text(24, 0, 6), "new   ");
    for (int c = 3; c < 80; c++)
        ASSERT_EQ(TextScreen[24 * 80 + c].attr, 7);
    expect_position(4, 25);

    // Writing into the last cell scrolls too, the position goes below it.
    set_output_position(80, 25);
    cprintf("!");
    EXPECT_EQ(TextScreen[23 * 80 + 79].ch, '!');
    EXPECT_EQ(row_text(24, 0, 3), "   ");
    expect_position(1, 25);
}

TEST_F(Screen, ControlAndHighBytesAreStoredAsCharacters)
{
    set_output_position(1, 1);
    cprintf("\x01\x08\x09\x1b\x82\xff");
    const unsigned char want[] = {0x01, 0x08, 0x09, 0x1b, 0x82, 0xff};
    for (int c = 0; c < 6; c++)
        EXPECT_EQ(TextScreen[c].ch, want[c]) << c;
    expect_position(7, 1);
    // The length is passed, so the zero byte is stored like any other and the position moves on by
    // three.
    console_put("a\0b", 3);
    EXPECT_EQ(TextScreen[7].ch, 0);
    expect_position(10, 1);
}

TEST_F(Screen, PositionsOffTheScreenAreIgnored)
{
    set_output_position(20, 7);
    // Each of the first four pairs is one step beyond a single edge: left, right, top, bottom.
    const int bad[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}};
    for (const auto &p : bad) {
        set_output_position(p[0], p[1]);
        expect_position(20, 7);
    }
    set_output_position(80, 25);
    expect_position(80, 25);
}

TEST_F(Screen, HardwareCursorAndOutputPositionAreOne)
{
    // The order and the base both differ: row 17, column 5 here is column 6, row 18 as an output
    // position.
    set_hardware_cursor(17, 5); // 0-based row, column
    expect_position(6, 18);
    cprintf("x");
    EXPECT_EQ(TextScreen[17 * 80 + 5].ch, 'x');

    // printf shows at the same position as cprintf.
    set_output_position(30, 18);
    console::printf("%s", "pq");
    cprintf("r");
    EXPECT_EQ(row_text(17, 29, 3), "pqr");
    expect_position(33, 18);
}

} // namespace
