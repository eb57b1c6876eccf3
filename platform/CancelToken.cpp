#include "platform/CancelToken.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace korveld::platform {

CancelToken::CancelToken() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CancelToken::~CancelToken()
{
    if (fd_ >= 0)
        close(fd_);
}

void CancelToken::Signal()
{
    if (signalled_.exchange(true, std::memory_order_acq_rel))
        return;
    if (fd_ >= 0) {
        std::uint64_t one = 1;
        (void)!write(fd_, &one, sizeof one);
    }
}

} // namespace korveld::platform
