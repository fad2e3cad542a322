#include "thermodesk/link/SerialPass.h"

#include <algorithm>

#include "thermodesk/model/ProgramCache.h"

namespace thermodesk {

SerialPass::SerialPass(CComm& port, CommandCarrier& carrier, PassHost& host)
    : port_(port), carrier_(carrier), host_(host) {}

PassOutcome SerialPass::Run(std::stop_token stop) {
    port_.RecoverPort([this] { ZeroAllCredits(); }, stop);
    if (stop.stop_requested()) return PassOutcome::Idle;

    auto& devices = host_.Devices();
    const int count = devices.Count();
    std::shared_ptr<CDevice> chosen = devices.At(0).value_or(nullptr);
    if (!chosen) return PassOutcome::Idle;
    int highest = chosen->Queue().HighestCode();
    // From the last index down: a strictly higher code takes over, so among equals the device at index
    // 0 keeps its place and otherwise the highest index wins.
    for (int n = count - 1; n >= 0; --n) {
        const auto device = devices.At(n);
        if (!device || !*device) continue;
        const int code = (*device)->Queue().HighestCode();
        if (code > highest) {
            chosen = *device;
            highest = code;
        }
    }
    if (highest < 0) return QueueRoutineCommands() ? PassOutcome::Queued : PassOutcome::Idle;

    const auto head = chosen->Queue().At(0);
    if (!head) return PassOutcome::Queued;
    const bool success = carrier_.Carry(*chosen, *head);
    exchanges_.fetch_add(1);
    if (!success) failures_.fetch_add(1);
    ApplyOutcome(*chosen, success);
    return PassOutcome::Exchanged;
}

void SerialPass::ZeroAllCredits() {
    for (const auto& device : host_.Devices().Snapshot()) device->SetLinkCredit(0);
}

void SerialPass::ApplyOutcome(CDevice& device, bool success) {
    if (success) {
        device.Queue().Remove(0);
        device.SetLinkCredit(host_.Attempts());
        return;
    }
    device.SetLinkCredit(device.LinkCredit() - 1);
    if (device.LinkCredit() == 0) ResetDevice(device);
}

void SerialPass::ResetDevice(CDevice& device) {
    device.ResetForNoAnswer();
    host_.OnNoAnswer(device);
}

bool SerialPass::QueueRoutineCommands() {
    auto& devices = host_.Devices();
    bool queued = false;
    for (int n = devices.Count() - 1; n >= 0; --n) {
        const auto entry = devices.At(n);
        if (!entry || !*entry) continue;
        CDevice& device = **entry;
        if (!device.Enabled.load()) continue;
        queued = true;
        if (device.LinkCredit() == 0) {
            device.Append(kIdentify, 0, 0);
            device.Append(kReadState, 0, 0);
            continue;
        }
        if (const auto shown = host_.ShownSteps(device)) {
            const std::uint32_t now = host_.NowMs();
            const double limit = 0.75 * host_.Validity();
            const int first = std::max(shown->firstStep, 1);
            const int last = std::min(shown->lastStep, kCacheSteps);
            for (int step = first; step <= last; ++step) {
                if (!ProgramCache::Holds(shown->program, step)) continue;
                if (device.StepAge(shown->program, step, now) > limit) {
                    device.Append(kReadStep, static_cast<std::uint8_t>(shown->program), static_cast<std::uint8_t>(step));
                }
            }
        }
        device.Append(kReadState, 0, 0);
    }
    return queued;
}

}  // namespace thermodesk
