/*
 * Runs one step of the serial polling loop. It repairs the port, chooses a device, sends one
 * command through the carrier, then records the outcome in the counters, the port and the credit
 * rule.
 */
#include "thermodesk/link/SerialPass.h"

#include "thermodesk/polling/PassRules.h"

namespace thermodesk {

SerialPass::SerialPass(CComm& port, CommandCarrier& carrier, PassHost& host)
    : port_(port), carrier_(carrier), host_(host) {}

PassOutcome SerialPass::Run(std::stop_token stop) {
    port_.RecoverPort([this] { ZeroAllCredits(); }, stop);
    if (stop.stop_requested()) return PassOutcome::Idle;

    const DeviceChoice choice = ChooseDevice(host_.Devices());
    if (!choice.device) return PassOutcome::Idle;
    // A negative highest code means no queue holds a command, so the routine commands are queued
    // instead of an exchange.
    if (choice.highestCode < 0) return QueueRoutine() ? PassOutcome::Queued : PassOutcome::Idle;

    const auto head = choice.device->Queue().At(0);
    // If the head is gone, nothing is counted and no credit changes.
    if (!head) return PassOutcome::Queued;
    const bool success = carrier_.Carry(*choice.device, *head);
    exchanges_.fetch_add(1);
    if (!success) failures_.fetch_add(1);
    // The port receives the line address, the outcome and the time for its watches.
    port_.AfterCommand(choice.device->LineAddress(), success, host_.NowMs());
    ApplyCommandOutcome(host_, *choice.device, success);
    return PassOutcome::Exchanged;
}

void SerialPass::ZeroAllCredits() {
    for (const auto& device : host_.Devices().Snapshot()) device->SetLinkCredit(0);
}

bool SerialPass::QueueRoutine() {
    auto& devices = host_.Devices();
    bool queued = false;
    // Devices are visited from the last index down, and disabled or empty entries are skipped.
    // RoutineQueued marks a cycle boundary only when at least one device got commands.
    for (int n = devices.Count() - 1; n >= 0; --n) {
        const auto entry = devices.At(n);
        if (!entry || !*entry || !(*entry)->Enabled.load()) continue;
        queued = true;
        QueueRoutineCommands(host_, **entry);
    }
    if (queued) port_.RoutineQueued(host_.NowMs());
    return queued;
}

}  // namespace thermodesk
