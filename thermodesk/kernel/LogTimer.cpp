#include "thermodesk/kernel/LogTimer.h"

namespace thermodesk {

LogTimer::LogTimer(CKernel& kernel) : timer_(kPeriod, [&kernel] { kernel.LogProtocols(); }) {}

}  // namespace thermodesk
