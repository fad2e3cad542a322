/*
 * Carries one queued command per turn to a controller through the client's items, each named as
 * system, slash, tag. A use count per system lets devices that share a system subscribe its items
 * only once. Run picks a device. When no command is chosen, it queues routine commands for the
 * enabled devices instead. Otherwise Carry reads the system tag, claims the controller for this
 * station, performs the command and then releases the claim. refused_ keeps the first refused
 * write of a command, and Run turns it and the claim into CommandRefused or CommandDone on the
 * link report.
 */
#include "thermodesk/opc/OpcPass.h"

#include <algorithm>
#include <bit>

#include "common/time/Pause.h"
#include "thermodesk/polling/PassRules.h"
#include "thermodesk/registers/RegisterMap.h"
#include "thermodesk/registers/RegisterValues.h"

namespace thermodesk::opc {
namespace {

using namespace registers;

std::string Tag(const std::string& system, std::uint8_t reg) {
    return system + "/" + std::string(TagName(reg));
}

constexpr char kClaimRefusedText[] = "контроллер не занят: ";

}  // namespace

std::string OpcSystemOf(const CDevice& device) {
    if (!device.IsWorkZone()) {
        // A device that is not a work zone takes its parent zone's system and shares that zone's
        // items. With no parent, it uses its own system.
        if (const auto zone = device.Parent()) return zone->SystemOPC.Get();
    }
    return device.SystemOPC.Get();
}

std::vector<std::string> OpcItemNamesOf(const std::string& system) {
    std::vector<std::string> names;
    // Every canonical tag of the system, in table order. Subscribe, Unsubscribe and SubscribeAll
    // all build their item lists from this.
    for (const auto& tag : kCanonicalTags) names.push_back(system + "/" + std::string(tag.name));
    return names;
}

OpcPass::OpcPass(TOPCClient& client, PassHost& host, const std::atomic<std::int32_t>& stationId,
                 LockedString& alertText, OpcPassHooks hooks)
    : client_(client), host_(host), stationId_(stationId), alertText_(alertText), hooks_(std::move(hooks)) {
    if (!hooks_.rest)
        hooks_.rest = [](std::chrono::milliseconds pause, std::stop_token stop) {
            timekeeping::PauseUnlessStopped(pause, stop);
        };
    if (!hooks_.heartbeat) hooks_.heartbeat = [] {};
}

OpcPass::DeviceEntry& OpcPass::EntryOf(const std::shared_ptr<CDevice>& device) {
    // entries_ is keyed by raw address, and a freed device's address can be reused by a new
    // device. The weak pointer tells the two apart.
    DeviceEntry& entry = entries_[device.get()];
    if (entry.device.lock() != device) {
        // A new device in a released one's place: the old one's hold on its system's items goes with it.
        if (entry.subscribed && --systemUsers_[entry.system] <= 0) systemUsers_.erase(entry.system);
        entry = DeviceEntry{};
        entry.device = device;
    }
    return entry;
}

void OpcPass::Subscribe(const std::shared_ptr<CDevice>& device, std::stop_token stop) {
    DeviceEntry& entry = EntryOf(device);
    entry.system = OpcSystemOf(*device);
    entry.subscribed = true;
    // Only the first user of a system subscribes its items; each later user only raises the count.
    if (systemUsers_[entry.system]++ > 0) return;
    client_.SubscribeTags(kControllerProgId, OpcItemNamesOf(entry.system), true, stop);
}

void OpcPass::Unsubscribe(const std::shared_ptr<CDevice>& device) {
    DeviceEntry& entry = EntryOf(device);
    entry.subscribed = false;
    // Items are removed only when the last user leaves. For example, two devices on one system
    // need two Unsubscribe calls before that system's items go.
    if (--systemUsers_[entry.system] > 0) return;
    systemUsers_.erase(entry.system);
    for (const auto& name : OpcItemNamesOf(entry.system)) client_.UnsubscribeTag(kControllerProgId, name);
}

void OpcPass::SubscribeAll(std::stop_token stop) {
    // The group is new: nothing of it is in there.
    systemUsers_.clear();
    std::vector<std::string> names;
    const auto devices = host_.Devices().Snapshot();
    // Devices are walked from the last one, as in QueueRoutine, and all new items go to the client
    // in one SubscribeTags call. Disabled devices are marked unsubscribed, so QueueRoutine
    // subscribes them once they are enabled.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
        DeviceEntry& entry = EntryOf(*it);
        entry.subscribed = (*it)->Enabled.load();
        if (!entry.subscribed) continue;
        entry.system = OpcSystemOf(**it);
        if (systemUsers_[entry.system]++ > 0) continue;
        for (auto& name : OpcItemNamesOf(entry.system)) names.push_back(std::move(name));
    }
    client_.SubscribeTags(kControllerProgId, names, true, stop);
    // Forgetting the shown programs makes the next ReadStep select its program again instead of
    // relying on an earlier selection.
    shownProgram_.clear();
}

