// The main window on a line whose port is not there: the status bar says why when asked.

#include <QTest>

#include "tests/thermodesk/ui/WindowFixture.h"

namespace {

using window_testing::WaitFor;

class MainWindowWithoutPort : public window_testing::WindowFixture {};

TEST_F(MainWindowWithoutPort, TheConnectionsToolTipNamesThePortItsReasonAndAHint) {
    WriteFiles({"[Group0]", "Caption=Печь 1", "[Group0_Device0]", "Caption=Зона 1", "Address=1"});
    OpenWindow();
    const QString reason = QStringLiteral("COM-порт %1: ").arg(QString::fromStdString(Link().string()));
    ASSERT_TRUE(WaitFor([&] { return form->StatusToolTip(0).startsWith(reason); }))
        << form->StatusToolTip(0).toStdString();
    EXPECT_TRUE(
        form->StatusToolTip(0).endsWith(QStringLiteral(" (нет такого устройства: см. /dev/serial/by-id)")));
    EXPECT_EQ(form->StatusToolTip(1), QString());
}

}  // namespace
