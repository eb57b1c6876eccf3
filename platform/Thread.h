#pragma once
// Worker threads at low priority: normal scheduling lowered to nice 19, never
// an idle class that would starve under load.

#include <functional>
#include <thread>

namespace korveld::platform {

// Starts a detached-capable thread that lowers its own priority first.
std::thread StartLowPriorityThread(std::function<void()> body);

} // namespace korveld::platform
