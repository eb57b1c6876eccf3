#include "ladder/CProgramChecks.h"

#include "ladder/CheckModelAccess.h"
#include "base/CopyWorkers.h"
#include "ladder/ImageWriter.h"
#include "platform/Globals.h"
#include "platform/Settings.h"
#include "plcdef/CFunctionDef.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace korveld::ladder {

using namespace checkaccess;

std::uint32_t CheckStatusStringId(int status)
{
    switch (status) {
    case 1: return 62566;
    case 2: return 62567;
    case 3: return 62568;
    case 4: return 62569;
    case 5: return 62570;
    case 7: return 62572;
    case 8: return 62573;
    case 10: return 62575;
    case 11: return 62576;
    case 12: return 62577;
    case 14: return 62579;
    case 15: return 62580;
    case 16: return 62581;
    case 17: return 62582;
    case 18: return 62583;
    case 19: return 62586;
    default: return 0;
    }
}

BuildCheckOptions BuildCheckOptions::FromSettings()
{
    // The run's copy, which the option pages change when they are applied;
    // the store itself is written only at exit.
    const platform::GlobalSettings& g = platform::Globals();
    BuildCheckOptions o;
    o.checkTasksDefined = g.AllCheckTask != 0;
    o.checkSubroutinesDefined = g.AllCheckSub != 0;
    o.checkDualCoils = g.AllCheckCoil != 0;
    return o;
}

namespace {

constexpr int kFunctionCoil = 24;

// ---------------------------------------------------------------------------
// A circuit's cells as a grid: the cell links of a finished row join cells of
// the same column, so indexes stand for the links.

struct CellFacts {
    bool conducts = false; // horizontal state not -1
    bool linksUp = false;  // link up not -1
    bool linksDown = false;
    bool contact = false;
};

// Reused from circuit to circuit: a program has tens of thousands of
// circuits, and the checks must not pay an allocation for each.
struct Grid {
    std::vector<CellFacts> cells; // row r, column c at r * stride + c
    std::vector<CContactCell*> cellObjects;
    std::vector<COutputBox*> boxes;
    std::vector<char> columnWritten; // the column holds a contact or a link up
    std::vector<int> widths;
    std::vector<char> hasInstruction;
    std::vector<int> pairPosition;
    int stride = 0;

    [[nodiscard]] int RowCount() const { return static_cast<int>(widths.size()); }
    [[nodiscard]] int Width(int r) const { return widths[r]; }
    [[nodiscard]] bool Exists(int r, int c) const
    {
        return r >= 0 && r < RowCount() && c >= 0 && c < widths[r];
    }
    [[nodiscard]] const CellFacts& At(int r, int c) const { return cells[static_cast<std::size_t>(r * stride + c)]; }
    [[nodiscard]] bool RowEmpty(int r) const
    {
        if (hasInstruction[r])
            return false;
        for (int c = 0; c < widths[r]; ++c)
            if (At(r, c).conducts || At(r, c).linksUp)
                return false;
        return true;
    }
};

void FillGrid(const CLadderCircuit& circuit, Grid& g)
{
    const int n = RowCount(circuit);
    g.widths.resize(n);
    g.hasInstruction.resize(n);
    g.pairPosition.resize(n);
    int stride = 0;
    for (int r = 0; r < n; ++r)
        stride = std::max(stride, CellCount(RowAt(circuit, r)));
    g.stride = stride;
    g.cells.resize(static_cast<std::size_t>(n * stride));
    g.cellObjects.resize(static_cast<std::size_t>(n * stride));
    g.boxes.resize(n);
    g.columnWritten.assign(static_cast<std::size_t>(stride), 0);
    for (int r = 0; r < n; ++r) {
        const CLadderRow& row = RowAt(circuit, r);
        const int w = CellCount(row);
        g.widths[r] = w;
        for (int c = 0; c < w; ++c) {
            CContactCell& cell = CellAt(row, c);
            const auto i = static_cast<std::size_t>(r * stride + c);
            g.cells[i] = {CellConducts(cell), CellLinksUp(cell), CellLinksDown(cell), CellIsContact(cell)};
            g.cellObjects[i] = &cell;
            if (g.cells[i].contact || g.cells[i].linksUp)
                g.columnWritten[static_cast<std::size_t>(c)] = 1;
        }
        COutputBox& box = BoxOf(row);
        g.boxes[r] = &box;
        g.hasInstruction[r] = BoxHoldsInstruction(box);
        g.pairPosition[r] = BoxPairPosition(box);
    }
}

// ---------------------------------------------------------------------------
// Check 3: tracing power from the left bus.

enum Side { kHorizontal = 0, kUp = 1, kDown = 2 };

class FlowTracer {
public:
    void Reset(const Grid& g)
    {
        g_ = &g;
        marks_.resize(g.cells.size());
        for (int r = 0; r < g.RowCount(); ++r) {
            for (int c = 0; c < g.Width(r); ++c) {
                const CellFacts& f = g.At(r, c);
                M(r, c) = {f.conducts ? 1 : 0, f.linksUp ? 1 : 0, f.linksDown ? 1 : 0};
            }
        }
    }

