// ThermoDesk's window with its dialogs and live graph, against plantsim on a pseudo-terminal: the tree's
// menu opens the device dialog, the "Настройки" menu the program settings, the graph area draws the
// selected group.

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include "tests/e2e/thermodesk/E2EFiles.h"
#include "tests/thermodesk/ui/WindowFixture.h"
#include "tests/thermodesk/ui/dialogs/DialogDriver.h"
#include "thermodesk/console/graph/GraphRules.h"
#include "thermodesk/ui/dialogs/ConsoleDialogs.h"
#include "thermodesk/ui/graph/LiveGraphPainter.h"
#include "thermodesk/ui/panel/StatusPanel.h"

namespace {

using namespace thermodesk;
using namespace dialog_testing;
using window_testing::WaitFor;

// Lines of Devices.set: one group on a 0..1000 scale with two zones at addresses 1 and 2; Color
// 255 draws red and 16711680 (0x00FF0000) draws blue, with red in the low byte.
const std::vector<std::string> kDevices{
    "[Group0]",   "Caption=Печь 1",   "Expanded=1",          "GraphMin=0", "GraphMax=1000",
    "GraphSpd=1", "[Group0_Device0]", "Caption=Зона 1 (%T)", "Address=1",  "Color=255",
    "GraphSpd=1", "[Group0_Device1]", "Caption=Зона 2 (%T)", "Address=2",  "Color=16711680",
    "GraphSpd=1"};

// Runs the real window against plantsim; the dialog launcher and the graph painter are attached in
// SetUp as the program does.
class WindowDialogs : public window_testing::WindowFixture {
  protected:
    AnsweringChoosers choosers;
    std::unique_ptr<ui::ConsoleDialogs> dialogs;
    std::unique_ptr<ui::LiveGraphPainter> painter;

    void SetUp() override {
        // Two simulated controllers, at addresses 0x01 and 0x02, reporting 600 °C and 300 °C, the
        // same addresses as the two zones in kDevices.
        StartPlant({"--controller", "0x01:temp=600", "--controller", "0x02:temp=300"});
        WriteFiles(kDevices);
        OpenWindow();
        // As the program attaches them.
        dialogs = std::make_unique<ui::ConsoleDialogs>(form.get(), form->Console(), choosers);
        form->SetDialogLauncher(dialogs.get());
        // The painter takes the panel's font.
        painter = std::make_unique<ui::LiveGraphPainter>(form->Panel().font());
        form->SetGraphPainter(painter.get());
    }

    // Detaches both before they go: members of this class are destroyed before the base's, so the
    // form outlives dialogs and painter and must not keep pointers to them.
    void TearDown() override {
        form->SetDialogLauncher(nullptr);
        form->SetGraphPainter(nullptr);
    }

    // Right-clicks the node's text and chooses `action` in the tree's menu; `act` works on the dialog
    // that opens. True when the menu and the dialog came up.
    bool FromTreeMenu(QTreeWidgetItem* item, const char* action, const std::function<void(QWidget&)>& act) {
        // The popup menu is not a modal widget, so a second timer looks for it alongside
        // WithModal's poll.
        bool chosen = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || chosen) return;
            chosen = true;
            poll.stop();
            // Picks the action by object name and presses Return on it; that action opens the
            // modal dialog that WithModal is waiting for.
            menu->setActiveAction(menu->findChild<QAction*>(QString::fromLatin1(action)));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        poll.start();
        const QRect row = Tree().visualItemRect(item);
        // 10 pixels past the icon's width lands the click on the node's text and not on its icon.
        const QPoint onText(row.left() + Tree().iconSize().width() + 10, row.center().y());
        const bool dialog =
            WithModal([&] { QTest::mouseClick(Tree().viewport(), Qt::RightButton, {}, onText); }, act);
        return chosen && dialog;
    }

    QAction* MenuAction(const char* name) const {
        return form->menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    }
};

