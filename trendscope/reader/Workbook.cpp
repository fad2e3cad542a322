/*
 * Reads chosen columns of one named sheet of an Excel 97-2003 workbook by forking a child that
 * opens the file with FreeXL and sends every cell back as text through a pipe. ReadSheetColumns
 * makes the pipe and the child. The child runs ReadInChild, which builds the whole reply in memory
 * with PutNumber and PutText and writes it with WriteAll before exiting. The parent collects the
 * reply with ReadReply under a processor-time budget from ChildTimeFor and a wall-clock bound ten
 * times longer, kills the child when either runs out, reaps it, and only then decodes the bytes in
 * ParseReply with ReplyReader. Failures on both sides end as a WorkbookError that names the path.
 */
#include "trendscope/reader/Workbook.h"

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/files/SystemError.h"
#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace trendscope {
namespace {

// Bounds of what the child may send and of how long it may take.
constexpr std::size_t kMaxReplyBytes = 256u * 1024 * 1024;
// FreeXL reads a 4 MB sheet of 65,536 rows in a tenth of a second, but a damaged chain of sectors can
// keep it seeking for ever: the reader's budget follows the file's size, so a small broken file costs
// seconds. It counts the reader's processor time, not the clock's, so that a busy machine never makes a
// sound workbook look damaged; the clock only bounds a reader that waits without working.
constexpr auto kChildBaseTime = std::chrono::seconds(3);
constexpr auto kChildTimePerMiB = std::chrono::seconds(1);
constexpr auto kChildMostTime = std::chrono::seconds(30);
// Excel 97-2003 sheets end at row 65,536; a damaged file may still claim millions of empty rows.
constexpr std::uint32_t kMaxSheetRows = 65536;

// Turns a FreeXL error code into the message shown to the user; any code not named here is
// reported as not an Excel 97-2003 workbook or a damaged one, with the number appended.
std::string Describe(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return "файл не открывается";
        case FREEXL_INSUFFICIENT_MEMORY:
            return "не хватает памяти";
        case FREEXL_BIFF_OBFUSCATED:
            return "книга защищена паролем";
        default:
            return "это не книга Excel 97-2003 или она повреждена (ошибка FreeXL " + std::to_string(code) +
                   ")";
    }
}

// "2013-03-05" -> "05.03.2013"; the text stays as it is when it is not of that form.
std::string DayMonthYear(std::string_view isoDate) {
    // Only the length and the two dash positions are checked before the year, month and day parts
    // are swapped into place.
    if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-') return std::string(isoDate);
    std::string out;
    out.append(isoDate.substr(8, 2))
        .append(".")
        .append(isoDate.substr(5, 2))
        .append(".")
        .append(isoDate.substr(0, 4));
    return out;
}

// Returns the cell as text, or an empty string when FreeXL cannot read the cell or its type is
// none of those handled below.
std::string CellText(const void* handle, std::uint32_t row, std::uint16_t column) {
    FreeXL_CellValue cell{};
    if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) return {};
    const char* text = cell.value.text_value;
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return std::to_string(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return text::FormatShortest(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:
            return text != nullptr ? text : "";
        case FREEXL_CELL_DATE:
            return text != nullptr ? DayMonthYear(text) : "";
        case FREEXL_CELL_DATETIME: {
            if (text == nullptr) return {};
            const std::string_view value = text;
            // "2013-03-05 14:30:00" splits into a date part, reordered to "05.03.2013", and "
            // 14:30:00", which is appended unchanged; a text shorter than 11 characters is treated
            // as a bare date.
            if (value.size() < 11) return DayMonthYear(value);
            return DayMonthYear(value.substr(0, 10)) + std::string(value.substr(10));
        }
        default:
            return {};
    }
}

