/*
 * Keeps the protocols in found order, a parallel vector of precomputed sort keys, and a vector of
 * found positions in visible order that every row accessor goes through. Add inserts in place by
 * binary search while the rows are newest first, and otherwise appends and sorts again.
 * ClickColumn reorders with several stable passes, the last of which decides. Clear resets the
 * sort state only while no Hold is alive.
 */
#include "trendscope/archive/ArchiveList.h"

#include <algorithm>
#include <array>

namespace trendscope {

CProtocol& ArchiveList::Add(std::unique_ptr<CProtocol> protocol) {
    CProtocol& added = *protocol;
    // The new protocol's found position is the current size, and its keys go into keys_ first
    // because Before reads only keys_ during the search.
    const auto found = static_cast<std::uint32_t>(protocols_.size());
    keys_.push_back(KeysOf(added));
    protocols_.push_back(std::move(protocol));
    if (newestFirst_) {
        // A stable sort would leave the appended row after every row that is as new or newer.
        sortDescending_ = true;
        // upper_bound puts the new row after every row not strictly newer; e.g. rows starting 5,
        // 3, 3 and a new 3 give position 3, after both 3s.
        const auto at =
            std::upper_bound(rows_.begin(), rows_.end(), found,
                             [this](std::uint32_t a, std::uint32_t b) { return Before(a, b, kColumnStart); });
        lastAddedRow_ = static_cast<std::size_t>(at - rows_.begin());
        rows_.insert(at, found);
        sortColumn_ = kColumnStart;
    } else {
        // The rows are in some other order (after a column click), so the row is appended and a
        // full stable sort by start time restores newest first; no single insert position is known
        // then.
        rows_.push_back(found);
        SortNewestFirst();
        lastAddedRow_.reset();
    }
    return added;
}

bool ArchiveList::Clear() {
    if (IsHeld()) return false;
    lastAddedRow_.reset();
    rows_.clear();
    keys_.clear();
    protocols_.clear();
    sortColumn_ = kColumnStart;
    sortDescending_ = true;
    newestFirst_ = true;
    return true;
}

void ArchiveList::SortNewestFirst() {
    sortColumn_ = kColumnStart;
    sortDescending_ = true;
    StableSort(kColumnStart);
    newestFirst_ = true;
}

void ArchiveList::ClickColumn(int column) {
    // Columns outside 0..3 are ignored, which also keeps the kPasses index in range.
    if (column < kColumnDevice || column > kColumnDetail) return;
    if (column == sortColumn_) {
        sortDescending_ = !sortDescending_;
    } else {
        sortColumn_ = column;
        sortDescending_ = false;
    }
    // Each row lists the passes for the clicked column, all in the current direction, and the
    // clicked column always comes last, so it decides while the earlier stable passes break its
    // ties; e.g. for start time (row 1) ties go to protocol, then device, then detail.
    static constexpr std::array<std::array<int, 4>, 4> kPasses = {{
        {kColumnDetail, kColumnProtocol, kColumnStart, kColumnDevice},
        {kColumnDetail, kColumnDevice, kColumnProtocol, kColumnStart},
        {kColumnDetail, kColumnDevice, kColumnStart, kColumnProtocol},
        {kColumnDevice, kColumnStart, kColumnProtocol, kColumnDetail},
    }};
    for (const int pass : kPasses[static_cast<std::size_t>(column)]) StableSort(pass);
    // Only a descending start-time order lets Add insert in place.
    newestFirst_ = column == kColumnStart && sortDescending_;
}

bool ArchiveList::Before(std::uint32_t a, std::uint32_t b, int column) const {
    // CompareRows gives ascending -1, 0 or +1, and multiplying by -1 reverses it for descending;
    // the strict < 0 leaves equal rows unordered, as stable_sort and upper_bound need.
    return CompareRows(keys_[a], keys_[b], column) * (sortDescending_ ? -1 : 1) < 0;
}

void ArchiveList::StableSort(int column) {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [this, column](std::uint32_t a, std::uint32_t b) { return Before(a, b, column); });
}

bool ArchiveList::AnyDrawn() const {
    return std::any_of(protocols_.begin(), protocols_.end(), [](const auto& p) { return p->IsDrawn(); });
}

std::string ArchiveList::RowText(std::size_t row, int column) const {
    const CProtocol& protocol = Row(row);
    switch (column) {
        case kColumnDevice:
            return protocol.Device;
        case kColumnStart:
            return protocol.StartText;
        case kColumnProtocol:
            return ProtocolColumnText(protocol);
        // Any column other than 0, 1 or 2 shows the detail.
        default:
            return protocol.Detail;
    }
}

std::vector<std::string> DetailLines(const CProtocol& protocol) {
    return {protocol.Group,
            protocol.Device,
            "Деталь: " + protocol.Detail,
            "Операция: " + protocol.Operation,
            "Исполнитель: " + protocol.Performer,
            protocol.Note,
            protocol.StartText};
}

}  // namespace trendscope
