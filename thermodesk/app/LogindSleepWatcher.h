#pragma once
// logind's PrepareForSleep(bool) on the system bus, handed to a plain handler (the run's Sleep and
// Resume): true before a suspend, false after resuming. While connected it holds a "delay" sleep
// inhibitor, so that the handler has run before the computer sleeps; the lock is let go once the
// handler is done with a suspend and taken again after the resume. Without a system bus (containers, build
// machines) it does nothing, quietly: no message, no retry. Threads: create and use on the thread that runs
// the Qt event loop; the handler runs there.

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <functional>

namespace thermodesk {

class LogindSleepWatcher final : public QObject {
    Q_OBJECT

  public:
    explicit LogindSleepWatcher(std::function<void(bool)> handler, QObject* parent = nullptr);
    LogindSleepWatcher(const LogindSleepWatcher&) = delete;
    LogindSleepWatcher& operator=(const LogindSleepWatcher&) = delete;

    // Subscribed to logind's signal.
    bool Listening() const { return listening_; }

  private slots:
    void PrepareForSleep(bool suspending);

  private:
    void TakeDelayLock();

    std::function<void(bool)> handler_;
    bool listening_ = false;
    QDBusUnixFileDescriptor delayLock_;
};

}  // namespace thermodesk
