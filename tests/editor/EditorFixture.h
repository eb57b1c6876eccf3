#pragma once
// Shared pieces of the ladder editor tests: a hand-assembled program image
// (never our encoder's), files in a scratch folder, and a view host that
// records what the view shows and answers its dialogs from a script.

#include "editor/CLadderViewCore.h"
#include "editor/CMeasureCanvas.h"
#include "ladder/GoldenImage.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace korveld::editor::test {

// X001 --( Y010 ), X002 --( Y011 ), END: three circuits.
inline std::vector<std::uint8_t> TwoCircuitImage()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00); // XY word 0 as X
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04); // XY word 1 as Y
    img.Code({
        0x8001, // X001, top of its column
        0xC010, // Y010, output, last of the circuit
        0x8002, // X002
        0xC011, // Y011
        0xFFFF, // END
    });
    return img.Finish();
}

inline std::filesystem::path ScratchDir()
{
    // One folder per test process, removed when the process ends.
    static const struct Scratch {
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("korveld_editor_" + std::to_string(::getpid()));
        ~Scratch()
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } scratch;
    std::filesystem::create_directories(scratch.dir);
    return scratch.dir;
}

inline std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const auto path = ScratchDir() / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

class FakeViewHost final : public ILadderViewHost {
public:
    void Invalidate() override { ++invalidations; }
    void SetStatusString(const std::string& text) override { status = text; }
    void SetStatusIdle() override { status = " "; }
    void SetStatusText(std::uint32_t id) override { statusIds.push_back(id); }
    std::optional<std::string> InputContactAddress(int, const std::string& text) override
    {
        contactAsked.push_back(text);
        if (contactAnswers.empty())
            return std::nullopt;
        auto a = contactAnswers.front();
        contactAnswers.pop_front();
        return a;
    }
    std::optional<ladder::CAddressTokenList> InputCoilAddress(int, int, const ladder::CAddressTokenList&, int,
                                                             int) override
    {
        ++coilAsked;
        if (coilAnswers.empty())
            return std::nullopt;
        auto words = coilAnswers.front();
        coilAnswers.pop_front();
        if (words.empty())
            return std::nullopt;
        ladder::CAddressTokenList list;
        for (std::size_t i = 0; i < words.size(); ++i)
            ladder::AppendToken(list, words[i],
                                i == 0 ? ladder::CAddressToken::kInstruction : ladder::CAddressToken::kDecimal);
        return list;
    }
    std::optional<std::uint32_t> AskJumpCircuit(std::uint16_t count, std::uint32_t preset) override
    {
        jumpCount = count;
        jumpPreset = preset;
        return jumpAnswer;
    }

    void ShowInformation(std::uint32_t id) override { informations.push_back(id); }

    int invalidations = 0;
    std::vector<std::uint32_t> informations;
    std::string status;
    std::vector<std::uint32_t> statusIds;
    std::vector<std::string> contactAsked;
    std::deque<std::optional<std::string>> contactAnswers;
    int coilAsked = 0;
    std::deque<std::vector<std::string>> coilAnswers; // empty: Cancel
    std::optional<std::uint32_t> jumpAnswer;
    int jumpCount = -1;
    std::uint32_t jumpPreset = 0;
};

// A document with the two-circuit program and a view core over it.
struct ViewBench {
    CDocLadder doc;
    FakeViewHost host;
    CMeasureCanvas measure{ladder::CanvasTextMetrics{8, 16}};
    CLadderViewCore view{doc, host, measure};

    ViewBench()
    {
        doc.SetFileKind(kFileKsq);
        EXPECT_TRUE(doc.LoadBytes(TwoCircuitImage()));
        view.SetClientSize(1200, 800);
    }
    void Key(LadderKey k, bool shift = false, bool ctrl = false) { view.OnKeyDown({k, shift, ctrl}); }
};

} // namespace korveld::editor::test
