// The record reader on any text file (ThermoDesk's CSV, the older TXT layouts, the exponent layout):
// no crash or hang, every record finite and within the maximum the viewer scales to, relative times
// measured from the first converted row (the absolute times less its time, record for record), and the
// export mode prints one line per record.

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

    // The same rows in the other time mode: relative times are the absolute ones less the first
    // converted row's time, record for record.
    RecordReading other = reading;
    other.AbsoluteTime = !reading.AbsoluteTime;
    other.MaxValue = 0;
    const RecordFile mirror = ReadProtocolRecords(path, other);
    const RecordFile& absolute = reading.AbsoluteTime ? file : mirror;
    const RecordFile& relative = reading.AbsoluteTime ? mirror : file;
    FUZZ_REQUIRE(mirror.FirstTime == file.FirstTime);
    FUZZ_REQUIRE(mirror.Records.size() == file.Records.size());
    for (std::size_t i = 0; i < file.Records.size(); ++i) {
        FUZZ_REQUIRE(relative.Records[i].Time == absolute.Records[i].Time - absolute.FirstTime);
        FUZZ_REQUIRE(relative.Records[i].Value == absolute.Records[i].Value);
    }

    std::ostringstream out, err;
    RecordsOptions options{path, reading.ValueColumn == 1, !reading.AbsoluteTime};
    const int exit = RunRecordsMode(options, out, err);
    FUZZ_REQUIRE(exit == (file.Records.empty() ? kExitBadInput : kExitOk));
    FUZZ_REQUIRE(LineCount(out.str()) == file.Records.size());
    return 0;
}
