// Makes the pictures of docs/: the window with the protocols of an archive folder overlaid in relative
// time, each curve in its palette colour over its dashed second temperature, and the PDF that
// "Сохранить PDF…" writes of it. Run it under Xvfb:
//   xvfb-run -a trendscope_screenshot ARCHIVE_DIR WINDOW.png SHEETS.pdf
// Built on request only (the target trendscope_screenshot).

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include <iostream>

#include "tests/trendscope/ui/ViewerDriver.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: trendscope_screenshot ARCHIVE_DIR WINDOW.png SHEETS.pdf\n";
        return 2;
    }
    trendscope_test::ViewerDriver driver;
    driver.Window().resize(1180, 860);
    driver.ChooseFolder(argv[1]);
    const int rows = driver.List().model()->rowCount();
    for (int row = rows - 1; row >= 0; --row) driver.DoubleClickRow(row);
    QTest::mouseClick(&driver.Find<QCheckBox>("CheckScale"), Qt::LeftButton);
    QTest::mouseClick(&driver.Find<QCheckBox>("CheckSecond"), Qt::LeftButton);  // the set points dashed
    driver.SelectRow(0);
    QTest::qWait(500);
    if (!driver.Window().grab().save(QString::fromLocal8Bit(argv[2]))) return 1;
    driver.Dialogs().pdfFile = argv[3];
    driver.Click("SavePdf");
    return driver.Dialogs().messages.empty() ? 0 : 1;
}
