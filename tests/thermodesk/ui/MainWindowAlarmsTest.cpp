// The main window's alarms: the red count in the status bar, the journal window opened from it and by
// its key, acknowledgement by a key, and the journal file beside Devices.set.

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "common/text/Cp1251.h"
#include "tests/thermodesk/ui/WindowFixture.h"
#include "thermodesk/ui/alarms/AlarmControls.h"
#include "thermodesk/ui/alarms/AlarmJournalWindow.h"

namespace {

using window_testing::WaitFor;

class MainWindowAlarms : public window_testing::WindowFixture {};

// A line without its port is a port fault: an alarm the operator sees, opens and acknowledges.
TEST_F(MainWindowAlarms, APortFaultIsCountedListedAndAcknowledgedByKey) {
    WriteFiles({"[Group0]", "Caption=Печь 1", "[Group0_Device0]", "Caption=Зона 1", "Address=1"});
    OpenWindow();
    QPushButton* count = form->Alarms().CountButton();
    ASSERT_TRUE(WaitFor([&] { return count->isVisible(); }));
    EXPECT_EQ(count->text(), QStringLiteral("Аварий: 1"));
    EXPECT_EQ(count->palette().color(QPalette::ButtonText), QColor(Qt::red));

    QTest::mouseClick(count, Qt::LeftButton);
    thermodesk::AlarmJournalWindow* journal = form->Alarms().Journal();
    ASSERT_NE(journal, nullptr);
    ASSERT_TRUE(WaitFor([&] { return journal->isVisible(); }));
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Журнал аварий"));
    QTableWidget& table = journal->Table();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.item(0, 1)->text(), QStringLiteral("Порт"));
    EXPECT_TRUE(table.item(0, 2)->text().startsWith(QStringLiteral("Ошибка порта: COM-порт ")))
        << table.item(0, 2)->text().toStdString();
    EXPECT_EQ(table.item(0, 4)->text(), QString());

    table.setFocus();
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_Space);
    EXPECT_FALSE(table.item(0, 4)->text().isEmpty()) << "acknowledged";
    ASSERT_TRUE(WaitFor([&] { return !count->isVisible(); }));

    const std::string file = text::Cp1251ToUtf8(testing_support::ReadFileBytes(dir / "alarms.csv"));
    EXPECT_NE(file.find(";1;Авария;Порт;Ошибка порта: COM-порт "), std::string::npos) << file;
    EXPECT_NE(file.find(";1;Квитировано;Порт;"), std::string::npos) << file;

    journal->close();
    form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return form->isActiveWindow(); }));
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_TRUE(WaitFor([&] { return journal->isVisible(); })) << "F8 opens the journal again";
}

}  // namespace
