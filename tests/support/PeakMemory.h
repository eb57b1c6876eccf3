#pragma once
// How far the test process's resident memory rose at its highest while a
// piece of work ran. The kernel's record of the peak is reset first
// (/proc/self/clear_refs), so that what earlier tests of the binary took
// does not hide the rise; a busy machine beside the test changes nothing.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace korveld::testsupport {

// The peak resident size of this process, in bytes.
[[nodiscard]] inline std::size_t PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            std::size_t kb = 0;
            fields >> kb;
            return kb * 1024;
        }
    }
    ADD_FAILURE() << "no VmHWM in /proc/self/status";
    return 0;
}

// The rise of the peak resident size, in bytes, while `work` ran.
[[nodiscard]] inline std::size_t PeakMemoryGrowth(const std::function<void()>& work)
{
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5" << std::flush;
        EXPECT_TRUE(reset.good()) << "the peak resident size could not be reset";
    }
    const std::size_t before = PeakResidentBytes();
    work();
    const std::size_t after = PeakResidentBytes();
    return after > before ? after - before : 0;
}

} // namespace korveld::testsupport
