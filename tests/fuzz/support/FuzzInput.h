#pragma once
// What every fuzz target shares: taking typed values out of the fuzzer's bytes, and the check that
// stops the run when a property that must always hold does not.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzzing {

// Reads the input front to back; once it is used up every read gives zeros or nothing, so a target
// never needs to test for the end before it reads.
class FuzzInput final {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    bool Empty() const { return bytes_.empty(); }
    std::size_t Left() const { return bytes_.size(); }

    std::uint8_t Byte();
    bool Flag() { return (Byte() & 1u) != 0; }
    // A value in [0, bound) from one byte (two when bound exceeds 256); 0 when bound is 0.
    unsigned Below(unsigned bound);
    // Up to `count` bytes.
    std::span<const std::uint8_t> Bytes(std::size_t count);
    // A string whose length (at most `maxLength`) comes first, as Below(maxLength + 1).
    std::string Text(std::size_t maxLength);
    std::span<const std::uint8_t> Rest() { return Bytes(bytes_.size()); }
    std::string RestText();

  private:
    std::span<const std::uint8_t> bytes_;
};

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Prints what failed and aborts, which the fuzzer records as a finding with the input that caused it.
[[noreturn]] void Fail(const char* condition, const char* file, int line, std::string_view detail);

}  // namespace fuzzing

#define FUZZ_REQUIRE(condition) FUZZ_REQUIRE_DETAIL(condition, "")
#define FUZZ_REQUIRE_DETAIL(condition, detail)                                     \
    do {                                                                           \
        if (!(condition)) ::fuzzing::Fail(#condition, __FILE__, __LINE__, detail); \
    } while (false)
