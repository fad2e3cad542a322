/*
 * Runs the viewer window: at most one instance per executable path, then a protocol folder and
 * settings that must both be available, then the main window and its event loop. Failures before
 * the window exists show a modal error box and return exit code 1. A missing settings file
 * reported later sets that code for the end of the loop.
 */
#include "trendscope/app/WindowStart.h"

#include <QDir>
#include <QMessageBox>

#include <iostream>

#include "common/desktop/QtTranslations.h"
#include "common/desktop/SingleInstance.h"
#include "common/files/SettingsLocation.h"
#include "common/ini/ProfileFile.h"
#include "trendscope/settings/ViewerSettings.h"
#include "trendscope/ui/ChartPrinting.h"
#include "trendscope/ui/MainWindow.h"
#include "trendscope/ui/QtViewerDialogs.h"
#include "trendscope/viewer/FolderRules.h"

namespace trendscope {
namespace {

constexpr int kExitFailed = 1;

void FatalMessage(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void MissingSettingsMessage() {
    FatalMessage(QString::fromUtf8(files::kSettingsMissingText),
                 QString::fromUtf8(files::kSettingsMissingCaption));
}

}  // namespace

int RunWindow(QApplication& app, const std::filesystem::path& settingsFile) {
    desktop::SingleInstance instance(QCoreApplication::applicationFilePath());
    // When another instance answers, this one exits with 0 at once.
    if (instance.WakeRunningInstanceOrListen()) return 0;  // the running one comes forward
    // No application display name: under X11 Qt would append it to every window title.
    desktop::LoadQtTranslations(app);

    // The current working directory serves as the application folder, for the default archive
    // folder and the main window.
    const std::string appDir = QDir::currentPath().toStdString();
    const std::optional<std::string> fallback = DefaultProtocolDir(appDir);
    if (!fallback) {
        FatalMessage(QStringLiteral("Ошибка! Невозможно создать каталог %1. Приложение будет завершено.")
                         .arg(QString::fromStdString(WithTrailingSeparator(appDir) + kDefaultFolderName)),
                     QString::fromUtf8(kApplicationTitle));
        return kExitFailed;
    }
    const ini::ProfileFile file(settingsFile);
    std::optional<ViewerSettings> settings = LoadSettings(file);
    if (!settings) {
        // Also written to standard error, for runs started from a terminal.
        std::cerr << files::SettingsMissingText(settingsFile) << '\n';
        MissingSettingsMessage();
        return kExitFailed;
    }
    settings->ProtocolDir = ProtocolDirAtStart(appDir, settings->ProtocolDir, *fallback);

    ui::QtViewerDialogs dialogs;
    ui::MainWindow window({*settings, appDir, settingsFile, ui::DefaultPrinterGeometry()}, dialogs);
    // The owner is set once the window exists, so the dialogs get a parent.
    dialogs.SetOwner(&window);
    QObject::connect(&instance, &desktop::SingleInstance::Woken, &window, &ui::MainWindow::BringForward);
    int exitCode = 0;
    // The window keeps running; only the exit code changes, and it takes effect when the loop
    // ends.
    QObject::connect(&window, &ui::MainWindow::SettingsFileMissing, &window, [&exitCode] {
        MissingSettingsMessage();
        exitCode = kExitFailed;
    });
    // The end does not rest on the last window staying hidden: a wake that came in just before the close
    // could otherwise show it again and cancel the quit.
    QObject::connect(&window, &ui::MainWindow::Closed, &app,
                     [&exitCode] { QCoreApplication::exit(exitCode); });
    if (settings->WindowMax) {
        window.showMaximized();
    } else {
        window.show();
    }
    const int loop = app.exec();
    // A code set through SettingsFileMissing takes precedence over the loop's own result.
    return exitCode != 0 ? exitCode : loop;
}

}  // namespace trendscope
