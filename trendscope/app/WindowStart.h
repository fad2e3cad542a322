#pragma once
// Start-up and shutdown of the window: one instance per executable path, the default archive folder,
// the settings file, the printer, the main window.

#include <QApplication>

#include <filesystem>

namespace trendscope {

// The application's exit code.
int RunWindow(QApplication& app, const std::filesystem::path& settingsFile);

}  // namespace trendscope
