/*
 * Checks ParseCommandLine on whole argument lists. It covers the headless options with their
 * values, the defaults, and the tray argument, which is accepted as /T or /t. It also covers
 * refusals of unknown, incomplete or extra arguments, each with its full Russian reason, and
 * --help and --version, which produce text to print instead of a run.
 */
#include "thermodesk/app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using thermodesk::ParseCommandLine;

TEST(CommandLine, HeadlessWithItsOptions) {
    QString error;
    const auto line = ParseCommandLine(
        {"thermodesk", "--headless", "--ini", "/etc/td.ini", "--status-interval", "0"}, error);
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
    // Without --status-interval the interval is 3.
    EXPECT_EQ(line->statusInterval, 3);
    EXPECT_TRUE(line->startInTray);
}

TEST(CommandLine, WrongArgumentsAreRefusedWithAReasonInRussian) {
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"thermodesk", "--bogus"}, "Неизвестный параметр «bogus»."},
        {{"thermodesk", "--ini"}, "Нет значения после «--ini»."},
        {{"thermodesk", "--status-interval", "x"}, "--status-interval: ожидается число секунд, не меньше 0"},
        {{"thermodesk", "--headless", "foo"}, "Лишний аргумент: foo"},
        {{"thermodesk", "--headless", "/t"}, "Лишний аргумент: /t"},
        {{"thermodesk", "/t", "/t"}, "Лишний аргумент: /t"},
        {{"thermodesk", "plant.ini"}, "Лишний аргумент: plant.ini"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ParseCommandLine(c.arguments, error).has_value()) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

TEST(CommandLine, HelpAndVersionArePrintedNotRun) {
    QString error;
    const auto help = ParseCommandLine({"thermodesk", "--help"}, error);
    ASSERT_TRUE(help.has_value());
    EXPECT_TRUE(help->printOnly.startsWith(QStringLiteral("Использование: thermodesk [параметры] [/t]\n")))
        << help->printOnly.toStdString();
    // The help text must not contain the English word "Options".
    EXPECT_FALSE(help->printOnly.contains(QStringLiteral("Options"))) << "one language";
    const auto version = ParseCommandLine({"thermodesk", "--version"}, error);
    ASSERT_TRUE(version.has_value());
    EXPECT_TRUE(version->printOnly.startsWith(QStringLiteral("thermodesk ")));
}

}  // namespace
