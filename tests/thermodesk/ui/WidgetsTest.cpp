// The widgets' own drawing: the tree icons, the digit indicators and the grids' rows.

#include <QTest>

#include <gtest/gtest.h>

#include "thermodesk/console/tree/TreeStatus.h"
#include "thermodesk/ui/panel/DigitIndicator.h"
#include "thermodesk/ui/panel/StringGrid.h"
#include "thermodesk/ui/tree/TreeIconImages.h"

namespace {

using namespace thermodesk;

TEST(TreeIconImage, StatusGlyphWithTheDeviceSwatch) {
    // The colour is given as 0x00BBGGRR, so 0x0000FF reads back as QColor(255, 0, 0) at the swatch
    // pixel. The black outline is on the right, and the status glyph is opaque on the left.
    const QImage device = TreeIconImage({kStatusIdle, 0x0000FF});  // pure red as 0x00BBGGRR
    ASSERT_EQ(device.size(), QSize(20, 16));
    EXPECT_EQ(device.pixelColor(14, 1), QColor(Qt::black)) << "outline";
    EXPECT_EQ(device.pixelColor(19, 6), QColor(Qt::black));
    EXPECT_EQ(device.pixelColor(16, 3), QColor(255, 0, 0)) << "swatch";
    EXPECT_NE(device.pixelColor(6, 8).alpha(), 0) << "the status glyph";

    // A group has no colour: its outline is still drawn but the swatch stays transparent.
    // Different statuses must give different images.
    const QImage group = TreeIconImage({kStatusNoAnswer, std::nullopt});
    EXPECT_EQ(group.pixelColor(14, 1), QColor(Qt::black));
    EXPECT_EQ(group.pixelColor(16, 3).alpha(), 0) << "a group's swatch is empty";
    EXPECT_NE(TreeIconImage({kStatusRunning, 0}), TreeIconImage({kStatusIdle, 0}));
}

TEST(DigitIndicator, BlinkingCellsDisappearInTheBlinkPhase) {
    DigitIndicator indicator("PaintBox1", Qt::black);
    // Adding 128 marks a cell as blinking. With the blink phase off, the base glyphs show. With it
    // on, each marked cell becomes glyph 16, the value the unmarked fourth cell already has.
    indicator.ShowCells({14 + 128, 31 + 128, 31 + 128, 16, 5 + 128}, false);
    EXPECT_EQ(indicator.Glyphs(), (std::array<int, 5>{14, 31, 31, 16, 5}));
    indicator.ShowCells({14 + 128, 31 + 128, 31 + 128, 16, 5 + 128}, true);
    EXPECT_EQ(indicator.Glyphs(), (std::array<int, 5>{16, 16, 16, 16, 16}));

    indicator.ShowCells({0, 8, 5, 0, 40}, true);
    const QImage image = indicator.grab().toImage();
    // Divided by devicePixelRatio so the 62×23 size holds on scaled screens. The pixel offsets are
    // cell 2 at x 5+11 and cell 1 at x 5, each 3 px in and 7 px down from y 1.
    ASSERT_EQ(image.size() / image.devicePixelRatio(), QSize(62, 23));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5 + 11 + 3, 1 + 7), QColor(Qt::black)) << "the middle segment of the 8";
    EXPECT_EQ(image.pixelColor(5 + 3, 1 + 7), QColor(Qt::white)) << "a 0 has no middle segment";
}

TEST(StringGrid, RowsLabelsAndStepCells) {
    StringGrid grid("StringGridS",
                    {{"Ступень", 54}, {"Температура", 77}, {"Выдержка", 65}, {"Скорость", 72}});
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Температура"));
    // Row labels are 1-based and two-digit, so item row 8 reads "№ 09".
    EXPECT_EQ(grid.item(8, 0)->text(), QStringLiteral("№ 09"));
    GridState state;
    // The state counts one more row than the steps it shows: 17 leaves indices 0–15 visible and
    // hides 16. Row 3 becomes current row 2, and the grid stays read-only.
    state.rowCount = 17;
    state.row = 3;
    state.column = 1;
    grid.ShowState(state);
    EXPECT_FALSE(grid.isRowHidden(15));
    EXPECT_TRUE(grid.isRowHidden(16)) << "16 steps";
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    // The array is indexed the way RowTexts reads it: cells[3] comes back from RowTexts(3).
    std::array<StepCellTexts, kGridRows + 1> cells{};
    cells[3] = {"0850 °C", "090 мин.", "05.5 °C/мин."};
    grid.ShowCells(cells);
    EXPECT_EQ(grid.RowTexts(3), cells[3]);
}

}  // namespace