PassOutcome OpcPass::Run(std::stop_token stop) {
    const DeviceChoice choice = ChooseDevice(host_.Devices());
    if (!choice.device) return PassOutcome::Idle;
    // When highestCode is below zero, no command is carried this turn. Routine commands are queued
    // instead, and the result is Queued only if some device was enabled.
    if (choice.highestCode < 0) return QueueRoutine(stop) ? PassOutcome::Queued : PassOutcome::Idle;

    const auto head = choice.device->Queue().At(0);
    // A queue that was emptied after the choice gives Queued, without an exchange.
    if (!head) return PassOutcome::Queued;
    EntryOf(choice.device);
    // refused_ and claimed_ describe this command alone; Claim, Carry and the writes fill them in.
    refused_.clear();
    claimed_ = false;
    const bool success = Carry(*choice.device, *head);
    // Every carried command is counted, and a failed one is also counted in failures_.
    commands_.fetch_add(1);
    if (!success) failures_.fetch_add(1);
    if (hooks_.report) {
        const std::string system = OpcSystemOf(*choice.device);
        // A state read that went on without a claim proves nothing about the server taking commands.
        if (success && claimed_) {
            hooks_.report->CommandDone(system);
        } else if (!refused_.empty() && client_.ServerAnswers()) {
            // A server that has gone away refuses nothing: the link report tells of that.
            hooks_.report->CommandRefused(system, refused_);
        }
    }
    ApplyCommandOutcome(host_, *choice.device, success);
    return PassOutcome::Exchanged;
}

bool OpcPass::QueueRoutine(std::stop_token stop) {
    auto& devices = host_.Devices();
    const auto snapshot = devices.Snapshot();
    const auto answering = std::count_if(snapshot.begin(), snapshot.end(), [](const auto& device) {
        return device->Enabled.load() && device->Answering();
    });
    // Each answering device gets an equal share of kRoutinePassRest, capped at kRoutineRest. With
    // no answering device, the full kRoutineRest is used.
    const auto rest = answering > 0
                          ? std::min<std::chrono::milliseconds>(kRoutineRest, kRoutinePassRest / answering)
                          : kRoutineRest;
    bool queued = false;
    bool rested = false;
    for (int n = devices.Count() - 1; n >= 0 && !stop.stop_requested(); --n) {
        hooks_.heartbeat();
        const auto entry = devices.At(n);
        if (!entry || !*entry) continue;
        const std::shared_ptr<CDevice>& device = *entry;
        const bool enabled = device->Enabled.load();
        // Changes to Enabled since the last turn are followed here. A device switched off gives up
        // its hold on its system's items, and a device switched on takes one.
        const bool subscribed = EntryOf(device).subscribed;
        if (!enabled && subscribed) Unsubscribe(device);
        if (enabled && !subscribed) Subscribe(device, stop);
        if (!enabled) continue;
        queued = true;
        const bool answers = device->Answering();
        QueueRoutineCommands(host_, *device);
        // Only an answering device is followed by a rest; silent devices are queued one after
        // another.
        if (answers) {
            hooks_.rest(rest, stop);
            rested = true;
        }
    }
    // Only silent devices: their commands may all fail at once, and the next pass would follow at once.
    if (queued && !rested) hooks_.rest(kRoutineRest, stop);
    return queued;
}

bool OpcPass::Carry(CDevice& device, const CCommand& command) {
    const std::string system = OpcSystemOf(device);
    std::uint16_t owner = 0;
    // From the device: a claim seen a second late is no claim at all.
    if (!ReadU16(Tag(system, kSystemTag), owner, true)) return false;
    const Ownership ownership = Claim(device, system, owner);
    claimed_ = ownership == Ownership::Ours;
    // Commands that change the controller need it to be ours; another station's hold drops them.
    const auto owned = [ownership](const std::function<bool()>& perform) {
        // When another station holds the controller, the command counts as done without being
        // performed, so it leaves the queue. A refused claim makes the command fail.
        if (ownership == Ownership::HeldElsewhere) return true;
        return ownership == Ownership::Ours && perform();
    };

    bool success = true;
    switch (command.Code) {
        case kIdentify:
            // Identify and state reads run whatever the ownership, even while another station
            // holds the controller.
            success = Connect(device, system);
            break;
        case kReadState:
        case kReadStateAfterStartStop:
            success = ReadState(device, system);
            break;
        case kReadStep:
            success = owned([&] { return ReadStep(device, system, command.Program, command.Step); });
            break;
        case kWriteStep:
            success = owned([&] { return WriteStep(device, system, command.Program, command.Step); });
            break;
        case kStart:
            success = owned([&] { return Start(system, command.Program, command.Step); });
            break;
        case kStop:
            success = owned([&] { return Stop(system); });
            break;
        default:
            break;  // unknown codes are discarded as done
    }
    // A claim made for this command is given back by writing 0, whether the command succeeded or
    // not.
    if (ownership == Ownership::Ours) {
        const std::string refused = refused_;
        WriteU16(Tag(system, kSystemTag), 0);
        refused_ = refused;  // the release's own result is not the command's
    }
    return success;
}

