/*
 * Reads values off the front of the fuzzer's byte span and shrinks it after each read, so calls
 * consume the input in order. Past the end, reads give 0 or an empty span. Fail reports a broken
 * property on stderr and aborts.
 */
#include "tests/fuzz/support/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

std::uint8_t FuzzInput::Byte() {
    if (bytes_.empty()) return 0;
    const std::uint8_t b = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return b;
}

unsigned FuzzInput::Below(unsigned bound) {
    if (bound == 0) return 0;
    unsigned value = Byte();
    // A bound above 256 takes two bytes (value up to 65535) before the modulo.
    if (bound > 256) value = value << 8 | Byte();
    return value % bound;
}

std::span<const std::uint8_t> FuzzInput::Bytes(std::size_t count) {
    const std::size_t taken = count < bytes_.size() ? count : bytes_.size();
    const auto out = bytes_.first(taken);
    bytes_ = bytes_.subspan(taken);
    return out;
}

std::string FuzzInput::Text(std::size_t maxLength) {
    // Below(maxLength + 1) yields a length from 0 to maxLength, and it is read before the text
    // bytes.
    return std::string(AsText(Bytes(Below(static_cast<unsigned>(maxLength + 1)))));
}

std::string FuzzInput::RestText() {
    return std::string(AsText(Rest()));
}

void Fail(const char* condition, const char* file, int line, std::string_view detail) {
    std::fprintf(stderr, "fuzz property failed: %s (%s:%d) %.*s\n", condition, file, line,
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace fuzzing
