/*
 * Builds, parses and checks ledger lines. FormatLedgerLine joins nine fields with ';', with the
 * file name converted from UTF-8 to CP1251, hashes that text including its final ';' and appends
 * the hash. ParseLedgerLine splits a line back into fields and converts the name back to UTF-8.
 * CheckLedger walks the lines separated by CR LF, hashes each line again through HashedPart, and
 * expects each line's prev to equal the previous line's stored hash.
 */
#include "common/seal/Ledger.h"

#include <charconv>
#include <cstdio>

#include "common/seal/Sha256.h"
#include "common/text/Cp1251.h"

namespace seal {
namespace {

// Nine joined fields plus the trailing hash; a file name holding ';' adds a field, and such a line
// does not parse.
constexpr std::size_t kFields = 10;

// n separators give n+1 fields, so an empty line gives one empty field and a line ending in ';'
// gives an empty last field.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (std::size_t at = line.find(';'); at != std::string_view::npos; at = line.find(';', from)) {
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(line.substr(from));
    return fields;
}

// Only plain decimal digits filling the whole text pass: "", "+5", "5 " and values above 2^64-1
// give nothing.
std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The bytes the hash covers: everything up to and including the last ";".
std::string_view HashedPart(std::string_view line) {
    // For a line without ';', rfind's npos plus 1 wraps to 0, so the hashed part is empty.
    return line.substr(0, line.rfind(';') + 1);
}

}  // namespace

std::string_view SealEndWord(SealEnd end) {
    switch (end) {
        case SealEnd::End:
            return "end";
        case SealEnd::NoAnswer:
            return "noanswer";
        case SealEnd::Sleep:
            return "sleep";
        case SealEnd::Exit:
            return "exit";
        case SealEnd::Recovered:
            return "recovered";
    }
    // Reached only for a value outside the enumerators.
    return "end";
}

std::string FormatSealTime(const timekeeping::LocalDateTime& at) {
    char text[32];
    std::snprintf(text, sizeof text, "%02i.%02i.%04i %02i:%02i:%02i", at.day, at.month, at.year, at.hour,
                  at.minute, at.second);
    return text;
}

// Takes the entry by reference so the caller gets the hash. The hash covers the CP1251 bytes,
// which are the bytes written to the file, so CheckLedger can recompute it from the file.
std::string FormatLedgerLine(LedgerEntry& entry) {
    std::string line = std::to_string(entry.seq) + ";" + text::Utf8ToCp1251(entry.file) + ";" +
                       std::to_string(entry.bytes) + ";" + std::to_string(entry.rows) + ";" + entry.sha256 +
                       ";" + entry.progSha256 + ";" + entry.end + ";" + entry.closed + ";" + entry.prev + ";";
    entry.hash = Sha256Hex(line);
    return line + entry.hash;
}

std::optional<LedgerEntry> ParseLedgerLine(std::string_view cp1251) {
    const auto fields = SplitFields(cp1251);
    if (fields.size() != kFields) return std::nullopt;
    const auto seq = Number(fields[0]);
    const auto bytes = Number(fields[2]);
    const auto rows = Number(fields[3]);
    if (!seq || !bytes || !rows) return std::nullopt;
    LedgerEntry entry;
    entry.seq = *seq;
    entry.file = text::Cp1251ToUtf8(fields[1]);
    entry.bytes = *bytes;
    entry.rows = *rows;
    entry.sha256 = fields[4];
    entry.progSha256 = fields[5];
    entry.end = fields[6];
    entry.closed = fields[7];
    entry.prev = fields[8];
    entry.hash = fields[9];
    return entry;
}

LedgerCheck CheckLedger(std::string_view bytes) {
    LedgerCheck check;
    std::string prev = kFirstPrev;
    std::size_t from = 0;
    while (from < bytes.size()) {
        // A last line without CR LF runs to the end of the bytes, and a final CR LF does not add
        // an empty line, because the loop stops when `from` reaches the size.
        std::size_t end = bytes.find("\r\n", from);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 2;
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(from, end - from);
        from = next;
        ++check.lines;
        auto entry = ParseLedgerLine(line);
        // check.lines counts from 1, so the first line must have seq 1, the second seq 2, and so
        // on.
        const bool whole = entry && entry->seq == check.lines && entry->prev == prev &&
                           IsSha256Hex(entry->hash) && Sha256Hex(HashedPart(line)) == entry->hash;
        if (!whole && !check.brokenAt) check.brokenAt = check.lines;
        // Only the first broken line is recorded, but every parsed line is kept. A parsed line's
        // stored hash feeds the next prev even when that line failed, so a line edited without
        // changing its hash is the only one flagged. An unparsable line empties prev, so the line
        // after it is flagged as well.
        if (entry) {
            check.entries.push_back(std::move(*entry));
            prev = check.entries.back().hash;
        } else {
            prev.clear();
        }
    }
    return check;
}

}  // namespace seal
