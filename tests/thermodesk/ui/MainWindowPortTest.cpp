// The main window on a line whose port is not there: the status bar says why, in red.

#include <QSignalSpy>
#include <QTest>

#include "tests/thermodesk/ui/WindowFixture.h"
#include "thermodesk/ui/mainwindow/LinkFaultLabel.h"

namespace {

using window_testing::WaitFor;

class MainWindowWithoutPort : public window_testing::WindowFixture {};

TEST_F(MainWindowWithoutPort, TheStatusBarNamesThePortItsReasonAndAHintInRed) {
    WriteFiles({"[Group0]", "Caption=Печь 1", "[Group0_Device0]", "Caption=Зона 1", "Address=1"});
    OpenWindow();
    const QString reason = QStringLiteral("COM-порт %1: ").arg(QString::fromStdString(Link().string()));
    ASSERT_TRUE(WaitFor([&] { return form->StatusToolTip(0).startsWith(reason); }))
        << form->StatusToolTip(0).toStdString();
    EXPECT_TRUE(
        form->StatusToolTip(0).endsWith(QStringLiteral(" (нет такого устройства: см. /dev/serial/by-id)")));
    EXPECT_EQ(form->StatusToolTip(1), QString());

    const auto* fault = form->findChild<thermodesk::LinkFaultLabel*>(QStringLiteral("StatusLinkFault"));
    ASSERT_NE(fault, nullptr);
    EXPECT_TRUE(fault->isVisible());
    EXPECT_EQ(fault->toolTip(), form->StatusToolTip(0));
    // Cut to the room beside the connection panel, and whole in a window wide enough.
    ASSERT_TRUE(WaitFor([&] { return fault->text().endsWith(QChar(0x2026)); }))
        << fault->text().toStdString();
    EXPECT_TRUE(fault->toolTip().startsWith(fault->text().chopped(1))) << fault->text().toStdString();
    form->resize(1600, form->height());
    ASSERT_TRUE(WaitFor([&] { return fault->text() == fault->toolTip(); })) << fault->text().toStdString();
    EXPECT_TRUE(
        fault->text().startsWith(reason + QStringLiteral("нет такого файла или устройства (ENOENT)")));
    EXPECT_EQ(fault->palette().color(QPalette::WindowText),
              QColor::fromRgb(thermodesk::LinkFaultLabel::kFaultColour));
}

// A service stop or a logout (SIGTERM) while the operator has the close question open: the program ends
// instead of waiting for the answer.
TEST_F(MainWindowWithoutPort, AnEndFromOutsideWhileTheCloseQuestionIsOpenEndsTheProgram) {
    WriteFiles({"[Group0]", "Caption=Печь 1"});
    OpenWindow();
    QSignalSpy closed(form.get(), &thermodesk::TMainForm::Closed);
    prompts.ok = false;  // the question closed by its close box
    prompts.whileAsking = [this] { form->EndSession(); };
    Key(Qt::Key_F12);
    ASSERT_TRUE(WaitFor([&] { return closed.count() == 1; }));
    EXPECT_EQ(form->Console().Kernel(), nullptr);
    EXPECT_EQ(prompts.shown.size(), 1) << "asked once";
}

}  // namespace