// The reply of the child: 'R', the row count, then every cell as length and bytes; or 'E' and a message.
void PutNumber(std::string& out, std::uint32_t value) {
    // Numbers go in the machine's own byte order, which suits the reader: the parent is the same
    // program, forked on the same machine.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, std::string_view text) {
    PutNumber(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// A failure reply is 'E' followed by the length-prefixed message, which ParseReply turns into the
// text of the WorkbookError.
std::string Failure(const std::string& why) {
    std::string reply = "E";
    PutText(reply, why);
    return reply;
}

// Runs in the child: everything FreeXL does happens here.
std::string ReadInChild(const std::filesystem::path& path, std::string_view sheetName,
                        std::span<const std::uint16_t> columns, std::uint32_t maxRows) {
    const void* handle = nullptr;
    const int opened = freexl_open(path.c_str(), &handle);
    if (opened != FREEXL_OK) return Failure(Describe(opened));
    unsigned int password = 0;
    // A workbook that FreeXL reports as password-protected is refused here even though it opened.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED) {
        return Failure(Describe(FREEXL_BIFF_OBFUSCATED));
    }
    unsigned int sheets = 0;
    // If the count cannot be read, sheets stays 0 and control falls through to the no-such-sheet
    // failure.
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // Sheet indices go to FreeXL as unsigned short, so the loop stops at 0xFFFF; the first sheet
    // whose name matches is the one read.
    for (unsigned int index = 0; index < sheets && index <= 0xFFFF; ++index) {
        const char* name = nullptr;
        const auto sheet = static_cast<unsigned short>(index);
        if (freexl_get_worksheet_name(handle, sheet, &name) != FREEXL_OK || name == nullptr ||
            !text::EqualsIgnoreCase(name, sheetName)) {
            continue;
        }
        unsigned int rows = 0;
        unsigned short width = 0;
        if (freexl_select_active_worksheet(handle, sheet) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &width) != FREEXL_OK) {
            return Failure("лист \"" + std::string(sheetName) + "\" не читается");
        }
        // A damaged file that claims 2,000,000 rows, read with maxRows of 100,000, is cut to
        // 65,536 rows.
        rows = std::min({rows, maxRows, kMaxSheetRows});
        std::string reply = "R";
        PutNumber(reply, rows);
        // The reply holds rows × columns.size() texts in row order; a requested column at or past
        // the sheet's width sends an empty text, so every row keeps the same count, which
        // ParseReply relies on.
        for (std::uint32_t row = 0; row < rows; ++row) {
            for (const std::uint16_t column : columns)
                PutText(reply, column < width ? CellText(handle, row, column) : "");
            // Checked after each whole row, so a reply that is sent never exceeds kMaxReplyBytes;
            // an oversized one is replaced by a short failure.
            if (reply.size() > kMaxReplyBytes) return Failure("лист слишком велик");
        }
        freexl_close(handle);
        return reply;
    }
    freexl_close(handle);
    return Failure("нет листа \"" + std::string(sheetName) + "\"");
}

// Retries writes interrupted by a signal and goes on after partial writes; any other error, or a
// write of zero bytes, returns false, which becomes the child's exit status 1.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::chrono::seconds ChildTimeFor(const std::filesystem::path& path) {
    std::error_code unknown;
    const auto bytes = std::filesystem::file_size(path, unknown);
    if (unknown) return kChildBaseTime;
    // The budget grows by one second per whole MiB: a 12.7 MiB file gets 3 + 12 = 15 s, and any
    // file of 27 MiB or more gets the 30 s cap; when the size cannot be read, only the 3 s base is
    // given.
    return std::min(kChildMostTime, kChildBaseTime + kChildTimePerMiB * static_cast<long>(bytes >> 20));
}

// Processor time `child` has used; nothing when the system cannot tell.
std::optional<std::chrono::milliseconds> ProcessorTime(pid_t child) {
    clockid_t clock{};
    timespec used{};
    if (::clock_getcpuclockid(child, &clock) != 0 || ::clock_gettime(clock, &used) != 0) return std::nullopt;
    // For example, 2 s and 750,000,000 ns of processor time give 2750 ms.
    return std::chrono::milliseconds(used.tv_sec * 1000 + used.tv_nsec / 1'000'000);
}

