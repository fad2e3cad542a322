/*
 * Drives a serial device through POSIX calls. Open maps the name to a path, opens it non-blocking
 * and refuses it when another program holds a lock. It then makes the port raw 8N1 without flow
 * control and sets the speed. Read and Write loop on poll() against one deadline each and report
 * the bytes moved with Ok, TimedOut or Failed. fd_ is the only state: it is -1 while closed and is
 * set only once Open has fully succeeded, so every other call checks it first.
 */
#include "common/frame/PosixSerialChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>

#include "common/files/SystemError.h"
#include "common/frame/LinuxBaudRate.h"
#include "common/frame/PortHolders.h"
#include "common/text/Numbers.h"

namespace serial {
namespace {

using Clock = std::chrono::steady_clock;

// The failed operation, before the system's reason.
constexpr char kReading[] = "чтение";
constexpr char kWriting[] = "запись";
constexpr char kHungUp[] = ": устройство отключено";
constexpr char kNotOpen[] = "порт не открыт";

// Gives the message "what: system text" and keeps the errno in systemError so PortHint can still
// match it; count is what moved before the fault.
IoResult Failure(int error, std::string_view what, std::size_t count = 0) {
    return IoResult{IoStatus::Failed, count, std::string(what) + ": " + files::SystemErrorText(error), error};
}

// Rounded up, so that a read never gives up before its full time-out.
int RemainingMs(Clock::time_point deadline) {
    // For example, 0.3 ms left rounds up to 1 ms instead of 0, which poll would take as an
    // immediate return; a passed deadline gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

IoResult Busy(std::string_view path) {
    IoResult result = Failure(EBUSY, path);
    result.busy = true;
    return result;
}

// These are the errors that a device without DTR/RTS gives for TIOCMBIS/TIOCMBIC, and SetModemLine
// treats them as done.
bool NoModemLines(int error) {
    return error == EINVAL || error == ENOTTY || error == ENOTSUP || error == EIO;
}

}  // namespace

// "COM1" and "com1" give /dev/ttyS0 and "COM256" gives /dev/ttyS255; "COM0", "COM257", "COM" and
// any tail that does not parse as an integer stay as given.
std::string SystemDevicePath(std::string_view deviceName) {
    if (deviceName.size() > 3 && (deviceName[0] == 'C' || deviceName[0] == 'c') &&
        (deviceName[1] == 'O' || deviceName[1] == 'o') && (deviceName[2] == 'M' || deviceName[2] == 'm')) {
        const auto number = text::ParseInteger(deviceName.substr(3));
        if (number && *number >= 1 && *number <= 256) return "/dev/ttyS" + std::to_string(*number - 1);
    }
    return std::string(deviceName);
}

PosixSerialChannel::~PosixSerialChannel() {
    Close();
}

IoResult PosixSerialChannel::Open() {
    Close();
    const std::string path = SystemDevicePath(DeviceName());
    // O_NONBLOCK keeps open from waiting on the carrier and leaves all waiting to poll(). O_NOCTTY
    // stops the port from becoming this process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY ? Busy(path) : Failure(errno, path);
    // A second program on the line would take the replies meant for the first. Programs lock ports in
    // one of two ways (serial terminals mostly take flock, others a record lock), so both are taken and
    // either held elsewhere means busy; TIOCEXCL also turns away those that take neither (root aside).
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // l_len stays 0, which locks the whole file. Only EAGAIN or EACCES means another holder; any
    // other lock error is passed over, as is any flock error except EWOULDBLOCK.
    const bool recordRefused = ::fcntl(fd, F_OFD_SETLK, &whole) != 0 && (errno == EAGAIN || errno == EACCES);
    if (recordRefused || (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)) {
        ::close(fd);
        return Busy(path);
    }
    ::ioctl(fd, TIOCEXCL);
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(error, path);
    }
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both set to 0, read() returns at once with whatever is there, and Read does its waiting
    // in poll().
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(error, path);
    }
    if (const int error = SetLinuxBaudRate(fd, BaudRate()); error != 0) {
        ::close(fd);
        return Failure(error, path);
    }
    ::tcflush(fd, TCIOFLUSH);
    // The flush above drops bytes left from before this open. Each failed path closes its own
    // descriptor, so a failed Open leaves the channel closed.
    fd_ = fd;
    return {};
}