    // Returns the problem (column, row) of the circuit, or column -1.
    std::pair<int, int> Run()
    {
        const Grid& g = *g_;
        for (int r = 0; r < g.RowCount(); ++r)
            if (g.Width(r) > 0)
                Trace(r, 0, kHorizontal, 0);
        for (int r = 0; r < g.RowCount(); ++r) {
            if (!g.hasInstruction[r] || g.Width(r) == 0)
                continue;
            for (int& m : M(r, g.Width(r) - 1))
                if (m == 2)
                    m = 3;
        }
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.Width(r); ++c)
                for (int m : M(r, c))
                    if (m == 1 || m == 2)
                        return {c, r};
        bool anyInstruction = false;
        for (char b : g.hasInstruction)
            anyInstruction = anyInstruction || b;
        if (!anyInstruction && g.RowCount() > 0) {
            int col = 0;
            for (int c = std::min(10, g.Width(0) - 1); c >= 1; --c) {
                if (g.At(0, c).contact || g.At(0, c).linksUp) {
                    col = c;
                    break;
                }
            }
            return {col, 0};
        }
        return {-1, -1};
    }

    [[nodiscard]] const std::array<int, 3>& Marks(int r, int c) const
    {
        return marks_[static_cast<std::size_t>(r * g_->stride + c)];
    }

private:
    // The walk only ever moves right or keeps one vertical direction, so it
    // ends; the depth bound only guards a malformed circuit far beyond the
    // eleven rows the line-count check allows.
    static constexpr int kMaxDepth = 4096;

    bool Trace(int r, int c, Side entered, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        std::array<int, 3>& m = M(r, c);
        if (m[entered] == 0)
            return false;
        if (m[entered] == 3)
            return true;
        if (m[entered] == 1)
            m[entered] = 2;

        Side sides[2];
        int count = 0;
        if (entered == kHorizontal) {
            sides[count++] = kUp;
            sides[count++] = kDown;
        } else if (entered == kUp) {
            sides[count++] = kDown;
        } else {
            sides[count++] = kUp;
        }
        for (int i = 0; i < count; ++i) {
            const Side s = sides[i];
            if (m[s] == 1)
                m[s] = 2;
            if (m[s] == 2) {
                const int nr = s == kUp ? r - 1 : r + 1;
                if (g_->Exists(nr, c) && Trace(nr, c, s == kUp ? kDown : kUp, depth + 1))
                    m[s] = 3;
            }
            if (entered == kHorizontal && s == kUp && m[kUp] != 0)
                m[kHorizontal] = 3;
        }
        const bool hasRight = g_->Exists(r, c + 1);
        if (m[sides[count - 1]] == 0) {
            if (!hasRight)
                return true;
            if (Trace(r, c + 1, kHorizontal, depth + 1))
                m[entered] = 3;
            return true;
        }
        m[entered] = 3;
        if (hasRight)
            Trace(r, c + 1, kHorizontal, depth + 1);
        return true;
    }

    std::array<int, 3>& M(int r, int c) { return marks_[static_cast<std::size_t>(r * g_->stride + c)]; }

    const Grid* g_ = nullptr;
    std::vector<std::array<int, 3>> marks_;
};

// ---------------------------------------------------------------------------
// Check 4: the outline walk around a network.

enum Dir { kGoRight, kGoDown, kGoUp, kGoLeft };

struct WalkEnd {
    int col;
    int row;
};

// Walks until the outline ends; false when the step budget ran out (a walk
// that comes back to a cell in the same direction would go round for ever).
// What the walk asks of a cell, worked out once per circuit.
enum WalkFact : std::uint8_t {
    kHasH = 1,         // the cell conducts
    kAboveReach = 2,   // it links up to a cell above
    kBelowReach = 4,   // the cell below links up to it
    kRightExists = 8,
    kRightReach = 16,  // the cell to the right conducts
    kAboveExists = 32,
    kBelowExists = 64,
};

