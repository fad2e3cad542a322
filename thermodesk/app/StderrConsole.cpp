/*
 * Prints each error-log console message to stderr as one line, using the view's length.
 */
#include "thermodesk/app/StderrConsole.h"

#include <cstdio>

namespace thermodesk {

void AttachStderr(ErrorLog& log) {
    log.AttachConsole([](std::string_view message) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    });
}

}  // namespace thermodesk
