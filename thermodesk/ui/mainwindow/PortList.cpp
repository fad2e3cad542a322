#include "thermodesk/ui/mainwindow/PortList.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSerialPortInfo>
#include <algorithm>

namespace thermodesk {

std::vector<std::string> BuildPortList() {
    std::vector<std::string> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const std::string path = info.systemLocation().toStdString();
        // Non-blocking, so that a port waiting for its carrier does not hold the start-up.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        ::close(fd);
        ports.push_back(path);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

}  // namespace thermodesk
