/*
 * Turns a failed port operation into text: PortHint maps the errno kept in IoResult to one of two
 * hints, ReasonWithHint puts that hint in parentheses after the system's message, and
 * PortProblemText adds a fixed prefix.
 */
#include "common/frame/PortProblem.h"

#include <cerrno>

namespace serial {

std::string_view PortHint(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
            return kNoAccessHint;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return kNoDeviceHint;
        default:
            return {};
    }
}

std::string ReasonWithHint(const IoResult& failure) {
    const std::string_view hint = PortHint(failure.systemError);
    return hint.empty() ? failure.error : failure.error + " (" + std::string(hint) + ")";
}

std::string PortProblemText(const IoResult& failure) {
    return "COM-порт " + ReasonWithHint(failure);
}

}  // namespace serial
