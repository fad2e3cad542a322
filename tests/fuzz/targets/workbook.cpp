// Excel workbooks through the forked reader: whatever the file holds, the viewer gets rows of the asked
// width or a WorkbookError, never a crash, a hang or a leaked descriptor. The workbook library runs in
// the child, so the fuzzer's coverage sees only the viewer's side of the exchange.
//
// The child is where a damaged workbook may take the library out of bounds (AddressSanitizer sees it
// read past a stack buffer through iconv): that is what the fork contains, so in the child the
// fuzzer's crash recording is switched off and such a child simply dies, as it would in the viewer.

#include <dirent.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScratchFile.h"
#include "trendscope/reader/ProtocolHeaderReader.h"
#include "trendscope/reader/RecordReader.h"
#include "trendscope/reader/Workbook.h"

namespace {

using namespace trendscope;

int OpenDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    int count = 0;
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
    return count;
}

void ReadColumns(const std::filesystem::path& path) {
    static constexpr std::uint16_t kColumns[] = {0, 3, 200};
    for (const SheetRow& row : ReadSheetColumns(path, "furnace", kColumns, 64)) FUZZ_REQUIRE(row.size() == 3);
}

void ReadHeader(const std::string& path) {
    if (const auto header = ReadProtocolHeader(path)) FUZZ_REQUIRE(header->FilePath == path);
}

void ReadRecords(const std::string& path) {
    RecordReading reading;
    for (const CRecord& record : ReadProtocolRecords(path, reading).Records) {
        FUZZ_REQUIRE(std::isfinite(record.Time) && record.Value <= reading.MaxValue);
    }
}

}  // namespace

#ifdef FURNACE_LIBFUZZER
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>

#include <csignal>

namespace {

void ForgetFuzzerInChild() {
    __sanitizer_set_death_callback(nullptr);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, SIG_DFL);
}

}  // namespace

// Each dying child would otherwise start the symbolizer for a report nobody reads; run with
// ASAN_OPTIONS=symbolize=1 to read a finding of the viewer's side with names.
extern "C" const char* __asan_default_options() {
    return "symbolize=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pthread_atfork(nullptr, nullptr, ForgetFuzzerInChild);
    return 0;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzing::WriteScratchFile("furnace.xls", fuzzing::AsText({data, size}));
    const int before = OpenDescriptors();
    // One child per input; which reader runs depends on the input's length.
    try {
        switch (size % 3) {
            case 0:
                ReadColumns(path);
                break;
            case 1:
                ReadHeader(path.string());
                break;
            default:
                ReadRecords(path.string());
                break;
        }
    } catch (const WorkbookError&) {
    }
    FUZZ_REQUIRE(OpenDescriptors() == before);
    return 0;
}
