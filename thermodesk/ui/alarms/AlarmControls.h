#pragma once
// The main window's alarm controls: the red count of unacknowledged alarms in the status bar (a click
// opens the journal) and the journal window, made when first opened.
// Threads: the user-interface thread.

#include <QObject>
#include <QPointer>

#include "thermodesk/ui/alarms/AlarmJournalWindow.h"

class QPushButton;
class QWidget;

namespace thermodesk {

class PlantAlarms;

class AlarmControls final : public QObject {
    Q_OBJECT
  public:
    explicit AlarmControls(QWidget* window);

    QPushButton* CountButton() const { return count_; }
    AlarmJournalWindow* Journal() const { return journal_; }

    // After every refresh; `alarms` is none until the plant is running.
    void Show(PlantAlarms* alarms);
    void OpenJournal(PlantAlarms* alarms);

  private:
    QWidget* window_;
    QPushButton* count_;
    QPointer<AlarmJournalWindow> journal_;
};

}  // namespace thermodesk
