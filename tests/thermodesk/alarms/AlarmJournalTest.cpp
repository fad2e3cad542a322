/*
 * Checks AlarmJournal against its CSV file, which is encoded in CP1251, under a fixed clock. Each
 * raise, return and acknowledgement adds one line of date, time, number, state, device and text. A
 * new journal reads the file back into entries and continues the numbering. Damaged lines are
 * skipped, event lines reach a listener, and a file that cannot be written is reported while the
 * alarm still counts in memory.
 */
#include "thermodesk/alarms/AlarmJournal.h"

#include <gtest/gtest.h>

#include "common/text/Cp1251.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FixedWallClock;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using thermodesk::AlarmEntry;
using thermodesk::AlarmJournal;

class AlarmJournalTest : public ::testing::Test {
  protected:
    TempDir dir;
    FixedWallClock clock;
    // Declared after `dir`, so the folder exists when `file` is built from it.
    std::filesystem::path file = dir / "alarms.csv";
};

TEST_F(AlarmJournalTest, RaiseReturnAcknowledgeAreOneCp1251LineEach) {
    AlarmJournal journal(file, clock);
    const int number = journal.Raise("Печь; 1", "Устройство не отвечает");
    // Moving the fixed clock from 09 to 30 seconds gives the return its own time stamp in the
    // expected text.
    clock.now.second = 30;
    journal.Return(number);
    journal.Return(number);  // a second return of the same alarm writes nothing
    clock.now.minute = 8;
    journal.Acknowledge(number);
    // The device "Печь; 1" is written as "Печь, 1", so the field separator never appears inside a
    // field; each line ends in CR LF.
    EXPECT_EQ(text::Cp1251ToUtf8(ReadFileBytes(file)),
              "05.03.2013;14:07:09;1;Авария;Печь, 1;Устройство не отвечает\r\n"
              "05.03.2013;14:07:30;1;Норма;Печь, 1;Устройство не отвечает\r\n"
              "05.03.2013;14:08:30;1;Квитировано;Печь, 1;Устройство не отвечает\r\n");
    EXPECT_EQ(journal.Unacknowledged(), 0);
    EXPECT_FALSE(journal.LastWriteFailed());
}

TEST_F(AlarmJournalTest, ReadBackAtStartAndNumbersCountOn) {
    {
        AlarmJournal journal(file, clock);
        const int first = journal.Raise("Печь 1", "Ошибка контроллера, код 3");
        journal.Raise("Печь 2", "Устройство не отвечает");
        journal.Return(first);
        journal.Acknowledge(first);
    }
    AlarmJournal journal(file, clock);
    journal.Load();
    const std::vector<AlarmEntry> entries = journal.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].device, "Печь 1");
    EXPECT_EQ(entries[0].text, "Ошибка контроллера, код 3");
    EXPECT_EQ(entries[0].raised, "05.03.2013 14:07:09");
    // The three lines for number 1 merge into one entry that carries all three times, which are
    // equal because the clock never moved.
    EXPECT_EQ(entries[0].returned, "05.03.2013 14:07:09");
    EXPECT_EQ(entries[0].acknowledged, "05.03.2013 14:07:09");
    EXPECT_TRUE(entries[1].returned.empty());
    EXPECT_EQ(journal.Unacknowledged(), 1);
    // Numbering continues after the highest number read back: 1 and 2 are in the file, so the next
    // alarm is 3.
    EXPECT_EQ(journal.Raise("Печь 3", "x"), 3);
}

TEST_F(AlarmJournalTest, DamagedLinesAreSkipped) {
    // "garbage" has too few fields, "x" is not a number, and the Норма line for 7 refers to an
    // alarm never raised, so only number 2 becomes an entry.
    testing_support::WriteFileBytes(file, text::Utf8ToCp1251("garbage\r\n"
                                                             "05.03.2013;14:07:09;x;Авария;Печь 1;t\r\n"
                                                             "05.03.2013;14:07:09;7;Норма;Печь 1;t\r\n"
                                                             "05.03.2013;14:07:09;2;Авария;Печь 2;a;b\r\n"));
    AlarmJournal journal(file, clock);
    journal.Load();
    const auto entries = journal.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].number, 2);
    EXPECT_EQ(entries[0].text, "a;b") << "the text is the rest of the line";
}

TEST_F(AlarmJournalTest, AcknowledgeAllAndTheEventLines) {
    AlarmJournal journal(file, clock);
    std::vector<std::string> lines;
    journal.OnEvent([&](std::string_view line) { lines.emplace_back(line); });
    journal.Raise("Печь 1", "a");
    journal.Raise("Печь 2", "b");
    EXPECT_EQ(journal.Unacknowledged(), 2);
    journal.AcknowledgeAll();
    EXPECT_EQ(journal.Unacknowledged(), 0);
    // Four lines: two raises, then two acknowledgements from AcknowledgeAll.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "05.03.2013 14:07:09 Авария Печь 1: a");
    EXPECT_EQ(lines[3], "05.03.2013 14:07:09 Квитировано Печь 2: b");
}

TEST_F(AlarmJournalTest, AFileThatCannotBeWrittenIsReported) {
    // The parent folder does not exist, so every write to this journal fails.
    AlarmJournal journal(dir / "missing-folder" / "alarms.csv", clock);
    journal.Raise("Печь 1", "a");
    EXPECT_TRUE(journal.LastWriteFailed());
    EXPECT_EQ(journal.Unacknowledged(), 1) << "the journal in memory still holds it";
}

}  // namespace
