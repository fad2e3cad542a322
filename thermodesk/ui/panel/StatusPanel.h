#pragma once
// The status panel of the selected node: captions and values (Label1..Label16), the alert line
// (Label23) with its warning picture (Image1), the two digit indicators and the buttons " Пуск",
// " Стоп" and "Выход". It shows a PanelView; the buttons' clicks go to the window.
// Threads: the user-interface thread.

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "thermodesk/console/panel/PanelPresenter.h"
#include "thermodesk/ui/panel/DigitIndicator.h"
#include "thermodesk/ui/panel/ZoneOutlookPanel.h"

namespace thermodesk {

class StatusPanel final : public QWidget {
    Q_OBJECT

  public:
    explicit StatusPanel(QWidget* parent = nullptr);

    void ShowPanel(const PanelView& view);
    // DrawDigits: both indicators from the ten cells.
    void ShowDigits(const DigitCells& cells, bool blinkPhase);
    void ShowOutlook(const ZoneOutlookView& view) { outlook_->ShowOutlook(view); }

    QPushButton* StartButton() const { return start_; }
    QPushButton* StopButton() const { return stop_; }
    QPushButton* ExitButton() const { return exit_; }

  private:
    QLabel* Value(const char* name, const char* text, std::int32_t colour);

    QLabel* label1_;
    QLabel* label3_;
    QLabel* label4_;
    QLabel* label6_;
    QLabel* label8_;
    QLabel* label13_;
    QLabel* label14_;
    QLabel* label15_;
    QLabel* label16_;
    QLabel* label23_;
    QLabel* image1_;
    DigitIndicator* paintBox1_;
    DigitIndicator* paintBox3_;
    QPushButton* start_;
    QPushButton* stop_;
    QPushButton* exit_;
    ZoneOutlookPanel* outlook_;
};

}  // namespace thermodesk
