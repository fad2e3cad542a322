/*
 * Tests ArchiveList, the archive's protocol table. Rows stay newest first while they are added,
 * and clicking a column toggles or switches the sort. Ties are broken by the other columns, texts
 * compare as code page 1251 bytes, and StartTimeOf parses the start text. A randomized test
 * replays adds and clicks against a reference of repeated std::stable_sort passes over CompareRows
 * and KeysOf. Make builds bare protocols, and Devices reads back the row order.
 */
#include "trendscope/archive/ArchiveList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace trendscope;

// Only the fields that the sort and row texts read are set. The group defaults to "Г", so tests
// that vary only start or device still have equal group texts.
std::unique_ptr<CProtocol> Make(const std::string& device, const std::string& start,
                                const std::string& group = "Г", const std::string& detail = "") {
    auto p = std::make_unique<CProtocol>();
    p->Device = device;
    p->StartText = start;
    p->Group = group;
    p->Detail = detail;
    return p;
}

// Returns the device of each row in display order. Since each test gives its devices distinct
// names, this vector is the row order.
std::vector<std::string> Devices(const ArchiveList& list) {
    std::vector<std::string> devices;
    for (std::size_t row = 0; row < list.RowCount(); ++row) devices.push_back(list.Row(row).Device);
    return devices;
}

TEST(ArchiveList, RowsStayNewestFirstWhileAdded) {
    ArchiveList list;
    list.Add(Make("b", "02.01.2013 / 10:00:00"));
    list.Add(Make("c", "03.01.2013 / 10:00:00"));
    list.Add(Make("a", "01.01.2013 / 10:00:00"));
    list.Add(Make("c2", "03.01.2013 / 10:00:00"));  // as new as c: after it, as a stable sort leaves it
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"c", "c2", "b", "a"}));
    EXPECT_EQ(list.SortColumn(), kColumnStart);
    EXPECT_TRUE(list.SortDescending());
    EXPECT_EQ(list.ImageIndex(0), 1u);  // swatches follow the found order
    EXPECT_EQ(list.ImageIndex(3), 2u);
}

TEST(ArchiveList, StartColumnClickedTwiceSortsOldestThenNewestFirst) {
    ArchiveList list;
    list.Add(Make("x", "01.01.2013 / 10:00:00", "Б"));
    list.Add(Make("y", "05.01.2013 / 10:00:00", "А"));
    list.Add(Make("z", "05.01.2013 / 10:00:00", "В"));
    list.Add(Make("w", "05.01.2013 / 10:00:00", "А"));
    // Start is already the sort column (descending), so the first click makes it ascending.
    list.ClickColumn(kColumnStart);
    EXPECT_FALSE(list.SortDescending());
    // The protocol text is "group : device" (see the row text test below). Among the three 05.01
    // rows, "А : w" < "А : y" < "В : z", and x is oldest, so it comes first.
    EXPECT_EQ(Devices(list),
              (std::vector<std::string>{"x", "w", "y", "z"}));  // equal starts by protocol column
    list.ClickColumn(kColumnStart);
    EXPECT_TRUE(list.SortDescending());
    // The descending order is the exact reverse, so the tie-breaking columns follow the clicked
    // direction too.
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"z", "y", "w", "x"}));
}

TEST(ArchiveList, AnotherColumnSortsAscendingWithTheOthersBreakingTies) {
    ArchiveList list;
    list.Add(Make("d2", "02.01.2013 / 10:00:00", "Г", "вал"));
    list.Add(Make("d1", "01.01.2013 / 10:00:00", "Г", "вал"));
    list.Add(Make("d3", "01.01.2013 / 10:00:00", "А", "ось"));
    list.Add(Make("d0", "01.01.2013 / 10:00:00", "Г", "вал"));
    // Only d3 has detail "ось", so it sorts last. The three "вал" rows tie on detail, and their
    // protocol texts "Г : d0" < "Г : d1" < "Г : d2" order them.
    list.ClickColumn(kColumnDetail);  // passes 0, 1, 2, 3: detail, then protocol, start, device
    EXPECT_EQ(list.SortColumn(), kColumnDetail);
    EXPECT_FALSE(list.SortDescending());
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"d0", "d1", "d2", "d3"}));
    list.ClickColumn(kColumnDetail);
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"d3", "d2", "d1", "d0"}));
    // A new column starts ascending again, whatever direction the previous column had.
    list.ClickColumn(kColumnDevice);
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"d0", "d1", "d2", "d3"}));
}

TEST(ArchiveList, TextsCompareAsCodePage1251Bytes) {
    ArchiveList list;
    list.Add(Make("a", "01.01.2013", "Г", "а"));
    list.Add(Make("e", "01.01.2013", "Г", "ё"));
    list.Add(Make("A", "01.01.2013", "Г", "Я"));
    list.ClickColumn(kColumnDetail);  // ё (B8) < Я (DF) < а (E0)
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"e", "A", "a"}));
}

