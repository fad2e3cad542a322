#pragma once
// The archive list: the protocols in the order the scan found them (that order also numbers the
// colour swatches and the curves) and the rows as the list view shows them, with the sort rules.
// Reading a protocol's file lets the window run; a read holds the list meanwhile, and a held list
// keeps its protocols (Clear refuses), so no click can destroy a protocol under its read.
// Used on the user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trendscope/archive/RowOrder.h"
#include "trendscope/reader/CProtocol.h"

namespace trendscope {

class ArchiveList final {
  public:
    ArchiveList() = default;
    ArchiveList(const ArchiveList&) = delete;
    ArchiveList& operator=(const ArchiveList&) = delete;

    // Appends a protocol and sorts the rows by start time, newest first. While the rows are already
    // in that order the new row is inserted in place (a full sort per added row would make a long
    // scan quadratic); the visible order is the same as after a stable sort.
    CProtocol& Add(std::unique_ptr<CProtocol> protocol);
    // Where the last Add put its row; nullopt when it sorted every row anew.
    std::optional<std::size_t> LastAddedRow() const { return lastAddedRow_; }
    // Destroys every protocol. Refused (false) while the list is held.
    bool Clear();

    // Held for the time a protocol's file is read.
    class Hold final {
      public:
        explicit Hold(ArchiveList& list) : list_(list) { ++list_.holds_; }
        ~Hold() { --list_.holds_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        ArchiveList& list_;
    };
    bool IsHeld() const { return holds_ > 0; }

    // SortColumn = start time, descending, one stable sort.
    void SortNewestFirst();
    // A click on a column header: the same column flips the direction, another one sorts ascending;
    // four stable passes so that the clicked column decides and the others break ties.
    void ClickColumn(int column);

    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }

    // In found order.
    const std::vector<std::unique_ptr<CProtocol>>& Protocols() const { return protocols_; }
    bool AnyDrawn() const;

    std::size_t RowCount() const { return rows_.size(); }
    CProtocol& Row(std::size_t row) const { return *protocols_[rows_[row]]; }
    // Text of a cell: 0 device, 1 start text, 2 "group : device", 3 detail.
    std::string RowText(std::size_t row, int column) const;
    // The row's swatch image: its protocol's place in found order.
    std::size_t ImageIndex(std::size_t row) const { return rows_[row]; }

  private:
    void StableSort(int column);
    // Whether the protocol found at `a` comes before the one found at `b` in the current direction.
    bool Before(std::uint32_t a, std::uint32_t b, int column) const;

    std::vector<std::unique_ptr<CProtocol>> protocols_;
    std::vector<RowKeys> keys_;        // in found order, beside protocols_
    std::vector<std::uint32_t> rows_;  // found positions in visible order: small, so inserting is cheap
    int sortColumn_ = kColumnStart;
    bool sortDescending_ = true;
    bool newestFirst_ = true;  // the rows are ordered by start time, newest first
    std::optional<std::size_t> lastAddedRow_;
    int holds_ = 0;
};

// The seven lines of the details memo.
std::vector<std::string> DetailLines(const CProtocol& protocol);

}  // namespace trendscope
