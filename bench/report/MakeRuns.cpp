// Protocols for the report benchmark, in ThermoDesk's own layout and with its program sidecars:
//   make_report_runs run FILE ROWS smooth|noisy   one run, a row a second: heat to 850 °C, soak, cool
//   make_report_runs archive DIR COUNT ROWS       COUNT such runs, each sealed in DIR's ledger
// The noisy run swings ±20 °C every second around its curve: hard for the chart's reduction and the
// band rules alike; the smooth one is the easy case.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/files/ReplaceFile.h"
#include "common/seal/ProtocolSeal.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "thermodesk/protocol/ProtocolLines.h"
#include "thermodesk/state/CState.h"

namespace {

namespace fs = std::filesystem;
using thermodesk::CState;

timekeeping::LocalDateTime At(std::time_t seconds) {
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

// The run's rows: a fifth heating at a constant rate, three fifths soaking, the rest cooling.
fs::path WriteRun(const fs::path& folder, std::time_t start, long rows, bool noisy) {
    const std::string name = thermodesk::FormatProtocolFileName(0x10, 1, 0, At(start));
    const fs::path file = folder / name;
    const long heat = rows / 5, soak = rows * 3 / 5;
    thermodesk::ProtocolHeader header{"Печь 1", "Зона 1", "Вал 12", "Закалка", "Иванов", ""};
    std::string text = thermodesk::FormatProtocolHeader(header, At(start));
    std::mt19937 random(static_cast<unsigned>(start));
    std::uniform_real_distribution<float> swing(-20.0f, 20.0f);
    for (long i = 0; i < rows; ++i) {
        CState state;
        state.Program = 1;
        state.Step = i < heat ? 1 : i < heat + soak ? 2 : 3;
        state.Phase = i < heat          ? thermodesk::kPhaseHeating
                      : i < heat + soak ? thermodesk::kPhaseHold
                                        : thermodesk::kPhaseCooling;
        const double curve = i < heat          ? 20 + 830.0 * i / heat
                             : i < heat + soak ? 850 + 2 * std::sin(i / 300.0)
                                               : 850 - 450.0 * (i - heat - soak) / (rows - heat - soak);
        state.Temperature = static_cast<float>(curve) + (noisy ? swing(random) : 0.0f);
        state.Temperature2 = state.Step == 3 ? 400.0f : 850.0f;
        state.PhaseTime = static_cast<std::uint32_t>(16 * (i < heat          ? i
                                                           : i < heat + soak ? i - heat
                                                                             : i - heat - soak));
        text += thermodesk::FormatDataRow(state, At(start + i));
    }
    std::ofstream(file, std::ios::binary) << text;
    const long holdMinutes = soak / 60;
    const std::string sidecar = text::Format(
        "[Program]\r\nProgram=1\r\nStartStep=1\r\nDevice=Зона "
        "1\r\nAddress=16\r\nWorkZone=1\r\nHeatSection=0\r\n"
        "HoldUnit=2\r\nSpeedUnit=2\r\nPrtclPer=1\r\n[Step1]\r\nSetpoint=850\r\nHold=0\r\nRate=%.1f\r\n"
        "[Step2]\r\nSetpoint=850\r\nHold=%ld\r\nRate=0.0\r\n[Step3]\r\nSetpoint=400\r\nHold=0\r\nRate=%."
        "1f\r\n",
        830.0 / (heat / 60.0), holdMinutes, 450.0 / ((rows - heat - soak) / 60.0));
    files::ReplaceFile(seal::SidecarPath(file), text::Utf8ToCp1251(sidecar));
    return file;
}

int Usage() {
    std::fprintf(stderr, "usage: make_report_runs run FILE ROWS smooth|noisy | archive DIR COUNT ROWS\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::time_t start = 1709535600;  // 04.03.2024 07:00:00
    if (argc == 5 && std::string(argv[1]) == "run") {
        const fs::path file = argv[2];
        const fs::path made = WriteRun(file.parent_path().empty() ? "." : file.parent_path(), start,
                                       std::stol(argv[3]), std::string(argv[4]) == "noisy");
        fs::rename(made, file);
        fs::rename(seal::SidecarPath(made), seal::SidecarPath(file));
        return 0;
    }
    if (argc == 5 && std::string(argv[1]) == "archive") {
        const fs::path folder = argv[2];
        fs::create_directories(folder);
        const long count = std::stol(argv[3]), rows = std::stol(argv[4]);
        for (long n = 0; n < count; ++n) {
            const fs::path file = WriteRun(folder, start + n * 86400, rows, false);
            if (!seal::SealProtocol(file, static_cast<std::uint64_t>(rows), seal::SealEnd::End,
                                    At(start + n * 86400 + rows)))
                return 1;
        }
        return 0;
    }
    return Usage();
}
