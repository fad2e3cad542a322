#pragma once
// A group start that leaves a work zone idle says which zone and why: at once for a zone that does
// not answer or whose chosen step is empty, and for the others once the controller's state after
// the start shows no phase (the controller refused) or the zone stopped answering meanwhile.
// Threads: the user-interface thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "thermodesk/console/panel/StartStop.h"

namespace thermodesk {

class CDevice;

enum class IdleReason { NotAnswering, NoProgram, Refused };

// "Групповой пуск: «<caption>» не запущена: <reason>"
std::string IdleZoneText(const std::string& caption, IdleReason reason);

class GroupStartCheck final {
  public:
    // How long a zone's state after the start may take once its start has left the queue.
    static constexpr std::uint32_t kSettleMs = 5000;
    // The longest wait for a zone whose start is still queued (a slow line).
    static constexpr std::uint32_t kGiveUpMs = 60000;

    // The group's work zones were just sent the start: the texts of the zones already known idle.
    std::vector<std::string> Started(const std::vector<std::shared_ptr<CDevice>>& zones,
                                     const ChosenStep& chosen, std::uint32_t nowMs);
    // On every refresh: the texts of the zones found idle since the last call.
    std::vector<std::string> Look(std::uint32_t nowMs);

  private:
    std::vector<std::weak_ptr<CDevice>> watched_;
    std::uint32_t startedMs_ = 0;
};

}  // namespace thermodesk
