#pragma once
// Texts built from a device's live state: the number format of a live value, the tree caption with
// its placeholders %T (temperature and unit), %P (program and step), %S (phase), %E (error), and the
// header texts of a protocol file.

#include <string>

#include "thermodesk/protocol/ProtocolLines.h"

namespace thermodesk {

class CDevice;

inline constexpr char kNoValueText[] = "- - -";

// printf format for a live value by its magnitude (compared as a single-precision number).
const char* MagnitudeFormat(float value);

// The caption with its placeholders replaced; replacement texts are not searched again. A work zone
// whose caption shows %T gets its unit set to "°С" first.
std::string FormatCaption(CDevice& device);

// A caption without its live placeholders, to name a device where a value would soon be stale (a
// legend, an alarm, a question): "Зона 1 (%T) %S" is "Зона 1". A caption that is all placeholders stays.
std::string PlainCaption(const std::string& caption);

// The header of a protocol opened now: the group's caption and record texts (empty once the group is
// gone) and the device caption as FormatCaption expands it at this moment.
ProtocolHeader ProtocolHeaderOf(CDevice& device);

// Short phase name of a caption ("ОЖИД.", "НАГР.", "ОХЛ.", "ВЫД.", else "- - -").
std::string ShortPhaseName(unsigned phase);
// Full phase name ("ОЖИДАНИЕ", "НАГРЕВ", "ОХЛАЖД.", "ВЫДЕРЖКА"); empty for any other phase.
std::string PhaseName(unsigned phase);

}  // namespace thermodesk
