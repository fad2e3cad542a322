#pragma once
// LineProbe's window: the port button, search and test (each turns into "Стоп" while it runs), the result
// list, the progress bar and "save report". CLineProbe holds every rule; this class forwards clicks to it,
// carries the worker's events onto the user-interface thread and copies its MainView onto the widgets.
// User-interface thread only.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "common/time/Clock.h"
#include "lineprobe/core/CLineProbe.h"
#include "lineprobe/ui/UserPrompts.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace lineprobe {

class TMainForm final : public QWidget {
    Q_OBJECT

  public:
    using PortLister = std::function<std::vector<std::string>()>;

    // Everything passed in outlives the window.
    TMainForm(serial::SerialChannel& channel, UserPrompts& prompts, PortLister ports,
              const timekeeping::WallClock& wallClock, const ReplyClock& replyClock,
              QWidget* parent = nullptr);
    ~TMainForm() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void mmComClick();
    void btnSearchClick();
    void btnTestClick();
    void btnReportClick();
    void TakeEvent(const ProbeEvent& event);
    void ShowAlert(const std::optional<Alert>& alert);
    void ShowView();
    void CentreOnScreen();

    UserPrompts& prompts_;
    PortLister ports_;
    const timekeeping::WallClock& wallClock_;
    QPushButton* btnCom;
    QPushButton* btnSearch;
    QPushButton* btnTest;
    QPushButton* btnReport;
    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    unsigned shownMemoGeneration_ = 0;
    std::size_t shownMemoLines_ = 0;
    CLineProbe probe_;  // last: its worker stops before the widgets it reports to go
};

}  // namespace lineprobe
