/*
 * Runs the search and the test as loops over addresses 0..127 that call Identify, checking the
 * stop token before every exchange and reporting lines and progress to the listener. The helpers
 * return a RunOutcome, and a default one means the loop completed. SearchBus and TestFound both
 * set progress back to 0 when the loop ends and finish with ReportEnd, which adds a line only for
 * a cancelled run or a port fault.
 */
#include "lineprobe/core/BusProbe.h"

#include <vector>

#include "lineprobe/core/AnswerStatistics.h"
#include "lineprobe/core/Texts.h"

namespace lineprobe {
namespace {

RunOutcome Cancelled() {
    return {RunEnd::Cancelled, {}, {}};
}

RunOutcome PortFault(std::string message) {
    return {RunEnd::PortFault, std::move(message), {}};
}

void ReportEnd(const RunOutcome& outcome, ProbeListener& listener) {
    if (outcome.end == RunEnd::Cancelled) listener.OnLine(kCancelledLine);
    if (outcome.end == RunEnd::PortFault) listener.OnLine(PortFaultLine(outcome.portError));
}

RunOutcome SearchAddresses(serial::SerialChannel& channel, std::stop_token stop, ProbeListener& listener,
                           FoundSet& found) {
    for (int address = 0; address < kAddressCount; ++address) {
        const auto a = static_cast<std::uint8_t>(address);
        // The loop stops once an address answers, so a second try happens only after a failed
        // first; an address counts as found when either try was good.
        for (int attempt = 0; attempt < kSearchTries && !found[a]; ++attempt) {
            if (stop.stop_requested()) return Cancelled();
            // The search only asks whether a whole valid reply came; it is not timed.
            ExchangeReport exchange = Identify(channel, a, SystemReplyClock());
            // A port fault ends the whole search at once; addresses not yet reached stay unset in
            // `found`.
            if (exchange.kind == ExchangeKind::PortFault) return PortFault(std::move(exchange.portError));
            found[a] = exchange.kind == ExchangeKind::Good;
        }
        if (found[a]) listener.OnLine(FoundLine(a));
        // Progress is the index of the address just asked, so the last report is 127 of 128.
        listener.OnProgress(address, kAddressCount);
    }
    return {};
}

// Fills `tally` for one address; the outcome tells whether the address was tested to the end.
RunOutcome TestAddress(serial::SerialChannel& channel, std::stop_token stop, ProbeListener& listener,
                       const ReplyClock& clock, AnswerTally& tally) {
    // Progress starts again from 0 for each address.
    listener.OnProgress(0, kTestExchanges);
    for (int exchangeNumber = 0; exchangeNumber < kTestExchanges; ++exchangeNumber) {
        if (stop.stop_requested()) return Cancelled();
        ExchangeReport exchange = Identify(channel, tally.address, clock);
        // Time-outs and rejected replies only count; only a port fault ends the address early.
        switch (exchange.kind) {
            case ExchangeKind::Good:
                ++tally.good;
                tally.replyTimes.push_back(exchange.replyTime);
                break;
            case ExchangeKind::TimedOut:
                ++tally.timeouts;
                break;
            case ExchangeKind::Rejected:
                ++tally.rejected;
                break;
            case ExchangeKind::PortFault:
                return PortFault(std::move(exchange.portError));
        }
        listener.OnProgress(exchangeNumber, kTestExchanges);
    }
    return {};
}

}  // namespace

RunOutcome SearchBus(serial::SerialChannel& channel, std::stop_token stop, ProbeListener& listener) {
    listener.OnProgress(0, kAddressCount);
    FoundSet found;
    RunOutcome outcome = SearchAddresses(channel, stop, listener, found);
    // The found set is returned even after a cancel or a port fault, so the caller keeps the
    // addresses found so far.
    outcome.found = found;
    listener.OnProgress(0, kAddressCount);
    ReportEnd(outcome, listener);
    return outcome;
}

RunOutcome TestFound(serial::SerialChannel& channel, const FoundSet& found, std::stop_token stop,
                     ProbeListener& listener, const ReplyClock& clock) {
    std::vector<AnswerTally> tallies;
    RunOutcome outcome;
    for (int address = 0; address < kAddressCount; ++address) {
        if (!found[static_cast<std::size_t>(address)]) continue;
        AnswerTally tally;
        tally.address = static_cast<std::uint8_t>(address);
        // The outcome is replaced for each address. After the loop it is that of the last address
        // tested, or Completed when no address was found.
        outcome = TestAddress(channel, stop, listener, clock, tally);
        listener.OnProgress(0, kTestExchanges);
        // An address that did not complete breaks out before its tally is stored, so the
        // statistics cover only completed addresses.
        if (outcome.end != RunEnd::Completed) break;
        listener.OnLine(TestLine(tally.address, tally.good));
        tallies.push_back(std::move(tally));
    }
    // The statistics are listed even when the run was stopped, for the addresses completed before
    // the stop.
    for (const std::string& line : StatisticsLines(tallies)) listener.OnLine(line);
    ReportEnd(outcome, listener);
    return outcome;
}

}  // namespace lineprobe
