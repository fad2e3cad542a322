#pragma once
// The lines of a process protocol file, byte for byte: CP1251, CR LF line ends, ";" between fields and
// "," as the decimal mark of the fixed-point temperatures. Pure functions: callable from any thread.

#include <cstdint>
#include <string>

#include "common/time/Clock.h"
#include "thermodesk/state/CState.h"

namespace thermodesk {

// Texts of the header, UTF-8; fetched once, when a file is opened.
struct ProtocolHeader {
    std::string groupCaption;
    std::string deviceCaption;  // the device caption already expanded for display
    std::string detail;
    std::string operation;
    std::string person;
    std::string note;
};

// "AAZS-YYYY-MM-DD-hh-mm-ss.csv": address in two hex digits, work zone and heating section in one each.
std::string FormatProtocolFileName(std::uint8_t address, std::uint8_t workZone, std::uint8_t heatSection,
                                   const timekeeping::LocalDateTime& opened);

// Lines 1 to 13: the group, device and record texts, the start time and the column titles.
std::string FormatProtocolHeader(const ProtocolHeader& header, const timekeeping::LocalDateTime& start);

// One data row with its CR LF.
std::string FormatDataRow(const CState& state, const timekeeping::LocalDateTime& at);

// The row that ends a protocol whose device stopped answering, with its CR LF.
std::string FormatNoAnswerRow(const timekeeping::LocalDateTime& at);

// The end of a protocol cut by a suspend of the computer: CR LF and the marker, no line end after it.
std::string SleepMarker();

}  // namespace thermodesk
