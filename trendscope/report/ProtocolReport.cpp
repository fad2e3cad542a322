/*
 * Assembles a quality report for one protocol file and turns reports into JSON.
 * BuildProtocolReport reads the file's bytes once, hashes them and compares the hash with the
 * recorded seal. It then reads the header, the program sidecar and the rows, and hands them to
 * EvaluateRun. ReportsJson walks the results through ReportJson and StepJson; the JSON keeps keys
 * in insertion order, so the order of the assignments below is the order scripts see.
 */
#include "trendscope/report/ProtocolReport.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "common/files/ReadFile.h"
#include "common/files/SystemError.h"
#include "common/seal/Sha256.h"
#include "common/text/Numbers.h"
#include "trendscope/reader/ProtocolHeaderReader.h"

namespace trendscope::report {
namespace {

using Json = nlohmann::ordered_json;

// Temperatures and rates to the thousandth, so that sums of binary fractions print as written.
Json Rounded(double value) {
    // Rounds to three decimals: 0.1 + 0.2 prints as 0.3 rather than 0.30000000000000004, and
    // 12.34567 prints as 12.346.
    return std::round(value * 1000.0) / 1000.0;
}

Json Optional(const std::optional<double>& value) {
    // A missing value becomes JSON null, so every step object carries the same keys.
    return value ? Rounded(*value) : Json(nullptr);
}

Json StepJson(const StepResult& step) {
    Json json;
    json["program"] = step.program;
    json["step"] = step.step;
    json["setpoint"] = Optional(step.setpoint);
    json["hold_s"] = Optional(step.holdSeconds);
    json["in_band_s"] = Rounded(step.inBandSeconds);
    json["min"] = Rounded(step.min);
    json["max"] = Rounded(step.max);
    json["overshoot"] = Optional(step.overshoot);
    json["rate_programmed"] = Optional(step.rateProgrammed);
    json["rate_actual"] = Optional(step.rateActual);
    json["result"] = VerdictWord(step.result);
    return json;
}

Json ReportJson(const ProtocolReport& report) {
    Json json;
    json["file"] = report.file.string();
    json["sha256"] = report.sha256;
    json["seal"] = SealWord(report.seal);
    json["verdict"] = VerdictWord(report.run.verdict);
    json["band"] = Rounded(report.band.halfWidth);
    // Start and end are written as dd.mm.yyyy hh:mm:ss text, or null when the run has none.
    json["start"] = report.run.start ? Json(FormatLocalSeconds(*report.run.start)) : Json(nullptr);
    json["end"] = report.run.end ? Json(FormatLocalSeconds(*report.run.end)) : Json(nullptr);
    json["steps"] = Json::array();
    for (const StepResult& step : report.run.steps) json["steps"].push_back(StepJson(step));
    json["events"] = Json::array();
    for (const RunEvent& event : report.run.events)
        json["events"].push_back(Json{{"time", FormatLocalSeconds(event.time)}, {"text", event.text}});
    return json;
}

}  // namespace

std::optional<ProtocolReport> BuildProtocolReport(const std::filesystem::path& file, const Band& band,
                                                  std::string* error) {
    // The file is read only once: the hash and the rows both come from these bytes, so the digest
    // describes exactly the data that is evaluated.
    const files::FileBytes bytes = files::ReadFile(file);
    if (bytes.status != files::ReadStatus::Read) {
        if (error) {
            *error = file.string() + ": " +
                     (bytes.status == files::ReadStatus::Missing ? std::string("нет такого файла")
                                                                 : files::SystemErrorText(bytes.error));
        }
        return std::nullopt;
    }
    ProtocolReport report;
    report.file = file;
    report.sha256 = seal::Sha256Hex(bytes.bytes);
    const FileSeal sealed = CheckSeal(file);
    // A Match from CheckSeal is kept only when the digest it recorded equals the hash of these
    // bytes; otherwise it becomes Mismatch, and every other state is kept as CheckSeal reported
    // it.
    report.seal = sealed.state == SealState::Match && sealed.sha256 != report.sha256 ? SealState::Mismatch
                                                                                     : sealed.state;
    report.band = band;
    // A header that cannot be read leaves every header field empty, and the report is still built.
    if (const auto header = ReadProtocolHeader(file.string())) {
        report.header = {header->Group,     header->Device, header->Detail,   header->Operation,
                         header->Performer, header->Note,   header->StartText};
    }
    report.sidecar = ReadProgramSidecar(file);
    report.rows = ReadProtocolRows(bytes.bytes);
    // Without a sidecar, EvaluateRun receives a null pointer.
    report.run = EvaluateRun(report.rows, report.sidecar ? &*report.sidecar : nullptr, band);
    return report;
}

std::string ReportsJson(const std::vector<ProtocolReport>& reports) {
    Json json = Json::array();
    for (const ProtocolReport& report : reports) json.push_back(ReportJson(report));
    // Uses a two-space indent and keeps non-ASCII as UTF-8 rather than escaping it; invalid UTF-8
    // is replaced instead of making dump throw, and a newline ends the output.
    return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

const char* VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "ГОДЕН";
        case Verdict::Fail:
            return "БРАК";
        case Verdict::Incomplete:
            return "НЕПОЛНЫЕ ДАННЫЕ";
    }
    // Reached only for a value outside the three named verdicts, which is reported as incomplete
    // data.
    return "НЕПОЛНЫЕ ДАННЫЕ";
}

std::string BandText(const Band& band) {
    std::string text = "±" + text::FormatShortest(band.halfWidth) + " °C";
    // The furnace class, when known, follows the band in parentheses.
    if (band.furnaceClass) text += " (класс " + std::to_string(*band.furnaceClass) + ")";
    return text;
}

}  // namespace trendscope::report
