#pragma once
// Why a serial port cannot be used, as the person at the line reads it: the port's path, the system's
// reason and, for the usual causes, what to do about them. Any thread.

#include <string>
#include <string_view>

#include "common/frame/SerialChannel.h"

namespace serial {

inline constexpr char kNoAccessHint[] = "нет доступа: добавьте пользователя в группу dialout";
inline constexpr char kNoDeviceHint[] = "нет такого устройства: см. /dev/serial/by-id";

// The hint for the system's error number; empty when there is none for it.
std::string_view PortHint(int systemError);

// "/dev/ttyUSB0: нет такого файла или устройства (ENOENT) (нет такого устройства: см. /dev/serial/by-id)" for
// the failed Open of a channel: its message with the hint, when there is one.
std::string ReasonWithHint(const IoResult& failure);

// The same after "COM-порт ", as a line of its own.
std::string PortProblemText(const IoResult& failure);

}  // namespace serial
