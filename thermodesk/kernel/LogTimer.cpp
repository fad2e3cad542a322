#include "thermodesk/kernel/LogTimer.h"

namespace thermodesk {

// Every tick is a row of each open protocol: a tick that came late is made up, not dropped.
LogTimer::LogTimer(CKernel& kernel)
    : timer_(
          kPeriod, [&kernel] { kernel.LogProtocols(); }, timekeeping::LateTicks::MakeUp) {}

}  // namespace thermodesk
