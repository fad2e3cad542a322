#pragma once
// The simulated plant as a child process for whole-program and window tests: started with a link in a
// fresh temporary folder, driven by its stdin commands, ended with "quit" (or killed, by its own id,
// should it not end). Test thread only.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lineprobe_test {

// A program the build put in its bin folder: FURNACE_BIN_DIR when set, else beside the running test.
QString ProgramPath(const QString& name);

class PlantsimProcess {
  public:
    // The executable the build put beside the tests; empty when it is not there.
    static QString Executable();

    // `arguments` come after "--link <temp>/ttyLINE" and "--status-interval 0".
    explicit PlantsimProcess(const QStringList& arguments);
    ~PlantsimProcess();
    PlantsimProcess(const PlantsimProcess&) = delete;
    PlantsimProcess& operator=(const PlantsimProcess&) = delete;

    // Starts it and waits for its "ready" line.
    bool Start(int timeoutMs = 10000);
    QString LinkPath() const { return linkPath_; }
    // One command; true when answered "ok".
    bool Command(const QString& line, int timeoutMs = 5000);
    // Waits for the next "ready" line (the cable plugged back in).
    bool WaitReady(int timeoutMs = 10000);

  private:
    bool WaitForLine(const QString& wanted, int timeoutMs);

    QTemporaryDir dir_;
    QString linkPath_;
    QStringList arguments_;
    QProcess process_;
};

}  // namespace lineprobe_test
