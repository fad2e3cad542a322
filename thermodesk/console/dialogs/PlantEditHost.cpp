/*
 * Forwards the window-less host's plant save to the kernel.
 */
#include "thermodesk/console/dialogs/PlantEditHost.h"

#include "thermodesk/kernel/CKernel.h"

namespace thermodesk::dialogs {

void KernelPlantHost::SaveDevices() {
    kernel_.SaveDevices();
}

}  // namespace thermodesk::dialogs
