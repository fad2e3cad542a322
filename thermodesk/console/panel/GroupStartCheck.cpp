/*
 * Checks the zones of a group start for ones left idle. Started reports the zones it can judge at
 * once and remembers the rest as weak pointers with the start time. Look then runs on each
 * refresh, reports each watched zone once and drops it when it is decided. A zone removed from the
 * plant meanwhile is forgotten without a text.
 */
#include "thermodesk/console/panel/GroupStartCheck.h"

#include <algorithm>

#include "thermodesk/model/CDevice.h"

namespace thermodesk {
namespace {

const char* ReasonText(IdleReason reason) {
    switch (reason) {
        case IdleReason::NotAnswering:
            return "не отвечает";
        case IdleReason::NoProgram:
            return "нет программы";
        case IdleReason::Refused:
            return "отказ контроллера";
    }
    return "";
}

// A step read from the controller that holds nothing: the program is not there.
bool EmptyStep(const StepRecord& record) {
    // A record whose Step is 0 never counts as empty, even when all of its values are zero.
    return record.Step != 0 && record.Setpoint == 0 && record.Hold == 0 && record.Rate == 0;
}

// The start or its state read is still waiting for the line (the routine reads come and go beside them).
bool StartQueued(const CDevice& zone) {
    // Works on a snapshot of the queue, taken once for each call.
    const auto queued = zone.Queue().Snapshot();
    return std::any_of(queued.begin(), queued.end(), [](const CCommand& command) {
        return command.Code == kStart || command.Code == kReadStateAfterStartStop;
    });
}

}  // namespace

std::string IdleZoneText(const std::string& caption, IdleReason reason) {
    return "Групповой пуск: «" + caption + "» не запущена: " + ReasonText(reason);
}

std::vector<std::string> GroupStartCheck::Started(const std::vector<std::shared_ptr<CDevice>>& zones,
                                                  const ChosenStep& chosen, std::uint32_t nowMs) {
    // A new start drops whatever the previous start was still watching.
    watched_.clear();
    startedMs_ = nowMs;
    std::vector<std::string> idle;
    for (const auto& zone : zones) {
        if (!zone->Answering()) {
            idle.push_back(IdleZoneText(zone->Caption.Get(), IdleReason::NotAnswering));
        } else if (EmptyStep(zone->StepRecordAt(chosen.program, chosen.step))) {
            idle.push_back(IdleZoneText(zone->Caption.Get(), IdleReason::NoProgram));
        } else {
            // Only answering zones with a non-empty step are watched. Holding them weakly keeps no
            // device alive.
            watched_.push_back(zone);
        }
    }
    return idle;
}

std::vector<std::string> GroupStartCheck::Look(std::uint32_t nowMs) {
    std::vector<std::string> idle;
    // Unsigned subtraction stays right across the counter's wrap: a start at 4294967000 looked at
    // when the counter reads 296 has waited 592 ms.
    const std::uint32_t waited = nowMs - startedMs_;
    std::erase_if(watched_, [&](const std::weak_ptr<CDevice>& weak) {
        const auto zone = weak.lock();
        if (!zone) return true;
        if (!zone->Answering()) {
            idle.push_back(IdleZoneText(zone->Caption.Get(), IdleReason::NotAnswering));
            return true;
        }
        const auto state = zone->KnownState();
        // Any known phase other than waiting means the zone runs, so it is dropped silently. With
        // no known state, the timing below decides.
        if (state && state->Phase != kPhaseWaiting) return true;
        // A zone always gets 5 s, and up to 60 s while its start or state read is still queued. At
        // 7 s it is kept if queued and reported as refused if not.
        if (waited < kSettleMs || (StartQueued(*zone) && waited < kGiveUpMs)) return false;
        idle.push_back(IdleZoneText(zone->Caption.Get(), IdleReason::Refused));
        return true;
    });
    return idle;
}

}  // namespace thermodesk
