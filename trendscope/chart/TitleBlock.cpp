/*
 * Builds the title memo and the curve numbers from the drawn protocols' header fields.
 * BuildTitleBlock chooses the labelled lines of SingleProtocolLines for one protocol and one
 * NumberedLine per protocol for several. Both skip empty header fields, but the start time always
 * gets its place.
 */
#include "trendscope/chart/TitleBlock.h"

namespace trendscope {
namespace {

const char* ValueSuffix(int valueColumn) {
    // Value column 0 gets the working-temperature suffix, any other column the protective one.
    return valueColumn == 0 ? " (рабочая темп.)" : " (защитная темп.)";
}

void AddIfFilled(std::vector<std::string>& lines, const char* label, const std::string& value) {
    if (!value.empty()) lines.push_back(label + value);
}

void AppendIfFilled(std::string& line, const char* separator, const std::string& value) {
    if (!value.empty()) line.append(separator).append(value);
}

std::vector<std::string> SingleProtocolLines(const CProtocol& p, int valueColumn) {
    std::vector<std::string> lines;
    if (!p.Group.empty()) {
        // With a group, the device follows it even when empty; without a group, only a filled
        // device gives a line.
        lines.push_back(p.Group + " / " + p.Device);
    } else if (!p.Device.empty()) {
        lines.push_back(p.Device);
    }
    AddIfFilled(lines, "Программа: ", p.ProgramName);
    AddIfFilled(lines, "Деталь: ", p.Detail);
    AddIfFilled(lines, "Операция: ", p.Operation);
    AddIfFilled(lines, "Исполнитель: ", p.Performer);
    // Always written, even with an empty note, because the suffix names the value column shown.
    lines.push_back("Примечание: " + p.Note + ValueSuffix(valueColumn));
    lines.push_back("Время начала процесса: " + p.StartText);
    return lines;
}

std::string NumberedLine(const CProtocol& p, const std::string& number, int valueColumn) {
    std::string line = number + " - ";
    const bool grouped = !p.Group.empty();
    line += grouped ? p.Group + " / " + p.Device : p.Device;
    AppendIfFilled(line, " / Прог: ", p.ProgramName);
    AppendIfFilled(line, " / ", p.Detail);
    AppendIfFilled(line, " / ", p.Operation);
    AppendIfFilled(line, " / ", p.Performer);
    // Only grouped protocols get the note with the column suffix, written even when empty;
    // otherwise only a filled note is added, without a suffix.
    if (grouped) {
        line += " / " + p.Note + ValueSuffix(valueColumn);
    } else {
        AppendIfFilled(line, " / ", p.Note);
    }
    line += " / " + p.StartText;
    return line;
}

}  // namespace

TitleBlock BuildTitleBlock(const std::vector<const CProtocol*>& drawn, int valueColumn,
                           unsigned maxTitleLines) {
    TitleBlock block;
    // Sized for each drawn protocol, so LabelTexts holds empty strings when one protocol is drawn.
    block.LabelTexts.resize(drawn.size());
    if (drawn.size() == 1) block.Lines = SingleProtocolLines(*drawn.front(), valueColumn);
    if (drawn.size() < 2) return block;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        block.LabelTexts[i] = std::to_string(i + 1);
        if (block.Lines.size() < maxTitleLines)
            block.Lines.push_back(NumberedLine(*drawn[i], block.LabelTexts[i], valueColumn));
    }
    return block;
}

}  // namespace trendscope
