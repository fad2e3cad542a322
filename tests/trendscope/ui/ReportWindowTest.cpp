// "Отчёт…" in the main window: the seal line of the details memo, the report of the chosen protocol
// with the band set in its dialog and kept in the settings file, and the message when nothing is chosen.

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/seal/ProtocolSeal.h"
#include "tests/trendscope/ui/ViewerDriver.h"
#include "trendscope/report/WindowReport.h"

namespace {

using trendscope_test::ViewerDriver;

class ReportWindowTest : public ::testing::Test {
  protected:
    ViewerDriver driver;
    void SetUp() override { driver.ChooseFolder(driver.MakeArchive()); }

    // The details memo as plain text, where the seal line is shown last.
    QString Memo() { return driver.Find<QPlainTextEdit>("Memo_Details").toPlainText(); }

    // The band dialog, once it is up: furnace class `furnaceClass`, then OK.
    void AnswerBandDialog(int furnaceClass) {
        // Queued before the click, this runs inside the report dialog's own event loop, once the
        // dialog exists. It sets the furnace class and accepts. When no "ReportDialog" is among
        // the top-level widgets, it does nothing.
        QTimer::singleShot(0, [furnaceClass] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (dialog == nullptr || dialog->objectName() != QStringLiteral("ReportDialog")) continue;
                dialog->findChild<QSpinBox*>(QStringLiteral("ReportClass"))->setValue(furnaceClass);
                dialog->accept();
            }
        });
    }
};

TEST_F(ReportWindowTest, NothingChosenIsSaid) {
    // With no row selected, the report shows a single message instead of a dialog.
    driver.Click("ReportButton");
    ASSERT_EQ(driver.Dialogs().messages.size(), 1u);
    EXPECT_EQ(driver.Dialogs().messages[0], trendscope::report::kReportNothingChosenText);
}

TEST_F(ReportWindowTest, TheSelectedProtocolIsReportedWithTheBandOfTheDialogAndItsSealIsShown) {
    const auto archive = driver.Dir() / "archive";
    // a.csv is sealed, while the other protocols stay unsealed.
    ASSERT_TRUE(seal::SealProtocol(archive / "a.csv", 60, seal::SealEnd::End, {2013, 3, 5, 11, 0, 0, 0}));
    driver.SelectRow(driver.RowOf(QStringLiteral("Вал 12")));
    // The sealed Вал 12 protocol shows a matching seal as the memo's last line.
    EXPECT_TRUE(Memo().endsWith(QStringLiteral("\nПечать: MATCH"))) << Memo().toStdString();
    driver.SelectRow(driver.RowOf(QStringLiteral("Шестерня")));
    // The unsealed Шестерня protocol shows UNSEALED in the same place.
    EXPECT_TRUE(Memo().endsWith(QStringLiteral("\nПечать: UNSEALED"))) << Memo().toStdString();

    driver.SelectRow(driver.RowOf(QStringLiteral("Вал 12")));
    const auto pdf = driver.Dir() / "отчёт.pdf";
    // The save dialog's answer is preset to this PDF path.
    driver.Dialogs().pdfFile = pdf.string();
    AnswerBandDialog(2);
    driver.Click("ReportButton");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto text = driver.Dir() / "pdf.txt";
    // pdftotext extracts the page text so the report's content can be searched.
    ASSERT_EQ(std::system(("pdftotext '" + pdf.string() + "' '" + text.string() + "'").c_str()), 0);
    const std::string page = testing_support::ReadFileBytes(text);
    // The band chosen in the dialog, class 2, appears on the report as ±6 °C.
    EXPECT_NE(page.find("±6 °C (класс 2)"), std::string::npos) << page;
    EXPECT_NE(page.find("Лист 1 из 1"), std::string::npos) << page;
    EXPECT_NE(page.find("Вал 12"), std::string::npos) << page;
    // The chosen band is written to the settings file as "class 2".
    EXPECT_NE(testing_support::ReadFileBytes(driver.Dir() / "trendscope.ini").find("ReportBand=class 2"),
              std::string::npos);
}

TEST(ReportBandSetting, KeptAsClassOrBandAndAnythingElseIsClassFive) {
    using trendscope::report::BandSettingText;
    using trendscope::report::ParseBandSetting;
    // A class band is stored by its class number.
    EXPECT_EQ(BandSettingText(*trendscope::report::BandOfClass(3)), "class 3");
    EXPECT_EQ(BandSettingText({2.5, std::nullopt}), "band 2.5");
    // Parsing "class 3" gives the class's half width of 8.
    EXPECT_EQ(ParseBandSetting("class 3").halfWidth, 8);
    // Surrounding spaces are ignored.
    EXPECT_EQ(ParseBandSetting(" band 2.5 ").halfWidth, 2.5);
    // An explicit band carries no furnace class.
    EXPECT_FALSE(ParseBandSetting("band 2.5").furnaceClass);
    // Empty, out-of-range, negative, non-numeric and unknown texts all fall back to class 5.
    for (const char* bad : {"", "class 9", "band -1", "band x", "whatever"}) {
        EXPECT_EQ(ParseBandSetting(bad).furnaceClass, 5) << bad;
    }
}

}  // namespace