void FillWalkFacts(const Grid& g, std::vector<std::uint8_t>& facts)
{
    facts.assign(g.cells.size(), 0);
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.Width(r); ++c) {
            const CellFacts& me = g.At(r, c);
            std::uint8_t f = 0;
            if (me.conducts)
                f |= kHasH;
            if (g.Exists(r - 1, c)) {
                f |= kAboveExists;
                if (me.linksUp)
                    f |= kAboveReach;
            }
            if (g.Exists(r + 1, c)) {
                f |= kBelowExists;
                if (g.At(r + 1, c).linksUp)
                    f |= kBelowReach;
            }
            if (g.Exists(r, c + 1)) {
                f |= kRightExists;
                if (g.At(r, c + 1).conducts)
                    f |= kRightReach;
            }
            facts[static_cast<std::size_t>(r * g.stride + c)] = f;
        }
    }
}

// Walks until the outline ends; false when the step budget ran out (a walk
// that comes back to a cell in the same direction would go round for ever).
bool OutlineWalk(const Grid& g, const std::vector<std::uint8_t>& facts, int r, int c, Dir dir, long& budget,
                 WalkEnd& end)
{
    while (budget-- > 0) {
        const std::uint8_t f = facts[static_cast<std::size_t>(r * g.stride + c)];
        const bool hasH = f & kHasH;
        const bool leftExists = c > 0;
        switch (dir) {
        case kGoRight:
            if (f & kAboveReach) { --r; dir = kGoUp; }
            else if (f & kRightReach) { ++c; dir = kGoRight; }
            else if (f & kBelowReach) { ++r; dir = kGoDown; }
            else if (!(f & kRightExists)) { end = {c, r}; return true; }
            else if (leftExists) { --c; dir = kGoLeft; }
            else { end = {0, r}; return true; }
            break;
        case kGoDown:
            if (f & kRightReach) { ++c; dir = kGoRight; }
            else if (f & kBelowReach) { ++r; dir = kGoDown; }
            else if (!hasH) {
                if (!(f & kRightExists)) { end = {c, r}; return true; }
                if (!(f & kAboveExists)) { end = {0, r}; return true; }
                --r; dir = kGoUp;
            }
            else if (leftExists) { --c; dir = kGoLeft; }
            else { end = {0, r}; return true; }
            break;
        case kGoUp:
            if (!hasH) {
                if (f & kAboveReach) { --r; dir = kGoUp; }
                else if (!(f & kRightExists)) { end = {c, r}; return true; }
                else if (!(f & kRightReach)) {
                    if (!(f & kBelowExists)) { end = {0, r}; return true; }
                    ++r; dir = kGoDown;
                }
                else { ++c; dir = kGoRight; }
            }
            else if (leftExists) { --c; dir = kGoLeft; }
            else { end = {0, r}; return true; }
            break;
        case kGoLeft:
            if (f & kBelowReach) { ++r; dir = kGoDown; }
            else if (!hasH) {
                if (f & kAboveReach) { --r; dir = kGoUp; }
                else if (!(f & kRightExists)) { end = {c, r}; return true; }
                else { ++c; dir = kGoRight; }
            }
            else if (leftExists) { --c; dir = kGoLeft; }
            else { end = {0, r}; return true; }
            break;
        }
    }
    return false;
}

// (column, row) of a separated second network, or column -1.
std::pair<int, int> SeparatedIn(const Grid& g, std::vector<std::uint8_t>& facts)
{
    bool anyNonEmpty = false;
    for (int r = 0; r < g.RowCount(); ++r)
        anyNonEmpty = anyNonEmpty || !g.RowEmpty(r);
    if (!anyNonEmpty)
        return {-1, -1};
    int s = -1;
    for (int r = 0; r < g.RowCount(); ++r) {
        if (g.Width(r) > 0 && g.At(r, 0).conducts) {
            s = r;
            break;
        }
    }
    if (s < 0)
        return {-1, -1}; // only after a failed connection check; nothing to walk

    int cells = 0;
    for (int r = 0; r < g.RowCount(); ++r)
        cells += g.Width(r);
    // Each (cell, direction) state can be passed once per walk; a handful of
    // walks follow one another around the output boxes.
    long budget = 8L * 4 * (cells + 1) + 64;

    FillWalkFacts(g, facts);
    WalkEnd end{};
    if (!OutlineWalk(g, facts, s, 0, kGoRight, budget, end))
        return {0, s};
    while (end.col != 0) {
        int bottom = end.row;
        const int pos = g.pairPosition[end.row];
        if (pos != 2 && pos != 3) {
            bottom = g.RowCount() - 1;
            for (int r = end.row + 1; r < g.RowCount(); ++r) {
                if (g.pairPosition[r] == 2) {
                    bottom = r;
                    break;
                }
            }
        }
        if (!g.Exists(bottom, end.col))
            return {0, s};
        if (!OutlineWalk(g, facts, bottom, end.col, kGoLeft, budget, end))
            return {0, s};
    }
    for (int r = end.row + 1; r < g.RowCount(); ++r)
        if (g.Width(r) > 0 && g.At(r, 0).conducts)
            return {0, r};
    return {-1, -1};
}