OpcPass::Ownership OpcPass::Claim(CDevice& device, const std::string& system, std::uint16_t owner) {
    DeviceEntry& entry = entries_[&device];
    const std::uint32_t now = host_.NowMs();
    // For the same nonzero owner as last seen, the hold is measured in whole seconds since it was
    // first seen. For example, first seen at 10000 ms and now 25500 ms gives 15 seconds. Any other
    // owner restarts the count.
    if (owner != 0 && owner == entry.lastOwner) {
        entry.ownerHeldSeconds = (now - entry.ownerSeenMs) / 1000;
    } else {
        entry.ownerSeenMs = now;
        entry.lastOwner = static_cast<std::uint8_t>(owner & 0xFF);
        entry.ownerHeldSeconds = 0;
    }
    const std::int32_t station = stationId_.load();
    // Another station's hold is respected only for kOwnerPatienceSeconds. After that, this station
    // writes its own id over it.
    if (owner != 0 && owner != station && entry.ownerHeldSeconds < kOwnerPatienceSeconds) {
        return Ownership::HeldElsewhere;
    }
    // The controller is already held by this station, so no write is needed.
    if (owner == station) return Ownership::Ours;
    if (WriteU16(Tag(system, kSystemTag), static_cast<std::uint16_t>(station))) return Ownership::Ours;
    // The failed WriteU16 has just put its refused write into refused_; the claim prefix goes in
    // front of it.
    refused_ = kClaimRefusedText + refused_;
    return Ownership::ClaimRefused;
}

bool OpcPass::Connect(CDevice& device, const std::string& system) {
    std::uint16_t owner = 0;
    if (!ReadU16(Tag(system, kSystemTag), owner)) return false;
    std::optional<std::uint8_t> parentZone;
    if (!device.IsWorkZone()) {
        if (const auto zone = device.Parent()) parentZone = zone->WorkZone.load();
    }
    // The zone number is built from the device's own work zone and, for a device that is not a
    // zone, its parent zone's number.
    if (!WriteU16(Tag(system, kZoneNum), OpcZoneNumber(device.WorkZone.load(), parentZone))) return false;
    std::uint16_t count = 0;
    // The counts are read from the device rather than the cache, and only their low byte is kept.
    if (!ReadU16(Tag(system, kProgCount), count, true)) return false;
    device.ProgramCount.store(LowByte(count));
    if (!ReadU16(Tag(system, kStepCount), count, true)) return false;
    device.StepCount.store(LowByte(count));
    return true;
}

bool OpcPass::ReadState(CDevice& device, const std::string& system) {
    // A device without temperature registers asks for an empty tag name, which no server has.
    const auto pair = TemperatureRegistersOf(device.WorkZone.load(), device.HeatSection.load());
    const std::string first = pair ? system + "/" + pair->firstName : std::string();
    const std::string second = pair ? system + "/" + pair->secondName : std::string();

    CState state;
    std::uint32_t bits = 0;
    // The first temperature is required. The second is optional: if it cannot be read,
    // Temperature2 keeps its constructed value.
    if (!ReadFloatBits(first, bits)) return false;
    state.Temperature = DecodeTemperature(bits);
    if (ReadFloatBits(second, bits)) state.Temperature2 = DecodeTemperature(bits);
    if (!ReadFloatBits(Tag(system, kStateTime), bits)) return false;
    // The state-time item is read as a float and converted by PhaseTimeFromMinutes.
    state.PhaseTime = PhaseTimeFromMinutes(std::bit_cast<float>(bits));
    std::uint16_t value = 0;
    if (!ReadU16(Tag(system, kProgNum), value)) return false;
    state.Program = RunningNumberFromRegister(value);
    if (!ReadU16(Tag(system, kStepNum), value)) return false;
    state.Step = RunningNumberFromRegister(value);
    if (!ReadU16(Tag(system, kStateCode), value)) return false;
    state.Phase = PhaseFromStateCode(value);
    // The controller's own state text is welcome but not essential: without it the old one stays.
    std::string stateText;
    if (ReadText(Tag(system, kStateText), stateText)) device.StateText.Set(std::move(stateText));
    if (!ReadU16(Tag(system, kErrorCode), value)) return false;
    state.Error = LowByte(value);
    // The state is stored only after every required read succeeds, so a failed read leaves the
    // device's state unchanged; the state text may already have been updated.
    device.SetState(state);
    return true;
}

