/*
 * Cuts a program down to the circuits of one task so they can be edited alone, and later puts them
 * back. Locate copies the whole program into whole_ and remembers the marker lines; Merge swaps
 * the edited circuits into that copy and updates the end marker line. The remaining lookups take a
 * position in the whole program and find its counterpart in the part, so they rely on firstLine_
 * and lastLine_ matching whole_ as last merged.
 */
#include "editor/CLadderTaskPart.h"

#include "ladder/CAddressToken.h"
#include "ladder/TaskBlockLookup.h"

#include <algorithm>
#include <charconv>

namespace korveld::editor {

namespace {

// The output box column of a line.
constexpr std::int32_t kBoxColumn = 11;

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The first line from the top holding a box of the instruction (as a coil).
std::int32_t FindBoxLine(const ladder::CLadderProgram& program, const std::string& name)
{
    ladder::LadderPosition p{0, 0};
    if (program.Find(p, name, 2, true, true, false) == 0)
        return -1;
    return p.line;
}

} // namespace

bool CLadderTaskPart::Locate(ladder::CLadderProgram& program, std::uint16_t task)
{
    std::int32_t first = -1;
    std::int32_t last = -1;
    if (ladder::FindTaskStart(program, task, first) == 0 || ladder::FindTaskEnd(program, task, last) == 0 ||
        first > last)
        return false;
    whole_ = std::make_unique<ladder::CLadderProgram>();
    whole_->CopyFrom(program);
    task_ = task;
    firstLine_ = first;
    lastLine_ = last;

    const std::int32_t lines = program.GetLineCount();
    partLineLimit_ = ladder::kMaxProgramLines - (lines - InnerLines()) + 1;
    if (lines - 1 > last)
        program.DeleteLines(last, lines - 1 - last);
    program.DeleteLines(0, first + 1);
    // An empty task would leave just the closing line, so a line is put before it.
    if (program.GetLineCount() <= 1)
        program.InsertLines(0, 1, false);
    program.Renumber();
    return true;
}

std::int32_t CLadderTaskPart::FindEndMarkerInPart(const ladder::CLadderProgram& part) const
{
    std::int32_t line = -1;
    if (ladder::FindTaskEnd(part, task_, line) == 0)
        return -1;
    return line;
}

std::int32_t CLadderTaskPart::InnerLines() const
{
    return std::max(lastLine_ - firstLine_ - 1, 0);
}

bool CLadderTaskPart::Merge(const ladder::CLadderProgram& part)
{
    if (!whole_)
        return true;
    // The closing circuit's index equals the number of circuits before it, and its first line
    // equals the number of lines to merge.
    const std::int32_t count = part.GetCircuitCount() - 1;
    const std::int32_t merged = count > 0 ? part.GetFirstLineOfCircuit(count) : 0;
    // Tested before anything is deleted, so a refusal leaves whole_ untouched.
    if (whole_->GetLineCount() - InnerLines() + merged > ladder::kMaxProgramLines)
        return false;
    if (InnerLines() > 0)
        whole_->DeleteLines(firstLine_ + 1, InnerLines());
    // Nothing above the start marker changes, so firstLine_ still holds and the circuits go right
    // after its circuit.
    const std::int32_t at = whole_->GetCircuitOfLine(firstLine_) + 1;
    if (count > 0)
        whole_->CopyCircuitsFrom(part, 0, count, at);
    std::int32_t last = -1;
    if (ladder::FindTaskEnd(*whole_, task_, last) != 0)
        lastLine_ = last;
    return true;
}

bool CLadderTaskPart::MapLine(std::int32_t wholeLine, std::int32_t& partLine) const
{
    if (wholeLine > firstLine_ && wholeLine < lastLine_) {
        partLine = wholeLine - firstLine_ - 1;
        return true;
    }
    return false;
}

bool CLadderTaskPart::LocateRepeatedDefinition(const ladder::CLadderProgram& part, const std::string& name,
                                               ladder::LadderPosition& position) const
{
    if (!whole_)
        return false;
    ladder::CAddressTokenList texts;
    (void)whole_->GetAddressTexts(position.column, position.line, texts, 0);
    if (texts.size() < 2)
        return false;
    // std::from_chars does not skip leading blanks, so the operand is trimmed first.
    const std::string number = Trim(texts[1]->Text());
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || number.empty())
        return false;
    std::int32_t line = -1;
    if (ladder::FindFunctionByOperand(part, name, value, line) == 0)
        return false;
    position = {kBoxColumn, line};
    return true;
}

bool CLadderTaskPart::LocateRepeatedCoil(const ladder::CLadderProgram& part, ladder::LadderPosition& position) const
{
    if (!whole_)
        return false;
    ladder::CAddressTokenList texts;
    (void)whole_->GetAddressTexts(position.column, position.line, texts, 0);
    if (texts.empty())
        return false;
    ladder::LadderPosition p{0, 0};
    if (part.Find(p, texts[0]->Text(), 2, true, true, false) == 0)
        return false;
    position = p;
    return true;
}

bool CLadderTaskPart::LocateTaskEndError(const ladder::CLadderProgram& part, ladder::LadderPosition& position,
                                         bool& taskFault) const
{
    taskFault = false;
    if (position.line == firstLine_) {
        taskFault = true;
        const std::int32_t a = FindBoxLine(part, "F?075");
        const std::int32_t b = FindBoxLine(part, "F?080");
        // When both markers are found the upper one is reported: 4 and 7 give 4. Otherwise the
        // larger value picks the one found, as a missing one is -1.
        std::int32_t line = -1;
        if (a >= 0 && b >= 0)
            line = std::min(a, b);
        else
            line = std::max(a, b);
        // taskFault stays true here although no position could be given.
        if (line < 0)
            return false;
        position = {kBoxColumn, line};
        return true;
    }
    std::int32_t mapped = 0;
    if (MapLine(position.line, mapped)) {
        taskFault = true;
        position.line = mapped;
        return true;
    }
    return false;
}

} // namespace korveld::editor
