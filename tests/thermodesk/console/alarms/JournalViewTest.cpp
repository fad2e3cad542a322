/*
 * Checks that the alarm journal lists entries with the later number first and splits each into
 * five cells. Entries with both trailing times blank are active and unacknowledged, and those with
 * both filled are neither. The count text stays empty at zero.
 */
#include "thermodesk/console/alarms/JournalView.h"

#include <gtest/gtest.h>

namespace {

using namespace thermodesk;

TEST(JournalView, NewestFirstWithStateFlags) {
    const std::vector<AlarmEntry> entries{{1, "05.03.2013 14:07:09", "Печь 1", "Устройство не отвечает",
                                           "05.03.2013 14:08:00", "05.03.2013 14:09:00"},
                                          {2, "05.03.2013 14:10:00", "Порт", "Ошибка порта: x", "", ""}};
    // Entry 2 is given second yet must come back as the first row.
    const auto rows = JournalRows(entries);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 2);
    EXPECT_TRUE(rows[0].active);
    EXPECT_TRUE(rows[0].unacknowledged);
    EXPECT_EQ(rows[1].cells,
              (std::array<std::string, 5>{"05.03.2013 14:07:09", "Печь 1", "Устройство не отвечает",
                                          "05.03.2013 14:08:00", "05.03.2013 14:09:00"}));
    EXPECT_FALSE(rows[1].active);
    EXPECT_FALSE(rows[1].unacknowledged);
}

TEST(JournalView, CountTextOnlyWhileSomethingIsUnacknowledged) {
    EXPECT_EQ(AlarmCountText(0), "");
    EXPECT_EQ(AlarmCountText(3), "Аварий: 3");
}

}  // namespace
