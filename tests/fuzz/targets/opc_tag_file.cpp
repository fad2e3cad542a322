// The OPC tag file: any file reads without a crash, with the server class decided only by a tag that
// names a host; and the file ThermoDesk writes reads back as the tags, server path and log-on data
// it was written with.

#include <cstdint>
#include <string>
#include <vector>

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "tests/fuzz/support/FuzzInput.h"
#include "tests/fuzz/support/ScratchFile.h"
#include "tests/support/TestSupport.h"
#include "thermodesk/opc/OpcTagFileReader.h"
#include "thermodesk/opc/OpcTagFileWriter.h"
#include "thermodesk/registers/RegisterMap.h"

namespace {

using namespace thermodesk::opc;

// A name or value as typed into the settings: trimmed CP1251 text without the characters that carry
// meaning in a profile file or an item path.
std::string TypedName(fuzzing::FuzzInput& input) {
    std::string bytes = input.Text(12);
    std::erase_if(
        bytes, [](char c) { return std::string_view("\r\n\0\\=[];", 9).find(c) != std::string_view::npos; });
    return std::string(text::Trim(text::Cp1251ToUtf8(bytes)));
}

void CheckAnyFile(const std::string& bytes) {
    const auto file = ReadOpcTagFile(fuzzing::WriteScratchFile("any.opc", bytes));
    FUZZ_REQUIRE(file.has_value());
    bool anyHost = false;
    for (const OpcTagLine& tag : file->tags) anyHost = anyHost || !tag.path.host.empty();
    FUZZ_REQUIRE(file->deviceKind.has_value() == anyHost);
}

void CheckWrittenFile(fuzzing::FuzzInput& input) {
    OpcServerLogin login;
    login.remoteHost = TypedName(input);
    login.userName = TypedName(input);
    login.password = TypedName(input);
    login.device = input.Flag() ? "tion" : TypedName(input);
    // A host named like the tag section would share its section; the format cannot hold that.
    if (text::EqualsIgnoreCase(login.remoteHost, "TAGS")) return;
    std::vector<std::string> systems(input.Below(4));
    for (std::string& system : systems) system = TypedName(input);

    const auto path = fuzzing::ScratchDir() / "written.opc";
    FUZZ_REQUIRE(WriteOpcTagFile(path, login, systems));
    if (fuzzing::ReadsAsUtf8(testing_support::ReadFileBytes(path))) return;
    const auto file = ReadOpcTagFile(path);
    FUZZ_REQUIRE(file.has_value());

    const char separator = login.device == "tion" ? '.' : '/';
    std::size_t at = 0;
    for (const std::string& system : systems) {
        if (system.empty()) continue;
        for (const auto& tag : thermodesk::registers::kCanonicalTags) {
            FUZZ_REQUIRE(at < file->tags.size());
            const OpcTagLine& line = file->tags[at++];
            FUZZ_REQUIRE_DETAIL(line.shortName == system + "/" + std::string(tag.name), line.shortName);
            FUZZ_REQUIRE(line.path.host == login.remoteHost);
            FUZZ_REQUIRE(line.path.progId == kServerProgId);
            FUZZ_REQUIRE(line.path.itemId == system + separator + std::string(tag.name));
            if (!login.remoteHost.empty()) {
                FUZZ_REQUIRE(line.login == (OpcHostLogin{login.userName, login.password, login.device}));
            }
        }
    }
    FUZZ_REQUIRE(at == file->tags.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    CheckWrittenFile(input);
    CheckAnyFile(input.RestText());
    return 0;
}