// ---------------------------------------------------------------------------
// Per-circuit parts of the checks, shared by the single checks and by the
// runs, which make one pass over the cells: a large program's cells do not
// fit the cache, and every extra pass over them costs more than the checks.

using Problem = std::pair<int, int>; // (column, row within the circuit); column -1 none
constexpr Problem kNone{-1, -1};

Problem AddressProblemIn(const CLadderCircuit& circuit)
{
    const int rows = RowCount(circuit);
    for (int r = 0; r < rows; ++r) {
        const CLadderRow& row = RowAt(circuit, r);
        const int w = CellCount(row);
        for (int c = 0; c < w; ++c) {
            const CContactCell& cell = CellAt(row, c);
            if (CellIsContact(cell) && CellText(cell).empty())
                return {c, r};
        }
        const COutputBox& box = BoxOf(row);
        if (BoxHoldsInstruction(box) && BoxMnemonic(box).empty())
            return {11, r};
        const int inUse = OperandsInUse(box);
        for (int k = 0; k < inUse; ++k)
            if (OperandDisplayText(box, k).empty())
                return {12 + k, r};
    }
    return kNone;
}

bool AllRowsEmpty(const Grid& g)
{
    for (int r = 0; r < g.RowCount(); ++r)
        if (!g.RowEmpty(r))
            return false;
    return true;
}

// Check 3 on a filled grid; writes the circuit's flow marks.
Problem ConnectionProblemIn(const Grid& g, FlowTracer& tracer)
{
    if (AllRowsEmpty(g))
        return kNone;
    tracer.Reset(g);
    const Problem p = tracer.Run();
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.Width(r); ++c)
            SetCellFlowMarks(*g.cellObjects[static_cast<std::size_t>(r * g.stride + c)], tracer.Marks(r, c));
    return p;
}

// The build fields of a circuit. Only the cells of the columns the image
// holds (those with a contact or a link up) are ever encoded, and only they
// can fail: a cell of another column is a line or an empty cell, with no
// text to look up. Leaving those out spares the fields of most cells of a
// large program.
Problem ResolveProblemIn(const Grid& g, const AddressMap& map)
{
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.Width(r); ++c)
            if (g.columnWritten[static_cast<std::size_t>(c)] &&
                !ResolveCell(*g.cellObjects[static_cast<std::size_t>(r * g.stride + c)], map))
                return {c, r};
        COutputBox& box = *g.boxes[r];
        if (!ResolveBox(box, map))
            return {11, r};
        const int inUse = OperandsInUse(box);
        for (int k = 0; k < inUse; ++k)
            if (!ResolveOperand(box, k, map))
                return {12 + k, r};
    }
    return kNone;
}

// Boxes already recorded by the dual-coil check: build code and build words.
class CoilRecords {
public:
    // False when a box with the same code and words was recorded before.
    bool Add(std::uint32_t code, const CodeWords& words)
    {
        Key k{};
        k[0] = static_cast<std::uint16_t>(code);
        k[1] = static_cast<std::uint16_t>(words.Size());
        for (std::size_t i = 0; i < words.Size() && i + 2 < k.size(); ++i)
            k[i + 2] = words[i];
        return seen_.insert(k).second;
    }

private:
    using Key = std::array<std::uint16_t, CodeWords::kCapacity + 2>;
    std::set<Key> seen_;
};

Problem DualCoilIn(const CLadderCircuit& circuit, int selector, CoilRecords& records)
{
    const int rows = RowCount(circuit);
    for (int r = 0; r < rows; ++r) {
        const COutputBox& box = BoxOf(RowAt(circuit, r));
        const int pos = BoxPairPosition(box);
        if (pos == 1 || pos == 2)
            continue;
        const std::uint32_t code = BoxBuildCode(box);
        const int header = CoilHeaderDetect(code, selector);
        if (header < 0 || header == 1 || header == 5 || header == 6)
            continue;
        if (!records.Add(code, box.BuildWords()))
            return {11, r};
    }
    return kNone;
}

// A function box with its instruction class, in display order.
struct FunctionBox {
    int line;
    int circuit;
    int cls;
    const COutputBox* box;
};

void CollectFunctionBoxesIn(const CLadderCircuit& circuit, int index, int firstLine, int selector,
                            std::vector<FunctionBox>& out)
{
    const int rows = RowCount(circuit);
    for (int r = 0; r < rows; ++r) {
        const COutputBox& box = BoxOf(RowAt(circuit, r));
        if (!BoxHoldsInstruction(box) || BoxCoilCode(box) != kFunctionCoil)
            continue;
        const auto number = BoxFunctionNumber(box);
        if (!number)
            continue;
        out.push_back({firstLine + r, index, FunctionClass(*number, selector), &box});
    }
}

