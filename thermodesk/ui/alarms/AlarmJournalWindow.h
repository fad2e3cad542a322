#pragma once
// The alarm journal window: the alarms newest first, those not yet acknowledged in red, those still
// lasting in bold; "Квитировать" (or Space/Enter) acknowledges the chosen row, "Квитировать все" all.
// It stays open beside the main window and follows the journal as it changes.
// Threads: the user-interface thread.

#include <QDialog>

class QTableWidget;

namespace thermodesk {

class AlarmJournal;

class AlarmJournalWindow final : public QDialog {
    Q_OBJECT
  public:
    AlarmJournalWindow(AlarmJournal& journal, QWidget* parent = nullptr);

    // Shows the journal again when it changed since the last call (cheap otherwise).
    void Follow();
    QTableWidget& Table() const { return *table_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AcknowledgeChosen();
    void Fill();

    AlarmJournal& journal_;
    QTableWidget* table_ = nullptr;
    unsigned shownRevision_ = ~0u;
};

}  // namespace thermodesk
