/*
 * Keeps a list of circuits and a line index that must describe the same rows: whatever adds,
 * removes or puts back a circuit here updates both. Circuits may be shared between programs, so
 * const access hands out the shared object, while the non-const GetCircuit goes through
 * OwnCircuit, which first replaces a shared circuit with a copy. Numbers and labels are kept apart
 * from positions: inserting and deleting shift the indexes only, and Renumber brings the numbers
 * back in line.
 */
#include "ladder/CLadderProgram.h"

#include "ladder/FormatCircuitNumber.h"

#include <algorithm>
#include <utility>

namespace korveld::ladder {

CLadderProgram::CLadderProgram() : refs_(std::make_shared<LadderRefs>())
{
    BindContext();
    headerValues_.Create();
    headerValues_.Init(true);
}

CLadderProgram::~CLadderProgram() = default;

std::unique_ptr<CLadderCircuit> CLadderProgram::MakeCircuit()
{
    return std::make_unique<CLadderCircuit>(Context(), &lineIndex_);
}

// Writes into the block the circuits already point to instead of replacing it, so they all follow
// at once without being touched.
void CLadderProgram::BindContext()
{
    refs_->headerValues = &headerValues_;
    refs_->counters = &counters_;
    refs_->comments = &comments_;
}

const CLadderCircuit* CLadderProgram::GetCircuit(std::int32_t index) const
{
    if (index < 0 || index >= GetCircuitCount())
        return nullptr;
    return circuits_[static_cast<std::size_t>(index)].get();
}

CLadderCircuit* CLadderProgram::GetCircuit(std::int32_t index)
{
    if (index < 0 || index >= GetCircuitCount())
        return nullptr;
    // Even a caller that only reads pays for a copy of a shared circuit here; plain reading
    // belongs in the const form.
    return OwnCircuit(static_cast<std::size_t>(index));
}

CLadderCircuit* CLadderProgram::OwnCircuit(std::size_t index)
{
    // Only this thread adds owners to a program's blocks and circuits; a
    // freeing thread only drops them, so a block or circuit seen alone here
    // stays alone. The slot's block is this program's own by now.
    std::shared_ptr<CLadderCircuit>& slot = circuits_.WritableSlot(index);
    // The slot itself counts as one owner, so 2 or more means another holder.
    if (slot.use_count() > 1) {
        // Made as the shared circuit was (its online flag), for this program.
        auto copy = std::make_unique<CLadderCircuit>(slot->Context(), &lineIndex_);
        copy->CopyFull(*slot);
        // Drops this program's share only: the other holders keep the old circuit, and a pointer
        // taken earlier through the const form still names that one.
        slot = std::move(copy);
    }
    // Done for unshared circuits too: one that was shared while positions shifted was passed over
    // by RelinkAndReindexFrom.
    slot->SetIndex(static_cast<std::int32_t>(index));
    return slot.get();
}

CCircuitList::Ptr CLadderProgram::KeepForLowerRows(std::int32_t c) const
{
    // With room for kMostLowerRows more lines the lower rows cannot pass the limit, and the copy
    // is spared.
    if (LineRoom() >= CLadderCircuit::kMostLowerRows || c < 0 || c >= GetCircuitCount())
        return nullptr;
    // The returned owner lifts the use count above one, which is what makes OwnCircuit copy.
    return circuits_[static_cast<std::size_t>(c)];
}

bool CLadderProgram::TakeBackPastLineLimit(std::int32_t c, CCircuitList::Ptr kept)
{
    if (!kept)
        return false;
    const auto rows = static_cast<std::int32_t>(kept->GetRowCount());
    // Kept with 3 rows and now at 5, added is 2, and past the limit RemoveRows takes rows 3 and 4
    // out again.
    const std::int32_t added = GetCircuitRowCount(c) - rows;
    if (added <= 0 || GetLineCount() <= lineLimit_)
        return false;
    // The edit worked on a copy and added rows to circuit c only: its line
    // entries run 0, 1, 2 ..., so dropping the last added ones leaves those
    // of the circuit as it was.
    lineIndex_.RemoveRows(c, rows, added);
    // The edited copy loses its place here; pointers into it must not be used afterwards.
    circuits_.WritableSlot(static_cast<std::size_t>(c)) = std::move(kept);
    return true;
}

std::string CLadderProgram::GetCircuitLabel(std::int32_t index) const { return GetCircuit(index)->Label(); }
std::int32_t CLadderProgram::GetCircuitNumber(std::int32_t index) const { return GetCircuit(index)->Number(); }

std::int32_t CLadderProgram::GetCircuitRowCount(std::int32_t index) const
{
    return static_cast<std::int32_t>(GetCircuit(index)->GetRowCount());
}

// Numbers 0, -1, -1, 3 give 0 for index 2; with -1, 5 index 0 finds nothing at or above it and
// takes 5. The result -1 means a bad index or no numbered circuit at all.
std::int32_t CLadderProgram::FindCircuitNumber(std::int32_t index) const
{
    if (index < 0 || index >= GetCircuitCount())
        return -1;
    // The nearest numbered circuit at or above it, else the first below it.
    for (std::int32_t i = index; i >= 0; --i)
        if (const std::int32_t n = circuits_[static_cast<std::size_t>(i)]->Number(); n != -1)
            return n;
    for (std::int32_t i = index + 1; i < GetCircuitCount(); ++i)
        if (const std::int32_t n = circuits_[static_cast<std::size_t>(i)]->Number(); n != -1)
            return n;
    return -1;
}

void CLadderProgram::GetCircuitComment(std::string& out, std::int32_t index) const
{
    const CLadderCircuit* c = GetCircuit(index);
    out = c ? c->Comment() : std::string();
}

void CLadderProgram::SetCircuitComment(std::int32_t index, const std::string& text)
{
    if (CLadderCircuit* c = GetCircuit(index))
        c->SetComment(text);
}

std::size_t CLadderProgram::GetMaxImageSize() const
{
    return GetHeaderSize() + 54u * static_cast<std::size_t>(GetLineCount());
}

std::int32_t CLadderProgram::AddComment(const std::string& deviceText, const std::string& comment)
{
    return comments_.Add(deviceText, comment);
}

std::int32_t CLadderProgram::FindComment(const std::string& text, int byText) const
{
    return comments_.Find(text, byText);
}

std::string CLadderProgram::GetComment(const std::string& text, int byText) const
{
    return comments_.GetComment(text, byText);
}

const CDeviceComment* CLadderProgram::GetCommentAt(std::int32_t index) const { return comments_.GetAt(index); }

const CLadderRow* CLadderProgram::GetRowAtLine(std::int32_t line) const
{
    const CLadderCircuit* c = GetCircuit(GetCircuitOfLine(line));
    if (!c)
        return nullptr;
    return c->GetRow(static_cast<std::size_t>(GetRowOfLine(line)));
}

CLadderRow* CLadderProgram::GetRowAtLine(std::int32_t line)
{
    CLadderCircuit* c = GetCircuit(GetCircuitOfLine(line));
    if (!c)
        return nullptr;
    return c->GetRow(static_cast<std::size_t>(GetRowOfLine(line)));
}

void CLadderProgram::AddCircuit(std::unique_ptr<CLadderCircuit> circuit)
{
    // Taken before the move empties the parameter; the list then keeps the object alive for
    // GetRowCount.
    CLadderCircuit* c = circuit.get();
    auto index = static_cast<std::int32_t>(circuits_.size());
    c->SetIndex(index);
    circuits_.push_back(std::move(circuit));
    lineIndex_.AppendRows(index, static_cast<std::int32_t>(c->GetRowCount()));
}

void CLadderProgram::InsertCircuit(std::int32_t index, std::unique_ptr<CLadderCircuit> circuit)
{
    if (index < 0)
        index = 0;
    if (index >= GetCircuitCount()) {
        AddCircuit(std::move(circuit));
        return;
    }
    // Read while the parameter still owns the circuit; it is null after the move below.
    auto rows = static_cast<std::int32_t>(circuit->GetRowCount());
    circuit->SetIndex(index);
    circuits_.Insert(static_cast<std::size_t>(index), std::shared_ptr<CLadderCircuit>(std::move(circuit)));
    RelinkAndReindexFrom(static_cast<std::size_t>(index));
    lineIndex_.InsertCircuit(index, rows);
}

void CLadderProgram::RelinkAndReindexFrom(std::size_t from)
{
    // A shared circuit keeps the index it has elsewhere: it gets this
    // program's before this program changes it.
    circuits_.ForEachOwnFrom(from, [](std::size_t i, CLadderCircuit& c) { c.SetIndex(static_cast<std::int32_t>(i)); });
}

void CLadderProgram::DeleteCircuits(std::int32_t index, std::int32_t count)
{
    if (index < 0 || index >= GetCircuitCount() || count <= 0)
        return;
    // Five circuits, index 3, count 10: 2 are deleted. Subtracting avoids the overflow that index
    // + count could have with a huge count.
    count = std::min(count, GetCircuitCount() - index);
    circuits_.Erase(static_cast<std::size_t>(index), static_cast<std::size_t>(index + count));
    RelinkAndReindexFrom(static_cast<std::size_t>(index));
    lineIndex_.RemoveCircuits(index, count);
}

void CLadderProgram::DeleteAllCircuits()
{
    circuits_.Clear();
    lineIndex_.Clear();
}

void CLadderProgram::Renumber()
{
    // Only the circuits whose number or label changes are written (and so
    // become this program's own).
    for (std::size_t i = 0; i < circuits_.size(); ++i) {
        const auto n = static_cast<std::int32_t>(i);
        const CLadderCircuit& c = *circuits_[i];
        // The label is compared as well, since it can differ while the number fits. c must not be
        // read after OwnCircuit, which may have put another object in the slot.
        if (c.Number() != n || c.Label() != FormatCircuitNumber(n))
            OwnCircuit(i)->SetNumber(n);
    }
}

void CLadderProgram::SetCircuitNumber(std::int32_t index, std::int32_t number)
{
    CLadderCircuit* c = GetCircuit(index);
    if (!c)
        return;
    if (number >= 0)
        c->SetNumber(number);
    else
        c->ClearNumber();
}

// Replaces circuits and lines; comments, header values and header texts are not reset here.
void CLadderProgram::NewProgram(int flag)
{
    DeleteAllCircuits();
    auto first = MakeCircuit();
    first->MakeSingleRow(false);
    if (flag == 0) {
        first->SetNumber(0);
        AddCircuit(std::move(first));
        auto end = MakeCircuit();
        end->MakeSingleRow(true);
        end->SetNumber(1);
        AddCircuit(std::move(end));
    } else {
        first->ClearNumber();
        AddCircuit(std::move(first));
    }
}

void CLadderProgram::FreeCircuitsYielding()
{
    circuits_.FreeYielding();
    // Cleared last, so that list and index end up empty together, as after DeleteAllCircuits.
    lineIndex_.Clear();
}

} // namespace korveld::ladder
