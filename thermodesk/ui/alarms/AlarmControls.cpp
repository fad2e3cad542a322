/*
 * Keeps the status-bar count of unacknowledged alarms current on each refresh and opens the
 * journal window on demand, creating it once with the main window as its parent.
 */
#include "thermodesk/ui/alarms/AlarmControls.h"

#include <QPushButton>

#include "thermodesk/alarms/PlantAlarms.h"
#include "thermodesk/console/alarms/JournalView.h"
#include "thermodesk/ui/alarms/AlarmJournalWindow.h"

namespace thermodesk {

AlarmControls::AlarmControls(QWidget* window) : QObject(window), window_(window), count_(new QPushButton) {
    count_->setObjectName(QStringLiteral("ButtonAlarmCount"));
    count_->setFlat(true);
    count_->setFocusPolicy(Qt::NoFocus);
    count_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    count_->hide();
}

void AlarmControls::Show(PlantAlarms* alarms) {
    if (!alarms) return;
    const QString text = QString::fromStdString(AlarmCountText(alarms->Journal().Unacknowledged()));
    // Setting the text only on change skips redundant updates on every refresh; an empty text
    // hides the button.
    if (count_->text() != text) count_->setText(text);
    count_->setVisible(!text.isEmpty());
    // The QPointer stays null until the journal is first opened; a hidden journal is brought up to
    // date when it is next opened.
    if (journal_ && journal_->isVisible()) journal_->Follow();
}

void AlarmControls::OpenJournal(PlantAlarms* alarms) {
    if (!alarms) return;
    if (!journal_) journal_ = new AlarmJournalWindow(alarms->Journal(), window_);
    // The journal is brought up to date before it shows; raise and activate bring it forward when
    // it is already open.
    journal_->Follow();
    journal_->show();
    journal_->raise();
    journal_->activateWindow();
}

}  // namespace thermodesk
