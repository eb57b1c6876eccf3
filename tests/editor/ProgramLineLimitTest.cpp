// The lines a program can have: an editor program file of more lines than
// the editor holds is refused whole, and no edit adds a line past them (Insert
// > Line, the row the first row's vertical line hangs from, the lower rows of
// a multi-row instruction, paste), so no circuit number outgrows its 16 bits.
#include "EditorFixture.h"

#include "editor/EditorStrings.h"
#include "editor/LadderCommandIds.h"
#include "ladder/CLadderClipboard.h"
#include "ladder/GoldenImage.h"
#include "ladder/KldBytes.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <functional>
#include <string>

namespace korveld::editor {
namespace {

// A .kld put together from the file layout: header values, the online flag,
// circuits of empty rows (or the END row), no device comments.
struct Kld : ladder::test::KldBytes {
    void Header()
    {
        // Header-field sizes in descriptor order; fields 1 and 2 are texts.
        const std::size_t sizes[] = {2048, 0, 0, 1024, 512, 256, 272, 256, 14, 2, 2, 2, 2, 2, 8, 128, 512, 304};
        for (std::size_t f = 0; f < std::size(sizes); ++f) {
            if (f == 1 || f == 2)
                Str("");
            else
                b.insert(b.end(), sizes[f], 0);
        }
        U32(0); // offline
    }
    void Cell(std::uint32_t kind, std::uint32_t horizontal)
    {
        Str("");
        U32(kind);
        U32(horizontal);
        U32(0xFFFFFFFF); // no link up
        U32(0xFFFFFFFF); // no link down
        U32(0);          // no code words
        U32(13);         // contact code of no device
        U32(0);
    }
    void Row(bool end)
    {
        U32(11);
        for (int c = 0; c < 11; ++c)
            end ? Cell(4, 0) : Cell(5, 0xFFFFFFFF); // a line of the END row, or empty
        Str(end ? "END" : "");
        U32(end ? 10 : 13);         // instruction frame, or no box
        Str("");
        U32(end ? 0 : 0xFFFFFFFF);  // state
        U32(3);                     // no pair
        U32(end ? 21 : 20);         // program end, or space
        U32(0);
        if (end) {
            U32(1);
            U16(0xFFFF);
        } else {
            U32(0);
        }
        U32(0); // operands in use
        U32(3);
        for (int i = 0; i < 3; ++i) {
            for (int t = 0; t < 6; ++t)
                Str("");
            U32(8);
            U32(0);
            U32(0);
            U32(0);
            U16(0);
        }
        U32(2);
        U32(29);
        U32(29);
    }
    void Circuit(std::uint32_t number, std::uint32_t rows, bool end)
    {
        U32(number);
        Str(end ? "END" : "00000");
        Str("");
        U32(rows);
        const std::size_t first = b.size();
        Row(end);
        Repeat(first, rows);
    }
    // The bytes from `first` to the end, `times` times in all.
    void Repeat(std::size_t first, std::size_t times)
    {
        const std::size_t piece = b.size() - first;
        b.reserve(first + piece * times);
        for (std::size_t have = 1; have < times;) {
            const std::size_t more = std::min(have, times - have);
            b.insert(b.end(), b.begin() + static_cast<std::ptrdiff_t>(first),
                     b.begin() + static_cast<std::ptrdiff_t>(first + more * piece));
            have += more;
        }
    }
};

TEST(ProgramLineLimit, AnEditorProgramOfMoreLinesThanTheEditorHoldsIsRefused)
{
    constexpr std::uint32_t kMax = ladder::kMaxProgramLines;
    struct Case {
        const char* what;
        std::function<void(Kld&)> circuits;
    };
    const Case cases[] = {
        {"a circuit a line, END the line past the last",
         [](Kld& k) {
             k.U32(kMax + 1);
             const std::size_t first = k.b.size();
             k.Circuit(0, 1, false);
             k.Repeat(first, kMax);
             k.Circuit(kMax, 1, true);
         }},
        {"END, then a circuit that takes the last line and one more",
         [](Kld& k) {
             k.U32(2);
             k.Circuit(0, 1, true);
             k.Circuit(1, kMax, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        {
            Kld k;
            k.Header();
            c.circuits(k);
            k.U32(0); // device comments
            path = test::WriteFile("lines.kld", k.b);
        }
        platform::ScopedScriptedPrompt prompt;
        CDocLadder doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReadFailed});
        std::filesystem::remove(path);
    }

    // Within the lines, a program of the smallest rows there are opens: a
    // count is held to the bytes such rows take, not more.
    Kld k;
    k.Header();
    k.U32(2);
    k.Circuit(0, 200, false);
    k.Circuit(1, 1, true);
    k.U32(0);
    CDocLadder doc;
    ASSERT_TRUE(doc.OnOpenDocument(test::WriteFile("empty rows.kld", k.b)));
    EXPECT_EQ(doc.GetLineCount(), 201);
}

// An image holds one more one-word line than the editor: such an image is
// refused as its editor program file would be, not opened into a program
// that saves to a file it cannot open again. One line fewer opens, saves as
// an editor program and opens again whole.
TEST(ProgramLineLimit, AProgramImageIsHeldToTheLinesOfItsEditorProgramFile)
{
    constexpr std::size_t kMax = ladder::kMaxProgramLines;
    const auto image = [](std::size_t coils) {
        ladder::test::GoldenImage img;
        // Each coil Y010 alone is a circuit of one line: output, last of its circuit.
        img.Code(std::vector<std::uint16_t>(coils, 0xC010));
        img.Code({0xFFFF}); // END
        // The size word of 0x10000 code bytes or more is the word count less one.
        const std::size_t code = img.bytes.size() - ladder::test::kHeaderSize;
        img.HeaderWord(ladder::test::kSizeWord,
                       static_cast<std::uint16_t>(code < 0x10000 ? code - 2 : code / 2 - 1));
        return img.bytes;
    };
    {
        platform::ScopedScriptedPrompt prompt;
        CDocLadder doc;
        EXPECT_FALSE(doc.OnOpenDocument(test::WriteFile("too many lines.ksq", image(kMax))));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReadFailed});
    }
    platform::ScopedScriptedPrompt prompt;
    CDocLadder doc;
    ASSERT_TRUE(doc.OnOpenDocument(test::WriteFile("all lines.ksq", image(kMax - 1))));
    ASSERT_EQ(doc.GetLineCount(), ladder::kMaxProgramLines);
    const std::string kld = (test::ScratchDir() / "all lines.kld").string();
    doc.saveHost.chooseSaveFile = [&](const SaveFileRequest&) { return std::optional<std::string>(kld); };
    ASSERT_EQ(doc.OnFileSaveAs(), 1);
    CDocLadder again;
    ASSERT_TRUE(again.OnOpenDocument(kld));
    EXPECT_EQ(again.GetLineCount(), ladder::kMaxProgramLines);
    EXPECT_TRUE(prompt->ShownIds().empty());
}

TEST(ProgramLineLimit, InsertLineStopsAtTheLinesTheEditorHolds)
{
    test::ViewBench b; // X001, X002, END
    while (b.doc.GetLineCount() < ladder::kMaxProgramLines - 1)
        b.doc.InsertLines(b.doc.GetLineCount() - 1, 1, false);
    platform::ScopedScriptedPrompt prompt;
    const auto toEnd = [&b] { b.view.SetCursor(0, b.doc.GetLineCount() - 1); };
    toEnd();
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertLine)); // the last line there is room for
    ASSERT_EQ(b.doc.GetLineCount(), ladder::kMaxProgramLines);
    EXPECT_TRUE(prompt->ShownIds().empty());

    // Neither Insert > Line nor Enter onto the END line adds one more.
    toEnd();
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertLine));
    b.view.SetCursor(0, b.doc.GetLineCount() - 2);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kEditLF));
    EXPECT_EQ(b.doc.GetLineCount(), ladder::kMaxProgramLines);
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kCannotInsert, str::kCannotInsert}));
    EXPECT_EQ(b.host.statusIds, (std::vector<std::uint32_t>{str::kCannotInsertStatus, str::kCannotInsertStatus}));
}