TEST_F(WindowDialogs, TheTreesMenuEditsAZoneAndTheTreeShowsItsNewCaption) {
    // Waits until the plant's first reading has replaced %T in the caption.
    ASSERT_TRUE(WaitFor([&] { return Item("Зона 1")->text(0) == QStringLiteral("Зона 1 (600.0 °С)"); }));
    // Set before the menu opens, so the swatch click inside the dialog receives this colour.
    choosers.color = QColor(0, 128, 0);
    ASSERT_TRUE(FromTreeMenu(Item("Зона 1"), "Device_Edit", [&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры устройства"));
        TypeAndLeave(Child<QLineEdit>(dialog, "Edit_Caption"), QStringLiteral("Печь 1, зона 1 (%T)"));
        QTest::mouseClick(&Child<QWidget>(dialog, "Panel26"), Qt::LeftButton);
        Child<QPushButton>(dialog, "Button2").click();
    }));
    EXPECT_TRUE(WaitFor([&] { return Item("Печь 1, зона 1") != nullptr; }));
    EXPECT_EQ(Item("Печь 1, зона 1")->text(0), QStringLiteral("Печь 1, зона 1 (600.0 °С)"));
    // Devices.set is read back as CP1251 text.
    const auto saved = e2e::ReadCp1251Lines(dir / "Devices.set").lines;
    EXPECT_NE(std::find(saved.begin(), saved.end(), "Caption=Печь 1, зона 1 (%T)"), saved.end());
    // QColor(0, 128, 0) is stored as 128 × 256 = 32768.
    EXPECT_NE(std::find(saved.begin(), saved.end(), "Color=32768"), saved.end());

    // The same menu action on a group node opens the group dialog; Button3 closes it, as act has
    // to.
    ASSERT_TRUE(FromTreeMenu(Item("Печь 1"), "Device_Edit", [&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры группы"));
        Child<QPushButton>(dialog, "Button3").click();
    }));
}

TEST_F(WindowDialogs, TheGraphAreaDrawsBothZonesOfTheSelectedGroup) {
    Click(Item("Печь 1"));
    // A pointer to the panel's image, read again on each WaitFor round as new samples are drawn.
    const QImage* image = &form->PaintBox2().Image();
    const auto has = [&](QRgb colour) {
        // Scans only the rightmost 50 columns, where the newest samples are drawn.
        for (int x = image->width() - 1; x >= 0 && x >= image->width() - 50; --x) {
            for (int y = 0; y < image->height(); ++y) {
                if (image->pixel(x, y) == colour) return true;
            }
        }
        return false;
    };
    // 600 °C and 300 °C on 0..1000: zone 1 in red, zone 2 in blue.
    ASSERT_TRUE(WaitFor([&] { return has(qRgb(255, 0, 0)) && has(qRgb(0, 0, 255)); }));
    const int height = image->height();
    const int right = image->width() - 1;
    // The newest column holds each zone's curve on the row that CurveRow gives for its value on
    // the 0..1000 scale.
    EXPECT_EQ(image->pixel(right, graph::CurveRow(600, 0, 1000, height)), qRgb(255, 0, 0));
    EXPECT_EQ(image->pixel(right, graph::CurveRow(300, 0, 1000, height)), qRgb(0, 0, 255));
}

TEST_F(WindowDialogs, TheSettingsMenuWithdrawsStartAndStop) {
    Click(Item("Зона 1"));
    ASSERT_TRUE(WaitFor([&] { return form->Panel().StopButton()->isEnabled(); }));
    // N7 is the settings item of the menu bar; Start and Stop must be enabled before it is used.
    QAction* settings = MenuAction("N7");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isEnabled());
    ASSERT_TRUE(WithModal([&] { settings->trigger(); },
                          [&](QWidget& dialog) {
                              EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Общие настройки"));
                              // Clicking the checkbox and pressing OK withdraws the Start and Stop
                              // buttons from the panel.
                              Child<QCheckBox>(dialog, "CB_AllowRunStop").click();
                              Child<QPushButton>(dialog, "Button2").click();
                          }));
    EXPECT_TRUE(WaitFor([&] {
        return !form->Panel().StopButton()->isEnabled() && !form->Panel().StartButton()->isEnabled();
    }));

    // N10 opens the about box, which is closed with its Button2.
    ASSERT_TRUE(WithModal([&] { MenuAction("N10")->trigger(); },
                          [](QWidget& about) {
                              EXPECT_EQ(Child<QLabel>(about, "stTitle").text(),
                                        QStringLiteral("ТАВИР Менеджер"));
                              Child<QPushButton>(about, "Button2").click();
                          }));
}

}  // namespace