std::vector<FunctionBox> CollectFunctionBoxes(const CLadderProgram& program, int selector)
{
    std::vector<FunctionBox> out;
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        const CLadderCircuit& circuit = CircuitAt(program, i);
        CollectFunctionBoxesIn(circuit, i, line, selector, out);
        line += RowCount(circuit);
    }
    return out;
}

template <typename PerCircuit>
CheckPosition ForEachCircuit(const CLadderProgram& program, PerCircuit&& fn)
{
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        const CLadderCircuit& circuit = CircuitAt(program, i);
        const Problem p = fn(circuit);
        if (p.first >= 0)
            return {p.first, line + p.second};
        line += RowCount(circuit);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Definition checks over the function boxes.

// The number an instruction names through operand `index`: only constants count.
std::optional<std::uint16_t> NumberOf(const COutputBox& box, int index)
{
    return ConstantOperandValue(box, index);
}

struct NumberUse {
    int cls;
    int operand;
};

class FlagTable {
public:
    // One flag for every 16-bit number, whatever bound the definition gives:
    // a number above the bound is still checked, never indexed past the table.
    FlagTable() : flags_(0x10000, 0) {}
    std::uint8_t& operator[](std::uint16_t n) { return flags_[n]; }
    [[nodiscard]] std::optional<std::uint16_t> Lowest() const
    {
        for (std::size_t i = 0; i < flags_.size(); ++i)
            if (flags_[i])
                return static_cast<std::uint16_t>(i);
        return std::nullopt;
    }

private:
    std::vector<std::uint8_t> flags_;
};

CheckPosition CheckUndefined(const std::vector<FunctionBox>& boxes, int selector, int defClass,
                             std::initializer_list<NumberUse> uses)
{
    if (!HasFunctionOfClass(defClass, selector))
        return {};
    const auto isUse = [&](const FunctionBox& fb) {
        for (const NumberUse& u : uses)
            if (fb.cls == u.cls)
                return true;
        return false;
    };
    bool anyUse = false;
    for (const FunctionBox& fb : boxes)
        anyUse = anyUse || isUse(fb);
    if (!anyUse)
        return {};
    FlagTable flags;
    for (const FunctionBox& fb : boxes)
        for (const NumberUse& u : uses)
            if (fb.cls == u.cls)
                if (auto n = NumberOf(*fb.box, u.operand))
                    flags[*n] = 1;
    for (const FunctionBox& fb : boxes)
        if (fb.cls == defClass)
            if (auto n = NumberOf(*fb.box, 0))
                flags[*n] = 0;
    const auto lowest = flags.Lowest();
    if (!lowest)
        return {};
    for (const FunctionBox& fb : boxes)
        for (const NumberUse& u : uses)
            if (fb.cls == u.cls)
                if (auto n = NumberOf(*fb.box, u.operand); n && *n == *lowest)
                    return {11, fb.line};
    return {};
}

CheckPosition CheckRepeated(const std::vector<FunctionBox>& boxes, int stop, int selector, int defClass)
{
    if (!HasFunctionOfClass(defClass, selector))
        return {};
    bool anyDefinition = false;
    for (const FunctionBox& fb : boxes)
        anyDefinition = anyDefinition || fb.cls == defClass;
    if (!anyDefinition)
        return {};
    FlagTable flags;
    CheckPosition first;
    int firstCircuit = -1;
    for (const FunctionBox& fb : boxes) {
        // Every row of the circuit with the first duplicate is still marked.
        if (first.Found() && stop && fb.circuit != firstCircuit)
            break;
        if (fb.cls != defClass)
            continue;
        const auto k = NumberOf(*fb.box, 0);
        if (!k)
            continue;
        if (flags[*k] && !first.Found()) {
            first = {11, fb.line};
            firstCircuit = fb.circuit;
        }
        flags[*k] = 1;
    }
    return first;
}

CheckPosition CheckEnds(const std::vector<FunctionBox>& boxes, int lastLine, int openClass, int endClass)
{
    std::vector<const FunctionBox*> items;
    for (const FunctionBox& fb : boxes)
        if (fb.cls == openClass || fb.cls == endClass)
            items.push_back(&fb);
    std::size_t i = 0;
    while (i < items.size()) {
        const FunctionBox& open = *items[i];
        if (open.cls == endClass)
            return {11, open.line};
        if (open.line == lastLine)
            return {11, open.line};
        const std::size_t next = i + 1;
        if (next >= items.size() || items[next]->cls == openClass)
            return {11, open.line};
        const auto n = NumberOf(*open.box, 0);
        const auto m = NumberOf(*items[next]->box, 0);
        if (!n || !m || *n != *m)
            return {11, open.line};
        i = next + 1;
    }
    return {};
}

// ---------------------------------------------------------------------------
// The runs.

constexpr int kTarget = 2;

struct RunPlan {
    bool addresses = false;        // 1
    bool tasksDefined = false;     // 10
    bool subroutinesDefined = false; // 14
    bool dualCoils = false;        // 17
    const AddressMap* map = nullptr;
    // Each circuit that passes is encoded too, into its range's own writer
    // with the header writes kept: the size test before a transfer, in the
    // same pass over the cells.
    bool encode = false;
};

CheckResult Failed(int status, CheckPosition p)
{
    return {status, p};
}

// What one range of circuits gives: each check's first problem in the range
// (lines counted from the program's start) and the range's function boxes.
struct RangeFindings {
    CheckPosition address, connection, separation, resolve;
    std::vector<FunctionBox> functions;
    ImageWriter writer;
    std::vector<HeaderWrite> headerWrites;
    bool encodeFailed = false;
    CheckPosition encodeAt;
};

// The per-cell checks over circuits [from, to), the first of which starts at
// `firstLine`. Each check keeps its first problem in the range; the ranges'
// findings are taken in program order afterwards, which gives what one pass
// over all circuits gives.
void CheckRange(CLadderProgram& program, const RunPlan& plan, bool linesFailed, int from, int to, int firstLine,
                RangeFindings& out)
{
    Grid g;
    FlowTracer tracer;
    std::vector<std::uint8_t> walkFacts;
    int line = firstLine;
    for (int i = from; i < to; ++i) {
        CLadderCircuit& circuit = CircuitAt(program, i);
        const auto at = [line](Problem p) { return CheckPosition{p.first, line + p.second}; };
        if (plan.addresses && !out.address.Found()) {
            const Problem a = AddressProblemIn(circuit);
            if (a.first >= 0)
                out.address = at(a);
        }
        if (linesFailed) {
            // Only the address check can still come first.
            if (!plan.addresses)
                return;
            line += RowCount(circuit);
            continue;
        }
        FillGrid(circuit, g);
        line += g.RowCount();
        if (!out.connection.Found()) {
            const Problem c = ConnectionProblemIn(g, tracer);
            if (c.first >= 0) {
                out.connection = at(c);
                if (!plan.addresses)
                    return;
            } else if (!out.separation.Found()) {
                const Problem s = SeparatedIn(g, walkFacts);
                if (s.first >= 0)
                    out.separation = at(s);
            }
        }
        if (out.connection.Found())
            continue;
        CollectFunctionBoxesIn(circuit, i, line - g.RowCount(), kTarget, out.functions);
        if (!out.resolve.Found()) {
            const Problem r = ResolveProblemIn(g, *plan.map);
            if (r.first >= 0)
                out.resolve = at(r);
        }
        // Only a program that passes every check is encoded.
        if (plan.encode && !out.encodeFailed && !out.address.Found() && !out.separation.Found() &&
            !out.resolve.Found()) {
            LadderPosition failed;
            if (!circuit.Encode(out.writer, failed)) {
                out.encodeFailed = true;
                out.encodeAt = {failed.column, line - g.RowCount() + failed.line};
            }
        }
    }
}

// Runs the checks of the plan in their order and returns the first that
// fails. The per-cell checks share one pass; each keeps its first problem and
// the results are taken in the checks' order afterwards, which gives what
// running them one after the other gives. Flow marks and build fields past a
// failure may be set too, which is harmless: every run sets them again.
// Large programs are checked on several threads: the circuits are
// independent of one another, and each check writes only its own circuit's
// flow marks and build fields.
CheckResult RunChecks(CLadderProgram& program, const RunPlan& plan, std::vector<RangeFindings>* kept = nullptr)
{
    const int n = CircuitCount(program);
    const CheckPosition lines = CProgramChecks::CheckCircuitLineCount(program);
    if (lines.Found() && !plan.addresses)
        return Failed(2, lines);

    // Ranges of about the same number of rows, with the line each starts at.
    const int totalLines = LineCount(program);
    const int threads = static_cast<int>(base::CopyWorkers::ThreadsFor(static_cast<std::size_t>(std::max(totalLines, 0))));
    const int wanted = threads < 2 ? 1 : threads * static_cast<int>(base::CopyWorkers::kRangesPerThread);
    std::vector<int> bounds{0};
    std::vector<int> firstLines{0};
    {
        int rows = 0;
        for (int i = 0; i < n && static_cast<int>(bounds.size()) < wanted; ++i) {
            rows += RowCount(CircuitAt(std::as_const(program), i));
            if (static_cast<long>(rows) * wanted >= static_cast<long>(totalLines) * static_cast<long>(bounds.size())) {
                bounds.push_back(i + 1);
                firstLines.push_back(rows);
            }
        }
        bounds.push_back(n);
    }
    const std::size_t ranges = bounds.size() - 1;
    std::vector<RangeFindings> findings(ranges);
    for (RangeFindings& f : findings) {
        f.writer.deferred = &f.headerWrites;
        if (plan.encode)
            f.writer.words.reserve(static_cast<std::size_t>(totalLines / static_cast<int>(ranges)) * 4 + 16);
    }
    base::CopyWorkers::Instance().ForEachIndex(ranges, static_cast<std::size_t>(threads), [&](std::size_t k) {
        CheckRange(program, plan, lines.Found(), bounds[k], bounds[k + 1], firstLines[k], findings[k]);
    });

    CheckPosition address, connection, separation, resolve, dual;
    std::vector<FunctionBox> functions;
    for (RangeFindings& f : findings) {
        if (!address.Found())
            address = f.address;
        if (!connection.Found())
            connection = f.connection;
        if (!separation.Found())
            separation = f.separation;
        if (!resolve.Found())
            resolve = f.resolve;
    }
    if (!lines.Found() && !connection.Found()) {
        if (ranges == 1) {
            functions = std::move(findings[0].functions);
        } else {
            std::size_t total = 0;
            for (const RangeFindings& f : findings)
                total += f.functions.size();
            functions.reserve(total);
            for (const RangeFindings& f : findings)
                functions.insert(functions.end(), f.functions.begin(), f.functions.end());
        }
        // Coils are compared with every coil before them, in program order;
        // only a program that resolves throughout gets this far.
        if (plan.dualCoils && !resolve.Found()) {
            CoilRecords records;
            int line = 0;
            for (int i = 0; i < n; ++i) {
                const CLadderCircuit& circuit = CircuitAt(std::as_const(program), i);
                const Problem d = DualCoilIn(circuit, kTarget, records);
                if (d.first >= 0) {
                    dual = {d.first, line + d.second};
                    break;
                }
                line += RowCount(circuit);
            }
        }
    }
    if (address.Found())
        return Failed(1, address);
    if (lines.Found())
        return Failed(2, lines);
    if (connection.Found())
        return Failed(3, connection);
    if (separation.Found())
        return Failed(4, separation);

    const int lastLine = LineCount(program) - 1;
    CheckPosition p;
    if ((p = CheckUndefined(functions, kTarget, plcdef::kClassLabel, {{1, 0}, {2, 1}})).Found())
        return Failed(7, p);
    if ((p = CheckRepeated(functions, 1, kTarget, plcdef::kClassLabel)).Found())
        return Failed(8, p);
    if (plan.tasksDefined &&
        (p = CheckUndefined(functions, kTarget, plcdef::kClassTaskLabel, {{4, 0}, {5, 0}, {6, 0}, {7, 0}})).Found())
        return Failed(10, p);
    if ((p = CheckEnds(functions, lastLine, plcdef::kClassTaskLabel, plcdef::kClassTaskEnd)).Found())
        return Failed(11, p);
    if ((p = CheckRepeated(functions, 1, kTarget, plcdef::kClassTaskLabel)).Found())
        return Failed(12, p);
    if (plan.subroutinesDefined &&
        (p = CheckUndefined(functions, kTarget, plcdef::kClassSubLabel, {{11, 0}})).Found())
        return Failed(14, p);
    if ((p = CheckEnds(functions, lastLine, plcdef::kClassSubLabel, plcdef::kClassSubEnd)).Found())
        return Failed(15, p);
    if ((p = CheckRepeated(functions, 1, kTarget, plcdef::kClassSubLabel)).Found())
        return Failed(16, p);
    if (resolve.Found())
        return Failed(19, resolve);
    if (plan.dualCoils && dual.Found())
        return Failed(17, dual);
    if (kept)
        *kept = std::move(findings);
    return {};
}

} // namespace

