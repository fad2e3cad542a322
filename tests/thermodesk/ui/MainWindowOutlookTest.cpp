// What the zone is doing now, beside the status panel, against plantsim running a program 600 times
// faster than real time.

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include "tests/thermodesk/ui/WindowFixture.h"
#include "thermodesk/ui/graph/LiveGraphPainter.h"
#include "thermodesk/ui/panel/StatusPanel.h"

namespace {

using namespace thermodesk;
using window_testing::WaitFor;

// Runs the plant at 600 times real speed with a program for 0x01, and sets up one furnace with one
// zone whose graph spans 0 to 1000.
class MainWindowOutlook : public window_testing::WindowFixture {
  protected:
    void SetUp() override {
        StartPlant(
            {"--speed", "600", "--controller", "0x01:temp=20", "--program", "0x01:1:600/30/10+20/0/50"});
        WriteFiles({"[Group0]", "Caption=Печь 1", "Expanded=1", "GraphSpd=1", "GraphMin=0", "GraphMax=1000",
                    "[Group0_Device0]", "Caption=Зона 1 (%T)", "Address=1", "HoldUnit=2", "SpeedUnit=2",
                    "GraphSpd=1", "GraphMin=0", "GraphMax=1000", "Color=255"});
        OpenWindow();
        // The painter reads the current set point through this callback on each paint, so its line
        // follows the outlook.
        painter = std::make_unique<ui::LiveGraphPainter>(
            QFont(), [this] { return form->Console().Outlook().setpointValue; }, &form->TimeAxis());
        form->SetGraphPainter(painter.get());
    }
    // The form keeps only a raw pointer to the painter, so that pointer is cleared before the
    // fixture's painter is destroyed.
    void TearDown() override { form->SetGraphPainter(nullptr); }
    std::unique_ptr<ui::LiveGraphPainter> painter;
    // An absent label yields "(missing)", so it cannot pass for an empty one.
    QString Shown(const char* name) const {
        const auto* label = form->Panel().findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(missing)");
    }
};

TEST_F(MainWindowOutlook, ARunningProgramShowsItsSetPointTimeToItAndItsEnd) {
    Click(Item("Зона 1"));
    ASSERT_TRUE(WaitFor([&] { return form->Panel().StopButton()->isEnabled(); }));
    EXPECT_EQ(Shown("OutlookSetpoint"), QString()) << "nothing while no program runs";

    ASSERT_EQ(plant->Command("start 0x01 1 1"), "ok");
    ASSERT_TRUE(WaitFor([&] { return Shown("OutlookSetpoint") == QStringLiteral("600 °C"); }));
    const QRegularExpression minutes(QStringLiteral("^[0-9]+\\.[0-9] мин\\.$"));
    // The end time may have a two-part date before the clock, as in "05.03 14:07".
    const QRegularExpression clock(QStringLiteral("^([0-9]{2}\\.[0-9]{2} )?[0-9]{2}:[0-9]{2}$"));
    EXPECT_TRUE(WaitFor([&] { return minutes.match(Shown("OutlookReach")).hasMatch(); }))
        << Shown("OutlookReach").toStdString();
    EXPECT_TRUE(WaitFor([&] { return clock.match(Shown("OutlookEnd")).hasMatch(); }))
        << Shown("OutlookEnd").toStdString();
    EXPECT_EQ(Shown("OutlookLeft"), QString()) << "no soak yet";
}

// Dark grey pixels in one row of the graph image, between two columns.
int DarkPixels(const QImage& image, int row, int from, int to) {
    // Only exact (64, 64, 64) pixels count; any other shade does not.
    int dark = 0;
    for (int x = from; x < to; ++x) dark += image.pixel(x, row) == qRgb(64, 64, 64);
    return dark;
}

TEST_F(MainWindowOutlook, TheTrendHasClockTimesALegendAndTheSetPointDashed) {
    Click(Item("Печь 1"));
    const QRegularExpression clock(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    ASSERT_TRUE(WaitFor([&] { return !form->TimeAxis().Ticks().empty(); }))
        << "a dark line after 100 samples";
    EXPECT_TRUE(clock.match(QString::fromStdString(form->TimeAxis().Ticks().front().text)).hasMatch());
    const QImage& image = form->PaintBox2().Image();
    bool legendSwatch = false;
    // Scans column 8 of the top 60 rows, or fewer on a short image, for pure red.
    for (int y = 0; y < std::min(60, image.height()); ++y)
        legendSwatch = legendSwatch || image.pixel(8, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(legendSwatch) << "the zone's colour at the legend's place";

    Click(Item("Зона 1"));
    ASSERT_EQ(plant->Command("start 0x01 1 1"), "ok");
    ASSERT_TRUE(WaitFor([&] { return form->Console().Outlook().setpointValue == 600; }));
    // 600 on a 0 to 1000 scale lies 0.6 up from the bottom, so the row is 0.4 of the height,
    // rounded. A 300-pixel image gives row 120.
    const int row = static_cast<int>((1 - 0.6) * image.height() + 0.5);
    ASSERT_TRUE(WaitFor([&] {
        const int dark = DarkPixels(image, row, image.width() / 4, image.width() / 2);
        // A dashed line darkens part of the span but not all of it. For width 800 the span is 200
        // pixels, and the dark count must be strictly between 50 and 150.
        return dark > image.width() / 16 && dark < image.width() / 4 - image.width() / 16;
    })) << "a dashed line, not a solid one, at the set point's row";
}

TEST_F(MainWindowOutlook, TheStatusBarShowsTheLinksLastMinute) {
    // Requires at least one exchange in the last minute and no failures.
    const QRegularExpression health(QStringLiteral(
        "^Обменов за минуту: [1-9][0-9]*, сбоев: 0, последний ответ: [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    EXPECT_TRUE(WaitFor([&] { return health.match(form->LinkHealthText()).hasMatch(); }))
        << form->LinkHealthText().toStdString();
}

TEST_F(MainWindowOutlook, TheWheelScrollsTheTrendBackTheMouseReadsItAndEndReturns) {
    Click(Item("Зона 1"));
    GraphArea& area = form->PaintBox2();
    ASSERT_TRUE(WaitFor([&] { return !form->TimeAxis().Ticks().empty(); }));
    const QPoint middle(area.width() - 3, area.height() / 2);
    // Sent straight to the graph: the offscreen platform's cursor does not always make a move event.
    QMouseEvent move(QEvent::MouseMove, QPointF(middle), area.mapToGlobal(QPointF(middle)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The move is sent again on each poll until the graph fills its readout.
    ASSERT_TRUE(WaitFor([&] {
        QApplication::sendEvent(&area, &move);
        return !area.Readout().isEmpty();
    }));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}  Зона 1: [0-9]+\\.[0-9]$"))
                    .match(area.Readout())
                    .hasMatch())
        << area.Readout().toStdString();

    QWheelEvent wheel(middle, area.mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // One wheel notch up scrolls the trend back by 50; End brings it back to 0.
    QApplication::sendEvent(&area, &wheel);
    EXPECT_EQ(area.Back(), 50);
    QTest::keyClick(&area, Qt::Key_End);
    EXPECT_EQ(area.Back(), 0);
}

}  // namespace
