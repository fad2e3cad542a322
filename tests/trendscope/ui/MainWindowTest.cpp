// TrendScope's main window driven through its widgets over crafted protocols.

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "common/desktop/SingleInstance.h"
#include "tests/trendscope/ui/ViewerDriver.h"
#include "trendscope/print/PrinterGeometry.h"
#include "trendscope/ui/ChartPlot.h"
#include "trendscope/ui/PageSheet.h"

namespace {

using trendscope_test::ViewerDriver;

// Converts UTF-8 literals so Cyrillic expectations compare equal to the QStrings read from the
// list.
QStringList Strings(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list.append(QString::fromUtf8(text));
    return list;
}

class MainWindowTest : public ::testing::Test {
  protected:
    ViewerDriver driver;

    // Every test starts with the five-protocol archive listed.
    void SetUp() override { driver.ChooseFolder(driver.MakeArchive()); }
    // Reads the title from the board's view model, joined by newlines, rather than from the drawn
    // plot.
    QString Title() {
        QStringList lines;
        for (const std::string& line : driver.Window().Session().Board().View().titleLines)
            lines.append(QString::fromStdString(line));
        return lines.join(QLatin1Char('\n'));
    }
};

TEST_F(MainWindowTest, AChosenFolderIsListedNewestFirstAndColumnClicksSort) {
    // The workbook's start is its first cell, without " / ": only its date counts when rows are sorted.
    EXPECT_EQ(driver.Column(1),
              Strings({"05.03.2013 / 10:30:00", "05.03.2013 / 10:00:00", "05.03.2013 14:07:09",
                       "04.03.2013 / 10:00:00", "01.02.2010 / 08:00:00"}));
    EXPECT_EQ(driver.Column(2)[2], QStringLiteral(" : печи"));  // the workbook: its folder as the device
    EXPECT_EQ(driver.Column(2)[4], QStringLiteral("Цех 3 : Печь 7 / зона 2"));  // the older TXT layout
    EXPECT_EQ(driver.Find<QLabel>("StatusFound").text(), QStringLiteral(" найдено протоколов: 5"));
    EXPECT_EQ(driver.Session().Settings().ProtocolDir, "archive/");  // kept relative to the working folder

    QHeaderView* header = driver.List().header();
    // Clicks 5 px inside the section's left edge at mid-height, so the click always lands on the
    // intended column.
    auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The first click sorts ascending by detail, with the empty detail first.
    clickHeader(3);
    EXPECT_EQ(driver.Column(3), Strings({"", "ВАЛИК", "Вал 12", "Шестерня", "Шестерня"}));
    // A second click on the same header reverses the order.
    clickHeader(3);
    EXPECT_EQ(driver.Column(3).first(), QStringLiteral("Шестерня"));
    // Sorting by date ascending puts the oldest protocol first.
    clickHeader(1);  // oldest first
    EXPECT_EQ(driver.Column(1).first(), QStringLiteral("01.02.2010 / 08:00:00"));
}

TEST_F(MainWindowTest, TheFilterDialogNarrowsWithAndAndWithOr) {
    // Fills both patterns and the AND/OR choice in one dialog run, then confirms with Button1.
    auto filter = [&](const char* detail, const char* operation, bool useAnd) {
        driver.FillDialog(
            "BitBtnFilter", "TFormFilter",
            [&](QWidget& dialog) {
                dialog.findChild<QLineEdit*>(QStringLiteral("EditDetailFilter"))
                    ->setText(QString::fromUtf8(detail));
                dialog.findChild<QLineEdit*>(QStringLiteral("EditOperationFilter"))
                    ->setText(QString::fromUtf8(operation));
                dialog
                    .findChild<QRadioButton*>(useAnd ? QStringLiteral("RadioButton_AND")
                                                     : QStringLiteral("RadioButton_OR"))
                    ->setChecked(true);
            },
            "Button1");
    };
    // Surrounding spaces are ignored, case is ignored, and a trailing star matches any rest, so
    // both ВАЛИК and Вал 12 match.
    filter("  вал*  ", "", true);
    EXPECT_EQ(driver.Column(3), Strings({"ВАЛИК", "Вал 12"}));
    // With AND, the protocol must also have the Закалка operation.
    filter("вал*", "Закалка", true);
    EXPECT_EQ(driver.Column(3), Strings({"Вал 12"}));
    // Each filter applies to the whole archive, not to the previous result: ВАЛИК reappears here
    // through its operation, since OR accepts either match.
    filter("Шест*", "Отпуск", false);
    EXPECT_EQ(driver.Column(3), Strings({"ВАЛИК", "Шестерня", "Шестерня"}));
    EXPECT_EQ(driver.Find<QLabel>("StatusFound").text(), QStringLiteral(" найдено протоколов: 3"));
    // Removing the filter brings back all five rows.
    driver.Click("BitBtnFilterDel");
    EXPECT_EQ(driver.Column(3).size(), 5);
}

TEST_F(MainWindowTest, DoubleClicksDrawCurvesAndASecondOneGetsNumberedLabelBoxes) {
    // With a single curve, the title lists device, zone and detail on separate lines.
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("Вал 12")));
    EXPECT_EQ(driver.Window().Plot().graphCount(), 1);
    EXPECT_TRUE(Title().startsWith(QStringLiteral("Печь 1 / Зона 1\nДеталь: Вал 12")));
    const QStringList details =
        driver.Find<QPlainTextEdit>("Memo_Details").toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(details, Strings({"Печь 1", "Зона 1", "Деталь: Вал 12", "Операция: Закалка",
                                "Исполнитель: Иванов", "", "05.03.2013 / 10:00:00", "Печать: UNSEALED"}));

    // The colour dialog's answer is preset to red before the menu action opens it.
    driver.Dialogs().color = 0xFF0000;
    // The third popup action recolours the drawn curve, which later shows as curve 1's frame
    // colour.
    driver.Window()
        .findChild<QMenu*>(QStringLiteral("PopupMenu1"))
        ->actions()[2]
        ->trigger();  // "Изменить цвет"
    // With a second curve, each title line starts with its curve's number and joins device, zone
    // and detail with " / ".
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("ВАЛИК")));
    trendscope::ui::ChartPlot& plot = driver.Window().Plot();
    ASSERT_EQ(plot.graphCount(), 2);
    EXPECT_TRUE(Title().startsWith(QStringLiteral("1 - Печь 1 / Зона 1 / Вал 12")));
    EXPECT_NE(Title().indexOf(QStringLiteral("\n2 - Печь 1 / Зона 1 / ВАЛИК")), -1);

    // The boxes as drawn: rendered with and without them, at the places the label rules give.
    plot.replot();
    // The same plot is rendered with and without the "labels" layer. Any difference inside a box's
    // frame shows that the box was really painted.
    const QImage with = plot.toPixmap(plot.width(), plot.height()).toImage();
    plot.layer(QStringLiteral("labels"))->setVisible(false);
    const QImage without = plot.toPixmap(plot.width(), plot.height()).toImage();
    plot.layer(QStringLiteral("labels"))->setVisible(true);
    const QRect area = plot.axisRect()->rect();
    // Asks the board where labels go for the current x range and the axis rect's pixel extent.
    const auto labels = driver.Session().Board().CurveLabels(
        {plot.xAxis->range().lower, plot.xAxis->range().upper, area.left(), area.width()});
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "1");
    EXPECT_EQ(labels[1].text, "2");
    // This must match the chart's label font, or PlaceLabelBox would compute a different box than
    // the one drawn.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    for (const auto& label : labels) {
        const trendscope::LabelBox box = trendscope::PlaceLabelBox(
            qRound(plot.xAxis->coordToPixel(label.time)), qRound(plot.yAxis->coordToPixel(label.value)),
            metrics.horizontalAdvance(QString::fromStdString(label.text)), metrics.height());
        // Three frame pixels, masked to RGB, must carry the curve's frame colour: one on the top
        // edge and two near the right side.
        EXPECT_EQ(with.pixelColor(box.frameLeft + 1, box.frameTop).rgb() & 0xFFFFFF, label.frameColor);
        EXPECT_EQ(with.pixelColor(box.frameRight - 2, box.frameBottom - 1).rgb() & 0xFFFFFF,
                  label.frameColor);
        EXPECT_EQ(with.pixelColor(box.frameRight - 1, box.frameTop + 1).rgb() & 0xFFFFFF, label.frameColor);
        EXPECT_NE(with.copy(box.frameLeft, box.frameTop, box.frameRight - box.frameLeft,
                            box.frameBottom - box.frameTop),
                  without.copy(box.frameLeft, box.frameTop, box.frameRight - box.frameLeft,
                               box.frameBottom - box.frameTop));
    }
    // Curve 1 took the red chosen through the menu.
    EXPECT_EQ(labels[0].frameColor, 0xFF0000u);

    // Double-clicking a row that is already drawn removes its curve.
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("ВАЛИК")));  // a drawn one goes again
    EXPECT_EQ(plot.graphCount(), 1);
}