// ---------------------------------------------------------------------------

CheckPosition CProgramChecks::CheckAddressesEntered(const CLadderProgram& program)
{
    return ForEachCircuit(program, AddressProblemIn);
}

CheckPosition CProgramChecks::CheckCircuitLineCount(const CLadderProgram& program)
{
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        const int rows = RowCount(CircuitAt(program, i));
        if (rows >= 12)
            return {0, line};
        line += rows;
    }
    return {};
}

CheckPosition CProgramChecks::CheckCircuitConnected(CLadderProgram& program)
{
    Grid g;
    FlowTracer tracer;
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        CLadderCircuit& circuit = CircuitAt(program, i);
        FillGrid(circuit, g);
        const Problem p = ConnectionProblemIn(g, tracer);
        if (p.first >= 0)
            return {p.first, line + p.second};
        line += g.RowCount();
    }
    return {};
}

CheckPosition CProgramChecks::CheckCircuitSeparated(const CLadderProgram& program)
{
    Grid g;
    std::vector<std::uint8_t> walkFacts;
    return ForEachCircuit(program, [&](const CLadderCircuit& circuit) {
        FillGrid(circuit, g);
        return SeparatedIn(g, walkFacts);
    });
}

CheckPosition CProgramChecks::CheckLabelsDefined(const CLadderProgram& program, int selector)
{
    return CheckUndefined(CollectFunctionBoxes(program, selector), selector, plcdef::kClassLabel, {{1, 0}, {2, 1}});
}