void PosixSerialChannel::Close() {
    if (fd_ >= 0) {
        // The exclusive mark outlives this descriptor while another one (the simulator's) stays open.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
}

IoResult PosixSerialChannel::Read(std::span<std::uint8_t> buffer) {
    if (fd_ < 0) return IoResult{IoStatus::Failed, 0, kNotOpen};
    // One deadline covers the whole buffer, however many reads that takes. With a ReadTimeout of
    // 0, only bytes already waiting come back; an empty buffer gives Ok at once.
    const auto deadline = Clock::now() + ReadTimeout();
    std::size_t done = 0;
    while (done < buffer.size()) {
        pollfd watch{fd_, POLLIN, 0};
        const int ready = ::poll(&watch, 1, RemainingMs(deadline));
        if (ready < 0) {
            // After a signal, poll is retried with only the time that is left.
            if (errno == EINTR) continue;
            return Failure(errno, kReading, done);
        }
        if (ready == 0) return IoResult{IoStatus::TimedOut, done, {}};
        if (watch.revents & POLLNVAL)
            return IoResult{IoStatus::Failed, done, std::string(kReading) + ": порт закрыт"};
        const ssize_t got = ::read(fd_, buffer.data() + done, buffer.size() - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            continue;
        }
        // EAGAIN after a readable poll is retried unless the device also hung up or errored. A
        // read() of 0 or any other error ends as Failed with the bytes so far, never as TimedOut.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (!(watch.revents & (POLLHUP | POLLERR))) continue;
        }
        // Readable but nothing to read: the device hung up.
        return got < 0 ? Failure(errno, kReading, done)
                       : IoResult{IoStatus::Failed, done, std::string(kReading) + kHungUp};
    }
    return IoResult{IoStatus::Ok, done, {}};
}

IoResult PosixSerialChannel::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return IoResult{IoStatus::Failed, 0, kNotOpen};
    const auto deadline = Clock::now() + WriteTimeout();
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Write is tried first; poll() runs only when nothing was taken, the kernel buffer is full
        // (EAGAIN) or a signal interrupted.
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR) return Failure(errno, kWriting, done);
        pollfd watch{fd_, POLLOUT, 0};
        const int ready = ::poll(&watch, 1, RemainingMs(deadline));
        // An interrupted poll falls through and loops back to write again.
        if (ready < 0 && errno != EINTR) return Failure(errno, kWriting, done);
        if (ready == 0) return IoResult{IoStatus::TimedOut, done, {}};
        if (watch.revents & (POLLERR | POLLHUP | POLLNVAL))
            return IoResult{IoStatus::Failed, done, std::string(kWriting) + kHungUp};
    }
    return IoResult{IoStatus::Ok, done, {}};
}

void PosixSerialChannel::PurgeInput() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

std::size_t PosixSerialChannel::InputWaiting() {
    int waiting = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

void PosixSerialChannel::PurgeOutput() {
    if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
}

// line is a TIOCM_ bit mask: TIOCMBIS raises those lines and TIOCMBIC drops them.
IoResult PosixSerialChannel::SetModemLine(int line, bool on) {
    if (fd_ < 0) return IoResult{IoStatus::Failed, 0, kNotOpen};
    if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0 && !NoModemLines(errno)) {
        return Failure(errno, SystemDevicePath(DeviceName()) + ": линия модема");
    }
    return {};
}

// An open channel asks about its own descriptor's file and a closed one about the path its name
// maps to. If neither can be stat'ed, no holders are reported.
std::vector<PortHolder> PosixSerialChannel::OtherHolders() const {
    struct stat device {};
    const bool known =
        fd_ >= 0 ? ::fstat(fd_, &device) == 0 : ::stat(SystemDevicePath(DeviceName()).c_str(), &device) == 0;
    return known ? serial::OtherHolders(device) : std::vector<PortHolder>{};
}

IoResult PosixSerialChannel::SetDtr(bool on) {
    return SetModemLine(TIOCM_DTR, on);
}
IoResult PosixSerialChannel::SetRts(bool on) {
    return SetModemLine(TIOCM_RTS, on);
}

}  // namespace serial
