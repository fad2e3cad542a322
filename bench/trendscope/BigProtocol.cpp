/*
 * Generates the benchmarks' inputs as ThermoDesk protocol text built with the test-support
 * ProtocolText helpers. WriteBigProtocol streams one header, then one row per simulated second,
 * with the temperature from Temperature or Sawtooth and the time from StampAt. WriteArchive writes
 * many small protocols into nested folders, each file assembled in memory and written at once.
 */
#include "bench/trendscope/BigProtocol.h"

#include <cmath>
#include <fstream>

#include "tests/trendscope/support/ProtocolText.h"

namespace trendscope_bench {
namespace {

// One cycle of 6 hours: 2 h heating to 850 °C, 2 h holding, 2 h cooling to 50 °C.
double Temperature(long second) {
    constexpr long kCycle = 6 * 3600;
    // t is the hour inside the current 6-hour cycle: second 25200 gives 25200 % 21600 = 3600, so t
    // = 1 and the heating ramp returns 450 plus noise.
    const double t = static_cast<double>(second % kCycle) / 3600;
    // A fast and a slow sine together keep the noise within ±1.3 °C.
    const double noise = 0.8 * std::sin(second * 0.37) + 0.5 * std::sin(second * 0.011);
    if (t < 2) return 50 + 400 * t + noise;
    if (t < 4) return 850 + noise;
    // Cooling runs from 850 at t = 4 down towards 50 as t nears 6.
    return 850 - 400 * (t - 4) + noise;
}

double Sawtooth(long second) {
    // Climbs from 50 to 950 over each hour, then falls back to 50 when the hour turns.
    return 50 + 900 * static_cast<double>(second % 3600) / 3600 + 0.8 * std::sin(second * 0.37);
}

trendscope_test::Stamp StampAt(long second) {
    // From 1 March 2013, 00:00:00; months of 31 days are enough for a few weeks of rows.
    const long day = second / 86400;
    // Day 31 gives day 1 of month 4, since months are taken as 31 days long and the count starts
    // at month 3.
    return {static_cast<int>(1 + day % 31),
            static_cast<int>(3 + day / 31),
            2013,
            static_cast<int>(second / 3600 % 24),
            static_cast<int>(second / 60 % 60),
            static_cast<int>(second % 60)};
}

}  // namespace

bool WriteBigProtocol(const std::filesystem::path& file, long rows, Shape shape) {
    std::ofstream out(file, std::ios::binary);
    trendscope_test::HeaderTexts texts;
    texts.start = "01.03.2013 / 00:00:00";
    out << trendscope_test::ThermoDeskHeader(texts);
    for (long second = 0; second < rows; ++second) {
        const double temperature = shape == Shape::Smooth ? Temperature(second) : Sawtooth(second);
        // The second temperature column is always 20 above the first; the last argument cycles
        // through 1 to 20.
        out << trendscope_test::ThermoDeskRow(StampAt(second), temperature, temperature + 20, 0x20, 3,
                                              1 + second % 20);
    }
    // Closing flushes the buffered rows, so the stream's state afterwards also reflects failed
    // writes and a file that never opened.
    out.close();
    return static_cast<bool>(out);
}

void WriteArchive(const std::filesystem::path& root, int protocols) {
    for (int i = 0; i < protocols; ++i) {
        // A hundred files per subfolder and ten subfolders per year folder: i = 12345 goes to
        // root/2012/3.
        const auto folder = root / std::to_string(2000 + i / 1000) / std::to_string(i / 100 % 10);
        std::filesystem::create_directories(folder);
        trendscope_test::HeaderTexts texts;
        texts.detail = "Вал " + std::to_string(i);
        // Start hours vary from 10 to 19 so the headers differ.
        texts.start = "05.03.2013 / " + std::to_string(10 + i % 10) + ":00:00";
        std::string bytes = trendscope_test::ThermoDeskHeader(texts);
        for (int row = 0; row < 20; ++row)
            bytes += trendscope_test::ThermoDeskRow(StampAt(row * 10), 500, 20);
        std::ofstream(folder / ("p" + std::to_string(i) + ".csv"), std::ios::binary) << bytes;
    }
}

}  // namespace trendscope_bench
