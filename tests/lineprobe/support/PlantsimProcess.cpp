/*
 * Runs the simulated plant as a child process and talks to it line by line over its stdin and
 * stdout. The constructor fixes the link path inside the temporary folder and puts the link
 * arguments in front of the caller's. Start launches the program and waits for the "ready" line
 * that names that link. Command writes one line and waits for "ok". WaitForLine is the single
 * reader behind all three.
 */
#include "tests/lineprobe/support/PlantsimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

namespace lineprobe_test {

QString ProgramPath(const QString& name) {
    const QString binDir = qEnvironmentVariable("FURNACE_BIN_DIR");
    // A set, non-empty FURNACE_BIN_DIR wins over the folder of the running test.
    return (binDir.isEmpty() ? QCoreApplication::applicationDirPath() : binDir) + QLatin1Char('/') + name;
}

QString PlantsimProcess::Executable() {
    const QString path = ProgramPath(QStringLiteral("plantsim"));
    return QFileInfo(path).isExecutable() ? path : QString();
}

PlantsimProcess::PlantsimProcess(const QStringList& arguments)
    : linkPath_(dir_.filePath(QStringLiteral("ttyLINE"))),
      arguments_(QStringList{QStringLiteral("--link"), linkPath_, QStringLiteral("--status-interval"),
                             QStringLiteral("0")} +
                 arguments) {
    // Only stderr is forwarded to the test's own stderr; stdout stays with this object for the
    // line protocol.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

PlantsimProcess::~PlantsimProcess() {
    // A "quit" line with stdin closed asks for a normal exit; kill comes only after 3 s without
    // one.
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool PlantsimProcess::Start(int timeoutMs) {
    const QString executable = Executable();
    if (executable.isEmpty()) return false;
    process_.start(executable, arguments_);
    return process_.waitForStarted(timeoutMs) && WaitReady(timeoutMs);
}

bool PlantsimProcess::Command(const QString& line, int timeoutMs) {
    process_.write((line + QStringLiteral("\n")).toUtf8());
    return WaitForLine(QStringLiteral("ok"), timeoutMs);
}

bool PlantsimProcess::WaitReady(int timeoutMs) {
    return WaitForLine(QStringLiteral("ready ") + linkPath_, timeoutMs);
}

bool PlantsimProcess::WaitForLine(const QString& wanted, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line == wanted) return true;
            // Any line that is neither the wanted one nor an error is passed over.
            if (line.startsWith(QStringLiteral("error"))) return false;
        }
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
        // Waits for more output no longer than the time left on the deadline, and never less than
        // 1 ms.
        process_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
}

}  // namespace lineprobe_test