// Another protocol renamed over a drawn one, as a writer that saves whole files does: the window's
// look once a second draws the new file's curve in place of the old one, below zero too.
TEST_F(MainWindowTest, AProtocolRenamedOverADrawnOneIsDrawnAnew) {
    const int row = driver.RowOf(QStringLiteral("Вал 12"));
    // The protocol file behind the drawn row, which the rename will replace.
    const std::filesystem::path path = driver.Session().Archive().Row(static_cast<std::size_t>(row)).FilePath;
    driver.DoubleClickRow(row);
    trendscope::ui::ChartPlot& plot = driver.Window().Plot();
    ASSERT_EQ(plot.graphCount(), 1);
    ASSERT_EQ(plot.graph(0)->dataCount(), 60);
    const auto next = driver.Dir() / "next.csv";
    // The new protocol has 7 rows whose first value is −40.
    testing_support::WriteFileBytes(next, trendscope_test::CsvProtocol("Вал 12", "06.03.2013 08:00", 7, -40));
    // The rename swaps the file in one step, as a writer that saves whole files would.
    std::filesystem::rename(next, path);
    // The window rechecks once a second, so the test waits for the 7-row curve instead of
    // expecting it at once.
    ASSERT_TRUE(trendscope_test::WaitUntil([&] { return plot.graph(0)->dataCount() == 7; }));
    EXPECT_EQ(plot.graph(0)->data()->at(0)->value, -40);
    // The value axis must extend below −40 so the negative curve stays visible.
    EXPECT_LT(plot.yAxis->range().lower, -40);
}

