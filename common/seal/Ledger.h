#pragma once
// The ledger of sealed protocols, "protocols.ledger" beside them: one line per closed protocol file,
// each line carrying the SHA-256 of the line before it, so that a changed, removed or reordered line
// breaks the chain. CP1251 with CR LF, fields separated by ";":
//   seq;file;bytes;rows;sha256;prog_sha256;end;closed;prev;hash
// `hash` is the SHA-256 of the line's bytes from `seq` up to and including the ";" before it.
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/time/Clock.h"

namespace seal {

inline constexpr char kLedgerFileName[] = "protocols.ledger";
inline constexpr char kNoSidecar[] = "-";
inline constexpr char kFirstPrev[] = "0000000000000000000000000000000000000000000000000000000000000000";

// Why a protocol file closed.
enum class SealEnd { End, NoAnswer, Sleep, Exit, Recovered };
// "end", "noanswer", "sleep", "exit", "recovered".
std::string_view SealEndWord(SealEnd end);

struct LedgerEntry {
    std::uint64_t seq = 0;
    std::string file;  // name without folder, UTF-8
    std::uint64_t bytes = 0;
    std::uint64_t rows = 0;
    std::string sha256;
    std::string progSha256 = kNoSidecar;
    std::string end;
    std::string closed;  // "dd.mm.yyyy hh:mm:ss"
    std::string prev = kFirstPrev;
    std::string hash;
};

// "dd.mm.yyyy hh:mm:ss".
std::string FormatSealTime(const timekeeping::LocalDateTime& at);

// The line in CP1251 without its CR LF; computes and stores `entry.hash` from the other fields.
std::string FormatLedgerLine(LedgerEntry& entry);

// A line in CP1251 without its line end; nothing unless it has the ten fields with numbers where
// numbers belong. Its hash is not checked here.
std::optional<LedgerEntry> ParseLedgerLine(std::string_view cp1251);

struct LedgerCheck {
    std::vector<LedgerEntry> entries;     // every line that parsed, in file order
    std::size_t lines = 0;                // lines of the file (a last line without CR LF counts)
    std::optional<std::size_t> brokenAt;  // first line (from 1) that breaks the chain
};

// Reads a whole ledger: every line must parse, count `seq` from 1, name the previous line's hash as
// `prev` (64 zeros for the first) and carry its own correct hash.
LedgerCheck CheckLedger(std::string_view bytes);

}  // namespace seal