CheckPosition CProgramChecks::CheckLabelsUnique(const CLadderProgram& program, int stop, int selector)
{
    return CheckRepeated(CollectFunctionBoxes(program, selector), stop, selector, plcdef::kClassLabel);
}

CheckPosition CProgramChecks::CheckTasksDefined(const CLadderProgram& program, int selector)
{
    return CheckUndefined(CollectFunctionBoxes(program, selector), selector, plcdef::kClassTaskLabel,
                          {{4, 0}, {5, 0}, {6, 0}, {7, 0}});
}

CheckPosition CProgramChecks::CheckTaskEnds(const CLadderProgram& program, int selector)
{
    return CheckEnds(CollectFunctionBoxes(program, selector), LineCount(program) - 1, plcdef::kClassTaskLabel,
                     plcdef::kClassTaskEnd);
}

CheckPosition CProgramChecks::CheckTasksUnique(const CLadderProgram& program, int stop, int selector)
{
    return CheckRepeated(CollectFunctionBoxes(program, selector), stop, selector, plcdef::kClassTaskLabel);
}

CheckPosition CProgramChecks::CheckSubroutinesDefined(const CLadderProgram& program, int selector)
{
    return CheckUndefined(CollectFunctionBoxes(program, selector), selector, plcdef::kClassSubLabel, {{11, 0}});
}

