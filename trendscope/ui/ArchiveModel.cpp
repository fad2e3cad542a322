/*
 * Presents an ArchiveList as a flat four-column Qt table. The model keeps a reference to the list
 * and caches its row count in rows_; the owner must call RowsReset or RowInserted whenever the
 * list changes, since the cached count is what views see. The device column shows only a colour
 * swatch icon with its text as tooltip, while other columns show the list's text. Swatch icons are
 * built once per colour and kept in swatches_.
 */
#include "trendscope/ui/ArchiveModel.h"

#include <QPainter>
#include <QPixmap>

namespace trendscope::ui {
namespace {

constexpr int kColumns = 4;

}  // namespace

ArchiveModel::ArchiveModel(const ArchiveList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), rows_(static_cast<int>(list.RowCount())) {}

// A valid parent means a child index; the table is flat, so children have no rows.
int ArchiveModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ArchiveModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ArchiveModel::data(const QModelIndex& index, int role) const {
    // Checked against the cached count, not the list, so rows the model has not been told about
    // stay hidden.
    if (!index.isValid() || index.row() >= rows_) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (index.column() == kColumnDevice) {
        if (role == Qt::DecorationRole) return Swatch(list_.Row(row).Color);
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return QString::fromStdString(list_.RowText(row, kColumnDevice));
        return {};
    }
    if (role == Qt::DisplayRole) return QString::fromStdString(list_.RowText(row, index.column()));
    return {};
}

QVariant ArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kCaptions[kColumns] = {"", "Дата и время", "Протокол", "Деталь"};
    return section >= 0 && section < kColumns ? QString::fromUtf8(kCaptions[section]) : QVariant();
}

void ArchiveModel::RowsReset() {
    beginResetModel();
    rows_ = static_cast<int>(list_.RowCount());
    endResetModel();
}

void ArchiveModel::RowInserted(int row) {
    // The list already holds the new row; begin must come before rows_ changes so views see the
    // old count first.
    beginInsertRows({}, row, row);
    rows_ = static_cast<int>(list_.RowCount());
    endInsertRows();
}

// Signals only the decoration role of the device column, so views re-read the swatch colours
// without touching the text.
void ArchiveModel::SwatchesChanged() {
    if (rows_ > 0)
        emit dataChanged(index(0, kColumnDevice), index(rows_ - 1, kColumnDevice), {Qt::DecorationRole});
}

QIcon ArchiveModel::Swatch(std::uint32_t color) const {
    auto found = swatches_.find(color);
    if (found != swatches_.end()) return *found;
    // A filled rectangle from (1, 3) to (13, 14), outlined in black, on a transparent square.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor::fromRgb(color));
    painter.drawRect(1, 3, 11, 10);
    painter.end();
    // Caches the icon by colour, so each colour is painted only once.
    return *swatches_.insert(color, QIcon(pixmap));
}

}  // namespace trendscope::ui
