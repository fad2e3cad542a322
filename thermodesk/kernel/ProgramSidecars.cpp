/*
 * Writes the .prog sidecar beside each open protocol. Tick keeps one Run per device, started
 * afresh whenever the protocol path changes. It gathers the program's steps from the work zone's
 * cache and queues reads of missing or stale ones on the zone. Once all are fresh, or the deadline
 * has passed, it replaces the file with FormatSidecar's text in CP1251, and later rewrites it only
 * when the values change.
 */
#include "thermodesk/kernel/ProgramSidecars.h"

#include <algorithm>
#include <ctime>

#include "common/files/ReadFile.h"
#include "common/files/ReplaceFile.h"
#include "common/files/SystemError.h"
#include "common/seal/ProtocolSeal.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "thermodesk/model/CCommand.h"
#include "thermodesk/model/ProgramCache.h"

namespace thermodesk {
namespace {

constexpr std::uint32_t kReadRetryMs = 5000;  // a queued read that has not come back is queued again
constexpr int kReadsAhead = 4;                // reads queued past the last known step at a time

// Equal when both lists have the same length and the steps at each position match in Setpoint,
// Hold and Rate; no other StepRecord field is compared, so only a change in these three rewrites
// the file.
bool SameValues(const std::vector<StepRecord>& a, const std::vector<StepRecord>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.Setpoint == y.Setpoint && x.Hold == y.Hold && x.Rate == y.Rate;
           });
}

