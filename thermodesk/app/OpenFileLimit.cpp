#include "thermodesk/app/OpenFileLimit.h"

#include <sys/resource.h>

namespace thermodesk {
namespace {

// Linux refuses an unlimited soft limit of open files above fs.nr_open, whose default this is.
constexpr rlim_t kUsualNrOpen = 1048576;

}  // namespace

std::uint64_t RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) != 0 && limit.rlim_max == RLIM_INFINITY &&
            limit.rlim_cur < kUsualNrOpen) {
            raised.rlim_cur = kUsualNrOpen;
            (void)::setrlimit(RLIMIT_NOFILE,
                              &raised);  // else the old limit stays; a failure costs nothing more
        }
    }
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    return limit.rlim_cur;
}

}  // namespace thermodesk
