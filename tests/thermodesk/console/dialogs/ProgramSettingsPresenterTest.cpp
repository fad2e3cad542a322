/*
 * Tests the settings dialog's presenter, which is built from a list of port names. Fill loads
 * running ProgramSettings into a ProgramSettingsView. The Choose, Type and Set calls stand for the
 * user's edits. Choice turns the presenter's current state back into ProgramSettings, so each test
 * fills, edits, then reads View or Choice.
 */
#include "thermodesk/console/dialogs/ProgramSettingsPresenter.h"

#include <gtest/gtest.h>

namespace {

using namespace thermodesk;
using namespace thermodesk::dialogs;

// Fields in order: port, baud rate, protocol, remote host, user, password and read-only flag. The
// flag is true here, which the view shows as run/stop not allowed.
const ProgramSettings kRunning{"/dev/ttyUSB0", 19200, ProtocolKind::Dorvi, "opc-host", "оператор",
                               "секрет",       true};

TEST(ProgramSettingsDialog, FilledFromTheRunningProgram) {
    ProgramSettingsPresenter dialog({"/dev/ttyS0", "/dev/ttyUSB0"});
    dialog.Fill(kRunning);
    const ProgramSettingsView& v = dialog.View();
    EXPECT_EQ(v.ports, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
    // The port's position in the constructor's list: /dev/ttyUSB0 is the second entry, index 1.
    EXPECT_EQ(v.portIndex, 1);
    EXPECT_EQ(v.portText, "/dev/ttyUSB0");
    EXPECT_EQ(v.rates, (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                                 "115200"}));
    // 19200 is the fifth entry of the fixed rate list, so its index is 4.
    EXPECT_EQ(v.rateIndex, 4);
    // The protocol list runs Dorvi 0, TavirOpc 1, Opc 2, as the other tests confirm.
    EXPECT_EQ(v.protocolIndex, 0);
    EXPECT_TRUE(v.portEnabled);
    // The remote fields are still filled while their panel is disabled.
    EXPECT_FALSE(v.remoteEnabled);
    EXPECT_EQ(v.remoteHost, "opc-host");
    EXPECT_EQ(v.remoteUser, "оператор");
    EXPECT_EQ(v.remotePassword, "секрет");
    EXPECT_FALSE(v.allowRunStop) << "read-only mode";
    EXPECT_EQ(dialog.Choice(), kRunning) << "OK without a change keeps everything";
}

TEST(ProgramSettingsDialog, APortOrRateNotInTheListsStillShowsAndIsKept) {
    ProgramSettingsPresenter dialog({"/dev/ttyS0"});
    ProgramSettings running = kRunning;
    running.portName = "/tmp/plant/link";
    running.baudRate = 14400;
    dialog.Fill(running);
    // A port not in the list gives index -1, but its name stays in the text field and in Choice.
    EXPECT_EQ(dialog.View().portIndex, -1);
    EXPECT_EQ(dialog.View().portText, "/tmp/plant/link");
    EXPECT_EQ(dialog.View().rateIndex, -1);
    EXPECT_EQ(dialog.Choice(), running);

    // Typed text is trimmed, and text that is blank after trimming leaves the last port in place.
    dialog.TypePort("  ");
    EXPECT_EQ(dialog.Choice().portName, "/tmp/plant/link") << "an empty field keeps the port";
    dialog.TypePort("/dev/ttyS0");
    // Typed text equal to a list entry also selects that entry.
    EXPECT_EQ(dialog.View().portIndex, 0);
    dialog.TypePort(" /dev/serial/by-id/usb-adapter ");
    EXPECT_EQ(dialog.Choice().portName, "/dev/serial/by-id/usb-adapter");
    // Choosing from the lists overrides the typed port; rate index 7 is 115200.
    dialog.ChoosePort(0);
    dialog.ChooseRate(7);
    EXPECT_EQ(dialog.Choice().portName, "/dev/ttyS0");
    EXPECT_EQ(dialog.Choice().baudRate, 115200u);
}

TEST(ProgramSettingsDialog, OpcEnablesTheRemotePanelInsteadOfThePort) {
    ProgramSettingsPresenter dialog({});
    ProgramSettings running = kRunning;
    running.protocol = ProtocolKind::Opc;
    running.readOnly = false;
    dialog.Fill(running);
    EXPECT_EQ(dialog.View().protocolIndex, 2);
    EXPECT_FALSE(dialog.View().portEnabled);
    EXPECT_TRUE(dialog.View().remoteEnabled);
    EXPECT_TRUE(dialog.View().allowRunStop);

    // Index 1 is a protocol that uses the port panel, so the port panel comes back and the remote
    // panel is disabled.
    dialog.ChooseProtocol(1);
    EXPECT_TRUE(dialog.View().portEnabled);
    EXPECT_FALSE(dialog.View().remoteEnabled);
    dialog.SetRemoteHost("10.0.0.5");
    dialog.SetRemoteUser("u");
    dialog.SetRemotePassword("p");
    dialog.SetAllowRunStop(false);
    const ProgramSettings choice = dialog.Choice();
    EXPECT_EQ(choice.protocol, ProtocolKind::TavirOpc);
    EXPECT_EQ(choice.remoteHost, "10.0.0.5");
    EXPECT_EQ(choice.remoteUser, "u");
    EXPECT_EQ(choice.remotePassword, "p");
    // allowRunStop is stored as the inverse of readOnly.
    EXPECT_TRUE(choice.readOnly);
    EXPECT_STREQ(kProtocolItems[1], "ТАВИР-OPC");
}

}  // namespace
