#pragma once
// The program settings at run time (N7Click after OK): the port reopened with a new name or rate, the
// polling thread replaced when the protocol changes, the remote OPC login, the start and stop
// permission, the settings file written and every enabled device identified anew. No restart of the
// program is needed. User-interface thread.

#include "thermodesk/console/dialogs/ProgramSettingsHost.h"
#include "thermodesk/console/dialogs/ProgramSettingsPresenter.h"
#include "thermodesk/console/dialogs/SystemSettingsFile.h"

namespace thermodesk {
class CKernel;
}

namespace thermodesk::dialogs {

// What the dialog is filled with.
ProgramSettings CurrentProgramSettings(CKernel& kernel, const ProgramSettingsHost& host);

void ApplyProgramSettings(const ProgramSettings& choice, CKernel& kernel, ProgramSettingsHost& host);

// The main window's SaveSystemSettings: the running values into the settings file; a missing file is
// reported to the host.
SaveOutcome SaveSystemSettings(CKernel& kernel, ProgramSettingsHost& host);

}  // namespace thermodesk::dialogs
