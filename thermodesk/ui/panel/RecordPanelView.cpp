/*
 * Builds four labelled editable combo boxes, each with a lock button, and mirrors a RecordPanel
 * into them. Typing and lock clicks go out as TextEdited and LockClicked with the field index.
 * ShowRecord pushes texts, histories, the enabled state and changed lock glyphs back in under a
 * signal blocker, so its own updates never come back as TextEdited. shownHistory_ keeps the last
 * history loaded per field, so a drop-down list is rebuilt only when its history changes.
 */
#include "thermodesk/ui/panel/RecordPanelView.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "thermodesk/ui/look/Glyphs.h"
#include "thermodesk/ui/look/Look.h"

namespace thermodesk {
namespace {

constexpr int kPanelHeight = 97;

struct FieldLook {
    const char* label;
    const char* combo;
    const char* lock;
};
constexpr std::array<FieldLook, kRecordFields> kFields{{
    {"Деталь:", "Edit_Item", "ButDetailLock"},
    {"Операция:", "Edit_Operation", "ButOperationlLock"},
    {"Исполнитель:", "Edit_Person", "ButPersonLock"},
    {"Примечание:", "Edit_Note", "ButNoteLock"},
}};

}  // namespace

RecordPanelView::RecordPanelView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel13"));
    setFixedHeight(kPanelHeight);
    setFont(look::UiFont());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    for (int f = 0; f < kRecordFields; ++f) {
        const FieldLook& look = kFields[static_cast<std::size_t>(f)];
        auto* label = new QLabel(QString::fromUtf8(look.label), this);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, look::FromBgr(look::kCaptionGrey));
        label->setPalette(labelPalette);

        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(look.combo));
        combo->setEditable(true);
        // Enter in the edit line does not add the text to the list; the list holds only the
        // record's history.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMaxVisibleItems(10);
        combo->setFont(look::UiFont(10));
        QPalette comboPalette = combo->palette();
        comboPalette.setColor(QPalette::Text, look::FromBgr(look::kDarkBlue));
        combo->setPalette(comboPalette);
        // Fires for typing and for programmatic edits alike; ShowRecord blocks it for its own.
        connect(combo, &QComboBox::editTextChanged, this,
                [this, f](const QString& text) { emit TextEdited(f, text); });

        auto* lock = new QToolButton(this);
        lock->setObjectName(QString::fromLatin1(look.lock));
        lock->setFixedSize(24, 24);
        lock->setAutoRaise(true);
        lock->setToolTip(QString::fromUtf8(kLockHint));
        connect(lock, &QToolButton::clicked, this, [this, f] { emit LockClicked(f); });

        // Two fields per pair of rows, three grid columns per field: f = 0 takes rows 0-1 from
        // column 0, f = 1 rows 0-1 from column 3, f = 2 rows 2-3 from column 0, and f = 3 rows 2-3
        // from column 3. The label spans the combo and lock columns.
        const int row = f / 2 * 2;
        const int column = f % 2 * 3;
        grid->addWidget(label, row, column, 1, 2);
        grid->addWidget(combo, row + 1, column);
        grid->addWidget(lock, row + 1, column + 1);
        grid->setColumnStretch(column, 1);
        combos_[static_cast<std::size_t>(f)] = combo;
        locks_[static_cast<std::size_t>(f)] = lock;
    }
    // Column 2 holds no widget and serves as a 12-pixel gap between the two field columns.
    grid->setColumnMinimumWidth(2, 12);
}

void RecordPanelView::ShowRecord(RecordPanel& record) {
    if (isEnabled() != record.Enabled()) {
        setEnabled(record.Enabled());
        for (QComboBox* combo : combos_) {
            QPalette palette = combo->palette();
            // A disabled panel gives its edit areas the button colour, so they read as inactive.
            palette.setColor(QPalette::Base, QApplication::palette().color(
                                                 record.Enabled() ? QPalette::Base : QPalette::Button));
            combo->setPalette(palette);
        }
    }
    for (int f = 0; f < kRecordFields; ++f) {
        const RecordFieldView& field = record.Field(static_cast<RecordField>(f));
        QComboBox* combo = combos_[static_cast<std::size_t>(f)];
        const QSignalBlocker blocker(combo);
        const QString text = QString::fromStdString(field.text);
        if (field.history != shownHistory_[static_cast<std::size_t>(f)]) {
            // clear() also empties the edit text, so the record's text is put back right after the
            // list is refilled.
            combo->clear();
            for (const auto& item : field.history) combo->addItem(QString::fromStdString(item));
            shownHistory_[static_cast<std::size_t>(f)] = field.history;
            combo->setEditText(text);
        }
        // Catches text changes that come without a history change.
        if (combo->currentText() != text) combo->setEditText(text);
    }
    const auto glyphs = record.UpdateLockGlyphs();
    for (int f = 0; f < kRecordFields; ++f) {
        // Only fields with a glyph get a new icon; the others keep theirs.
        if (const auto glyph = glyphs[static_cast<std::size_t>(f)]) {
            locks_[static_cast<std::size_t>(f)]->setIcon(look::LockIcon(*glyph == LockGlyph::Closed));
        }
    }
}

}  // namespace thermodesk
