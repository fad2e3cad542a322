// main() of every test program: whole-program tests find the built executables through FURNACE_BIN_DIR,
// and widgets render without a display, unless the caller's environment says otherwise.
#include <cstdlib>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    setenv("FURNACE_BIN_DIR", FURNACE_DEFAULT_BIN_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
