// Program copies (undo records, task cut-outs, pasted circuits) and the
// compare of Verify.
#include "ladder/CLadderProgram.h"

#include "base/CopyWorkers.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace korveld::ladder {

namespace {

// A large program's circuits are copied on several threads: every edit pays
// for this copy, and the circuits are independent of one another.
constexpr std::size_t kLinesPerCopyThread = 1024;
constexpr std::size_t kMaxCopyThreads = 12;

// The division rounds down, so fewer than 2048 lines give 0 or 1, which the caller takes as
// copying on its own thread. 5000 lines give 4 threads if the hardware has as many, and 20000 give
// 19, cut to 12 or to the hardware's number.
std::size_t CopyThreadsFor(std::size_t lines)
{
    // hardware_concurrency may return 0 when the number is not known.
    const std::size_t hardware = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::min({lines / kLinesPerCopyThread, kMaxCopyThreads, hardware});
}

} // namespace

// Makes a full copy of every circuit with CopyFull, on worker threads when the program is large.
// The self check has to come first, because DeleteAllCircuits would otherwise empty the source.
void CLadderProgram::CopyForUndo(const CLadderProgram& source)
{
    if (&source == this)
        return;
    DeleteAllCircuits();
    online_ = source.online_;
    const std::size_t count = source.circuits_.size();
    // Both vectors get their full size here, so each worker writes only the elements of its own
    // range and nothing is reallocated under another thread. That is why no lock is needed.
    std::vector<std::shared_ptr<CLadderCircuit>> copies(count);
    std::vector<std::int32_t> rowCounts(count);
    // Each copy is a new circuit without an index: it touches nothing of
    // this program but its own rows.
    const auto copyRange = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            auto c = MakeCircuit();
            c->CopyFull(*source.circuits_[i]);
            rowCounts[i] = static_cast<std::int32_t>(c->GetRowCount());
            copies[i] = std::move(c);
        }
    };
    // Comments and header values: no circuit copy reads or writes them.
    bool restCopied = false;
    const auto copyRest = [&] {
        comments_.CopyFrom(source.comments_);
        headerText1_ = source.headerText1_;
        headerText2_ = source.headerText2_;
        headerValues_.CopyFrom(source.headerValues_);
        counters_.CopyFrom(source.counters_);
        // Tells the end of the method that a worker has done this part; the single-threaded path
        // leaves it false and copies the rest there.
        restCopied = true;
    };
    const auto lines = static_cast<std::size_t>(std::max(source.GetLineCount(), 0));
    const std::size_t threads = CopyThreadsFor(lines);
    std::vector<std::size_t> bounds{0};
    if (threads < 2) {
        bounds.push_back(count);
        copyRange(0, count);
    } else {
        // Ranges of about the same number of rows, a few for each thread,
        // taken in turn.
        const std::size_t wanted = threads * base::CopyWorkers::kRangesPerThread;
        std::size_t rows = 0;
        for (std::size_t i = 0; i < count && bounds.size() < wanted; ++i) {
            rows += source.circuits_[i]->GetRowCount();
            if (rows * wanted >= lines * bounds.size())
                bounds.push_back(i + 1);
        }
        if (bounds.back() != count)
            bounds.push_back(count);
        // Index 0, taken first, copies the rest while the ranges are copied.
        std::vector<std::exception_ptr> failures(bounds.size());
        base::CopyWorkers::Instance().ForEachIndex(failures.size(), threads, [&](std::size_t k) {
            try {
                if (k == 0)
                    copyRest();
                else
                    copyRange(bounds[k - 1], bounds[k]);
            } catch (...) {
                // An exception is kept in the slot of its own index and rethrown on the calling
                // thread once ForEachIndex has returned. If several failed, the one with the
                // lowest index is reported.
                failures[k] = std::current_exception();
            }
        });
        for (const auto& f : failures)
            if (f)
                std::rethrow_exception(f);
    }
    // The line index is filled on one thread, since rows must be appended in circuit order. A
    // failure above leaves before this point, so neither the index nor circuits_ ever receives a
    // partial set of copies.
    lineIndex_.Reserve(lines);
    for (std::size_t i = 0; i < count; ++i)
        lineIndex_.AppendRows(static_cast<std::int32_t>(i), rowCounts[i]);
    circuits_.Assign(std::move(copies));
    if (!restCopied)
        copyRest();
}

