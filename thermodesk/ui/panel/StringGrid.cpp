/*
 * A fixed-size table whose cells CellDelegate paints from the last GridState given to ShowState,
 * not from Qt's own selection. ShowState and ShowCells push state and texts in under a signal
 * blocker, while PullState, RowTexts and the signals hand the user's changes back. Rows in
 * GridState are 1-based and table rows 0-based, so every crossing adds or subtracts one. The focus
 * handlers tell a real entry or exit apart from a trip into the cell editor.
 */
#include "thermodesk/ui/panel/StringGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "thermodesk/console/panel/PanelTexts.h"
#include "thermodesk/ui/look/Look.h"

namespace thermodesk {
namespace {

constexpr int kRowHeight = 16;

// Draws the cells by the grid's rules and turns Enter in a cell editor into "text in, then Enter".
class CellDelegate final : public QStyledItemDelegate {
  public:
    explicit CellDelegate(StringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Colours come from shown_, so a change there shows only after the viewport repaints,
        // which ShowState triggers.
        const GridState& state = grid_.Shown();
        const QPalette& palette = grid_.palette();
        QColor text = look::FromBgr(look::kDarkBlue);
        QColor back = palette.color(state.enabled ? QPalette::Base : QPalette::Button);
        // The current row is marked only while selectionActive is exactly 1; state.row 3 marks
        // table row 2.
        if (index.row() + 1 == state.row && state.selectionActive == 1) {
            text = palette.color(QPalette::HighlightedText);
            back = palette.color(QPalette::Dark);
            // The bright highlight goes to the current cell, or to the whole row in row-select
            // mode, only while the grid is enabled and focused; otherwise the row stays dark.
            if ((index.column() == state.column || state.rowSelect) && state.enabled && grid_.hasFocus()) {
                back = palette.color(QPalette::Highlight);
            }
        }
        painter->fillRect(option.rect, back);
        const QString value = index.data().toString();
        const QFontMetrics metrics(grid_.font());
        painter->setFont(grid_.font());
        painter->setPen(text);
        const QRect& r = option.rect;
        // Centres the text by hand: in a cell from x 10 to 49, a 20-pixel text starts at (10 + 49
        // - 20) / 2 = 19; the baseline sits 2 pixels below the top plus the ascent.
        painter->drawText(QPoint((r.left() + r.right() - metrics.horizontalAdvance(value)) / 2,
                                 r.top() + 2 + metrics.ascent()),
                          value);
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Commits first so the typed text is in the item before EnterPressed is handled;
                // returning true keeps the key from reaching the editor and the view.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                emit grid_.EnterPressed();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    StringGrid& grid_;
};

}  // namespace

StringGrid::StringGrid(const char* name, const std::vector<Column>& columns, QWidget* parent)
    : QTableWidget(kGridRows, static_cast<int>(columns.size()), parent) {
    setObjectName(QString::fromLatin1(name));
    setFont(look::UiFont());
    setItemDelegate(new CellDelegate(*this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    QHeaderView* header = horizontalHeader();
    header->setFont(font());
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setFixedHeight(kRowHeight + 2);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    int width = 0;
    // The column widths come from the caller and sum to the fixed width, since no scroll bar can
    // absorb a surplus.
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(columns[static_cast<std::size_t>(c)].header));
        item->setForeground(look::FromBgr(look::kCaptionGrey));
        setHorizontalHeaderItem(c, item);
        setColumnWidth(c, columns[static_cast<std::size_t>(c)].width);
        width += columns[static_cast<std::size_t>(c)].width;
    }
    setFixedWidth(width + 2 * frameWidth());
    for (int r = 0; r < kGridRows; ++r) {
        auto* label = new QTableWidgetItem(QString::fromStdString(RowNumberText(r + 1)));
        // Column 0 lacks ItemIsEditable, so the row labels can be selected but not edited.
        label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(r, 0, label);
        for (int c = 1; c < columnCount(); ++c) setItem(r, c, new QTableWidgetItem);
    }
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { emit CellChosen(row + 1, column); });
    connect(this, &QTableWidget::cellClicked, this, [this] { emit Clicked(); });
}

void StringGrid::ShowState(const GridState& state) {
    // Blocks currentCellChanged so that moving the current cell here does not come back as
    // CellChosen.
    const QSignalBlocker blocker(this);
    for (int r = 0; r < kGridRows; ++r) {
        // Hides each row whose 1-based number is not below rowCount: rowCount 5 leaves rows 1 to 4
        // visible.
        const bool hidden = r + 1 >= state.rowCount;
        if (isRowHidden(r) != hidden) setRowHidden(r, hidden);
    }
    setEnabled(state.enabled);
    setSelectionBehavior(state.rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    const auto triggers = state.editable
                              ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers;
    setEditTriggers(triggers);
    // A row of 0 or less leaves the current cell where it is.
    if (state.row >= 1 && (currentRow() != state.row - 1 || currentColumn() != state.column)) {
        setCurrentCell(state.row - 1, state.column);
    }
    // Only the fields the delegate reads trigger a repaint; shown_ is set first so the repaint
    // uses the new values.
    const bool repaint = state.row != shown_.row || state.selectionActive != shown_.selectionActive ||
                         state.enabled != shown_.enabled || state.rowSelect != shown_.rowSelect ||
                         state.column != shown_.column;
    shown_ = state;
    if (repaint) viewport()->update();
}

void StringGrid::ShowCells(const std::array<StepCellTexts, kGridRows + 1>& cells) {
    const QSignalBlocker blocker(this);
    for (int r = 1; r <= kGridRows; ++r) {
        // The row whose editor is open is skipped, so typing in progress is not overwritten.
        if (r == shown_.editingRow) continue;
        // Only columns 1 to 3 carry step texts, taken from positions 0 to 2 of the row's entry;
        // cells[0] is never read.
        for (int c = 1; c < columnCount() && c <= 3; ++c) {
            QTableWidgetItem* cell = item(r - 1, c);
            const QString text =
                QString::fromStdString(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)]);
            if (cell->text() != text) cell->setText(text);
        }
    }
}

