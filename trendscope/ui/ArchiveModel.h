#pragma once
// The archive list as the list view shows it (ListView_Items): the colour swatch, "Дата и время",
// "Протокол" and "Деталь" of every row, in the list's visible order. User-interface thread only.

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

#include "trendscope/archive/ArchiveList.h"

namespace trendscope::ui {

class ArchiveModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ArchiveModel(const ArchiveList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What changed in the list.
    void RowsReset();
    void RowInserted(int row);
    void SwatchesChanged();

  private:
    QIcon Swatch(std::uint32_t color) const;

    const ArchiveList& list_;
    int rows_ = 0;
    mutable QHash<std::uint32_t, QIcon> swatches_;
};

}  // namespace trendscope::ui