TEST_F(MainWindowTest, ZoomAndPageButtonsChangeThePageText) {
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("ВАЛИК")));  // 90 rows: 90 axis points
    EXPECT_EQ(driver.PageText(), QStringLiteral("1 / 1"));
    // Each BitBtn2 click raises the zoom by 0.2. Points per page = 90 / zoom + 0.5 truncated: 90 /
    // 1.2 + 0.5 = 75.5 gives 75, so 90 rows need 2 pages.
    driver.Click("BitBtn2");  // 90 / 1.2 + 0.5 = 75.5: pages of 75
    EXPECT_EQ(driver.PageText(), QStringLiteral("1 / 2"));
    driver.Click("BitBtn2");
    driver.Click("BitBtn2");  // 90 / 1.6 + 0.5 = 56.75
    EXPECT_EQ(driver.PageText(), QStringLiteral("1 / 2"));
    driver.Click("BitBtn2");  // 90 / 1.8 + 0.5 = 50.5
    driver.Click("BitBtn2");  // 90 / 2.0 + 0.5 = 45.5: two pages of 45
    // 41 points per page give 41 + 41 + 8 rows, which is three pages.
    driver.Click("BitBtn2");  // 90 / 2.2 + 0.5 = 41.4: 90 mod 41 = 8
    EXPECT_EQ(driver.PageText(), QStringLiteral("1 / 3"));
    const double firstFrom = driver.Window().Plot().xAxis->range().lower;
    // BitBtn10 moves to the next page.
    driver.Click("BitBtn10");
    driver.Click("BitBtn10");
    EXPECT_EQ(driver.PageText(), QStringLiteral("3 / 3"));
    // On the last page, moving forward stays put.
    driver.Click("BitBtn10");
    EXPECT_EQ(driver.PageText(), QStringLiteral("3 / 3"));
    EXPECT_GT(driver.Window().Plot().xAxis->range().lower, firstFrom);
    // BitBtn1 goes back one page.
    driver.Click("BitBtn1");
    EXPECT_EQ(driver.PageText(), QStringLiteral("2 / 3"));
    // Three zoom-out steps bring the zoom from 2.2 back to 1.6. That gives 56 points per page and
    // two pages, so page 3 is clamped to 2.
    driver.Click("BitBtn3");
    driver.Click("BitBtn3");
    driver.Click("BitBtn3");
    EXPECT_EQ(driver.PageText(), QStringLiteral("2 / 2"));
    // Fitting everything onto one sheet resets to a single page.
    driver.Click("BitBtn12");  // "На весь лист"
    EXPECT_EQ(driver.PageText(), QStringLiteral("1 / 1"));
    const auto& points = *driver.Session().Board().View().curves.at(0).points;
    // The right end of the x axis lands exactly on the last point.
    EXPECT_DOUBLE_EQ(driver.Window().Plot().xAxis->range().upper, points.At(points.Size() - 1).x);
}