// Unlike CopyForUndo this runs no CopyFull: the circuit list, refs_ and the line index are
// assigned from the source as they stand, and only comments, header and counters are copied one by
// one. BindContext comes last, when these are all in place.
void CLadderProgram::ShareForUndo(const CLadderProgram& source)
{
    if (&source == this)
        return;
    DeleteAllCircuits();
    online_ = source.online_;
    refs_ = source.refs_;
    circuits_ = source.circuits_;
    lineIndex_ = source.lineIndex_;
    comments_.CopyFrom(source.comments_);
    headerText1_ = source.headerText1_;
    headerText2_ = source.headerText2_;
    headerValues_.CopyFrom(source.headerValues_);
    counters_.CopyFrom(source.counters_);
    BindContext();
}

// Builds the copy inside a new program. With 5 source circuits, the first 4 are inserted at 1 to
// 4, between the new program's empty circuit and its END; removing the empty one leaves them at 0
// to 3 with END at 4.
void CLadderProgram::CopyFrom(const CLadderProgram& source)
{
    if (&source == this)
        return;
    headerText1_ = source.headerText1_;
    headerText2_ = source.headerText2_;
    online_ = source.online_;
    comments_.CopyFrom(source.comments_);
    headerValues_.CopyFrom(source.headerValues_);
    counters_.CopyFrom(source.counters_);
    NewProgram(0);
    // The source's last circuit is its program end; the new program's own END
    // circuit stands in for it.
    CopyCircuitsFrom(source, 0, source.GetCircuitCount() - 1, 1);
    DeleteFirstLine();
    Renumber();
}

// Does nothing if the first circuit has more than one row, so it removes either a whole circuit or
// nothing.
void CLadderProgram::DeleteFirstLine()
{
    CLadderCircuit* c = GetCircuit(0);
    if (!c || c->GetRowCount() > 1)
        return;
    // Line 0 is the whole of the new program's empty first circuit.
    DeleteCircuits(0, 1);
}

void CLadderProgram::CopyCircuitsFrom(const CLadderProgram& source, std::int32_t first, std::int32_t count,
                                      std::int32_t at)
{
    if (first < 0)
        first = 0;
    // With 10 source circuits, a request for 5 from circuit 8 is cut to 2. A first beyond the end
    // makes the count zero or negative, and nothing is copied.
    count = std::min(count, source.GetCircuitCount() - first);
    if (count <= 0)
        return;
    at = std::clamp(at, 0, GetCircuitCount());
    // Copies are made before any is inserted, so a program may copy its own circuits.
    std::vector<std::shared_ptr<CLadderCircuit>> copies;
    std::vector<std::int32_t> rowCounts;
    copies.reserve(static_cast<std::size_t>(count));
    rowCounts.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto c = MakeCircuit();
        c->CopyRowsFrom(*source.circuits_[static_cast<std::size_t>(first + i)]);
        rowCounts.push_back(static_cast<std::int32_t>(c->GetRowCount()));
        copies.push_back(std::move(c));
    }
    // The copies are moved away here, which is why their row counts were collected in the loop.
    // Circuits from the insertion point on have changed their index and are renumbered before the
    // line index takes the new rows.
    circuits_.Insert(static_cast<std::size_t>(at), std::move(copies));
    RelinkAndReindexFrom(static_cast<std::size_t>(at));
    lineIndex_.InsertCircuits(at, rowCounts);
}

namespace {

// Runs to the larger of the two operand counts, so an operand that only one side has counts as a
// difference. The argument where is set only when a difference is found.
int CompareOperands(const COperandList& a, const COperandList& b, std::size_t from, std::size_t& where)
{
    std::size_t n = std::max(a.OperandsInUse(), b.OperandsInUse());
    for (std::size_t i = from; i < n; ++i) {
        const COperand* x = a.Operand(i);
        const COperand* y = b.Operand(i);
        if (!x || !y || !x->SameAs(*y)) {
            where = i;
            return CLadderProgram::kOperandDiffers;
        }
    }
    return CLadderProgram::kSame;
}

} // namespace