// The device caption on the protocol's "Устройство" line, as the file has it.
std::string HeaderCaption(const std::filesystem::path& protocol) {
    // Only the first 4096 bytes are read and converted from CP1251; if the label, or the closing
    // quote with CR LF, is not within them, the caption is empty.
    const std::string text = text::Cp1251ToUtf8(files::ReadFile(protocol).bytes.substr(0, 4096));
    const std::string label = "\"Устройство: ";
    const auto from = text.find(label);
    if (from == std::string::npos) return {};
    const auto start = from + label.size();
    const auto end = text.find("\"\r\n", start);
    return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

// The local time `ageSeconds` before `now`.
std::string TimeBefore(const timekeeping::LocalDateTime& now, std::uint32_t ageSeconds) {
    std::tm tm{};
    tm.tm_year = now.year - 1900;
    tm.tm_mon = now.month - 1;
    tm.tm_mday = now.day;
    tm.tm_hour = now.hour;
    tm.tm_min = now.minute;
    // Seconds may go negative and mktime carries them into the other fields: at 00:00:10 on the
    // first of a month with age 20, tm_sec is -10 and becomes 23:59:50 on the previous day. The
    // cap keeps the cast to int from overflowing, and tm_isdst -1 lets mktime decide daylight
    // saving.
    tm.tm_sec = now.second - static_cast<int>(std::min<std::uint32_t>(ageSeconds, 100000000));
    tm.tm_isdst = -1;
    std::mktime(&tm);  // normalises the fields
    return text::Format("%02d.%02d.%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                        tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace

std::string FormatSidecar(const SidecarFacts& facts) {
    std::string text =
        text::Format("[Program]\r\nProgram=%d\r\nStartStep=%d\r\n", facts.program, facts.startStep);
    text += "Device=" + facts.device + "\r\n";
    text += text::Format(
        "Address=%d\r\nWorkZone=%d\r\nHeatSection=%d\r\nHoldUnit=%d\r\nSpeedUnit=%d\r\nPrtclPer=%u\r\n",
        facts.address, facts.workZone, facts.heatSection, facts.holdUnit, facts.speedUnit, facts.prtclPer);
    for (std::size_t i = 0; i < facts.steps.size(); ++i) {
        const StepRecord& step = facts.steps[i];
        // Steps are numbered from 1, and Rate is held in tenths, so 125 is written as Rate=12.5.
        text += text::Format("[Step%d]\r\nSetpoint=%u\r\nHold=%u\r\nRate=%.1f\r\n", static_cast<int>(i + 1),
                             step.Setpoint, step.Hold, step.Rate / 10.0);
        // A step with no read time at its position gets no Read line.
        if (i < facts.readTimes.size()) text += "Read=" + facts.readTimes[i] + "\r\n";
    }
    return text;
}

void ProgramSidecars::Tick(const std::shared_ptr<CDevice>& device, std::uint32_t nowMs, int validitySeconds) {
    // Entries whose device is gone are dropped first, so a device later built at the same address
    // does not inherit a stale Run.
    std::erase_if(runs_, [](const auto& entry) { return entry.second.device.expired(); });
    const std::filesystem::path protocol = device->Protocol().FilePath();
    // With no protocol open, the run is forgotten, so the next protocol starts from nothing.
    if (protocol.empty()) {
        runs_.erase(device.get());
        return;
    }
    Run& run = runs_[device.get()];
    // A new protocol path starts a new run, taking the program and start step from the device's
    // state at that moment; with no known state nothing is recorded, and the next tick tries
    // again.
    if (run.protocol != protocol) {
        const auto state = device->KnownState();
        if (!state) return;
        run = Run{};
        run.protocol = protocol;
        run.device = device;
        run.program = state->Program;
        run.startStep = state->Step;
        run.caption = HeaderCaption(protocol);
        run.openedMs = nowMs;
    }
    if (!ProgramCache::Holds(run.program, 1)) return;

    // The work zone owns the cache and answers for its sections on the line.
    const std::shared_ptr<CDevice> zone = device->IsWorkZone() ? device : device->Parent();
    if (!zone) return;
    // Steps past the cache's size are never looked at.
    const int stepCount = std::min<int>(zone->StepCount.load(), kCacheSteps);
    std::vector<StepRecord> steps;
    std::vector<std::uint32_t> ages;
    // With no steps reported the run is never complete, so only the deadline writes the file.
    bool complete = stepCount > 0;
    int queued = 0;
    for (int s = 1; s <= stepCount; ++s) {
        const ProgramCache& cache = zone->Cache();
        const bool read = cache.ReadTime(run.program, s) != 0;
        const std::uint32_t age = zone->StepAge(run.program, s, nowMs);
        const bool fresh = read && age < static_cast<std::uint32_t>(validitySeconds);
        const StepRecord record = zone->StepRecordAt(run.program, s);
        // A fresh empty step ends the program; an unread or stale empty step is not taken as the
        // end.
        if (fresh && record.Empty()) break;
        // A step that was read is kept even when stale, with its age, so a write at the deadline
        // carries whatever is known.
        if (read && !record.Empty()) {
            steps.push_back(record);
            ages.push_back(age);
        }
        if (fresh) continue;
        complete = false;
        if (run.written) continue;  // only the open of a protocol reads steps
        const auto asked = run.requested.find(s);
        // A step is queued if it was never asked for or if its last request is at least
        // kReadRetryMs old; unsigned subtraction keeps this correct when the millisecond counter
        // wraps.
        if (asked == run.requested.end() || nowMs - asked->second >= kReadRetryMs) {
            zone->Append(kReadStep, static_cast<std::uint8_t>(run.program), static_cast<std::uint8_t>(s));
            run.requested[s] = nowMs;
        }
        // Counts each step still waiting, whether queued now or earlier: with steps 1 and 2 fresh
        // and 3 to 10 unread, one tick queues 3 to 6 and stops.
        if (++queued >= kReadsAhead) break;
    }
    // A run opened at 10000 ms is due at 40000 ms, even if steps are still missing.
    const bool due = complete || nowMs - run.openedMs >= kSidecarDeadlineMs;
    // After the first write, the file is written again only when the gathered values differ from
    // those last written.
    if (!due || (run.written && SameValues(steps, run.steps))) return;

    SidecarFacts facts;
    facts.program = run.program;
    facts.startStep = run.startStep;
    facts.device = run.caption;
    facts.address = device->Protocol().Address();
    facts.workZone = device->WorkZone.load();
    facts.heatSection = device->HeatSection.load();
    facts.holdUnit = zone->HoldUnit.load();
    facts.speedUnit = zone->SpeedUnit.load();
    facts.prtclPer = device->Protocol().PrtclPer();
    facts.steps = steps;
    const timekeeping::LocalDateTime now = clock_.Now();
    for (const std::uint32_t age : ages) facts.readTimes.push_back(TimeBefore(now, age));
    const std::filesystem::path sidecar = seal::SidecarPath(protocol);
    const files::WriteResult result = files::ReplaceFile(sidecar, text::Utf8ToCp1251(FormatSidecar(facts)));
    // A failure leaves written unset, so the next tick tries again; the warning is given only once
    // per run.
    if (!result) {
        if (!run.failed)
            log_.Warn(std::string(kSidecarNotWrittenText) + ": " + sidecar.string() + ": " +
                      files::SystemErrorText(result.error));
        run.failed = true;
        return;
    }
    // The steps are kept only after a successful write, as the base for later comparisons.
    run.written = true;
    run.steps = std::move(steps);
}

}  // namespace thermodesk
