// What a quality engineer sees of the window: the whole title, readable time labels at every span, a
// hint on the empty chart, a details memo that follows the list, the filter finished with Enter and the
// detail column at the smallest window size.

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/trendscope/support/ProtocolText.h"
#include "tests/trendscope/ui/ViewerDriver.h"
#include "trendscope/chart/ChartBoard.h"
#include "trendscope/ui/ChartPlot.h"

namespace {

using trendscope_test::ViewerDriver;

// A protocol of `rows` rows `stepSeconds` apart from 5 March 2013, 14:46.
std::string SpanProtocol(int rows, int stepSeconds, const trendscope_test::HeaderTexts& texts = {}) {
    std::string bytes = trendscope_test::ThermoDeskHeader(texts);
    for (int i = 0; i < rows; ++i) {
        // Seconds since midnight of 5 March. For example, i = 2 at 60 s steps gives 14·3600 +
        // 46·60 + 120 = 53280, which is 14:48:00.
        const long second = 14L * 3600 + 46 * 60 + static_cast<long>(i) * stepSeconds;
        // Whole days carry into the day field while the month stays March. The 1-day span's last
        // row (i = 1440) is 53160 + 86400 seconds, giving day 6 at 14:46. The 3-day span's last
        // row (i = 432 at 600 s) lands on day 8.
        const trendscope_test::Stamp at{static_cast<int>(5 + second / 86400),
                                        3,
                                        2013,
                                        static_cast<int>(second / 3600 % 24),
                                        static_cast<int>(second / 60 % 60),
                                        static_cast<int>(second % 60)};
        // The first temperature cycles through 500…506 so the curve is not flat. The second column
        // is always 20, which the dashed-curve test relies on.
        bytes += trendscope_test::ThermoDeskRow(at, 500 + i % 7, 20);
    }
    return bytes;
}

class ChartLookTest : public ::testing::Test {
  protected:
    ViewerDriver driver;

    // Draws `protocol` as the only file of a new folder.
    void Draw(const std::string& protocol, const char* name = "p.csv") {
        // Each call gets its own numbered folder (f0, f1, …), so a test that draws several times
        // never lists an earlier protocol next to the new one.
        const auto folder = driver.Dir() / ("f" + std::to_string(folders_++));
        std::filesystem::create_directory(folder);
        testing_support::WriteFileBytes(folder / name, protocol);
        // ChooseFolder lists the folder, and row 0 is then its only protocol, which the double
        // click draws.
        driver.ChooseFolder(folder.string());
        // Double-clicking draws the curve, so every Draw leaves the chart holding this protocol.
        driver.DoubleClickRow(0);
    }
    trendscope::ui::ChartPlot& Plot() { return driver.Window().Plot(); }
    // Gives the x axis labels as the plot has laid them out.
    QStringList TimeLabels() {
        // Tick labels are regenerated during a replot, so without this the labels could belong to
        // the previously drawn protocol.
        Plot().replot();
        const QVector<QString> labels = Plot().xAxis->tickVectorLabels();
        return QStringList(labels.begin(), labels.end());
    }
    // The title is expected as the text element in the plot layout's first cell, above the axis
    // rect.
    QCPTextElement& Title() { return *qobject_cast<QCPTextElement*>(Plot().plotLayout()->element(0, 0)); }

  private:
    // Only Draw uses this counter, to make the folder names unique.
    int folders_ = 0;
};

// The device text mixes a 30-character unbreakable word with ordinary words, so the wrapping must
// handle both a word longer than usual and normal breaks.
TEST_F(ChartLookTest, ALongCaptionWrapsAtTheTitleWidthAndKeepsTheStartDate) {
    trendscope_test::HeaderTexts texts;
    texts.device =
        "Зона 1 " + std::string(30, 'W') + " камерная печь с выдвижным подом и защитной атмосферой";
    Draw(SpanProtocol(60, 60, texts));
    const QStringList lines = Title().text().split(QLatin1Char('\n'));
    const QFontMetricsF metrics(Title().font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), Plot().width() - 40) << line.toStdString();
    // Wrapping must not push the start date out of the title.
    EXPECT_TRUE(Title().text().contains(QStringLiteral("Время начала процесса: 05.03.2013 / 14:07:09")));
    // The end of the caption must survive too, so nothing is cut off.
    EXPECT_TRUE(Title().text().contains(QStringLiteral("защитной атмосферой")));
}

