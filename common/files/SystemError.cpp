#include "common/files/SystemError.h"

#include <cstring>

namespace files {

std::string SystemErrorText(int error) {
    char buffer[256] = {};
    // The GNU form returns its text, which need not be the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace files
