#pragma once
// The shutdown progress window: " Подождите...", "Завершение работы" and a bar that moves while the
// kernel shuts down (a step every 50 ms of waiting and every 500 ms of its own timer, back to 0 after
// 100). It stays on screen until the program ends.
// Threads: the user-interface thread.

#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace thermodesk {

class TfrmBusy final : public QWidget {
    Q_OBJECT

  public:
    explicit TfrmBusy(QWidget* parent = nullptr);

    void Step();
    // Shows the window and runs `work` on another thread, keeping this window alive until it is done.
    // User input waits meanwhile.
    void RunWhileShown(const std::function<void()>& work);

  private:
    QProgressBar* bar_;
    QTimer timer_;
};

}  // namespace thermodesk
