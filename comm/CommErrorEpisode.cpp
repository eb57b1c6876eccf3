#include "comm/CommErrorEpisode.h"

#include "comm/CommState.h"

namespace korveld::comm {

bool CommErrorEpisode::Failed()
{
    if (open_)
        return false;
    if (State().disconnectFlag.load() != 0)
        return false;
    open_ = true;
    return true;
}

} // namespace korveld::comm
