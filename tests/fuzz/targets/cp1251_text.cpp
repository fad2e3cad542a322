// CP1251 text at the boundary of every file and the line: any byte string survives CP1251 -> UTF-8 ->
// CP1251; any UTF-8 input, once converted, is stable; lower-casing is idempotent, keeps text in the code
// page and never changes what EqualsIgnoreCase says.

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/text/Cp1251.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzzing::AsText({data, size}));

    const std::string utf8 = text::Cp1251ToUtf8(bytes);
    FUZZ_REQUIRE(text::Utf8ToCp1251(utf8) == bytes);

    const std::string lower = text::LowerUtf8(utf8);
    const std::string lowerBytes = text::Utf8ToCp1251(lower);
    FUZZ_REQUIRE(lowerBytes.size() == bytes.size());
    FUZZ_REQUIRE(std::count(lowerBytes.begin(), lowerBytes.end(), '?') ==
                 std::count(bytes.begin(), bytes.end(), '?'));
    FUZZ_REQUIRE(text::LowerUtf8(lower) == lower);
    FUZZ_REQUIRE(text::EqualsIgnoreCase(utf8, lower));

    // The same bytes read as UTF-8 (malformed sequences included).
    const std::string converted = text::Utf8ToCp1251(bytes);
    FUZZ_REQUIRE(converted.size() <= bytes.size());
    FUZZ_REQUIRE(text::Utf8ToCp1251(text::Cp1251ToUtf8(converted)) == converted);
    const std::string lowerAny = text::LowerUtf8(bytes);
    FUZZ_REQUIRE(text::LowerUtf8(lowerAny) == lowerAny);
    FUZZ_REQUIRE(text::EqualsIgnoreCase(bytes, lowerAny));
    return 0;
}