CheckPosition CProgramChecks::CheckSubroutineEnds(const CLadderProgram& program, int selector)
{
    return CheckEnds(CollectFunctionBoxes(program, selector), LineCount(program) - 1, plcdef::kClassSubLabel,
                     plcdef::kClassSubEnd);
}

CheckPosition CProgramChecks::CheckSubroutinesUnique(const CLadderProgram& program, int stop, int selector)
{
    return CheckRepeated(CollectFunctionBoxes(program, selector), stop, selector, plcdef::kClassSubLabel);
}

CheckPosition CProgramChecks::CheckDualCoils(const CLadderProgram& program, int selector)
{
    CoilRecords records;
    return ForEachCircuit(program, [&](const CLadderCircuit& circuit) { return DualCoilIn(circuit, selector, records); });
}

CheckPosition CProgramChecks::ResolveForBuild(CLadderProgram& program, const AddressMap& map)
{
    Grid g;
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        FillGrid(CircuitAt(program, i), g);
        const Problem p = ResolveProblemIn(g, map);
        if (p.first >= 0)
            return {p.first, line + p.second};
        line += g.RowCount();
    }
    return {};
}

CheckResult CProgramChecks::RunBuildChecks(CLadderProgram& program, const AddressMap& map,
                                           const BuildCheckOptions& options)
{
    RunPlan plan;
    plan.addresses = true;
    plan.tasksDefined = options.checkTasksDefined;
    plan.subroutinesDefined = options.checkSubroutinesDefined;
    plan.dualCoils = options.checkDualCoils;
    plan.map = &map;
    return RunChecks(program, plan);
}

CheckResult CProgramChecks::CheckProgram(CLadderProgram& program, std::uint32_t limitWords)
{
    // No address map: a program about to be sent is resolved as it stands.
    // An element that does not resolve would leave stale build fields, and
    // encoding them would send a program other than the one shown (19).
    const AddressMap none;
    RunPlan plan;
    plan.map = &none;
    plan.encode = true;
    std::vector<RangeFindings> ranges;
    const CheckResult checks = RunChecks(program, plan, &ranges);
    if (checks.status != 0)
        return checks;

    // The encode leaves the header fields as encoding the image does: its
    // writes are made in program order up to the first circuit that fails.
    program.InitHeaderValues(false);
    std::uint32_t codeBytes = 0;
    for (const RangeFindings& f : ranges) {
        for (const HeaderWrite& w : f.headerWrites)
            w.Apply(codeBytes);
        if (f.encodeFailed)
            return {5, f.encodeAt};
        codeBytes += f.writer.CodeBytes();
    }
    // Measured against the buffer a transfer encodes into.
    if (program.GetHeaderSize() + codeBytes > program.GetMaxImageSize())
        return {5, {0, 0}};
    if (codeBytes / 2 > limitWords)
        return {18, {}};
    return {};
}

} // namespace korveld::ladder
