// The record reader on any text file (ThermoDesk's CSV, the older TXT layouts, the exponent layout):
// no crash or hang, every record finite and within the maximum the viewer scales to, relative times
// measured from the first converted row, and the export mode prints one line per record.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScratchFile.h"
#include "trendscope/cli/ExportModes.h"
#include "trendscope/reader/RecordReader.h"

namespace {

using namespace trendscope;

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const std::string path =
        fuzzing::WriteScratchFile("1010-2013-03-05-14-07-09.csv", input.RestText()).string();

    RecordReading reading;
    reading.ValueColumn = choice & 1u;
    reading.AbsoluteTime = (choice & 2u) == 0;
    const RecordFile file = ReadProtocolRecords(path, reading);
    FUZZ_REQUIRE(file.Opened);
    FUZZ_REQUIRE(file.SeriesName == "1010-2013-03-05-14-07-09");
    for (const CRecord& record : file.Records) {
        FUZZ_REQUIRE(std::isfinite(record.Time) && std::isfinite(record.Value));
        FUZZ_REQUIRE(record.Value <= reading.MaxValue);
    }
    if (!file.Records.empty()) FUZZ_REQUIRE(file.FirstTime != 0);

    std::ostringstream out, err;
    RecordsOptions options{path, reading.ValueColumn == 1, !reading.AbsoluteTime};
    const int exit = RunRecordsMode(options, out, err);
    FUZZ_REQUIRE(exit == (file.Records.empty() ? kExitBadInput : kExitOk));
    FUZZ_REQUIRE(LineCount(out.str()) == file.Records.size());
    return 0;
}