void StringGrid::PullState(GridState& state) const {
    // Without a current cell, the caller's row and column stay as they were.
    if (currentRow() >= 0) state.row = currentRow() + 1;
    if (currentColumn() >= 0) state.column = currentColumn();
    const int top = rowAt(0);
    state.topRow = top < 0 ? 1 : top + 1;
    // At least one row counts as visible; a viewport 170 pixels high gives 170 / 16 = 10.
    state.visibleRows = std::max(1, viewport()->height() / kRowHeight);
    // 0 when no editor is open, otherwise the 1-based current row.
    state.editingRow = this->state() == QAbstractItemView::EditingState ? currentRow() + 1 : 0;
}

StepCellTexts StringGrid::RowTexts(int row) const {
    StepCellTexts texts;
    for (int c = 1; c < columnCount() && c <= 3; ++c) {
        if (const QTableWidgetItem* cell = item(row - 1, c))
            texts[static_cast<std::size_t>(c - 1)] = cell->text().toStdString();
    }
    return texts;
}

bool StringGrid::OwnsFocusWidget() const {
    const QWidget* focus = QApplication::focusWidget();
    // True when the focus sits in a child of the grid, such as its cell editor.
    return focus && focus != this && isAncestorOf(focus);
}

void StringGrid::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    viewport()->update();
    // Coming back from the cell editor is not entering the grid.
    if (!inEditor_) emit Entered();
    inEditor_ = false;
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    viewport()->update();
    // Focus moving into the grid's own editor is not leaving the grid, so Left is held back and
    // the next focusIn skips Entered.
    inEditor_ = OwnsFocusWidget();
    if (!inEditor_) emit Left();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    // Outside editing, Enter is consumed here as EnterPressed; while editing, the delegate's event
    // filter handles it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        emit EnterPressed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace thermodesk
