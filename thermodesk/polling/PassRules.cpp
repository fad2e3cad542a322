#include "thermodesk/polling/PassRules.h"

#include <algorithm>

#include "thermodesk/model/ProgramCache.h"
#include "thermodesk/registers/RegisterValues.h"

namespace thermodesk {

DeviceChoice ChooseDevice(CSequence<std::shared_ptr<CDevice>>& devices) {
    DeviceChoice choice{devices.At(0).value_or(nullptr), -1};
    if (!choice.device) return choice;
    choice.highestCode = choice.device->Queue().HighestCode();
    for (int n = devices.Count() - 1; n >= 0; --n) {
        const auto device = devices.At(n);
        if (!device || !*device) continue;
        const int code = (*device)->Queue().HighestCode();
        if (code > choice.highestCode) choice = {*device, code};
    }
    return choice;
}

void ApplyCommandOutcome(PassHost& host, CDevice& device, bool success) {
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
