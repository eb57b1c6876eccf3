// Undo records share the circuits an edit did not change. Random edits,
// undos, redos and the writes made outside steps (cross reference, monitor
// state, renumbering) run on the document and, beside it, on a list of whole
// program copies kept the simple way; after every operation each record of
// the document must still be exactly its copy, so no write can have reached
// a circuit another record holds, while the records that fall out are freed
// on their threads.
#include "UndoFixture.h"

#include "ladder/CAddressToken.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace korveld::editor {
namespace {

using ladder::CLadderProgram;

// Everything of a program an edit or a monitor pass can change.
std::string Dump(const CLadderProgram& p)
{
    // The result is text, so a mismatch shows where two programs differ. Of the reference lists
    // only the sizes are written, not the entries.
    std::ostringstream out;
    out << p.GetLineCount() << " lines\n";
    for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c) {
        const ladder::CLadderCircuit& circuit = *p.GetCircuit(c);
        out << circuit.Number() << " [" << circuit.Label() << "] {" << circuit.Comment() << "} "
            << circuit.LabelInverted() << "\n";
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            const ladder::CLadderRow& row = *circuit.GetRow(r);
            for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
                const ladder::CContactCell& cell = *row.GetCell(k);
                out << cell.Kind() << ':' << cell.OperandText() << ':' << cell.LinkUp() << ':' << cell.LinkDown()
                    << ':' << cell.HorizontalState() << ':' << cell.References().size() << ' ';
            }
            const ladder::COutputBox& box = *row.Box();
            out << "| " << box.Mnemonic() << ':' << box.CoilCode() << ':' << box.State() << ':'
                << box.References().size();
            for (std::size_t i = 0; i < box.Operands().OperandsInUse(); ++i)
                out << ' ' << box.Operands().Operand(i)->DisplayText(0);
            out << "\n";
        }
    }
    return out.str();
}

// The undo list kept with whole copies: one program per record.
struct WholeCopies {
    // Oldest first. The record at index is the current program; those before it can be undone to,
    // those after it redone.
    std::vector<std::unique_ptr<CLadderProgram>> records;
    std::size_t index = 0;
    // The number of undos to keep. The list may hold one record more, since the current program is
    // a record too.
    std::size_t keep = 0;

    CLadderProgram& Current() { return *records[index]; }
    void Begin()
    {
        // Drops the redo tail: with five records and index 2, records 3 and 4 go and the new copy
        // becomes record 3.
        records.resize(index + 1);
        auto copy = std::make_unique<CLadderProgram>();
        // The copy is taken while index still points at the old record. That one stays as the
        // state before the edit, and the edit goes into the new one.
        copy->CopyForUndo(Current());
        records.push_back(std::move(copy));
        index = records.size() - 1;
    }
    void End()
    {
        // Trims from the old end. With keep 4, six records at index 5 become five at index 4. The
        // index test stops the loop before it could remove the current record.
        while (records.size() > keep + 1 && index > 0) {
            records.erase(records.begin());
            --index;
        }
    }
};

class Runner {
public:
    Runner(unsigned seed, const UndoLimits& limits) : bench_(limits), random_(seed)
    {
        copies_.keep = static_cast<std::size_t>(limits.keep);
        auto first = std::make_unique<CLadderProgram>();
        // The untouched program is record 0 on both sides, so the two lists start with equal
        // counts and indexes.
        first->CopyForUndo(*Doc().GetProgram());
        copies_.records.push_back(std::move(first));
    }

    CDocLadder& Doc() { return bench_.doc; }

    // Each record of the document against its copy, walked by undo and redo
    // and left where it was.
    void ExpectAllMatch(int step)
    {
        // Checked before the walk, because the walk uses positions in the copies as positions in
        // the document's list.
        ASSERT_EQ(Doc().UndoList().Count(), static_cast<std::int32_t>(copies_.records.size())) << step;
        ASSERT_EQ(Doc().UndoList().Index(), static_cast<std::int32_t>(copies_.index)) << step;
        const std::size_t at = copies_.index;
        // With four records and the current one at 2, this checks 2, 1 and 0, the next loop checks
        // 1, 2 and 3, and the last goes back to 2. The break comes before the decrement because k
        // is unsigned and would wrap below zero.
        for (std::size_t k = at;; --k) {
            ExpectMatch(k, step);
            if (k == 0)
                break;
            Doc().OnEditUndo();
        }
        for (std::size_t k = 1; k < copies_.records.size(); ++k) {
            Doc().OnEditRedo();
            ExpectMatch(k, step);
        }
        while (static_cast<std::size_t>(Doc().UndoList().Index()) > at)
            Doc().OnEditUndo();
        // The walk must leave the document on its old record, or the next edit would cut the list
        // in a different place from the copies.
        ASSERT_EQ(Doc().UndoList().Index(), static_cast<std::int32_t>(at));
    }