// Reads the child's reply until it closes the pipe, within its processor-time budget and the size bound.
bool ReadReply(int fd, pid_t child, std::chrono::seconds budget, std::string& reply) {
    constexpr int kWallTimesBudget = 10;
    constexpr auto kLook = std::chrono::milliseconds(100);
    // The wall-clock bound is ten budgets: 8 s of processor time allows 80 s in all, enough for a
    // child slowed by a busy machine but not for one that waits forever.
    const auto wallDeadline = std::chrono::steady_clock::now() + budget * kWallTimesBudget;
    char chunk[64 * 1024];
    for (;;) {
        if (std::chrono::steady_clock::now() >= wallDeadline) return false;
        // When the processor clock cannot be read, this check sees 0 ms and only the wall-clock
        // bound applies.
        if (ProcessorTime(child).value_or(std::chrono::milliseconds(0)) > budget) return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(kLook.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return false;
        // poll returns at least every 100 ms, so both limits are checked again even while the
        // child sends nothing.
        if (polled == 0) continue;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // End of file means every write end is closed, normally because the child exited after
        // WriteAll; the parent must have closed its own copy for this to happen.
        if (n == 0) return true;
        reply.append(chunk, static_cast<std::size_t>(n));
        // A reply longer than the child's own limit plus a 1024-byte margin cannot come from a
        // child that keeps the format, so the read is abandoned.
        if (reply.size() > kMaxReplyBytes + 1024) return false;
    }
}

// Consumes the reply from the front: each successful read removes its bytes, and a read that would
// run past the end returns false.
class ReplyReader {
  public:
    explicit ReplyReader(std::string_view bytes) : bytes_(bytes) {}
    bool Number(std::uint32_t& value) {
        if (bytes_.size() < sizeof value) return false;
        // memcpy reads the number without assuming the bytes are aligned for uint32_t.
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_.remove_prefix(sizeof value);
        return true;
    }
    bool Text(std::string& text) {
        std::uint32_t length = 0;
        if (!Number(length) || bytes_.size() < length) return false;
        text.assign(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return true;
    }
    bool AtEnd() const { return bytes_.empty(); }

  private:
    std::string_view bytes_;
};

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
    throw WorkbookError("Книга Excel " + path.string() + ": " + why);
}

// Decodes the reply into rows of exactly `width` texts. A reply that is empty, starts with neither
// 'E' nor 'R', runs short or has bytes left over is reported as an unreadable workbook; an 'E'
// reply throws the child's own message.
std::vector<SheetRow> ParseReply(const std::filesystem::path& path, std::string_view reply,
                                 std::size_t width) {
    if (reply.empty()) Fail(path, "книгу не удалось прочитать (повреждена?)");
    ReplyReader in(reply.substr(1));
    if (reply.front() == 'E') {
        std::string why;
        if (!in.Text(why)) why = "книгу не удалось прочитать";
        Fail(path, why);
    }
    std::uint32_t rows = 0;
    if (reply.front() != 'R' || !in.Number(rows)) Fail(path, "книгу не удалось прочитать (повреждена?)");
    std::vector<SheetRow> sheet;
    for (std::uint32_t row = 0; row < rows; ++row) {
        SheetRow cells(width);
        for (std::string& cell : cells) {
            if (!in.Text(cell)) Fail(path, "книгу не удалось прочитать (повреждена?)");
        }
        sheet.push_back(std::move(cells));
    }
    if (!in.AtEnd()) Fail(path, "книгу не удалось прочитать (повреждена?)");
    return sheet;
}

}  // namespace

std::vector<SheetRow> ReadSheetColumns(const std::filesystem::path& path, std::string_view sheetName,
                                       std::span<const std::uint16_t> columns, std::uint32_t maxRows) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends from being inherited by any program started later with exec, which
    // would otherwise hold the pipe open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        Fail(path, std::string("нет канала к процессу чтения: ") + files::SystemErrorText(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        Fail(path, std::string("процесс чтения не запустился: ") + files::SystemErrorText(errno));
    }
    if (child == 0) {
        // The child: its complaints about a damaged file are not the viewer's output.
        ::close(pipeEnds[0]);
        // If /dev/null cannot be opened, the child keeps the parent's standard error.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
        // The whole reply is built before anything is written; _exit then ends the child without
        // running exit handlers or flushing stdio buffers copied from the parent, and its status
        // tells whether every byte was sent.
        const bool sent = WriteAll(pipeEnds[1], ReadInChild(path, sheetName, columns, maxRows));
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string reply;
    // The parent's write end is already closed at this point, which is what lets ReadReply see end
    // of file once the child is done.
    const bool complete = ReadReply(pipeEnds[0], child, ChildTimeFor(path), reply);
    ::close(pipeEnds[0]);
    // A child that overran its budget or the size bound is killed first, so the waitpid below does
    // not block on it; waitpid runs in every case, so the child is always reaped.
    if (!complete) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A reply is used only when it arrived in full and the child exited normally with status 0; a
    // crash inside FreeXL shows up here as a signal, not in the viewer.
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(path, "книгу не удалось прочитать (повреждена?)");
    }
    // columns.size() is the count of texts per row that the child wrote.
    return ParseReply(path, reply, columns.size());
}

}  // namespace trendscope