TEST_F(MainWindowTest, AShiftInRelativeTimeMovesOnlyTheCurrentCurve) {
    const int a = driver.RowOf(QStringLiteral("Вал 12"));
    const int b = driver.RowOf(QStringLiteral("Шестерня"));
    driver.DoubleClickRow(a);
    driver.DoubleClickRow(b);
    // Shifting is offered only in relative time.
    EXPECT_FALSE(driver.Find("BitBtn6").isEnabled());  // only in relative time
    QTest::mouseClick(&driver.Find<QCheckBox>("CheckScale"), Qt::LeftButton);
    ASSERT_TRUE(driver.Find("BitBtn6").isEnabled());
    // The selected row decides which curve the shift buttons move.
    driver.SelectRow(b);
    driver.Click("BitBtn6");
    driver.Click("BitBtn6");
    const trendscope::ArchiveList& archive = driver.Session().Archive();
    // These references are taken once, so the later checks read the same point storage after each
    // button.
    const auto& moved = *archive.Row(static_cast<std::size_t>(b)).Chart->Points;
    const auto& still = *archive.Row(static_cast<std::size_t>(a)).Chart->Points;
    // In relative time, each curve starts at 0 until it is shifted.
    EXPECT_GT(moved.At(0).x, 0);
    EXPECT_EQ(still.At(0).x, 0);
    // BitBtn7 undoes the shift of the current curve.
    driver.Click("BitBtn7");
    EXPECT_EQ(moved.At(0).x, 0);
    QTest::mouseClick(&driver.Find<QCheckBox>("CheckScale"), Qt::LeftButton);
    EXPECT_FALSE(driver.Find("BitBtn5").isEnabled());
    // Leaving relative time gives the other curve its absolute times back.
    EXPECT_GT(still.At(0).x, 40000);  // absolute time again
}

