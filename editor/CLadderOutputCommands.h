#pragma once
// The ladder view's commands that hand the program to a file:
// File > Convert to Intelhexa (which needs the program saved and within the
// ROM's size first) and File > Output in text (with the view's last choice of
// the Output text dialog). The document writes the files.

#include "editor/CDocLadder.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace korveld::editor {

inline constexpr std::uint32_t kCmdFileOutputInText = 32892;
inline constexpr std::uint32_t kCmdFileConvertToIntelhexa = 32893;
inline constexpr std::uint32_t kCmdCommentImport = 33009;
inline constexpr std::uint32_t kCmdCommentExport = 33010;

// The choices of the Output text dialog, as its radio groups number them.
struct OutputTextChoice {
    std::int32_t crossReference = 1; // 0 present, 1 absent
    std::int32_t format = 0;         // 0 decimal, 1 hexadecimal
    friend bool operator==(const OutputTextChoice&, const OutputTextChoice&) = default;
};

class CLadderOutputCommands {
public:
    explicit CLadderOutputCommands(CDocLadder& doc) : doc_(doc) {}

    // Dialog 225 with the given choice; without the cross-reference group
    // when a command-line task is selected. None on Cancel.
    std::function<std::optional<OutputTextChoice>(const OutputTextChoice&, bool hideCrossReference)> askOutputText;

    [[nodiscard]] static bool IsConvertToIntelhexaEnabled(const CDocLadder& doc);
    // 1 written, 0 ended before or failed.
    int OnFileConvertToIntelhexa();
    int OnFileOutputInText();
    [[nodiscard]] const OutputTextChoice& TextChoice() const { return choice_; }

private:
    CDocLadder& doc_;
    OutputTextChoice choice_;
};

} // namespace korveld::editor
