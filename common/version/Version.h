#pragma once
// The suite's version as the programs show it: four numbers separated by dots ("0.1.0.0"), taken from
// the project's version when it was built. Any thread.

#include <string>
#include <string_view>

namespace version {

// The build's version, always four dotted numbers.
std::string FileVersion();

// Pads or cuts a dotted version ("1.2" -> "1.2.0.0"); parts that are not numbers count as 0.
std::string FourPartVersion(std::string_view dotted);

}  // namespace version
