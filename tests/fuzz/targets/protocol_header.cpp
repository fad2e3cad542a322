// The archive scan on any text protocol: its header reads without a crash or a hang, whatever SearchDeep;
// beside two well-formed protocols it lands in a list that stays newest first, and every column
// click sorts the rows by that column.

#include <cstdint>
#include <string>

#include "common/text/Cp1251.h"
#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScratchFile.h"
#include "trendscope/archive/ArchiveScan.h"

namespace {

using namespace trendscope;

// Builds a protocol header encoded as CP1251, with each line ended by CRLF and a column heading
// line last. Only the start time and the detail vary, so the protocols written with it differ in
// those two fields alone.
std::string Header(std::string_view start, std::string_view detail) {
    return text::Utf8ToCp1251("Группа: Печь 1\r\nУстройство: Зона 1\r\nДеталь: " + std::string(detail) +
                              "\r\nОперация: закалка\r\nВремя начала процесса: " + std::string(start) +
                              "\r\nДАТА ; ВРЕМЯ\r\n");
}

// The archive folder: two fixed protocols and the fuzzed one.
const std::filesystem::path& ArchiveFolder() {
    // The static is set up once per process, so the two fixed protocols are written a single time
    // and stay for every input. Only archive/fuzzed.csv is rewritten on each run.
    static const std::filesystem::path folder = [] {
        const auto dir = fuzzing::ScratchDir() / "archive";
        std::filesystem::create_directories(dir);
        // The start times in the two fixed headers are twelve years apart, so a newest-first order
        // has exactly one place for each of them.
        fuzzing::WriteScratchFile("archive/1010-2013-03-05-14-07-09.csv",
                                  Header("05.03.2013 / 14:07:09", "Вал 12"));
        fuzzing::WriteScratchFile("archive/old.txt", Header("01.02.2001 / 01:02:03", "Ось"));
        return dir;
    }();
    return folder;
}

// Compares each row with the one after it on the given column. Ties pass in either direction, and
// a list with zero or one row has no pairs and always passes.
void CheckOrder(const ArchiveList& list, int column, bool descending) {
    for (std::size_t row = 1; row < list.RowCount(); ++row) {
        const int order = CompareRows(KeysOf(list.Row(row - 1)), KeysOf(list.Row(row)), column);
        FUZZ_REQUIRE(descending ? order >= 0 : order <= 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    const auto& folder = ArchiveFolder();
    ArchiveFilter filter;
    // The filter fields come from the fuzz bytes, read as CP1251 and turned into UTF-8 as typed
    // text would be.
    filter.FilterAnd = input.Flag();
    filter.DetailFilter = text::Cp1251ToUtf8(input.Text(12));
    filter.OperationFilter = text::Cp1251ToUtf8(input.Text(12));
    ScanSettings settings;
    settings.SearchDeep = static_cast<int>(input.Below(1200));
    // The fuzzed protocol is written after every other value has been taken from the input, so it
    // gets all the remaining bytes.
    fuzzing::WriteScratchFile("archive/fuzzed.csv", input.RestText());

    ArchiveList list;
    ArchiveScanner scanner;
    const ScanOutcome outcome = scanner.ScanArchive(folder.string(), list, filter, settings);
    // Scanning text protocols must never fall back to a workbook error or ask the user to pick
    // another folder.
    FUZZ_REQUIRE(outcome.WorkbookError.empty() && !outcome.ChooseFolderNow);
    // The folder holds only the three protocols, so filtering can drop rows but never add them.
    FUZZ_REQUIRE(list.RowCount() <= 3);
    CheckOrder(list, kColumnStart, true);
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        // Seven detail lines per row, and a group with no line break, show that the CRLF-separated
        // header never bleeds one field into another.
        FUZZ_REQUIRE(DetailLines(list.Row(row)).size() == 7);
        FUZZ_REQUIRE(list.Row(row).Group.find('\n') == std::string::npos);
    }
    // The first click on a column must sort it ascending and the second descending, for every
    // column from device through detail.
    for (int column = kColumnDevice; column <= kColumnDetail; ++column) {
        list.ClickColumn(column);
        CheckOrder(list, column, false);
        list.ClickColumn(column);
        CheckOrder(list, column, true);
    }
    return 0;
}
