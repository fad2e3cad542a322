/*
 * Keeps an alarm journal in memory and mirrors it to a CP1251 text file, one line per event, with
 * date and time stored as separate fields. Load rebuilds the entries from the file. Raise, Return
 * and Acknowledge change an entry under the mutex and then append the matching event line with
 * Append. Revision increases on each load or appended event, so readers can tell whether anything
 * changed. Alarm numbers continue from the highest number ever loaded or raised.
 */
#include "thermodesk/alarms/AlarmJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/files/ReadFile.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace thermodesk {
namespace {

// The separator and line ends must not come from a caption or a port's text.
std::string FieldText(std::string_view text) {
    std::string field(text);
    std::replace(field.begin(), field.end(), ';', ',');
    std::replace(field.begin(), field.end(), '\r', ' ');
    std::replace(field.begin(), field.end(), '\n', ' ');
    return field;
}

// Splits on ';' into at most `limit` fields. The last field keeps the rest of the line, so "a;b;c"
// with a limit of 2 gives "a" and "b;c".
std::vector<std::string_view> Split(std::string_view line, std::size_t limit) {
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < limit) {
        const auto at = line.find(';');
        if (at == std::string_view::npos) break;
        fields.push_back(line.substr(0, at));
        line.remove_prefix(at + 1);
    }
    fields.push_back(line);
    return fields;
}

// One write under an exclusive lock, synced: another program appending at the same moment never
// interleaves, and a crash loses at most this line.
bool AppendLocked(const std::filesystem::path& file, const std::string& bytes) {
    // O_APPEND positions every write at the current end of the file. A new file is created with
    // mode 0666, minus the umask.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The lock wait is retried after an interrupting signal. Any other error gives up.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return false;
        }
    }
    ssize_t written;
    // A single write. A partial write is not continued and counts as a failure.
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    const bool whole = written == static_cast<ssize_t>(bytes.size());
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Success needs the whole line written and a successful fsync.
    return whole && synced;
}

}  // namespace

AlarmJournal::AlarmJournal(std::filesystem::path file, const timekeeping::WallClock& clock)
    : file_(std::move(file)), clock_(clock) {}

void AlarmJournal::Load() {
    const files::FileBytes read = files::ReadFile(file_);
    // The whole file is decoded before the lock is taken, so no file reading happens under the
    // mutex.
    const std::string text = text::Cp1251ToUtf8(read.bytes);
    std::lock_guard lock(mutex_);
    entries_.clear();
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // Accepts both CRLF and LF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto fields = Split(line, 6);
        // A line must have at least six fields. A blank or short line is skipped, while extra
        // semicolons stay inside the text field.
        if (fields.size() != 6) continue;
        const auto number = text::ParseInteger(fields[2]);
        // Numbers outside 1..1 000 000 000 are skipped, which keeps the cast to int in range.
        if (!number || *number <= 0 || *number > 1'000'000'000) continue;
        const int id = static_cast<int>(*number);
        const std::string when = std::string(fields[0]) + " " + std::string(fields[1]);
        // Counts every valid line, including events for unknown numbers. Because the previous
        // value is also kept, a Load never lowers the next number.
        lastNumber_ = std::max(lastNumber_, id);
        if (fields[3] == kEventRaised) {
            entries_.push_back({id, when, std::string(fields[4]), std::string(fields[5]), {}, {}});
        } else if (AlarmEntry* entry = Find(id)) {
            if (fields[3] == kEventReturned) entry->returned = when;
            if (fields[3] == kEventAcknowledged) entry->acknowledged = when;
        }
    }
    ++revision_;
}

int AlarmJournal::Raise(std::string_view device, std::string_view text) {
    std::lock_guard lock(mutex_);
    // The first raise in an empty journal gets number 1. Device and text are cleaned once, so
    // memory and file hold the same text.
    AlarmEntry entry{++lastNumber_, Stamp(), FieldText(device), FieldText(text), {}, {}};
    entries_.push_back(entry);
    // The file write happens while the mutex is still held, so event lines go out in the same
    // order as the memory changes.
    Append(entry, kEventRaised, entry.raised);
    return entry.number;
}

void AlarmJournal::Return(int number) {
    std::lock_guard lock(mutex_);
    AlarmEntry* entry = Find(number);
    // An unknown number, or an alarm that has already returned, leaves both memory and file
    // unchanged.
    if (!entry || !entry->returned.empty()) return;
    entry->returned = Stamp();
    Append(*entry, kEventReturned, entry->returned);
}

void AlarmJournal::Acknowledge(int number) {
    std::lock_guard lock(mutex_);
    AlarmEntry* entry = Find(number);
    if (!entry || !entry->acknowledged.empty()) return;
    entry->acknowledged = Stamp();
    Append(*entry, kEventAcknowledged, entry->acknowledged);
}

void AlarmJournal::AcknowledgeAll() {
    std::vector<int> open;
    {
        std::lock_guard lock(mutex_);
        for (const AlarmEntry& entry : entries_) {
            // Only the numbers are collected, under the lock. Acknowledge takes the lock again for
            // each one, and its own check skips any alarm acknowledged in the meantime.
            if (entry.acknowledged.empty()) open.push_back(entry.number);
        }
    }
    for (int number : open) Acknowledge(number);
}

std::vector<AlarmEntry> AlarmJournal::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

int AlarmJournal::Unacknowledged() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const AlarmEntry& e) { return e.acknowledged.empty(); }));
}

unsigned AlarmJournal::Revision() const {
    std::lock_guard lock(mutex_);
    return revision_;
}

bool AlarmJournal::LastWriteFailed() const {
    std::lock_guard lock(mutex_);
    return writeFailed_;
}

std::string AlarmJournal::Stamp() const {
    const timekeeping::LocalDateTime t = clock_.Now();
    // The time is formatted "dd.mm.yyyy hh:mm:ss", so the space always falls at index 10.
    return text::Format("%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
}

void AlarmJournal::Append(const AlarmEntry& entry, const char* event, const std::string& when) {
    std::string date = when;
    // Turning that space into ';' writes fields 0 and 1, which Load joins back with a space.
    date[10] = ';';  // "dd.mm.yyyy hh:mm:ss": date and time in fields of their own
    const std::string line =
        date + ";" + std::to_string(entry.number) + ";" + event + ";" + entry.device + ";" + entry.text;
    // Revision increases whether or not the file write then succeeds.
    ++revision_;
    // Reflects only the latest write. A later successful append clears it.
    writeFailed_ = !AppendLocked(file_, text::Utf8ToCp1251(line) + "\r\n");
    // The optional sink receives a readable form of the same event.
    if (sink_) sink_(when + " " + event + " " + entry.device + ": " + entry.text);
}

AlarmEntry* AlarmJournal::Find(int number) {
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const AlarmEntry& e) { return e.number == number; });
    // The pointer stays valid only until entries_ grows, because push_back may reallocate.
    return at == entries_.end() ? nullptr : &*at;
}

}  // namespace thermodesk