// The position is both input and output: the compare starts there and, on a difference, puts its
// place there. Columns run through the cells, then the box, then its operands: with 10 cells, 0 to
// 9 are cells, 10 is the box and 11 the first operand. On kSame the position is left as it was.
int CLadderProgram::Compare(const CLadderProgram& other, LadderPosition& position) const
{
    std::int32_t startCircuit = GetCircuitOfLine(position.line);
    std::int32_t startRow = GetRowOfLine(position.line);
    if (startCircuit < 0) {
        // A negative line starts at the top. A line past the end starts after this program's last
        // circuit, so only further circuits of the other program can still differ.
        startCircuit = position.line < 0 ? 0 : GetCircuitCount();
        startRow = 0;
    }
    int status = kSame;
    std::int32_t column = 0;
    std::int32_t circuit = 0;
    std::int32_t row = 0;
    std::int32_t circuits = std::max(GetCircuitCount(), other.GetCircuitCount());
    for (circuit = startCircuit; circuit < circuits && status == kSame; ++circuit) {
        const CLadderCircuit* a = GetCircuit(circuit);
        const CLadderCircuit* b = other.GetCircuit(circuit);
        if (!a || !b) {
            status = kStructureDiffers;
            column = 0;
            row = 0;
            break;
        }
        bool firstCircuit = circuit == startCircuit;
        auto rows = static_cast<std::int32_t>(std::max(a->GetRowCount(), b->GetRowCount()));
        for (row = firstCircuit ? startRow : 0; row < rows; ++row) {
            const CLadderRow* ra = a->GetRow(static_cast<std::size_t>(row));
            const CLadderRow* rb = b->GetRow(static_cast<std::size_t>(row));
            if (!ra || !rb) {
                status = kStructureDiffers;
                column = 0;
                break;
            }
            // The start column counts only in the row where the compare begins; later rows are
            // compared from column 0.
            std::int32_t from = firstCircuit && row == startRow ? std::max(position.column, 0) : 0;
            auto cells = static_cast<std::int32_t>(std::max(ra->GetCellCount(), rb->GetCellCount()));
            for (column = from; column < cells; ++column) {
                const CContactCell* ca = ra->GetCell(static_cast<std::size_t>(column));
                const CContactCell* cb = rb->GetCell(static_cast<std::size_t>(column));
                if (!ca) {
                    status = kCellMissingHere;
                    break;
                }
                if (!cb || !ca->SameAs(*cb)) {
                    status = kCellDiffers;
                    break;
                }
            }
            if (status != kSame)
                break;
            std::int32_t boxColumn = static_cast<std::int32_t>(ra->GetCellCount());
            const COutputBox* ba = ra->Box();
            const COutputBox* bb = rb->Box();
            if (from <= boxColumn && (!ba || !bb ? ba != bb : !ba->SameAs(*bb))) {
                status = kCellMissingHere;
                column = boxColumn;
                break;
            }
            if (ba && bb) {
                // With 10 cells, a start column of 12 skips the cells and the box and begins at
                // operand 1, from 12 - 10 - 1.
                std::size_t operandFrom = from > boxColumn ? static_cast<std::size_t>(from - boxColumn - 1) : 0;
                std::size_t where = 0;
                status = CompareOperands(ba->Operands(), bb->Operands(), operandFrom, where);
                if (status != kSame) {
                    column = boxColumn + 1 + static_cast<std::int32_t>(where);
                    break;
                }
            }
        }
        if (status != kSame)
            break;
    }
    if (status == kSame)
        return kSame;
    std::int32_t line = GetFirstLineOfCircuit(circuit) + row;
    if (line >= GetLineCount())
        line -= 1;
    position = {column, line};
    return status;
}

} // namespace korveld::ladder
