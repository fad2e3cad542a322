/*
 * Tests the index-based sequence template and the command queue built on it. Changes at indexes
 * outside the sequence are ignored and reads there give an empty optional. An insert may go at any
 * index from 0 to Count.
 */
#include "thermodesk/model/CSequence.h"

#include <gtest/gtest.h>

#include "thermodesk/model/CCommand.h"

namespace {

using thermodesk::CCommand;
using thermodesk::CCommandQueue;
using thermodesk::CSequence;

std::vector<int> Items(const CSequence<int>& s) {
    return s.Snapshot();
}

TEST(CSequence, IndexesOutsideTheSequenceChangeAndReturnNothing) {
    CSequence<int> s;
    s.Remove(0);
    EXPECT_EQ(s.Count(), 0);
    s.Append(10);
    s.Append(20);
    EXPECT_FALSE(s.At(2).has_value());
    EXPECT_FALSE(s.At(-1).has_value());
    // Index 3 is past the end of two items. Index 2 would append.
    s.Insert(3, 99);
    s.Insert(-1, 99);
    s.Remove(2);
    s.Remove(-1);
    EXPECT_EQ(Items(s), (std::vector<int>{10, 20}));
}

TEST(CSequence, InsertAndRemoveAtEveryPosition) {
    CSequence<int> s;
    s.Insert(0, 2);  // [2]
    s.Insert(0, 1);  // [1 2]
    s.Insert(2, 4);  // [1 2 4]
    s.Insert(2, 3);  // [1 2 3 4]
    EXPECT_EQ(Items(s), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(*s.At(2), 3);
    s.Remove(0);
    s.Remove(2);
    EXPECT_EQ(Items(s), (std::vector<int>{2, 3}));
    EXPECT_TRUE(s.RemoveValue(3));
    EXPECT_FALSE(s.RemoveValue(3));
    EXPECT_TRUE(s.Contains(2));
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
}

TEST(CSequence, CappedHistoryByInsertAtZeroAndRemoveAt2000KeepsNewest) {
    CSequence<int> s;
    // Remove(2000) does nothing until the 2001st insert, then drops the oldest item, leaving 2001
    // down to 2.
    for (int i = 1; i <= 2001; ++i) {
        s.Insert(0, i);
        s.Remove(2000);
    }
    ASSERT_EQ(s.Count(), 2000);
    EXPECT_EQ(*s.At(0), 2001);
    EXPECT_EQ(*s.At(1999), 2);
}

TEST(CCommandQueue, HighestCode) {
    CCommandQueue q;
    // An empty queue gives -1.
    EXPECT_EQ(q.HighestCode(), -1);
    q.Append(1, 0, 0);
    q.Append(0, 0, 0);
    q.Append(2, 3, 4);
    EXPECT_EQ(q.HighestCode(), 2);
    EXPECT_EQ(*q.At(2), (CCommand{2, 3, 4}));
}

}  // namespace
