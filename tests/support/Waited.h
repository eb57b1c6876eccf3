#pragma once
// The outcome of a wait (QtPump.h, TestDispatcher.h): its failure says what
// never came before the hang guard.

#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace korveld::testsupport {

[[nodiscard]] inline ::testing::AssertionResult Waited(bool came, const std::string& what)
{
    if (came)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still waiting after the " << kHangGuard.count() / 1000
                                         << " s hang guard for " << (what.empty() ? "its condition" : what);
}

// Sleeps in short steps until pred() holds: a condition another thread makes
// true (a frame a peer has read), where no event loop runs.
[[nodiscard]] inline ::testing::AssertionResult SleepUntil(const std::function<bool()>& pred,
                                                           const std::string& what = {})
{
    const auto end = std::chrono::steady_clock::now() + kHangGuard;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return Waited(pred(), what);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ::testing::AssertionSuccess();
}

} // namespace korveld::testsupport
