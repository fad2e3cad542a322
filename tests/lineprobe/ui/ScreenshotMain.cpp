// Renders the window after a search and a test against the simulated plant into a PNG for the docs:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb lineprobe_screenshot docs/lineprobe.png

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <iostream>

#include "tests/lineprobe/support/PlantsimProcess.h"
#include "tests/lineprobe/ui/WindowDriver.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Exit code 2 means wrong usage; 1 means any failure after that.
    if (argc != 2) {
        std::cerr << "usage: lineprobe_screenshot OUTPUT.png\n";
        return 2;
    }
    // One healthy controller, 0x11 faulting every second time, and a silent 0x7F, all at 19200
    // bit/s to match the port opened below.
    lineprobe_test::PlantsimProcess plant(
        {QStringLiteral("--controller"), QStringLiteral("0x10"), QStringLiteral("--controller"),
         QStringLiteral("0x11:fault=every:2"), QStringLiteral("--controller"),
         QStringLiteral("0x7F:fault=silent"), QStringLiteral("--baud"), QStringLiteral("19200")});
    if (!plant.Start()) {
        std::cerr << "plantsim did not start\n";
        return 1;
    }
    lineprobe_test::WindowDriver window;
    // The chain stops at the first failure, so a failed open never starts a search and a failed
    // search never starts a test.
    if (!window.OpenPort(plant.LinkPath(), QStringLiteral("19200")) || !window.RunToEnd("btnSearch") ||
        !window.RunToEnd("btnTest")) {
        std::cerr << "the search or test did not finish\n";
        return 1;
    }
    // A short pause for events before the grab, so the window shows its final state.
    QTest::qWait(300);
    if (!window.Form().grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
