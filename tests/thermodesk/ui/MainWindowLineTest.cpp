// The main window's status bar on a line whose controllers do not answer, against plantsim: what is
// wrong shows in red beside the connection panel, the whole text in its tooltip.

#include "tests/thermodesk/ui/WindowFixture.h"
#include "thermodesk/link/LineHintTexts.h"
#include "thermodesk/ui/mainwindow/LinkFaultLabel.h"

namespace {

using thermodesk::LinkFaultLabel;
using window_testing::WaitFor;

// The plant answers at 0x01 and 0x02 while the device file also lists address 5, so one configured
// address never answers.
class MainWindowLine : public window_testing::WindowFixture {
  protected:
    void SetUp() override {
        StartPlant({"--controller", "0x01", "--controller", "0x02"});
        WriteFiles({"[Group0]", "Caption=Печь 1", "[Group0_Device0]", "Caption=Зона 1", "Address=1",
                    "[Group0_Device1]", "Caption=Зона 2", "Address=2", "[Group0_Device2]", "Caption=Зона 5",
                    "Address=5"});
        OpenWindow();
    }

    // Looked up by object name; the result is null if the window has no such label.
    LinkFaultLabel* Fault() const {
        return form->findChild<LinkFaultLabel*>(QStringLiteral("StatusLinkFault"));
    }
    QString Port() const { return QString::fromStdString(Link().string()); }
    // Compares the whole tooltip, which holds the full fault text rather than the shortened label
    // text.
    bool Shows(const std::string& fault) const {
        return Fault()->isVisible() && Fault()->toolTip() == QString::fromStdString(fault);
    }
};

// While the line is silent, that fault replaces the never-answered one. Once the line recovers,
// address 5 is named again.
TEST_F(MainWindowLine, TheStatusBarNamesAnAddressThatNeverAnswersThenASilentLineInRed) {
    ASSERT_NE(Fault(), nullptr);
    const std::string named = thermodesk::NeverAnsweredText({0x05}, Link().string(), 115200);
    ASSERT_TRUE(WaitFor([&] { return Shows(named); })) << Fault()->toolTip().toStdString();
    // The label uses its own fault colour rather than the palette default.
    EXPECT_EQ(Fault()->palette().color(QPalette::WindowText), QColor::fromRgb(LinkFaultLabel::kFaultColour));
    ASSERT_TRUE(WaitFor([&] {
        return Fault()->text().startsWith(QStringLiteral("COM-порт %1: ").arg(Port()));
    })) << Fault()->text().toStdString();

    ASSERT_EQ(plant->Command("fault line silent"), "ok");
    const std::string silent = thermodesk::LineSilentText(Link().string(), 115200);
    ASSERT_TRUE(WaitFor([&] { return Shows(silent); })) << Fault()->toolTip().toStdString();
    // Status bar slot 0 carries the same tooltip text.
    EXPECT_EQ(form->StatusToolTip(0).toStdString(), silent);

    ASSERT_EQ(plant->Command("fault line none"), "ok");
    ASSERT_TRUE(WaitFor([&] { return Shows(named); }))
        << "0x05 still never answered: " << Fault()->toolTip().toStdString();
}

}  // namespace
