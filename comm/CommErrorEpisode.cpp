/*
 * Decides whether a failed reply opens a new episode, by comparing the current connection count
 * with the one stored at the last opening.
 */
#include "comm/CommErrorEpisode.h"

#include "comm/CommState.h"

namespace korveld::comm {

bool CommErrorEpisode::Failed()
{
    const int connection = State().connectCount.load();
    if (open_ && connection_ == connection)
        return false;
    open_ = false;
    if (State().disconnectFlag.load() != 0)
        return false;
    open_ = true;
    connection_ = connection;
    return true;
}

} // namespace korveld::comm
