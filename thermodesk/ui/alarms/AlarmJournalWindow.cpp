/*
 * Builds a non-modal table of the journal's rows with acknowledge buttons, and rebuilds it only
 * when the journal's revision differs from the one shown. Each cell carries its alarm's number in
 * Qt::UserRole; acknowledgement reads it, and refilling uses it to keep the chosen row. Every
 * acknowledge path (the buttons, a double-click and the keys caught by the event filter) ends in
 * Follow, so the change shows at once.
 */
#include "thermodesk/ui/alarms/AlarmJournalWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "thermodesk/alarms/AlarmJournal.h"
#include "thermodesk/console/alarms/JournalView.h"

namespace thermodesk {
namespace {

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps this button from becoming the dialog's default, so Enter does not press it.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

AlarmJournalWindow::AlarmJournalWindow(AlarmJournal& journal, QWidget* parent)
    : QDialog(parent), journal_(journal) {
    setObjectName(QStringLiteral("FormAlarmJournal"));
    setWindowTitle(QString::fromUtf8(kJournalTitle));
    setModal(false);
    resize(760, 360);

    table_ = new QTableWidget(0, static_cast<int>(kJournalColumns.size()), this);
    table_->setObjectName(QStringLiteral("GridAlarms"));
    QStringList headers;
    for (const char* column : kJournalColumns) headers << QString::fromUtf8(column);
    table_->setHorizontalHeaderLabels(headers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Column 2 takes the spare width; Fill fits the other columns to their contents.
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* acknowledge = Button("ButtonAcknowledge", kAcknowledgeText, this);
    auto* acknowledgeAll = Button("ButtonAcknowledgeAll", kAcknowledgeAllText, this);
    auto* close = Button("ButtonClose", "Закрыть", this);
    connect(acknowledge, &QPushButton::clicked, this, &AlarmJournalWindow::AcknowledgeChosen);
    connect(acknowledgeAll, &QPushButton::clicked, this, [this] {
        journal_.AcknowledgeAll();
        Follow();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &AlarmJournalWindow::AcknowledgeChosen);
    // Before the table, which would take Space for its selection.
    table_->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(acknowledge);
    buttons->addWidget(acknowledgeAll);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
}

void AlarmJournalWindow::Follow() {
    if (journal_.Revision() == shownRevision_) return;
    shownRevision_ = journal_.Revision();
    Fill();
}

void AlarmJournalWindow::Fill() {
    // The chosen alarm is remembered by its number rather than its row, because new entries shift
    // the rows; with no current row it is 0.
    const int chosen = table_->currentRow() >= 0 && table_->item(table_->currentRow(), 0)
                           ? table_->item(table_->currentRow(), 0)->data(Qt::UserRole).toInt()
                           : 0;
    const std::vector<JournalRow> rows = JournalRows(journal_.Entries());
    // Existing rows are reused, and each cell is replaced below with a fresh item.
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const JournalRow& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(row.cells[static_cast<std::size_t>(c)]));
            // Every cell carries the number, though AcknowledgeChosen reads only column 0.
            item->setData(Qt::UserRole, row.number);
            item->setToolTip(item->text());  // a long port text does not fit its column
            if (row.unacknowledged) item->setForeground(Qt::red);
            if (row.active) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            table_->setItem(r, c, item);
        }
        // Restores the selection on the row of the same alarm, wherever that row has moved.
        if (row.number == chosen) table_->setCurrentCell(r, 0);
    }
    table_->resizeColumnToContents(0);
    table_->resizeColumnToContents(1);
    table_->resizeColumnToContents(3);
    table_->resizeColumnToContents(4);
}

void AlarmJournalWindow::AcknowledgeChosen() {
    const int row = table_->currentRow();
    if (row < 0 || !table_->item(row, 0)) return;
    // Acknowledges by alarm number; Follow then redraws if the journal's revision moved.
    journal_.Acknowledge(table_->item(row, 0)->data(Qt::UserRole).toInt());
    Follow();
}

bool AlarmJournalWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            AcknowledgeChosen();
            // Returning true consumes the key, so the table does not act on it as well.
            return true;
        }
    }
    // All other events, and events of other watched objects, go to the default handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace thermodesk
