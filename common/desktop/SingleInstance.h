#pragma once
// One running instance per executable path. A second start of the same executable wakes the first
// (which brings its window forward) and ends; a copy in another folder runs on its own.
// Linux form of the rule: a per-user local socket whose name is derived from the executable's path,
// lower-cased and with "\" turned into "/".
// Threads: the user-interface thread; Woken() is delivered there.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace desktop {

// The instance name of an executable path: lower case, every "\" replaced by "/".
QString InstanceName(const QString& executablePath);
// The socket path for that name, private to the user (runtime folder, or the temporary folder with
// the user's id in the name).
QString InstanceSocketPath(const QString& executablePath);

class SingleInstance final : public QObject {
    Q_OBJECT
  public:
    explicit SingleInstance(const QString& executablePath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance of this executable runs; it has been woken and the caller ends with
    // exit code 0. False: this is the first instance and now listens for later starts.
    bool WakeRunningInstanceOrListen();

  signals:
    // A later start of the same executable asked this instance to come forward.
    void Woken();

  private:
    bool WakeRunning();
    bool Listen();

    const QString socketPath_;
    QLocalServer server_;
};

}  // namespace desktop