    void Step(int step)
    {
        // One draw in ten is an undo, one a redo, one a write outside a step, and the other seven
        // are edits. An undo or redo that is not possible changes nothing, but the records are
        // still compared afterwards.
        switch (Pick(10)) {
        case 0:
            if (Doc().CanEditUndo()) {
                Doc().OnEditUndo();
                // Moves only together with the document's own index. Moving it without a matching
                // undo would pair each record with the wrong copy.
                --copies_.index;
            }
            break;
        case 1:
            if (Doc().CanEditRedo()) {
                Doc().OnEditRedo();
                ++copies_.index;
            }
            break;
        case 2: OutsideStep(); break;
        default: EditStep(); break;
        }
        ExpectAllMatch(step);
    }

private:
    // The output of mt19937 is fixed by the standard, while that of the library's distributions is
    // not. With a plain remainder, a failing seed and step can be repeated elsewhere.
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    void EditStep()
    {
        const int step = Doc().BeginUndoStep();
        // The value 1 means that a new step was opened and not joined to one already open. The
        // copies begin a record just after it, so both lists grow together.
        ASSERT_EQ(step, 1);
        copies_.Begin();
        CLadderProgram& copy = copies_.Current();
        const std::int32_t lines = Doc().GetLineCount();
        // May be one past the last line, to insert or paste at the end. The clamped value below is
        // for edits that need an existing line: with 3 lines, a draw of 3 gives inside 2.
        const std::int32_t line = Pick(lines + 1);
        const std::int32_t inside = std::max(0, std::min(line, lines - 1));
        const std::int32_t col = Pick(11);
        static const char* const kContacts[] = {"X000", "X001", "R010", "Y010", "T005"};
        static const char* const kCoils[] = {"Y010", "R010", "R011", "Y011"};
        // Random arguments are drawn into locals first and then given to both programs. Drawing
        // inside the two calls would make the edits differ.
        switch (Pick(9)) {
        case 0: {
            const int count = 1 + Pick(2);
            const bool links = Pick(2) == 0;
            Doc().InsertLines(line, count, links);
            copy.InsertLines(line, count, links);
            break;
        }
        case 1: {
            const int count = 1 + Pick(2);
            Doc().DeleteLines(inside, count);
            copy.DeleteLines(inside, count);
            break;
        }
        case 2: {
            // Leaves out 4, the kind that the output box case below sets.
            static const int kKinds[] = {0, 1, 2, 3, 5, 6, 7, 8};
            const int kind = kKinds[Pick(8)];
            EXPECT_EQ(Doc().SetCellKind(col, inside, kind), copy.SetCellKind(col, inside, kind));
            break;
        }
        case 3: {
            ladder::CAddressTokenList tokens;
            ladder::AppendToken(tokens, kContacts[Pick(5)], ladder::CAddressToken::kInstruction);
            int a = 0;
            int b = 0;
            EXPECT_EQ(Doc().SetAddressAt(col, inside, tokens, a), copy.SetAddressAt(col, inside, tokens, b, 0));
            break;
        }
        case 4: {
            // The cell count serves as the column of the output box, one past the last contact
            // cell. It is read once, before the edit, so that both programs are addressed alike.
            const std::int32_t box = Doc().GetCellCount(inside);
            if (box > 0)
                (void)Doc().SetCellKind(box, inside, 4);
            if (box > 0)
                (void)copy.SetCellKind(box, inside, 4);
            ladder::CAddressTokenList tokens;
            ladder::AppendToken(tokens, kCoils[Pick(4)], ladder::CAddressToken::kInstruction);
            int a = 0;
            int b = 0;
            EXPECT_EQ(Doc().SetAddressAt(box, inside, tokens, a), copy.SetAddressAt(box, inside, tokens, b, 0));
            break;
        }
        case 5: {
            const bool flag = Pick(2) == 0;
            EXPECT_EQ(Doc().InsertCells(col, inside, 1, flag), copy.InsertCells(col, inside, 1, flag));
            break;
        }
        case 6: {
            const bool flag = Pick(2) == 0;
            Doc().DeleteCells(col, inside, 1, flag);
            copy.DeleteCells(col, inside, 1, flag);
            break;
        }
        case 7: {
            const std::int32_t c = Doc().GetProgram()->GetCircuitOfLine(inside);
            const std::string text = "comment " + std::to_string(Pick(1000));
            Doc().SetCircuitComment(c, text);
            copy.SetCircuitComment(c, text);
            break;
        }
        default: {
            const std::int32_t last = std::min(lines - 1, inside + Pick(3));
            // The lines are copied once, from the document, and both programs then paste. The
            // range is cut at the last line.
            Doc().CopyLines(inside, last);
            EXPECT_EQ(Doc().PasteLines(line), copy.PasteLines(line));
            break;
        }
        }
        Doc().EndUndoStep(step);
        // The oldest copies are dropped only after the document has closed its step, when its list
        // has been trimmed as well.
        copies_.End();
    }

