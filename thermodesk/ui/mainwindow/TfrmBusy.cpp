/*
 * Shows a fixed-size tool window with a caption and an endless progress bar, then runs a job on a
 * worker thread while a local event loop keeps the window painted. Two timers advance the bar
 * through Step. One is a local 50 ms timer that lives only for the wait. The other is the member
 * timer_ at 500 ms, which keeps running after RunWhileShown returns.
 */
#include "thermodesk/ui/mainwindow/TfrmBusy.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <thread>

#include "thermodesk/ui/look/Look.h"

namespace thermodesk {
namespace {

constexpr int kWaitStepMs = 50;
constexpr int kOwnStepMs = 500;

}  // namespace

TfrmBusy::TfrmBusy(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("TfrmBusy"));
    setWindowTitle(QStringLiteral(" Подождите..."));
    setFixedSize(346, 64);
    auto* text = new QLabel(QStringLiteral("Завершение работы"), this);
    text->setFont(look::UiFont(11));
    text->setAlignment(Qt::AlignCenter);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(bar_);
    connect(&timer_, &QTimer::timeout, this, &TfrmBusy::Step);
}

void TfrmBusy::Step() {
    const int next = bar_->value() + 1;
    // Wraps at the top: at 100 the next value, 101, becomes 0, so the bar restarts from empty.
    bar_->setValue(next > 100 ? 0 : next);
}

void TfrmBusy::RunWhileShown(const std::function<void()>& work) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
    timer_.start(kOwnStepMs);
    QEventLoop loop;
    QTimer steps;
    connect(&steps, &QTimer::timeout, this, &TfrmBusy::Step);
    steps.start(kWaitStepMs);
    std::thread worker([&] {
        work();
        // Queued, so quit runs on the user-interface thread; if work ends before exec starts, the
        // posted quit waits in the queue and still ends the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Keyboard and mouse events are held back while the loop runs, but timers and painting go on.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

}  // namespace thermodesk
