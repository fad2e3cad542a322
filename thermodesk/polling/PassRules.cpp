#include "thermodesk/polling/PassRules.h"

#include <algorithm>

#include "thermodesk/model/ProgramCache.h"
#include "thermodesk/registers/RegisterValues.h"

namespace thermodesk {

DeviceChoice ChooseDevice(CSequence<std::shared_ptr<CDevice>>& devices) {
    // One lock for the whole walk: every exchange makes one, over up to a full line of devices.
    const auto all = devices.Snapshot();
    DeviceChoice choice{all.empty() ? nullptr : all.front(), -1};
    if (!choice.device) return choice;
    choice.highestCode = choice.device->Queue().HighestCode();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!*it) continue;
        const int code = (*it)->Queue().HighestCode();
        if (code > choice.highestCode) choice = {*it, code};
    }
    return choice;
}

void ApplyCommandOutcome(PassHost& host, CDevice& device, bool success) {
    host.CountExchange(success);
    if (success) {
        device.Queue().Remove(0);
        device.SetLinkCredit(host.Attempts());
        return;
    }
    device.SetLinkCredit(device.LinkCredit() - 1);
    if (device.LinkCredit() == 0) {
        device.ResetForNoAnswer();
        host.OnNoAnswer(device);
    }
}

namespace {

constexpr int kRunningReadsAhead = 4;  // running steps queued per cycle, so a long program costs little

// The console's outlook of a running work zone needs the running step and those after it: stale ones
// are read like the shown rows, a few at a time, up to the program's first empty step.
void QueueRunningSteps(PassHost& host, CDevice& device, const VisibleSteps& shown) {
    const auto state = device.KnownState();
    if (!device.IsWorkZone() || !state || state->Phase == kPhaseWaiting) return;
    const std::uint32_t now = host.NowMs();
    const double limit = 0.75 * host.Validity();
    const int last = std::min<int>(device.StepCount.load(), kCacheSteps);
    int queued = 0;
    for (int step = state->Step; step <= last && ProgramCache::Holds(state->Program, step); ++step) {
        const bool alreadyShown =
            state->Program == shown.program && step >= shown.firstStep && step <= shown.lastStep;
        const bool empty = device.StepRecordAt(state->Program, step).Empty();
        if (device.StepAge(state->Program, step, now) <= limit) {
            if (empty) return;
            continue;
        }
        if (!alreadyShown) device.Append(kReadStep, state->Program, static_cast<std::uint8_t>(step));
        const bool endSeen = empty && device.Cache().ReadTime(state->Program, step) != 0;
        if (endSeen || ++queued >= kRunningReadsAhead) return;
    }
}

}  // namespace

void QueueRoutineCommands(PassHost& host, CDevice& device) {
    if (device.LinkCredit() == 0) {
        device.Append(kIdentify, 0, 0);
        device.Append(kReadState, 0, 0);
        return;
    }
    if (const auto shown = host.ShownSteps(device)) {
        const std::uint32_t now = host.NowMs();
        const double limit = 0.75 * host.Validity();
        const int first = std::max(shown->firstStep, 1);
        const int last = std::min(shown->lastStep, kCacheSteps);
        for (int step = first; step <= last; ++step) {
            if (!ProgramCache::Holds(shown->program, step)) continue;
            if (device.StepAge(shown->program, step, now) > limit) {
                device.Append(kReadStep, static_cast<std::uint8_t>(shown->program),
                              static_cast<std::uint8_t>(step));
            }
        }
        QueueRunningSteps(host, device, *shown);
    }
    device.Append(kReadState, 0, 0);
}

void StoreStepRead(CDevice& device, std::uint8_t program, std::uint8_t step, float setup, float holdTime,
                   float speed, std::uint32_t nowMs) {
    StepRecord record;  // all zero: the controller has no such step
    if (const auto values = registers::StepFromRegisters(setup, holdTime, speed)) {
        record.Program = program;
        record.Step = step;
        record.Setpoint = values->setpoint;
        record.Hold = values->hold;
        record.Rate = values->rate;
    }
    device.SetStepRecordAt(program, step, record);
    device.StampStep(program, step, nowMs);
}

}  // namespace thermodesk
