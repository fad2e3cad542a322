/*
 * Turns the start of a protocol file into a CProtocol. Up to searchDeep lines of a text protocol
 * are searched for every label of HeaderLabels, as CP1251 bytes. Each label found stores the rest
 * of its line, converted to UTF-8, in its member through a member pointer. Reading stops after the
 * line holding the table-head word. A workbook takes its start text from the first data row and
 * its device from the folder name.
 */
#include "trendscope/reader/ProtocolHeaderReader.h"

#include <array>

#include "common/text/Cp1251.h"
#include "trendscope/reader/LineReader.h"
#include "trendscope/reader/ProtocolPath.h"
#include "trendscope/reader/TextFields.h"
#include "trendscope/reader/Workbook.h"

namespace trendscope {
namespace {

struct HeaderLabel {
    std::string cp1251;  // the label as it stands in the file
    // The CProtocol member that receives the label's value.
    std::string CProtocol::*field;
};

// In this order: on one line "Протокол:" is taken after "Устройство:" and wins.
const std::array<HeaderLabel, 9>& HeaderLabels() {
    static const std::array<HeaderLabel, 9> labels = {{
        {text::Utf8ToCp1251("Группа:"), &CProtocol::Group},
        {text::Utf8ToCp1251("Устройство:"), &CProtocol::Device},
        {text::Utf8ToCp1251("Протокол:"), &CProtocol::Device},
        {text::Utf8ToCp1251("Деталь:"), &CProtocol::Detail},
        {text::Utf8ToCp1251("Операция:"), &CProtocol::Operation},
        {text::Utf8ToCp1251("Исполнитель:"), &CProtocol::Performer},
        {text::Utf8ToCp1251("Примечание:"), &CProtocol::Note},
        {text::Utf8ToCp1251("Программа:"), &CProtocol::ProgramName},
        {text::Utf8ToCp1251("Время начала процесса:"), &CProtocol::StartText},
    }};
    return labels;
}

const std::string& TableHeadWord() {
    static const std::string word = text::Utf8ToCp1251("ДАТА");
    return word;
}

// The value after a label: everything up to and including the character after the label goes.
std::string LabelValue(std::string_view line, std::size_t labelAt, std::size_t labelLength) {
    // Skips the label and the one character after it; a label at the very end of the line gives an
    // empty value.
    const std::size_t valueAt = std::min(line.size(), labelAt + labelLength + 1);
    return text::Cp1251ToUtf8(StripTrailingQuote(TrimControls(line.substr(valueAt))));
}

std::unique_ptr<CProtocol> ReadTextHeader(const std::string& path, int searchDeep) {
    BoundedLineReader lines(path, kMaxHeaderLineLength);
    if (!lines.IsOpen()) return nullptr;
    auto protocol = std::make_unique<CProtocol>();
    protocol->FilePath = path;
    bool groupSeen = false;
    std::string_view line;
    // A label found again on a later line overwrites the earlier value.
    for (int read = 0; read < searchDeep && lines.Next(line); ++read) {
        for (const HeaderLabel& label : HeaderLabels()) {
            // find takes the first occurrence, and the value runs to the line's end, so with two
            // labels on one line the first label's value includes the second label and its text.
            const std::size_t at = line.find(label.cp1251);
            if (at == std::string_view::npos) continue;
            (*protocol).*label.field = LabelValue(line, at, label.cp1251.size());
            if (label.field == &CProtocol::Group) groupSeen = true;
        }
        // The labels on the table-head line are still taken before the loop ends.
        if (line.find(TableHeadWord()) != std::string_view::npos) break;
    }
    // Without the group label the file is rejected, whatever else was found.
    return groupSeen ? std::move(protocol) : nullptr;
}

std::unique_ptr<CProtocol> ReadWorkbookHeader(const std::string& path) {
    static constexpr std::uint16_t kFirstColumn[] = {0};
    const std::vector<SheetRow> rows = ReadSheetColumns(path, SheetNameOf(path), kFirstColumn, 2);
    if (rows.size() < 2) return nullptr;  // the first row holds the column names
    auto protocol = std::make_unique<CProtocol>();
    protocol->FilePath = path;
    // A workbook gets no group: only its path, start text and device are set.
    protocol->StartText = rows[1][0];
    protocol->Device = WorkbookDeviceOf(path);
    return protocol;
}

}  // namespace

std::unique_ptr<CProtocol> ReadProtocolHeader(const std::string& path, int searchDeep, YieldPacer* pacer) {
    std::unique_ptr<CProtocol> protocol =
        IsWorkbookPath(path) ? ReadWorkbookHeader(path) : ReadTextHeader(path, searchDeep);
    // The tick comes after the read, for rejected files as well.
    if (pacer != nullptr) pacer->Tick();
    return protocol;
}

}  // namespace trendscope