bool OpcPass::SelectProgram(const std::string& system, std::uint8_t program) {
    const bool written = WriteU16(Tag(system, kPrgProgNum), program);
    if (written) {
        // shownProgram_ remembers the program last selected on each system. A failed write forgets
        // it, so the next read selects the program again.
        shownProgram_[system] = program;
    } else {
        shownProgram_.erase(system);
    }
    return written;
}

bool OpcPass::ReadStep(CDevice& device, const std::string& system, std::uint8_t program, std::uint8_t step) {
    std::string alert;
    if (!ReadText(Tag(system, kAlertText), alert)) return false;
    // The alert text is refreshed before each step read, and a failed text read fails the step
    // read.
    alertText_.Set(std::move(alert));
    const auto shown = shownProgram_.find(system);
    // Selection is skipped when this system already shows the program. Reading several steps of
    // one program in a row therefore writes kPrgProgNum only once.
    if ((shown == shownProgram_.end() || shown->second != program) && !SelectProgram(system, program))
        return false;
    if (!WriteU16(Tag(system, kPrgStepNum), step)) return false;
    std::uint32_t setup = 0;
    std::uint32_t hold = 0;
    std::uint32_t speed = 0;
    if (!ReadFloatBits(Tag(system, kStepSetup), setup, true) ||
        !ReadFloatBits(Tag(system, kStepHTime), hold, true) ||
        !ReadFloatBits(Tag(system, kStepSpeed), speed, true)) {
        return false;
    }
    // The three values are passed on as floats together with the read time; StoreStepRead does the
    // step's conversion.
    StoreStepRead(device, program, step, std::bit_cast<float>(setup), std::bit_cast<float>(hold),
                  std::bit_cast<float>(speed), host_.NowMs());
    return true;
}

bool OpcPass::WriteStep(CDevice& device, const std::string& system, std::uint8_t program, std::uint8_t step) {
    const StepRecord record = device.StepRecordAt(program, step);
    // A step goes only where both selections took: else it would land in whatever the controller shows.
    if (!SelectProgram(system, program) || !WriteU16(Tag(system, kPrgStepNum), step)) return false;
    // The program is selected on every write. The result is that of the speed write; a refused
    // setpoint or hold write shows only in refused_.
    WriteFloat(Tag(system, kStepSetup), SetupRegisterValue(record.Setpoint));
    WriteFloat(Tag(system, kStepHTime), HoldRegisterValue(record.Hold));
    return WriteFloat(Tag(system, kStepSpeed), SpeedRegisterValue(record.Rate));
}

bool OpcPass::Start(const std::string& system, std::uint8_t program, std::uint8_t step) {
    // Program and step are written before the start code. && stops at the first refused write, so
    // the start code is then not sent.
    return WriteU16(Tag(system, kProgNum), program) && WriteU16(Tag(system, kStepNum), step) &&
           WriteU16(Tag(system, kStateCode), kStateCodeStart);
}

bool OpcPass::Stop(const std::string& system) {
    return WriteU16(Tag(system, kStateCode), kStateCodeStop);
}

bool OpcPass::ReadU16(const std::string& name, std::uint16_t& value, bool fromDevice) {
    std::uint16_t quality = 0;
    OpcTime stamp;
    // A read counts only when its quality is good; the timestamp is not used.
    return client_.Read(name, value, quality, stamp, fromDevice) && quality == kQualityGood;
}

bool OpcPass::ReadFloatBits(const std::string& name, std::uint32_t& bits, bool fromDevice) {
    std::uint16_t quality = 0;
    OpcTime stamp;
    float value = 0;
    if (!client_.Read(name, value, quality, stamp, fromDevice) || quality != kQualityGood) return false;
    bits = std::bit_cast<std::uint32_t>(value);
    return true;
}

bool OpcPass::ReadText(const std::string& name, std::string& text) {
    std::uint16_t quality = 0;
    OpcTime stamp;
    // Text reads always pass false for fromDevice.
    return client_.Read(name, text, quality, stamp, false) && quality == kQualityGood;
}

bool OpcPass::WriteU16(const std::string& name, std::uint16_t value) {
    return Written(name, client_.Write(name, value));
}

bool OpcPass::WriteFloat(const std::string& name, float value) {
    return Written(name, client_.Write(name, value));
}

bool OpcPass::Written(const std::string& name, bool written) {
    // Only the first refused write of a command is kept, so later refusals of the same command do
    // not replace its message.
    if (!written && refused_.empty()) refused_ = "запись " + name + " отклонена";
    return written;
}

}  // namespace thermodesk::opc
