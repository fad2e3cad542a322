// Times ThermoDesk's window from the program's launch to its first painted frame, then closes it in
// order (as SIGTERM would) and prints "first paint: N ms".
//   bench_thermodesk_first_paint LAUNCH_NS --ini FILE
// LAUNCH_NS is the wall clock in nanoseconds taken just before the launch (date +%s%N), so that loading
// the program and its libraries counts too. Used by window_bench.sh.

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>

#include "thermodesk/app/WindowRun.h"
#include "thermodesk/ui/mainwindow/TMainForm.h"

namespace {

class FirstPaintWatch final : public QObject {
  public:
    explicit FirstPaintWatch(long long launchedNs) : launchedNs_(launchedNs) {}

    void Watch(thermodesk::TMainForm& form) {
        form_ = &form;
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!done_ && event->type() == QEvent::Paint && widget && widget->window() == form_) {
            done_ = true;
            // Queued: measured once this frame's painting is over.
            QTimer::singleShot(0, form_, [this] {
                const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
                std::printf("first paint: %.0f ms\n", static_cast<double>(now - launchedNs_) / 1e6);
                std::fflush(stdout);
                form_->EndSession();
            });
        }
        return false;
    }

  private:
    const long long launchedNs_;
    thermodesk::TMainForm* form_ = nullptr;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "--ini") {
        std::fprintf(stderr, "usage: bench_thermodesk_first_paint LAUNCH_NS --ini FILE\n");
        return 2;
    }
    const long long launched = std::stoll(argv[1]);
    QApplication application(argc, argv);
    FirstPaintWatch watch(launched);
    thermodesk::WindowOptions options;
    options.settingsFile = QString::fromLocal8Bit(argv[3]);
    options.created = [&watch](thermodesk::TMainForm& form) { watch.Watch(form); };
    return thermodesk::RunWindow(options);
}
