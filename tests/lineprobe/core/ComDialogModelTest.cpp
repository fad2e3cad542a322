/*
 * Checks the pure functions behind the port dialog: ShowComDialog turns a PortChoice preset into
 * list selections and box states, and AcceptComDialog turns what the user entered back into a
 * PortChoice or refuses it. PortChoice indices count from 1, with 0 meaning none, while list
 * selections count from 0, with -1 meaning none.
 */
#include "lineprobe/core/ComDialogModel.h"

#include <gtest/gtest.h>

namespace {

using lineprobe::AcceptComDialog;
using lineprobe::PortChoice;
using lineprobe::ShowComDialog;

// Two listed ports; a typed path that is not in this list becomes entry 3, one past its end.
const std::vector<std::string> kPorts = {"/dev/ttyS0", "/dev/ttyUSB0"};

TEST(ComDialogShow, PresetZeroSelectsNothingAndListsEveryRate) {
    const auto view = ShowComDialog(kPorts, PortChoice{});
    EXPECT_EQ(view.ports, kPorts);
    EXPECT_EQ(view.portSelection, -1);
    EXPECT_EQ(view.portText, "");
    EXPECT_EQ(view.rates, (std::vector<std::string>{"1200", "2400", "4800", "9600", "14400", "19200", "38400",
                                                    "56000", "57600"}));
    EXPECT_EQ(view.rateSelection, -1);
    EXPECT_FALSE(view.rts);
    EXPECT_FALSE(view.dtr);
}

// portIndex 2 selects list row 1. portIndex 3 lies past the two-entry list, so no row is selected,
// but the path text still shows. Rate 9 selects row 8 and rate 1 selects row 0.
TEST(ComDialogShow, PresetSelectsEntryIndexMinusOneAndSetsTheBoxes) {
    PortChoice preset{2, "/dev/ttyUSB0", 9, true, false};
    auto view = ShowComDialog(kPorts, preset);
    EXPECT_EQ(view.portSelection, 1);
    EXPECT_EQ(view.portText, "/dev/ttyUSB0");
    EXPECT_EQ(view.rateSelection, 8);
    EXPECT_TRUE(view.rts);
    EXPECT_FALSE(view.dtr);

    preset = {3, "/tmp/sim/ttyLINE", 1, false, true};
    view = ShowComDialog(kPorts, preset);
    EXPECT_EQ(view.portSelection, -1);
    EXPECT_EQ(view.portText, "/tmp/sim/ttyLINE");
    EXPECT_EQ(view.rateSelection, 0);
    EXPECT_TRUE(view.dtr);
}

// Empty or whitespace-only port text, selection -1 and selection 9, one past the nine rates, are
// each refused.
TEST(ComDialogAccept, StaysOpenUnlessBothAPortAndASpeedAreGiven) {
    struct Row {
        const char* portText;
        int rateSelection;
    };
    for (const Row& row :
         {Row{"", -1}, Row{"/dev/ttyS0", -1}, Row{"", 5}, Row{"   ", 5}, Row{"/dev/ttyS0", 9}}) {
        SCOPED_TRACE(std::string(row.portText) + " / " + std::to_string(row.rateSelection));
        EXPECT_FALSE(AcceptComDialog(kPorts, row.portText, row.rateSelection, false, false));
    }
}

// The text is trimmed and matched against the list. An unlisted path gets the index one past the
// list, which is 1 when the list is empty. Rate selection 8 becomes rateIndex 9.
TEST(ComDialogAccept, TakesTheListedEntryOrATypedPathAsOneMore) {
    auto choice = AcceptComDialog(kPorts, "/dev/ttyUSB0", 8, true, true);
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice, (PortChoice{2, "/dev/ttyUSB0", 9, true, true}));

    choice = AcceptComDialog(kPorts, " /tmp/sim/ttyLINE ", 0, false, true);
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice, (PortChoice{3, "/tmp/sim/ttyLINE", 1, false, true}));

    choice = AcceptComDialog({}, "/tmp/sim/ttyLINE", 5, false, false);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->portIndex, 1);
    EXPECT_EQ(choice->rateIndex, 6);
}

}  // namespace
