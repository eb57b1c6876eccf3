/*
 * Opens and configures a serial line, keeping a process-wide set of open devices. Open claims the
 * device's resolved name in that set, wraps the descriptor in a SerialLink and runs Apply, which
 * turns the settings into termios flags and a speed. OnClose gives the claim back, so the name
 * stays taken from a successful open until the link closes. One mutex guards the set.
 */
#include "platform/SerialLink.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace korveld::platform {

// Rates without a Bxxx constant go through termios2 (SerialBaud.cpp).
bool SetCustomBaud(int fd, int baud);

namespace {

std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}
std::set<std::string>& OpenDevices()
{
    static std::set<std::string> s;
    return s;
}

// Resolves symbolic links so that two names of one device share a key: a link pointing to
// /dev/ttyS0 yields "/dev/ttyS0". A path that cannot be resolved serves as its own key.
std::string CanonicalKey(const std::string& device)
{
    char buf[PATH_MAX];
    if (realpath(device.c_str(), buf) != nullptr)
        return buf;
    return device;
}

// Returns 0 for a rate outside the table, say 250000, which tells Apply to use SetCustomBaud.
speed_t SpeedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
    }
}

} // namespace

SerialLink::SerialLink(int fd, std::string device, std::string key)
    : FdLink(fd), device_(std::move(device)), key_(std::move(key))
{
}

SerialLink::~SerialLink() { Close(); }

void SerialLink::OnClose(int fd)
{
    (void)ioctl(fd, TIOCNXCL);
    std::lock_guard<std::mutex> g(RegistryMutex());
    OpenDevices().erase(key_);
}

bool SerialLink::IsDeviceInUse(const std::string& device)
{
    std::lock_guard<std::mutex> g(RegistryMutex());
    return OpenDevices().count(CanonicalKey(device)) != 0;
}

std::unique_ptr<SerialLink> SerialLink::Open(const std::string& device, const SerialSettings& settings)
{
    std::string key = CanonicalKey(device);
    int fd = -1;
    {
        // The lock spans the check, the open and the insert; otherwise two threads could both find
        // the key free and open the same device.
        std::lock_guard<std::mutex> g(RegistryMutex());
        if (OpenDevices().count(key) != 0)
            return nullptr;
        // Non-blocking open: a line without carrier must not hang the open.
        fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0) {
            ::close(fd);
            return nullptr;
        }
        OpenDevices().insert(key);
    }
    std::unique_ptr<SerialLink> link(new SerialLink(fd, device, key));
    if (!link->Apply(settings))
        return nullptr; // the destructor closes and unregisters
    return link;
}

bool SerialLink::Apply(const SerialSettings& s)
{
    int fd = Fd();
    if (fd < 0)
        return false;
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cflag |= CREAD | CS8;
    t.c_cflag &= ~(PARENB | CSTOPB);
    if (s.localLine)
        t.c_cflag |= CLOCAL;
    else
        t.c_cflag &= ~CLOCAL;
    t.c_cflag |= HUPCL;
    if (s.ctsFlow || s.rtsHandshake)
        t.c_cflag |= CRTSCTS;
    else
        t.c_cflag &= ~CRTSCTS;
    // With both at zero a read returns at once with whatever has arrived, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t sp = SpeedOf(s.baud);
    if (sp != 0) {
        cfsetispeed(&t, sp);
        cfsetospeed(&t, sp);
    }
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        return false;
    // Must follow tcsetattr, which writes the speed fields too and would replace the custom rate.
    if (sp == 0 && !SetCustomBaud(fd, s.baud))
        return false;
    // Recorded only once the device took everything, so a failed Apply leaves Settings() at the
    // previous values.
    settings_ = s;
    return true;
}

bool SerialLink::SetDtr(bool on)
{
    int bits = TIOCM_DTR;
    return ioctl(Fd(), on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

int SerialLink::CarrierDetect() const
{
    int bits = 0;
    if (ioctl(Fd(), TIOCMGET, &bits) != 0)
        return -1;
    return (bits & TIOCM_CAR) != 0 ? 1 : 0;
}

} // namespace korveld::platform
