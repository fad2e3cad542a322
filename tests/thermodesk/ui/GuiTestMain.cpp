// Widgets need a QApplication before any test runs; without a display they render offscreen. The
// programs are found beside the tests unless FURNACE_BIN_DIR says otherwise.

#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("FURNACE_BIN_DIR", FURNACE_DEFAULT_BIN_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
