#pragma once
// The system's reason for a failed file or device operation, as a person reads it in a message.

#include <string>

namespace files {

std::string SystemErrorText(int error);

}  // namespace files
