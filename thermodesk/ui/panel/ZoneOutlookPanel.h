#pragma once
// What the selected zone is doing now, beside the status panel's fields: set point, time left in a
// soak, time to the set point and the program's expected end. It shows a ZoneOutlookView.
// Threads: the user-interface thread.

#include <QLabel>
#include <QWidget>

#include "thermodesk/console/panel/ZoneOutlook.h"

namespace thermodesk {

class ZoneOutlookPanel final : public QWidget {
    Q_OBJECT

  public:
    explicit ZoneOutlookPanel(QWidget* parent = nullptr);

    void ShowOutlook(const ZoneOutlookView& view);

  private:
    QLabel* setpoint_;
    QLabel* left_;
    QLabel* reach_;
    QLabel* end_;
};

}  // namespace thermodesk
