/*
 * Tests loading the [System] section of the settings file: defaults for missing keys, keys and
 * section names in any case, floors and ranges for numbers, protocol names, and which bad values
 * are logged and shown on the console. Each Load rewrites the file and loads it afresh. The
 * fixture's log is shared, so messages pile up across loads within one test.
 */
#include "thermodesk/kernel/Settings.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/kernel/KernelTestSupport.h"

namespace {

using namespace thermodesk;
using kernel_testing::RecordingLog;
using kernel_testing::WriteCp1251Lines;

class SettingsTest : public ::testing::Test {
  protected:
    testing_support::TempDir dir;
    RecordingLog log;

    // The header can be replaced so a test can write the section name in another case.
    Settings Load(const std::vector<std::string>& systemLines, const std::string& header = "[System]") {
        std::vector<std::string> lines{header};
        lines.insert(lines.end(), systemLines.begin(), systemLines.end());
        WriteCp1251Lines(dir / "thermodesk.ini", lines);
        return LoadSettings(ini::ProfileFile(dir / "thermodesk.ini"), log);
    }
};

// An empty section gives every default, and missing keys produce no message.
TEST_F(SettingsTest, MissingKeysTakeTheirDefaults) {
    const Settings s = Load({});
    EXPECT_EQ(s.portName, "COM1");
    EXPECT_EQ(s.baudRate, 1200u);
    EXPECT_EQ(s.byteTime.count(), 0);
    EXPECT_FALSE(s.dtr);
    EXPECT_FALSE(s.rts);
    EXPECT_EQ(s.attempts, 1);
    EXPECT_EQ(s.validity, 10);
    EXPECT_EQ(s.protocol, ProtocolKind::Dorvi);
    EXPECT_EQ(s.stationId, 0);
    EXPECT_EQ(s.remHost, "0");
    EXPECT_EQ(s.remUser, "0");
    EXPECT_EQ(s.remPass, "0");
    EXPECT_EQ(s.deviceWord, "pc");
    EXPECT_TRUE(s.readOnly);
    EXPECT_TRUE(log.Messages().empty());
}

// Values are trimmed of spaces, so "ByteTime = 150 " gives 150 and " host " gives "host". A bare
// port number becomes "COM7", and RTSState=2 counts as on just as 1 does.
TEST_F(SettingsTest, EveryKeyIsReadWithoutRegardToCase) {
    const Settings s =
        Load({"commport=7", "BAUDRATE=115200", "ByteTime = 150 ", "DTRState=1", "RTSState=2", "Attempts=3",
              "Validity=30", "WindowCW=800", "WindowCH=600", "GraphHeight=345", "Protocol=TavirOPC", "UID=37",
              "RemHost= host ", "RemUser=op", "RemPass=secret", "Device=plc", "ReadOnly=0"},
             "[SYSTEM]");
    EXPECT_EQ(s.portName, "COM7");
    EXPECT_EQ(s.baudRate, 115200u);
    EXPECT_EQ(s.byteTime.count(), 150);
    EXPECT_TRUE(s.dtr);
    EXPECT_TRUE(s.rts);
    EXPECT_EQ(s.attempts, 3);
    EXPECT_EQ(s.validity, 30);
    EXPECT_EQ(s.windowCW, 800);
    EXPECT_EQ(s.windowCH, 600);
    EXPECT_EQ(s.graphHeight, 345);
    EXPECT_EQ(s.protocol, ProtocolKind::TavirOpc);
    EXPECT_EQ(s.stationId, 37);
    EXPECT_EQ(s.remHost, "host");
    EXPECT_EQ(s.remUser, "op");
    EXPECT_EQ(s.remPass, "secret");
    EXPECT_EQ(s.deviceWord, "plc");
    EXPECT_FALSE(s.readOnly);
}

// Attempts 0 is raised to 1 and Validity 5 falls back to 10. Neither case is checked for a
// message.
TEST_F(SettingsTest, FloorsOfAttemptsAndValidity) {
    EXPECT_EQ(Load({"Attempts=0", "Validity=5"}).attempts, 1);
    EXPECT_EQ(Load({"Attempts=-3", "Validity=5"}).validity, 10);
}

// Port numbers 1 to 20 become COMn; empty, 0 and 21 fall back to COM1, and any other text is used
// as the port path unchanged. Rates 14400 and 56000 are kept, while 100 and 0 fall back to 1200.
TEST_F(SettingsTest, PortNumberAndRate) {
    const std::pair<const char*, const char*> ports[] = {{"CommPort=", "COM1"},
                                                         {"CommPort=0", "COM1"},
                                                         {"CommPort=21", "COM1"},
                                                         {"CommPort=20", "COM20"},
                                                         {"CommPort=/dev/ttyUSB0", "/dev/ttyUSB0"}};
    for (const auto& [line, name] : ports) EXPECT_EQ(Load({line}).portName, name) << line;
    const std::pair<const char*, std::uint32_t> rates[] = {
        {"BaudRate=14400", 14400}, {"BaudRate=56000", 56000}, {"BaudRate=100", 1200}, {"BaudRate=0", 1200}};
    for (const auto& [line, rate] : rates) EXPECT_EQ(Load({line}).baudRate, rate) << line;
}

// ProtocolFromText falls back to Dorvi for unknown or empty text, where KnownProtocol returns
// nullopt.
TEST(ProtocolText, ComparedWithoutCase) {
    EXPECT_EQ(ProtocolFromText("DORVI"), ProtocolKind::Dorvi);
    EXPECT_EQ(ProtocolFromText("OPC"), ProtocolKind::Opc);
    EXPECT_EQ(ProtocolFromText("taviropc"), ProtocolKind::TavirOpc);
    EXPECT_EQ(ProtocolFromText("xyz"), ProtocolKind::Dorvi);
    EXPECT_EQ(ProtocolFromText(""), ProtocolKind::Dorvi);
    EXPECT_EQ(KnownProtocol("Dorvi"), ProtocolKind::Dorvi);
    EXPECT_EQ(KnownProtocol("xyz"), std::nullopt);
    EXPECT_EQ(KnownProtocol(""), std::nullopt);
}

// The rate message comes before the protocol message even though Protocol comes first in the file.
// The console receives exactly the lines the log keeps.
TEST_F(SettingsTest, AnUnknownProtocolOrAnUnsupportedRateIsLoggedAndSaidOnTheConsole) {
    std::vector<std::string> console;
    log.AttachConsole([&console](std::string_view line) { console.emplace_back(line); });
    const Settings s = Load({"Protocol=modbus", "BaudRate=19201"});
    EXPECT_EQ(s.protocol, ProtocolKind::Dorvi);
    EXPECT_EQ(s.baudRate, 1200u);
    const std::vector<std::string> expected{
        "thermodesk.ini, [System] BaudRate=19201 : неподдерживаемая скорость, взято 1200 бит/с.",
        "thermodesk.ini, [System] Protocol=modbus : неизвестный протокол (dorvi, taviropc или opc), взят "
        "dorvi."};
    EXPECT_EQ(log.Messages(), expected);
    EXPECT_EQ(console, expected);

    // Valid and blank values must print nothing. The console's first line is streamed only when
    // the expectation fails, and then the console holds at least one line.
    console.clear();
    Load({"Protocol=TavirOPC", "BaudRate=57600"});
    Load({"Protocol=", "BaudRate="});
    EXPECT_TRUE(console.empty()) << console.front();
}

// Raw UTF-8 bytes, not converted to CP1251: the loader reads them as UTF-8 and logs that once.
TEST_F(SettingsTest, ASettingsFileSavedAsUtf8IsReadAsUtf8AndSaidOnce) {
    testing_support::WriteFileBytes(
        dir / "thermodesk.ini", "[System]\r\nCommPort=/dev/serial/by-id/usb-Линия_1\r\nRemUser=оператор\r\n");
    const Settings s = LoadSettings(ini::ProfileFile(dir / "thermodesk.ini"), log);
    EXPECT_EQ(s.portName, "/dev/serial/by-id/usb-Линия_1");
    EXPECT_EQ(s.remUser, "оператор");
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"thermodesk.ini : файл в кодировке UTF-8, прочитан как UTF-8; "
                                       "программа записывает его в CP1251."});
}

// Only the first ByteTime counts, so "100ms" is rejected and the later "7" is ignored. A blank
// Validity counts as missing and is not logged. The three messages follow the loader's order of
// keys, not the file's order.
TEST_F(SettingsTest, ANumberThatDoesNotParseCountsAsMissingAndIsLoggedOnce) {
    const Settings s = Load({"Attempts=three", "ByteTime=100ms", "Validity=", "ReadOnly=yes", "ByteTime=7"});
    EXPECT_EQ(s.attempts, 1);
    EXPECT_EQ(s.byteTime.count(), 0);  // the first key of a name counts
    EXPECT_EQ(s.validity, 10);         // blank: missing, not reported
    EXPECT_TRUE(s.readOnly);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0],
              "thermodesk.ini, [System] ByteTime=100ms : недопустимое число, взято значение по умолчанию.");
    EXPECT_NE(messages[1].find("Attempts=three"), std::string::npos);
    EXPECT_NE(messages[2].find("ReadOnly=yes"), std::string::npos);
}

}  // namespace
