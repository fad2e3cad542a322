/*
 * Checks the status bar strings: the connection text for each protocol kind, the OPC link-state
 * suffix, the active protocol file with its record count, and the date and time.
 */
#include "thermodesk/console/mainwindow/StatusBarTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace thermodesk;

TEST(StatusBarTexts, ConnectionByProtocolKind) {
    // Serial kinds show the port and baud rate and ignore the host; OPC shows only the server.
    EXPECT_EQ(ConnectionText(ProtocolKind::Dorvi, "COM1", 19200, "host"),
              " Подключение: Протокол ДОРВИ (Порт: COM1 / 19200)");
    EXPECT_EQ(ConnectionText(ProtocolKind::TavirOpc, "/dev/ttyUSB0", 115200, "host"),
              " Подключение: Протокол ТАВИР-OPC (Порт: /dev/ttyUSB0 / 115200)");
    EXPECT_EQ(ConnectionText(ProtocolKind::Opc, "COM1", 19200, "scada-1"),
              " Подключение: Протокол OPC (Сервер: scada-1)");
}

TEST(StatusBarTexts, OpcLinkStateFollowsTheConnection) {
    // A non-empty state is appended after a dash; an empty one adds nothing.
    EXPECT_EQ(LinkStateSuffix("OPC opc.tcp://plc:4840: связь есть"), " — OPC opc.tcp://plc:4840: связь есть");
    EXPECT_EQ(LinkStateSuffix(""), "");  // before the first connection attempt
}

TEST(StatusBarTexts, ActiveProtocolOrNothing) {
    EXPECT_EQ(ActiveProtocolText("0110-2024-05-06-07-08-09.csv", "00000012"),
              " Протокол: 0110-2024-05-06-07-08-09.csv (00000012 записей)");
    // With no active protocol, the whole text is empty.
    EXPECT_EQ(ActiveProtocolText("", ""), "");
}

TEST(StatusBarTexts, DateAndTime) {
    const timekeeping::LocalDateTime now{2005, 1, 2, 3, 4, 5, 0};
    // Day, month and hour are padded to two digits.
    EXPECT_EQ(DateText(now), "02.01.2005");
    EXPECT_EQ(TimeText(now), "03:04:05");
}

}  // namespace