TEST(ArchiveList, StartTextsWithoutAValidDateSortBeforeEveryDate) {
    ArchiveList list;
    list.Add(Make("valid", "05.03.2013 / 14:07:09"));
    list.Add(Make("empty", ""));
    list.Add(Make("bad", "31.02.2013 / 10:00:00"));
    list.Add(Make("dateOnly", "05.03.2013"));
    // dateOnly reads as 00:00 on the same day, so it is older than valid. empty and bad have no
    // date and sort after both, in reverse protocol-text order: "Г : empty" before "Г : bad".
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"valid", "dateOnly", "empty", "bad"}));
    list.ClickColumn(kColumnStart);
    EXPECT_EQ(Devices(list), (std::vector<std::string>{"bad", "empty", "dateOnly", "valid"}));
}

TEST(ArchiveList, StartTimeReadsTheThermoDeskForm) {
    // Leading zeros and the spaces around the slash are optional.
    EXPECT_EQ(StartTimeOf("05.03.2013 / 14:07:09"), StartTimeOf("5.3.2013/14:7:9"));
    EXPECT_EQ(StartTimeOf("05.03.2013 14:07:09"), StartTimeOf("05.03.2013 / 00:00:00"));  // no slash: no time
    EXPECT_FALSE(StartTimeOf(""));
    // A day number too large for a date gives no value rather than some other date.
    EXPECT_FALSE(StartTimeOf("99999999999.1.2013"));
}

// A reference that sorts fully after every change, as the list view would.
TEST(ArchiveList, InsertingInPlaceGivesTheOrderOfAFullStableSort) {
    // The fixed seed makes every run replay the same 400 steps.
    std::mt19937 random(11);
    ArchiveList list;
    std::vector<std::pair<const CProtocol*, RowKeys>> reference;
    int column = kColumnStart;
    bool descending = true;
    // Each call is one stable pass by a single column in the current direction. Rows that compare
    // equal keep their order, so a series of passes acts as a sort by several keys, with the last
    // pass deciding.
    auto stable = [&](int by) {
        std::stable_sort(reference.begin(), reference.end(), [&](const auto& a, const auto& b) {
            return CompareRows(a.second, b.second, by) * (descending ? -1 : 1) < 0;
        });
    };
    // kPasses[c] is the pass sequence that models a click on column c. Its last entry is c itself,
    // and each earlier pass breaks the ties of the pass after it.
    static constexpr int kPasses[4][4] = {{3, 2, 1, 0}, {3, 0, 2, 1}, {3, 0, 1, 2}, {0, 1, 2, 3}};
    for (int step = 0; step < 400; ++step) {
        if (random() % 5 == 0) {
            const int clicked = static_cast<int>(random() % 4);
            // Clicking the current column toggles the direction, and any other column starts
            // ascending, as the tests above expect of ClickColumn.
            descending = clicked == column ? !descending : false;
            column = clicked;
            list.ClickColumn(clicked);
            for (int pass : kPasses[clicked]) stable(pass);
        } else {
            const std::string start =
                std::to_string(1 + random() % 3) + ".01.2013 / 1" + std::to_string(random() % 2) + ":00:00";
            auto protocol =
                Make(std::to_string(step), random() % 7 ? start : "", std::to_string(random() % 3));
            reference.emplace_back(protocol.get(), KeysOf(*protocol));
            list.Add(std::move(protocol));
            // Adding resets the model to start, descending, with one stable pass. Rows with equal
            // starts keep the order the last click gave them, and the list must keep it as well.
            column = kColumnStart;
            descending = true;
            stable(kColumnStart);
        }
        ASSERT_EQ(list.RowCount(), reference.size());
        for (std::size_t row = 0; row < reference.size(); ++row)
            ASSERT_EQ(&list.Row(row), reference[row].first) << step;
    }
}

TEST(ArchiveList, RowTextsAndDetails) {
    ArchiveList list;
    auto p = Make("Зона 1", "05.03.2013 / 14:07:09", "Печь 1", "Вал");
    p->Operation = "Закалка";
    p->Performer = "Иванов";
    p->Note = "прим.";
    p->ProgramName = "7";
    list.Add(std::move(p));
    EXPECT_EQ(list.RowText(0, kColumnDevice), "Зона 1");
    EXPECT_EQ(list.RowText(0, kColumnStart), "05.03.2013 / 14:07:09");
    EXPECT_EQ(list.RowText(0, kColumnProtocol), "Печь 1 : Зона 1");
    EXPECT_EQ(list.RowText(0, kColumnDetail), "Вал");
    EXPECT_EQ(DetailLines(list.Row(0)),
              (std::vector<std::string>{"Печь 1", "Зона 1", "Деталь: Вал", "Операция: Закалка",
                                        "Исполнитель: Иванов", "прим.", "05.03.2013 / 14:07:09"}));
    EXPECT_FALSE(list.AnyDrawn());
    list.Clear();
    EXPECT_EQ(list.RowCount(), 0u);
    // Clear empties both the visible rows and the protocols the list owns.
    EXPECT_TRUE(list.Protocols().empty());
}

}  // namespace
