/*
 * Switches every window timer off for a suspend, then gives each back its own saved state on
 * resume.
 */
#include "thermodesk/console/mainwindow/WindowTimers.h"

namespace thermodesk {

void WindowTimers::Suspend() {
    // Only the first of repeated Suspend calls saves states, so a second call cannot overwrite
    // them with all-off.
    if (!suspended_) {
        for (std::size_t i = 0; i < all_.size(); ++i) saved_[i] = all_[i]->Enabled();
        suspended_ = true;
    }
    for (SwitchTimer* timer : all_) timer->SetEnabled(false);
}

void WindowTimers::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    for (std::size_t i = 0; i < all_.size(); ++i) all_[i]->SetEnabled(saved_[i]);
}

}  // namespace thermodesk
