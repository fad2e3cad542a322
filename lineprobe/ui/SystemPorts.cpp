/*
 * Lists the serial ports Qt finds as device paths, sorted so the dialog's order and indices do not
 * depend on enumeration order.
 */
#include "lineprobe/ui/SystemPorts.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace lineprobe {

std::vector<std::string> SystemSerialPorts() {
    std::vector<std::string> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        ports.push_back(port.systemLocation().toStdString());
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

}  // namespace lineprobe
