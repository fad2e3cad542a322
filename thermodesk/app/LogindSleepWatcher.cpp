/*
 * Listens to logind's PrepareForSleep signal on the system bus and passes true to the handler
 * before a suspend and false after the wake-up. While listening it holds a "delay" sleep
 * inhibitor, so the suspend waits until the lock is released after the handler has run. The lock
 * is taken again on wake-up. Without a system bus, or if the subscription fails, the handler is
 * never called.
 */
#include "thermodesk/app/LogindSleepWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace thermodesk {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kInhibitCallTimeoutMs = 2000;

}  // namespace

LogindSleepWatcher::LogindSleepWatcher(std::function<void(bool)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    listening_ = bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                             SLOT(PrepareForSleep(bool)));
    // A lock is taken only when the signal subscription worked; a lock without the signal would
    // only hold up sleep.
    if (listening_) TakeDelayLock();
}

void LogindSleepWatcher::PrepareForSleep(bool suspending) {
    // The handler runs before the lock is dropped. Releasing it first could let the computer
    // suspend before the protocols are closed.
    if (handler_) handler_(suspending);
    if (suspending) {
        delayLock_ = QDBusUnixFileDescriptor();  // closing our copy lets the suspend go ahead
    } else if (listening_) {
        TakeDelayLock();
    }
}

void LogindSleepWatcher::TakeDelayLock() {
    QDBusMessage inhibit =
        QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    // Inhibit takes what, who, why and mode. "delay" only postpones sleep until the descriptor is
    // closed, while "block" would forbid it.
    inhibit << QStringLiteral("sleep") << QStringLiteral("ThermoDesk")
            << QStringLiteral("Протоколы закрываются перед сном") << QStringLiteral("delay");
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        QDBusConnection::systemBus().call(inhibit, QDBus::Block, kInhibitCallTimeoutMs);
    // Without the lock the signal still comes; the marker may then be written only after the wake-up.
    delayLock_ = reply.isValid() ? reply.value() : QDBusUnixFileDescriptor();
}

}  // namespace thermodesk
