#pragma once
// What applying the program settings needs of the main window. User-interface thread.

#include <filesystem>

#include "thermodesk/console/dialogs/ProgramSettings.h"

namespace thermodesk::dialogs {

class ProgramSettingsHost {
  public:
    virtual ~ProgramSettingsHost() = default;
    // Start and Stop are withheld while it is set.
    virtual bool ReadOnlyMode() const = 0;
    virtual void SetReadOnlyMode(bool readOnly) = 0;
    // After a switch to OPC: the window's start-up work again (caption, log line, OPC tag file, ...).
    virtual void RerunFormCreate() = 0;
    virtual void SetGridRowCounts() = 0;
    virtual WindowMetrics Window() const = 0;
    virtual std::filesystem::path SettingsFile() const = 0;
    // The settings file has gone: the message "Не найден файл конфигурации..." and the end of the program.
    virtual void SettingsFileMissing() = 0;
};

}  // namespace thermodesk::dialogs
