// "Сохранить PDF…" and a protocol that is still being written, through the window.

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/trendscope/support/ProtocolText.h"
#include "tests/trendscope/ui/ViewerDriver.h"
#include "trendscope/ui/ChartPlot.h"

namespace {

using trendscope_test::ViewerDriver;

// The page count that poppler's pdfinfo reads from the file; -1 when it cannot.
int PdfPages(const QString& path) {
    // Waits up to 30 s for pdfinfo; a failed start, a timeout or a nonzero exit all give -1.
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0) return -1;
    // Multiline mode lets ^ and $ match at each line of the output.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

TEST(ChartExport, SavePdfWritesOnePagePerTimeAxisPage) {
    // Opens two runs from the test archive; six BitBtn2 clicks and one BitBtn10 click leave the
    // chart on page 2 of 3 before the export.
    ViewerDriver driver;
    driver.ChooseFolder(driver.MakeArchive());
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("ВАЛИК")));
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("Вал 12")));
    for (int i = 0; i < 6; ++i) driver.Click("BitBtn2");
    driver.Click("BitBtn10");
    ASSERT_EQ(driver.PageText(), QStringLiteral("2 / 3"));
    const std::string path = (driver.Dir() / "графики.pdf").string();
    // Presets the file the save dialog answers with, so no dialog waits for a user.
    driver.Dialogs().pdfFile = path;
    driver.Click("SavePdf");
    EXPECT_EQ(PdfPages(QString::fromStdString(path)), 3);
    EXPECT_EQ(driver.PageText(), QStringLiteral("2 / 3"));  // the chart shows the page it showed
    // No message was shown, so the export reported no error.
    EXPECT_TRUE(driver.Dialogs().messages.empty());

    // After BitBtn12, the same export gives a single page.
    driver.Click("BitBtn12");
    driver.Click("SavePdf");
    EXPECT_EQ(PdfPages(QString::fromStdString(path)), 1);
}

// The text poppler's pdftotext reads from the file, pages separated by form feeds.
std::string PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return {};
    return pdftotext.readAllStandardOutput().toStdString();
}

TEST(ChartExport, EveryPdfPageCarriesItsFooterAndTheFileIsNamedAfterTheRun) {
    ViewerDriver driver;
    driver.ChooseFolder(driver.MakeArchive());
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("Вал 12")));
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("ВАЛИК")));
    for (int i = 0; i < 6; ++i) driver.Click("BitBtn2");
    const std::string path = (driver.Dir() / "out.pdf").string();
    driver.Dialogs().pdfFile = path;
    driver.Click("SavePdf");
    // pdfStart is the name the dialog was opened with; a name taken from either run is accepted.
    const std::string start = driver.Dialogs().pdfStart;
    EXPECT_TRUE(start.ends_with("/Вал 12 - Закалка - 2013-03-05.pdf") ||
                start.ends_with("/ВАЛИК - Отпуск - 2013-03-05.pdf"))
        << start;
    ASSERT_EQ(PdfPages(QString::fromStdString(path)), 3);
    const std::string text = PdfText(QString::fromStdString(path));
    std::vector<std::string> pages;
    // Splits the text at form feeds and skips empty pieces, such as the one after a final form
    // feed, so each page is one piece.
    for (std::size_t from = 0, to; from < text.size(); from = to + 1) {
        to = text.find('\f', from);
        if (to == std::string::npos) to = text.size();
        if (to > from) pages.push_back(text.substr(from, to - from));
    }
    ASSERT_EQ(pages.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        const std::string& sheet = pages[page - 1];
        // Each page has its own number out of 3, the sign-off line, the print stamp and the names
        // of both files.
        EXPECT_NE(sheet.find("Страница " + std::to_string(page) + " из 3"), std::string::npos) << sheet;
        EXPECT_NE(sheet.find("Проверил: ________"), std::string::npos) << sheet;
        EXPECT_NE(sheet.find("Напечатано "), std::string::npos);
        EXPECT_NE(sheet.find("a.csv"), std::string::npos);
        EXPECT_NE(sheet.find("b.csv"), std::string::npos);
    }
}

TEST(ChartExport, SaveCsvWritesTheShownCurvesOverTheShownRange) {
    ViewerDriver driver;
    driver.ChooseFolder(driver.MakeArchive());
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("Вал 12")));  // 60 rows from 10:00
    driver.DoubleClickRow(driver.RowOf(QStringLiteral("ВАЛИК")));   // 90 rows from 10:30
    const std::string path = (driver.Dir() / "curves.csv").string();
    driver.Dialogs().csvFile = path;
    driver.Click("SaveCsv");
    std::istringstream text(testing_support::ReadFileBytes(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    // rfind with position 0 checks that the line starts with the text.
    EXPECT_EQ(lines.front().rfind("\"Время\",", 0), 0u) << lines.front();
    EXPECT_EQ(lines.size(), 1u + 120u);  // 10:00 to 11:59, a row a minute
    EXPECT_EQ(lines[1].rfind("2013-03-05T10:00:00,", 0), 0u) << lines[1];
    EXPECT_TRUE(driver.Dialogs().messages.empty());

    driver.Click("BitBtn2");  // zoomed in: only the first page's range
    driver.Click("SaveCsv");
    std::istringstream zoomed(testing_support::ReadFileBytes(path));
    // Starts at -1 so the heading line is not counted.
    int rows = -1;
    for (std::string line; std::getline(zoomed, line);) ++rows;
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 120);
}

TEST(ChartExport, ACurveOfAFileBeingWrittenGrowsWithItsCompleteRows) {
    ViewerDriver driver;
    const auto folder = driver.Dir() / "live";
    std::filesystem::create_directory(folder);
    const auto file = folder / "0110-2013-03-05-10-00-00.csv";
    // Ten complete rows, then a row with no line end that the reader must leave out.
    testing_support::WriteFileBytes(file, trendscope_test::CsvProtocol("Вал", "05.03.2013 10:00", 10, 100) +
                                              "05.03.2013 10:10:00 ; 0110,5");  // a row being written
    driver.ChooseFolder(folder.string());
    driver.DoubleClickRow(0);
    const trendscope::CProtocol& protocol = driver.Session().Archive().Row(0);
    ASSERT_TRUE(protocol.IsDrawn());
    EXPECT_EQ(protocol.Chart->Points->Size(), 10u);  // without the half-written row
    EXPECT_EQ(driver.Window().Plot().graph(0)->dataCount(), 10);

    // The first text completes the half-written row as a point at 110.5, and a new row at 10:11:00
    // follows, so 12 points are expected.
    std::ofstream(file, std::ios::binary | std::ios::app)
        << "0000 ; 0020,00000;;\"\"\r\n"
        << trendscope_test::ThermoDeskRow({5, 3, 2013, 10, 11, 0}, 111, 20);
    // Polls, because the plot takes up the appended rows without any call from the test.
    ASSERT_TRUE(
        trendscope_test::WaitUntil([&] { return driver.Window().Plot().graph(0)->dataCount() == 12; }));
    EXPECT_FLOAT_EQ(static_cast<float>(protocol.Chart->Points->At(10).y), 110.5f);
    // The time axis ends at the newest point, so it follows the growing file.
    EXPECT_DOUBLE_EQ(driver.Window().Plot().xAxis->range().upper, protocol.Chart->Points->At(11).x);
}

}  // namespace
