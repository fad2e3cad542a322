/*
 * Turns observations of devices and of the port into alarms in the journal. Each device gets a
 * Track, keyed by its address, that holds one Open slot per kind of alarm. Raise asks the journal
 * for a number only while its slot is empty, and Return gives the number back and clears the slot,
 * so repeated looks at a lasting condition raise it once. LookAt builds a DeviceLook from each
 * enabled device and passes it to Look. It then ends the alarms of devices it did not see and
 * drops their tracks.
 */
#include "thermodesk/alarms/AlarmWatch.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/text/Numbers.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/DeviceText.h"

namespace thermodesk {
namespace {

// Decimal comma, as in the protocols.
std::string Degrees(double value) {
    // "%.1f" keeps one decimal, so 850.04 becomes "850.0" and then "850,0".
    std::string text = text::Format("%.1f", value);
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

}  // namespace

// The text is fixed when the alarm is raised: Raise ignores new text while the alarm is open, so
// later temperatures do not change it.
std::string DeviationText(const CState& state) {
    return "Отклонение от уставки: " + Degrees(state.Temperature) + " °С при уставке " +
           Degrees(state.Temperature2) + " °С";
}

std::string ControllerErrorText(std::uint8_t code) {
    return text::Format("Ошибка контроллера, код %u", code);
}

std::string PortFaultText(const std::string& diagnosis) {
    return "Ошибка порта: " + diagnosis;
}

AlarmWatch::AlarmWatch(AlarmJournal& journal, const timekeeping::MillisecondCounter& counter)
    : journal_(journal), counter_(counter) {}

void AlarmWatch::Raise(Open& open, const std::string& caption, const std::string& text) {
    if (open.number == 0) open.number = journal_.Raise(caption, text);
}

void AlarmWatch::Return(Open& open) {
    if (open.number != 0) journal_.Return(open.number);
    open = {};
}

void AlarmWatch::Look(const void* key, const std::string& caption, const DeviceLook& look) {
    Track& track = tracks_[key];
    if (look.workZone) {
        // Raised only if the previous known state was running. `running` is updated further down,
        // so this still sees the phase from the last look.
        if (!look.answering && track.running) Raise(track.noAnswer, caption, kNoAnswerAlarmText);
        // Returns only once the device answers and its state is known again; answering alone is
        // not enough.
        if (look.answering && look.state) Return(track.noAnswer);
    }
    // While the state is unknown nothing is known about the band or the code: both stay as they are.
    if (!look.state) return;
    track.running = look.state->Phase != kPhaseWaiting;
    const std::uint8_t code = look.state->Error;
    // A changed code ends the old alarm so that the line below raises one with the new code. For
    // example, code 3 open and then 5 returns alarm 3 and raises 5. Code 3 followed by 0 only
    // returns.
    if (track.error.number != 0 && track.error.code != code) Return(track.error);
    if (code != 0) {
        Raise(track.error, caption, ControllerErrorText(code));
        track.error.code = code;
    }
    // Only work zones can raise a deviation alarm.
    if (look.workZone) LookForDeviation(track, caption, look);
}

void AlarmWatch::LookForDeviation(Track& track, const std::string& caption, const DeviceLook& look) {
    const CState& state = *look.state;
    // For example, with band 5, Temperature 857 and Temperature2 850 the difference is 7 > 5,
    // which is outside, but only in the hold phase. A band of 0 or less never counts as outside.
    const bool outside =
        look.limits.band > 0 && state.Phase == kPhaseHold &&
        std::fabs(static_cast<double>(state.Temperature) - state.Temperature2) > look.limits.band;
    if (!outside) {
        // Coming back inside resets the timer, so the next excursion waits out the full delay
        // again.
        track.outsideSince.reset();
        Return(track.deviation);
        return;
    }
    const std::uint32_t now = counter_.NowMs();
    if (!track.outsideSince) track.outsideSince = now;
    // Unsigned difference: right across the counter's wrap.
    const std::uint32_t outsideMs = now - *track.outsideSince;
    // A negative delay counts as 0. With a delay of 10 s the alarm comes once more than 10000 ms
    // have passed, not at exactly 10000.
    if (outsideMs > static_cast<std::uint32_t>(std::max(look.limits.delaySeconds, 0)) * 1000u) {
        Raise(track.deviation, caption, DeviationText(state));
    }
}

void AlarmWatch::LookAt(const std::vector<std::shared_ptr<CDevice>>& devices) {
    std::set<const void*> present;
    for (const auto& device : devices) {
        // Disabled devices stay out of `present`, so the loop below ends their alarms just as it
        // does for deleted ones.
        if (!device->Enabled.load()) continue;
        present.insert(device.get());
        const DeviceLook look{device->IsWorkZone(),
                              device->Answering(),
                              device->KnownState(),
                              {device->AlarmBand.load(), device->AlarmDelay.load()}};
        Look(device.get(), PlainCaption(device->Caption.Get()), look);
    }
    // A device deleted or disabled is no longer watched: what it had raised ends with it.
    for (auto entry = tracks_.begin(); entry != tracks_.end();) {
        if (present.contains(entry->first)) {
            ++entry;
            continue;
        }
        for (Open* open : {&entry->second.deviation, &entry->second.noAnswer, &entry->second.error})
            Return(*open);
        // erase returns the next element, which keeps the loop valid while it removes entries.
        entry = tracks_.erase(entry);
    }
}

void AlarmWatch::LookAtPort(const std::string& diagnosis) {
    if (diagnosis.empty()) {
        Return(port_);
    } else {
        // While the port alarm is open, a different fault text does not change it; the first
        // diagnosis stays.
        Raise(port_, kPortAlarmDevice, PortFaultText(diagnosis));
    }
}

}  // namespace thermodesk
