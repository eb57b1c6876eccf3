#pragma once
// The counting behind the progress window's step line ("D register : 256/4096Byte")
// and its bar position. Each SetProgress call is one block done; the counters
// live as long as one progress window.

#include <cstdint>
#include <optional>
#include <string>

namespace korveld::comm {

class ProgressStepLine {
public:
    struct Update {
        std::optional<int> bar;   // the bar position, when this kind moves the bar
        std::uint32_t caption = 0; // the string of the area's name; 0: none
        bool counted = false;     // false: the line is the unit alone
        std::uint64_t count = 0;
        std::uint64_t total = 0;
        // The whole step line ("caption : count/totalByte"). Built only when
        // it is shown: a block comes far more often than the window paints.
        [[nodiscard]] std::string Line() const;
    };
    // extra not 0: a printing read; kinds 3-12 then count on under "Print data" to total.
    Update SetProgress(int kind, std::uint32_t position, std::uint32_t total, std::uint32_t extra);

private:
    std::uint16_t setValueCount_ = 0, systemRamCount_ = 0;
    std::uint32_t programCount_ = 0;
    std::uint32_t areaCount_ = 0;
    int lastKind_ = 3;
    std::uint32_t fileRegisterCount_ = 0, linkTableCount_ = 0;
};

} // namespace korveld::comm
