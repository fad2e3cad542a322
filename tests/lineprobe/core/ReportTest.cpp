/*
 * Checks that saving a report writes the given text byte for byte and returns nothing on success
 * but a message on failure. Also checks that a report for a closed port shows dashes for port and
 * speed, with both lines off.
 */
#include "lineprobe/core/Report.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

TEST(SaveReport, WritesTheTextAsItIsAndReportsAFailure) {
    testing_support::TempDir dir;
    const std::string text = "ДОРВИ - Тест RS-232/485\nПроверка 0x10: 100%\n";
    EXPECT_FALSE(lineprobe::SaveReport(dir / "report.txt", text));
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "report.txt"), text);

    // The folder does not exist, so the write fails; the message is the path, then the errno text
    // with its symbolic name.
    const auto failure = lineprobe::SaveReport(dir / "missing" / "report.txt", text);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure,
              (dir / "missing" / "report.txt").string() + ": нет такого файла или устройства (ENOENT)");
}

TEST(FormatReport, AClosedPortShowsDashes) {
    // The third argument is empty, so the report is just the header followed by one blank line.
    const std::string report = lineprobe::FormatReport(lineprobe::LineState{}, {2024, 1, 2, 3, 4, 5, 0}, {});
    EXPECT_EQ(report,
              "ДОРВИ - Тест RS-232/485\n"
              "Дата: 2024-01-02 03:04:05\n"
              "Порт: -\n"
              "Скорость: -\n"
              "RTS: выкл, DTR: выкл\n"
              "\n");
}

}  // namespace