// Each span is drawn into a fresh folder in turn, in the same window.
TEST_F(ChartLookTest, NoTwoNeighbouringTimeLabelsReadTheSame) {
    struct Span {
        const char* name;
        int rows, step;
        bool relative;
    };
    // "one point" has two rows at a step of 0, both at the same instant, so the time axis has zero
    // width. The 30 h span is 180 steps × 600 s = 108000 s.
    const Span spans[] = {{"10 min", 11, 60, false},         {"1 h", 61, 60, false},
                          {"1 day", 1441, 60, false},        {"3 days", 433, 600, false},
                          {"relative 30 h", 181, 600, true}, {"one point", 2, 0, false}};
    for (const Span& span : spans) {
        // The scale mode is set before the draw, so each span is laid out in its own mode.
        driver.Find<QCheckBox>("CheckScale").setChecked(span.relative);
        Draw(SpanProtocol(span.rows, span.step));
        const QStringList labels = TimeLabels();
        ASSERT_FALSE(labels.isEmpty()) << span.name;
        // Equal neighbours would mean the label format is too coarse for the tick spacing.
        for (qsizetype i = 1; i < labels.size(); ++i) EXPECT_NE(labels[i], labels[i - 1]) << span.name;
        if (span.relative) {
            // In relative time the last point lies 30 h after the start, so a label reading 30:00
            // must appear rather than the hours wrapping past a day.
            EXPECT_TRUE(labels.contains(QStringLiteral("30:00")))
                << labels.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(ChartLookTest, TheEmptyChartShowsAHintInsteadOfAxes) {
    // Before anything is drawn, the axes are hidden and the board carries the hint text.
    EXPECT_FALSE(Plot().xAxis->visible());
    EXPECT_EQ(driver.Session().Board().View().emptyHint, trendscope::kEmptyChartHint);
    Draw(SpanProtocol(60, 60));
    EXPECT_TRUE(Plot().xAxis->visible());
    // Once a curve is drawn, the hint is cleared and the axes come back.
    EXPECT_TRUE(driver.Session().Board().View().emptyHint.empty());
}

TEST_F(ChartLookTest, TheMemoForgetsAProtocolTheFilterTookAway) {
    // The archive includes a Шестерня protocol, and selecting it fills the details memo.
    driver.ChooseFolder(driver.MakeArchive());
    driver.SelectRow(driver.RowOf(QStringLiteral("Шестерня")));
    auto& memo = driver.Find<QPlainTextEdit>("Memo_Details");
    ASSERT_TRUE(memo.toPlainText().contains(QStringLiteral("Деталь: Шестерня")));
    // FillDialog clicks BitBtnFilter, fills TFormFilter, then presses Button1. A "Вал*" filter
    // leaves out the selected Шестерня row, so the memo must be emptied.
    driver.FillDialog(
        "BitBtnFilter", "TFormFilter",
        [](QWidget& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("EditDetailFilter"))->setText("Вал*");
        },
        "Button1");
    EXPECT_EQ(memo.toPlainText(), QString());
}

TEST_F(ChartLookTest, TheFilterIsFinishedWithEnter) {
    driver.ChooseFolder(driver.MakeArchive());
    driver.Click("BitBtnFilter");
    auto* dialog = driver.Window().findChild<QDialog*>(QStringLiteral("TFormFilter"));
    // The dialog appears after the click returns, so the test waits for it instead of checking at
    // once.
    ASSERT_TRUE(trendscope_test::WaitUntil([&] { return dialog->isVisible(); }));
    auto* detail = dialog->findChild<QLineEdit*>(QStringLiteral("EditDetailFilter"));
    detail->setFocus();
    detail->setText(QStringLiteral("Вал*"));
    // Return in the detail field moves focus on instead of accepting the dialog.
    QTest::keyClick(detail, Qt::Key_Return);  // to the operation
    auto* operation = dialog->findChild<QLineEdit*>(QStringLiteral("EditOperationFilter"));
    EXPECT_EQ(dialog->focusWidget(), operation);
    QTest::keyClick(operation, Qt::Key_Return);  // to "ОК"
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
    EXPECT_EQ(dialog->focusWidget(), ok);
    // Only Return on the focused OK button accepts the dialog.
    QTest::keyClick(ok, Qt::Key_Return);
    // Filtering may run as busy work after the dialog closes, so the row count is read only once
    // the session is idle.
    ASSERT_TRUE(trendscope_test::WaitUntil([&] { return !dialog->isVisible() && !driver.Session().Busy(); }));
    // The two rows are the ones whose detail starts with "вал", compared without regard to case
    // (ВАЛИК and Вал 12).
    EXPECT_EQ(driver.List().model()->rowCount(), 2);
}

TEST_F(ChartLookTest, TheDetailColumnShowsWithoutAWideScreen) {
    driver.ChooseFolder(driver.MakeArchive());
    QTreeView& list = driver.List();
    driver.Window().resize(1024, 700);
    // The header resizes after the window's layout settles, so the test waits until column 3
    // reaches its width.
    ASSERT_TRUE(trendscope_test::WaitUntil([&] { return list.header()->sectionSize(3) >= 100; }));
    // At 1024 px the detail column's right edge lies inside the viewport without scrolling.
    EXPECT_LE(list.header()->sectionViewportPosition(3) + list.header()->sectionSize(3),
              list.viewport()->width());
    // The smallest window: the columns keep a readable width and the list scrolls to the detail.
    driver.Window().resize(800, 600);
    // The wait ensures the relayout to 800×600 has really narrowed the list.
    ASSERT_TRUE(trendscope_test::WaitUntil([&] { return list.viewport()->width() < 400; }));
    // The column keeps at least 100 px rather than shrinking to fit the narrow viewport.
    EXPECT_GE(list.header()->sectionSize(3), 100);
    // Scrolled fully right, the detail column must come into view.
    list.horizontalScrollBar()->setValue(list.horizontalScrollBar()->maximum());
    EXPECT_LE(list.header()->sectionViewportPosition(3) + list.header()->sectionSize(3),
              list.viewport()->width());
    // The memo wraps its lines so its text stays readable in the narrow window.
    EXPECT_NE(driver.Find<QPlainTextEdit>("Memo_Details").lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(ChartLookTest, TheCursorReadoutFollowsTheMouseAndAClickPinsIt) {
    Draw(SpanProtocol(60, 60));
    // The replot gives the axis rect and the coordinate mapping their real geometry before pixels
    // are converted.
    Plot().replot();
    const QRect area = Plot().axisRect()->rect();
    const QPoint middle = area.center(), later(area.center().x() + 100, area.center().y());
    QTest::mouseMove(&Plot(), middle);
    ASSERT_TRUE(Plot().ReadoutTime().has_value());
    // While following the mouse, the readout time is the axis coordinate under the pointer.
    EXPECT_NEAR(*Plot().ReadoutTime(), Plot().xAxis->pixelToCoord(middle.x()), 1e-9);
    QTest::mouseClick(&Plot(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(Plot().ReadoutPinned());
    QTest::mouseMove(&Plot(), later);
    // Once pinned, moving 100 px to the right leaves the readout at the clicked time.
    EXPECT_NEAR(*Plot().ReadoutTime(), Plot().xAxis->pixelToCoord(middle.x()), 1e-9);  // stays pinned
    QTest::mouseClick(&Plot(), Qt::LeftButton, {}, later);
    // A second click anywhere on the axes releases the pin.
    EXPECT_FALSE(Plot().ReadoutPinned());
    // Five pixels left of the axis rect is outside the plotting area, so the readout disappears.
    QTest::mouseMove(&Plot(), QPoint(area.left() - 5, middle.y()));  // off the axes
    EXPECT_FALSE(Plot().ReadoutTime().has_value());
}

TEST_F(ChartLookTest, TheSecondTemperatureIsDrawnDashedUnderItsCurve) {
    Draw(SpanProtocol(60, 60));  // the second column holds 20
    driver.Find<QCheckBox>("CheckSecond").setChecked(true);
    ASSERT_EQ(Plot().graphCount(), 2);
    QCPGraph* dashed = nullptr;
    for (int i = 0; i < Plot().graphCount(); ++i) {
        // The dashed graph is found by its pen rather than by index, so graph order does not
        // matter.
        if (Plot().graph(i)->pen().style() == Qt::DashLine) dashed = Plot().graph(i);
    }
    ASSERT_NE(dashed, nullptr);
    // The dashed graph sits on its own "second" layer, which keeps it under the first curve.
    EXPECT_EQ(dashed->layer()->name(), QStringLiteral("second"));
    // It has all 60 rows, and its first value is the constant 20 from SpanProtocol.
    EXPECT_EQ(dashed->dataCount(), 60);
    EXPECT_DOUBLE_EQ(dashed->data()->at(0)->value, 20);
    driver.Find<QCheckBox>("CheckSecond").setChecked(false);
    // Unchecking removes the second graph and leaves only the main curve.
    EXPECT_EQ(Plot().graphCount(), 1);
}

}  // namespace