TEST_F(MainWindowTest, TheScaleDialogSetsTheValueAxis) {
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("Вал 12")));
    const auto setRange = [&](const char* min, const char* max, const char* button) {
        driver.FillDialog(
            "BitBtn4", "TfrmScale",
            [&](QWidget& dialog) {
                dialog.findChild<QLineEdit*>(QStringLiteral("YScaleMin"))->setText(QString::fromUtf8(min));
                dialog.findChild<QLineEdit*>(QStringLiteral("YScaleMax"))->setText(QString::fromUtf8(max));
            },
            button);
    };
    // The automatic value axis rounds the maximum with headroom, as the comment gives.
    EXPECT_EQ(driver.Window().Plot().yAxis->range().upper, 700);  // 559 × 1.2 → 700
    setRange("450", "600.5", "BitBtn1");
    EXPECT_EQ(driver.Window().Plot().yAxis->range().lower, 450);
    EXPECT_EQ(driver.Window().Plot().yAxis->range().upper, 600.5);
    // A non-numeric field is rejected, and the earlier range stays.
    setRange("1", "x", "BitBtn1");  // not a number: nothing changes
    EXPECT_EQ(driver.Window().Plot().yAxis->range().lower, 450);
    // Cancelling leaves the range as it was.
    setRange("100", "200", "BitBtn2");  // "Отмена"
    EXPECT_EQ(driver.Window().Plot().yAxis->range().lower, 450);
    // Fitting the sheet also restores the automatic value range.
    driver.Click("BitBtn12");
    EXPECT_EQ(driver.Window().Plot().yAxis->range().lower, 0);
    EXPECT_EQ(driver.Window().Plot().yAxis->range().upper, 700);
}

TEST_F(MainWindowTest, TheSettingsDialogChangesTheMarginsAndTheSheetFollows) {
    const trendscope::ui::PageSheet& sheet = *driver.Window().findChild<trendscope::ui::PageSheet*>();
    // The chart's placement before the settings change, to compare against afterwards.
    const trendscope::PixelRect before = sheet.Layout().chart;
    const trendscope::PixelRect page = sheet.Layout().sheet;
    // No printer here: the sheet has the stand-in printer's landscape page shape, to a pixel of rounding.
    ASSERT_GT(page.height, 100);
    // The tolerance of 2 / height allows one pixel of rounding in either side of the page.
    EXPECT_NEAR(static_cast<double>(page.width) / page.height, trendscope::PrinterGeometry{}.PageAspect,
                2.0 / page.height);
    driver.FillDialog(
        "BitBtn8", "TForm_Settings",
        [](QWidget& dialog) {
            // The left margin cannot go below the printer's own offset.
            auto* left = dialog.findChild<QSpinBox*>(QStringLiteral("CSpinEdit_Left"));
            EXPECT_EQ(left->minimum(), 4);  // the stand-in printer's offset of 118 dots at 24 per mm
            EXPECT_EQ(left->value(), 4);
            // 54 mm on the dialog includes the 4 mm printer offset.
            left->setValue(54);
            dialog.findChild<QSpinBox*>(QStringLiteral("CSpinEdit_Top"))->setValue(44);
            dialog.findChild<QSpinBox*>(QStringLiteral("Edit_FontSize"))->setValue(20);
        },
        "BitBtn1");
    const trendscope::PixelRect after = sheet.Layout().chart;
    // Larger margins move the chart right and down, and narrow it.
    EXPECT_GT(after.left, before.left);
    EXPECT_GT(after.top, before.top);
    EXPECT_LT(after.width, before.width);
    EXPECT_EQ(sheet.Layout().sheet, page) << "the margins move the chart on the sheet, not the sheet";
    // The plot widget sits exactly on the chart rectangle of the layout.
    EXPECT_EQ(driver.Window().Plot().geometry(), QRect(after.left, after.top, after.width, after.height));
    const trendscope::PrintMarginsMm& margins = driver.Session().Settings().PrintMargins;
    // The stored margins exclude the 4 mm offset: 54 − 4 = 50 and 44 − 4 = 40.
    EXPECT_EQ(margins.Left, 50);
    EXPECT_EQ(margins.Top, 40);
    EXPECT_EQ(driver.Session().Settings().FontSize, 20);
}

