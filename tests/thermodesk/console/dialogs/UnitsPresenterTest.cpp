/*
 * Tests the units dialog. Show loads a device's hold and speed unit indexes, and the Choose calls
 * change them. Ok(*this) stores them on the device and saves the plant file through the fixture,
 * which counts the saves.
 */
#include "thermodesk/console/dialogs/UnitsPresenter.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/dialogs/PlantDialogFixture.h"

namespace {

using namespace thermodesk::dialogs;

class UnitsDialog : public dialogs_testing::PlantFile {
  protected:
    UnitsPresenter dialog;
};

TEST_F(UnitsDialog, ShowsAndTakesTheDevicesUnits) {
    dialog.Show(Zone2());
    EXPECT_EQ(dialog.HoldUnit(), 1);
    EXPECT_EQ(dialog.SpeedUnit(), 3);
    dialog.ChooseHoldUnit(3);
    dialog.ChooseSpeedUnit(0);
    dialog.Ok(*this);
    EXPECT_EQ(Zone2()->HoldUnit.load(), 3);
    EXPECT_EQ(Zone2()->SpeedUnit.load(), 0);
    EXPECT_EQ(saves, 1);
    EXPECT_NE(Saved().find("HoldUnit=3\nSpeedUnit=0\nSystemOPC=Печь1"), std::string::npos);
    EXPECT_STREQ(kHoldUnitItems[2], "минуты");
    EXPECT_STREQ(kSpeedUnitItems[3], " °C/час");
}

TEST_F(UnitsDialog, WithoutADeviceOkOnlyWritesTheFile) {
    // With no device shown, Ok still saves the file once, but no zone's units change.
    dialog.Show(nullptr);
    dialog.ChooseHoldUnit(0);
    dialog.Ok(*this);
    EXPECT_EQ(Zone1()->HoldUnit.load(), 2);
    EXPECT_EQ(saves, 1);
}

}  // namespace
