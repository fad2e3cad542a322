#pragma once
// The record panel on screen (Panel13): "Деталь:", "Операция:", "Исполнитель:", "Примечание:", each
// an editable combo box with its history and a lock button. It shows the console's RecordPanel and
// reports typing and lock clicks.
// Threads: the user-interface thread.

#include <QComboBox>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "thermodesk/console/record/RecordPanel.h"

namespace thermodesk {

class RecordPanelView final : public QWidget {
    Q_OBJECT

  public:
    explicit RecordPanelView(QWidget* parent = nullptr);

    // Texts, histories, enabled state and colours, and the lock glyphs that changed.
    void ShowRecord(RecordPanel& record);
    QComboBox* Combo(RecordField field) const { return combos_[field]; }
    QToolButton* LockButton(RecordField field) const { return locks_[field]; }

  signals:
    void TextEdited(int field, const QString& text);
    void LockClicked(int field);

  private:
    std::array<QComboBox*, kRecordFields> combos_{};
    std::array<QToolButton*, kRecordFields> locks_{};
    std::array<std::vector<std::string>, kRecordFields> shownHistory_;
};

}  // namespace thermodesk