    // Writes the editor makes without a step: they go to the current record alone.
    void OutsideStep()
    {
        CLadderProgram& shared = *Doc().GetProgram();
        CLadderProgram& copy = copies_.Current();
        switch (Pick(4)) {
        case 0:
            Doc().MakeCrossReference();
            copy.MakeCrossReference();
            break;
        case 1: {
            const std::int32_t first = Pick(std::max(1, shared.GetLineCount()));
            // Can lie past the end: with 3 lines and first 2 it reaches up to 7, so ranges that
            // overrun the program are tried too.
            const std::int32_t last = first + Pick(6);
            std::vector<std::uint16_t> a;
            std::vector<std::uint16_t> b;
            shared.CollectMonitorBitAddresses(a, first, last);
            copy.CollectMonitorBitAddresses(b, first, last);
            EXPECT_EQ(a, b);
            // One buffer of random bytes serves both programs, so differing monitor states cannot
            // come from the input.
            std::vector<std::uint8_t> data(4096);
            for (auto& d : data)
                d = static_cast<std::uint8_t>(random_());
            shared.ApplyMonitorBits(data, first, last);
            copy.ApplyMonitorBits(data, first, last);
            break;
        }
        case 2:
            shared.ClearMonitorState();
            copy.ClearMonitorState();
            break;
        default:
            Doc().Renumber();
            copy.Renumber();
            break;
        }
    }

    void ExpectMatch(std::size_t k, int step)
    {
        // Reads the document's current record, so the caller must have moved the undo index to k
        // beforehand.
        const CLadderProgram& shared = Doc().UndoList().CurrentProgram();
        const CLadderProgram& copy = *copies_.records[k];
        ASSERT_EQ(Dump(shared), Dump(copy)) << "record " << k << " after step " << step;
        ladder::LadderPosition at{0, 0};
        // A second opinion from the program's own comparison, which does not depend on what Dump
        // chooses to write.
        ASSERT_EQ(shared.Compare(copy, at), CLadderProgram::kSame) << "record " << k << " after step " << step;
    }

    test::UndoBench bench_;
    std::mt19937 random_;
    WholeCopies copies_;
};

TEST(LadderUndoShare, EveryRecordStaysItsOwnThroughRandomEditsUndosAndRedos)
{
    // A short list, so that records fall out and are freed while others
    // still share their circuits.
    const UndoLimits limits{1, 4, 8, 2};
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Runner run(seed, limits);
        // An ASSERT in a helper leaves just that helper, so the loop has to ask for itself whether
        // one has failed. Going on with lists that no longer match would bury the first difference
        // under later ones.
        for (int i = 0; i < 250 && !::testing::Test::HasFatalFailure(); ++i)
            run.Step(i);
    }
}

} // namespace
} // namespace korveld::editor
