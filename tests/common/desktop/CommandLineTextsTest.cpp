/*
 * Checks the Russian form of QCommandLineParser's output. InRussian takes a help or error text the
 * parser produced and replaces the parser's own fixed phrases: the usage label, the options
 * placeholder, the section headings and the error sentences. The program's description and the
 * option texts are left as they are. HelpInRussian builds the whole help for a parser under a
 * program name it is given.
 */
#include "common/desktop/CommandLineTexts.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

namespace {

TEST(InRussian, TheParsersOwnPartsOfTheHelp) {
    QCommandLineParser parser;
    // The description contains the same word as the English options heading, so a replacement not
    // tied to the heading's own place would change this line too and fail the last check.
    parser.setApplicationDescription(QStringLiteral("Options: are described below."));
    parser.addOption(
        QCommandLineOption(QStringLiteral("port"), QStringLiteral("Порт."), QStringLiteral("ПУТЬ")));
    parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("Файл."));
    const QString help = desktop::InRussian(parser.helpText());
    EXPECT_TRUE(help.startsWith(QStringLiteral("Использование: "))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral(" [параметры] файл\n"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("\nПараметры:\n  --port <ПУТЬ>"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("\nАргументы:\n  файл"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("Options: are described below.")))
        << "the program's own text stays";
}

TEST(HelpInRussian, TheUsageLineNamesTheProgramNotThePathItWasCalledBy) {
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("rts"), QStringLiteral("RTS.")));
    const QString help = desktop::HelpInRussian(parser, QStringLiteral("lineprobe"));
    EXPECT_TRUE(help.startsWith(QStringLiteral("Использование: lineprobe [параметры]\n")))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("\nПараметры:\n  --rts"))) << help.toStdString();
}

TEST(InRussian, TheParsersErrors) {
    QCommandLineParser parser;
    parser.addOption(
        QCommandLineOption(QStringLiteral("port"), QStringLiteral("Порт."), QStringLiteral("ПУТЬ")));
    parser.addOption(QCommandLineOption(QStringLiteral("rts"), QStringLiteral("RTS.")));
    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"p", "--bogus"}, "Неизвестный параметр «bogus»."},
        {{"p", "--bogus", "--other"}, "Неизвестные параметры: bogus, other."},
        {{"p", "--port"}, "Нет значения после «--port»."},
        {{"p", "--rts=1"}, "Лишнее значение после «--rts»."},
    };
    // One parser serves every case, and each parse sets a new error text that is translated and
    // compared whole; one unknown option and two unknown options take different sentences.
    for (const auto& c : cases) {
        EXPECT_FALSE(parser.parse(c.arguments));
        EXPECT_EQ(desktop::InRussian(parser.errorText()), QString::fromUtf8(c.error))
            << parser.errorText().toStdString();
    }
}

}  // namespace
