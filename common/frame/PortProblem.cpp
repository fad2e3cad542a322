#include "common/frame/PortProblem.h"

#include <cerrno>

namespace serial {

std::string_view PortHint(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM: return kNoAccessHint;
        case ENOENT:
        case ENODEV:
        case ENXIO: return kNoDeviceHint;
        default: return {};
    }
}

std::string PortProblemText(const IoResult& failure) {
    std::string text = "COM-порт " + failure.error;
    if (const std::string_view hint = PortHint(failure.systemError); !hint.empty()) {
        text += " (" + std::string(hint) + ")";
    }
    return text;
}

}  // namespace serial
