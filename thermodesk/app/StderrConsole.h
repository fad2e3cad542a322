#pragma once
// The error log's console in both modes: what the operator must hear at once goes to stderr, one line
// per message (a service's journal keeps it). Any thread.

#include "thermodesk/log/ErrorLog.h"

namespace thermodesk {

void AttachStderr(ErrorLog& log);

}  // namespace thermodesk
