#include "thermodesk/app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using thermodesk::ParseCommandLine;

TEST(CommandLine, HeadlessWithItsOptions) {
    QString error;
    const auto line = ParseCommandLine({"thermodesk", "--headless", "--ini", "/etc/td.ini", "--status-interval", "0"}, error);
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(line->iniFile, "/etc/td.ini");
    EXPECT_EQ(line->statusInterval, 0);
}

TEST(CommandLine, DefaultsAndTheTrayArgument) {
    QString error;
    const auto line = ParseCommandLine({"thermodesk", "/T"}, error);
    ASSERT_TRUE(line.has_value());
    EXPECT_FALSE(line->headless);
    EXPECT_TRUE(line->iniFile.isEmpty());
    EXPECT_EQ(line->statusInterval, 3);
    EXPECT_TRUE(line->startInTray);
}

TEST(CommandLine, WrongArgumentsAreRefusedWithAReason) {
    for (const QStringList& args : {QStringList{"thermodesk", "--bogus"}, QStringList{"thermodesk", "--ini"},
                                    QStringList{"thermodesk", "--status-interval", "x"}}) {
        QString error;
        EXPECT_FALSE(ParseCommandLine(args, error).has_value()) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