// One program filled to one line short of the limit serves every case: the
// edits that would add lines past it are refused whole, each with the text
// of a refused insertion or paste, and change nothing.
TEST(ProgramLineLimit, EditsThatNeedALinePastTheLimitAreRefusedWhole)
{
    constexpr std::int32_t kMax = ladder::kMaxProgramLines;
    test::ViewBench b; // X001 --( Y010 ), X002 --( Y011 ), END
    // X002's row hangs from X001's by a vertical line: copied, it is a row
    // joined upwards, which pasted at line 0 keeps an empty row above it.
    ASSERT_EQ(b.doc.SetCellKind(1, 1, 6), 0);
    ASSERT_EQ(b.doc.GetLineCount(), 3);
    b.view.SetSelection(1, 2);
    b.view.OnEditCopy();
    b.view.ClearSelection();
    ASSERT_EQ(ladder::CLadderClipboard::Global().GetSize(), 1);
    while (b.doc.GetLineCount() < kMax - 1)
        b.doc.InsertLines(b.doc.GetLineCount() - 1, 1, false);

    const auto firstRows = [&b] {
        std::string out;
        for (int line = 0; line < 2; ++line) {
            for (int col = 0; col < 11; ++col) {
                int kind = 9;
                b.doc.GetCellKindCode(col, line, kind);
                out += std::to_string(kind);
            }
            ladder::CAddressTokenList box;
            (void)b.doc.GetAddressTexts(11, line, box, 0);
            out += " " + (box.empty() || !box[0] ? std::string() : box[0]->Text()) + "\n";
        }
        return out;
    };
    const std::string before = firstRows();
    platform::ScopedScriptedPrompt prompt;
    const auto coil = [&b](std::vector<std::string> answer) {
        b.view.SetCursor(0, 0);
        b.host.coilAnswers.push_back(std::move(answer));
        EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertCoil));
    };

    // One line of room. Paste at line 0: the pasted row and the empty row
    // it hangs from.
    b.view.SetCursor(0, 0);
    EXPECT_FALSE(b.view.OnEditPaste());
    EXPECT_EQ(b.host.informations, std::vector<std::uint32_t>{65583});
    // SD takes two lower rows (SS, SR), typed or replaced: refused whole,
    // not cut to the one row there is room for.
    coil({"S003", "7"});
    EXPECT_EQ(b.doc.Replace(11, 0, "S003", false), ladder::CLadderProgram::kReplaceInvalid);
    EXPECT_EQ(b.doc.GetLineCount(), kMax - 1);
    EXPECT_EQ(firstRows(), before);

    // No room: the last line taken by Insert > Line.
    b.view.SetCursor(0, b.doc.GetLineCount() - 1);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertLine));
    ASSERT_EQ(b.doc.GetLineCount(), kMax);
    // A vertical line drawn into the first row, by the insert command and by
    // the contact toggle (which has no text of its own: nothing happens), and
    // a counter with its reset row.
    b.view.SetCursor(1, 0);
    EXPECT_TRUE(b.view.RunViewCommand(cmd::kInsertLineVertical));
    b.view.SetCursor(0, 0);
    b.Key(LadderKey::LetterA, true, true);
    coil({"C005", "10"});
    EXPECT_EQ(b.doc.GetLineCount(), kMax);
    EXPECT_EQ(firstRows(), before);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>(3, str::kCannotInsert));
    EXPECT_EQ(b.host.statusIds, (std::vector<std::uint32_t>{65583, str::kCannotInsertStatus, str::kCannotInsertStatus,
                                                            str::kCannotInsertStatus}));
    EXPECT_EQ(b.host.informations.size(), 1u);
    ladder::CLadderClipboard::Global().RemoveAll();
}

} // namespace
} // namespace korveld::editor
