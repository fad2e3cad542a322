#include "common/desktop/CommandLineTexts.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class RussianCommandLineTextsTest : public ::testing::Test {
protected:
    void SetUp() override { QCoreApplication::installTranslator(&texts); }
    void TearDown() override { QCoreApplication::removeTranslator(&texts); }
    desktop::RussianCommandLineTexts texts;
};

TEST_F(RussianCommandLineTextsTest, HelpAndErrorsOfTheParserReadInRussian) {
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("port"), QStringLiteral("Порт."), QStringLiteral("ПУТЬ")));
    parser.addPositionalArgument(QStringLiteral("файл"), QStringLiteral("Файл."));
    const QString help = parser.helpText();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Использование: "))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("[параметры]"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("Параметры:"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("Аргументы:"))) << help.toStdString();

    const struct {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"p", "--bogus"}, "Неизвестный параметр «bogus»."},
        {{"p", "--port"}, "Нет значения после «--port»."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parser.parse(c.arguments));
        EXPECT_EQ(parser.errorText(), QString::fromUtf8(c.error));
    }
}

TEST_F(RussianCommandLineTextsTest, OtherTextsAreLeftAlone) {
    EXPECT_EQ(QCoreApplication::translate("QFile", "Usage: %1"), QStringLiteral("Usage: %1"));
    EXPECT_EQ(QCoreApplication::translate("QCommandLineParser", "Something new"), QStringLiteral("Something new"));
}

}  // namespace