TEST_F(MainWindowTest, HintsShowTheirLongPartInTheStatusBar) {
    QPushButton& print = driver.Find("BitBtn9");
    // Without a printer, the print button is disabled but keeps its tooltip and status tip.
    EXPECT_FALSE(print.isEnabled());  // no printer here
    EXPECT_EQ(print.toolTip(), QStringLiteral("Печать"));
    EXPECT_EQ(print.statusTip(), QStringLiteral("Напечатать графики"));
    // Sending a status tip event directly stands for hovering, with no real mouse needed.
    QStatusTipEvent tip(driver.Find("BitBtn12").statusTip());
    QApplication::sendEvent(&driver.Find("BitBtn12"), &tip);
    EXPECT_EQ(driver.Find<QLabel>("StatusHint").text(), QStringLiteral("Разместить графики на одном листе"));
}

TEST(MainWindowWake, ALaterStartOfTheSameProgramBringsTheWindowForward) {
    ViewerDriver driver;
    const QString program = QString::fromStdString((driver.Dir() / "bin" / "trendscope").string());
    // The first instance finds no running one and starts listening, so the call returns false.
    desktop::SingleInstance running(program);
    QObject::connect(&running, &desktop::SingleInstance::Woken, &driver.Window(),
                     &trendscope::ui::MainWindow::BringForward);
    ASSERT_FALSE(running.WakeRunningInstanceOrListen());
    driver.Window().showMinimized();
    ASSERT_TRUE(trendscope_test::WaitUntil([&] { return driver.Window().isMinimized(); }));
    // A second SingleInstance with the same program path finds the first and wakes it.
    desktop::SingleInstance later(program);
    EXPECT_TRUE(later.WakeRunningInstanceOrListen());
    // The wake must restore the minimized window and show it.
    EXPECT_TRUE(trendscope_test::WaitUntil(
        [&] { return !driver.Window().isMinimized() && driver.Window().isVisible(); }));
}

TEST(MainWindowWake, AWakeAfterACloseKeepsTheWindowShutAndTheSettingsWritten) {
    ViewerDriver driver;
    // Counts the window's Closed signal so the test can check that the close happened exactly
    // once.
    QSignalSpy closed(&driver.Window(), &trendscope::ui::MainWindow::Closed);
    driver.Window().close();  // the window manager's close
    ASSERT_EQ(closed.count(), 1);
    // A wake that arrives after the close must not reopen the window.
    driver.Window().BringForward();  // the later start's wake, handled after it
    QTest::qWait(20);
    EXPECT_FALSE(driver.Window().isVisible());
    // Closing wrote the settings file with the window's maximized state.
    EXPECT_NE(testing_support::ReadFileBytes(driver.Dir() / "trendscope.ini").find("WindowMax="),
              std::string::npos);
}

TEST(MainWindowWake, ACloseDuringAScanEndsTheProgramOnceTheScanHasStopped) {
    ViewerDriver driver;
    const std::string archive = driver.MakeArchive();
    QSignalSpy closed(&driver.Window(), &trendscope::ui::MainWindow::Closed);
    // The folder chooser's answer is queued, so clicking BitBtn14 starts a scan of the archive.
    driver.Dialogs().folders.push_back(archive);
    // The close arrives while the scan yields, and a wake right after it.
    bool asked = false;
    // A zero timer fires only when the event loop runs, which here is while the scan yields. The
    // close and the wake therefore both arrive in the middle of the scan.
    QTimer::singleShot(0, &driver.Window(), [&] {
        asked = true;
        driver.Window().close();
        driver.Window().BringForward();
    });
    driver.Click("BitBtn14");
    // Closed is emitted once, and only after the scan has stopped.
    ASSERT_TRUE(trendscope_test::WaitUntil([&] { return asked && closed.count() == 1; }));
    EXPECT_FALSE(driver.Window().isVisible());
}

}  // namespace
