#include "ladder/CProgramChecks.h"

#include "ladder/CheckModelAccess.h"
#include "platform/Settings.h"

#include <algorithm>
#include <array>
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
    const platform::ISettingsStore& store = platform::SettingsStore();
    BuildCheckOptions o;
    o.checkTasksDefined = store.Number("AllCheckTask", 1) != 0;
    o.checkSubroutinesDefined = store.Number("AllCheckSub", 1) != 0;
    o.checkDualCoils = store.Number("AllCheckCoil", 1) != 0;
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

struct Grid {
    std::vector<std::vector<CellFacts>> rows;
    std::vector<bool> hasInstruction;
    std::vector<int> pairPosition;

    [[nodiscard]] int RowCount() const { return static_cast<int>(rows.size()); }
    [[nodiscard]] int Width(int r) const { return static_cast<int>(rows[r].size()); }
    [[nodiscard]] bool Exists(int r, int c) const
    {
        return r >= 0 && r < RowCount() && c >= 0 && c < Width(r);
    }
    [[nodiscard]] const CellFacts& At(int r, int c) const { return rows[r][c]; }
    [[nodiscard]] bool RowEmpty(int r) const
    {
        if (hasInstruction[r])
            return false;
        for (const CellFacts& f : rows[r])
            if (f.conducts || f.linksUp)
                return false;
        return true;
    }
};

Grid MakeGrid(const CLadderCircuit& circuit)
{
    Grid g;
    const int n = RowCount(circuit);
    g.rows.resize(n);
    g.hasInstruction.resize(n);
    g.pairPosition.resize(n);
    for (int r = 0; r < n; ++r) {
        const CLadderRow& row = RowAt(circuit, r);
        const int w = CellCount(row);
        g.rows[r].resize(w);
        for (int c = 0; c < w; ++c) {
            const CContactCell& cell = CellAt(row, c);
            g.rows[r][c] = {CellConducts(cell), CellLinksUp(cell), CellLinksDown(cell), CellIsContact(cell)};
        }
        g.hasInstruction[r] = BoxHoldsInstruction(BoxOf(row));
        g.pairPosition[r] = BoxPairPosition(BoxOf(row));
    }
    return g;
}

// ---------------------------------------------------------------------------
// Check 3: tracing power from the left bus.

enum Side { kHorizontal = 0, kUp = 1, kDown = 2 };

class FlowTracer {
public:
    explicit FlowTracer(const Grid& g) : g_(g)
    {
        marks_.resize(g.RowCount());
        for (int r = 0; r < g.RowCount(); ++r) {
            marks_[r].resize(g.Width(r));
            for (int c = 0; c < g.Width(r); ++c) {
                const CellFacts& f = g.At(r, c);
                marks_[r][c] = {f.conducts ? 1 : 0, f.linksUp ? 1 : 0, f.linksDown ? 1 : 0};
            }
        }
    }

    // Returns the problem (column, row) of the circuit, or column -1.
    std::pair<int, int> Run()
    {
        for (int r = 0; r < g_.RowCount(); ++r)
            if (g_.Width(r) > 0)
                Trace(r, 0, kHorizontal, 0);
        for (int r = 0; r < g_.RowCount(); ++r) {
            if (!g_.hasInstruction[r] || g_.Width(r) == 0)
                continue;
            for (int& m : marks_[r][g_.Width(r) - 1])
                if (m == 2)
                    m = 3;
        }
        for (int r = 0; r < g_.RowCount(); ++r)
            for (int c = 0; c < g_.Width(r); ++c)
                for (int m : marks_[r][c])
                    if (m == 1 || m == 2)
                        return {c, r};
        bool anyInstruction = false;
        for (bool b : g_.hasInstruction)
            anyInstruction = anyInstruction || b;
        if (!anyInstruction && g_.RowCount() > 0) {
            int col = 0;
            for (int c = std::min(10, g_.Width(0) - 1); c >= 1; --c) {
                if (g_.At(0, c).contact || g_.At(0, c).linksUp) {
                    col = c;
                    break;
                }
            }
            return {col, 0};
        }
        return {-1, -1};
    }

    [[nodiscard]] const std::array<int, 3>& Marks(int r, int c) const { return marks_[r][c]; }

private:
    // The walk only ever moves right or keeps one vertical direction, so it
    // ends; the depth bound only guards a malformed circuit far beyond the
    // eleven rows the line-count check allows.
    static constexpr int kMaxDepth = 4096;

    bool Trace(int r, int c, Side entered, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        std::array<int, 3>& m = marks_[r][c];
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
                if (g_.Exists(nr, c) && Trace(nr, c, s == kUp ? kDown : kUp, depth + 1))
                    m[s] = 3;
            }
            if (entered == kHorizontal && s == kUp && m[kUp] != 0)
                m[kHorizontal] = 3;
        }
        const bool hasRight = g_.Exists(r, c + 1);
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

    const Grid& g_;
    std::vector<std::vector<std::array<int, 3>>> marks_;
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
bool OutlineWalk(const Grid& g, int r, int c, Dir dir, long& budget, WalkEnd& end)
{
    while (budget-- > 0) {
        const CellFacts& me = g.At(r, c);
        const bool hasH = me.conducts;
        const bool belowReach = g.Exists(r + 1, c) && g.At(r + 1, c).linksUp;
        const bool rightExists = g.Exists(r, c + 1);
        const bool rightReach = rightExists && g.At(r, c + 1).conducts;
        const bool aboveReach = me.linksUp && g.Exists(r - 1, c);
        const bool leftExists = c > 0;
        auto endHere = [&] { end = {c, r}; return true; };
        auto endBus = [&] { end = {0, r}; return true; };
        switch (dir) {
        case kGoRight:
            if (aboveReach) { --r; dir = kGoUp; }
            else if (rightReach) { ++c; dir = kGoRight; }
            else if (belowReach) { ++r; dir = kGoDown; }
            else if (!rightExists) return endHere();
            else if (leftExists) { --c; dir = kGoLeft; }
            else return endBus();
            break;
        case kGoDown:
            if (rightReach) { ++c; dir = kGoRight; }
            else if (belowReach) { ++r; dir = kGoDown; }
            else if (!hasH) {
                if (!rightExists) return endHere();
                if (!g.Exists(r - 1, c)) return endBus();
                --r; dir = kGoUp;
            }
            else if (leftExists) { --c; dir = kGoLeft; }
            else return endBus();
            break;
        case kGoUp:
            if (!hasH) {
                if (aboveReach) { --r; dir = kGoUp; }
                else if (!rightExists) return endHere();
                else if (!g.At(r, c + 1).conducts) {
                    if (!g.Exists(r + 1, c)) return endBus();
                    ++r; dir = kGoDown;
                }
                else { ++c; dir = kGoRight; }
            }
            else if (leftExists) { --c; dir = kGoLeft; }
            else return endBus();
            break;
        case kGoLeft:
            if (belowReach) { ++r; dir = kGoDown; }
            else if (!hasH) {
                if (aboveReach) { --r; dir = kGoUp; }
                else if (!rightExists) return endHere();
                else { ++c; dir = kGoRight; }
            }
            else if (leftExists) { --c; dir = kGoLeft; }
            else return endBus();
            break;
        }
    }
    return false;
}

// (column, row) of a separated second network, or column -1.
std::pair<int, int> SeparatedIn(const Grid& g)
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

    WalkEnd end{};
    if (!OutlineWalk(g, s, 0, kGoRight, budget, end))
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
        if (!OutlineWalk(g, bottom, end.col, kGoLeft, budget, end))
            return {0, s};
    }
    for (int r = end.row + 1; r < g.RowCount(); ++r)
        if (g.Width(r) > 0 && g.At(r, 0).conducts)
            return {0, r};
    return {-1, -1};
}

// ---------------------------------------------------------------------------
// Display-order walks.

template <typename PerCircuit>
CheckPosition ForEachCircuit(const CLadderProgram& program, PerCircuit&& fn)
{
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        const CLadderCircuit& circuit = CircuitAt(program, i);
        const std::pair<int, int> p = fn(circuit);
        if (p.first >= 0)
            return {p.first, line + p.second};
        line += RowCount(circuit);
    }
    return {};
}

// A function box with its instruction class, in display order.
struct FunctionBox {
    int line;
    int cls;
    const COutputBox* box;
};

std::vector<FunctionBox> CollectFunctionBoxes(const CLadderProgram& program, int selector)
{
    std::vector<FunctionBox> out;
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        const CLadderCircuit& circuit = CircuitAt(program, i);
        const int rows = RowCount(circuit);
        for (int r = 0; r < rows; ++r, ++line) {
            const COutputBox& box = BoxOf(RowAt(circuit, r));
            if (!BoxHoldsInstruction(box) || BoxCoilCode(box) != kFunctionCoil)
                continue;
            const auto number = BoxFunctionNumber(box);
            if (!number)
                continue;
            out.push_back({line, FunctionClass(*number, selector), &box});
        }
    }
    return out;
}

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

CheckPosition CheckUndefined(const CLadderProgram& program, int selector, int defClass,
                             std::initializer_list<NumberUse> uses)
{
    if (!HasFunctionOfClass(defClass, selector))
        return {};
    const std::vector<FunctionBox> boxes = CollectFunctionBoxes(program, selector);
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

CheckPosition CheckRepeated(const CLadderProgram& program, int stop, int selector, int defClass)
{
    if (!HasFunctionOfClass(defClass, selector))
        return {};
    FlagTable flags;
    CheckPosition first;
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        const CLadderCircuit& circuit = CircuitAt(program, i);
        const int rows = RowCount(circuit);
        for (int r = 0; r < rows; ++r) {
            const COutputBox& box = BoxOf(RowAt(circuit, r));
            if (!BoxHoldsInstruction(box) || BoxCoilCode(box) != kFunctionCoil)
                continue;
            const auto number = BoxFunctionNumber(box);
            if (!number || FunctionClass(*number, selector) != defClass)
                continue;
            const auto k = NumberOf(box, 0);
            if (!k)
                continue;
            if (flags[*k] && !first.Found())
                first = {11, line + r};
            flags[*k] = 1;
        }
        if (first.Found() && stop)
            return first;
        line += rows;
    }
    return first;
}

CheckPosition CheckEnds(const CLadderProgram& program, int selector, int openClass, int endClass)
{
    std::vector<FunctionBox> items;
    for (const FunctionBox& fb : CollectFunctionBoxes(program, selector))
        if (fb.cls == openClass || fb.cls == endClass)
            items.push_back(fb);
    const int lastLine = LineCount(program) - 1;
    std::size_t i = 0;
    while (i < items.size()) {
        const FunctionBox& open = items[i];
        if (open.cls == endClass)
            return {11, open.line};
        const auto n = NumberOf(*open.box, 0);
        if (open.line == lastLine)
            return {11, open.line};
        const std::size_t next = i + 1;
        if (next >= items.size() || items[next].cls == openClass)
            return {11, open.line};
        const auto m = NumberOf(*items[next].box, 0);
        if (!n || !m || *n != *m)
            return {11, open.line};
        i = next + 1;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------

CheckPosition CProgramChecks::CheckAddressesEntered(const CLadderProgram& program)
{
    return ForEachCircuit(program, [](const CLadderCircuit& circuit) -> std::pair<int, int> {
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
        return {-1, -1};
    });
}

CheckPosition CProgramChecks::CheckCircuitLineCount(const CLadderProgram& program)
{
    return ForEachCircuit(program, [](const CLadderCircuit& circuit) -> std::pair<int, int> {
        if (RowCount(circuit) >= 12)
            return {0, 0};
        return {-1, -1};
    });
}

CheckPosition CProgramChecks::CheckCircuitConnected(CLadderProgram& program)
{
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        CLadderCircuit& circuit = CircuitAt(program, i);
        const Grid g = MakeGrid(circuit);
        bool allEmpty = true;
        for (int r = 0; r < g.RowCount(); ++r)
            allEmpty = allEmpty && g.RowEmpty(r);
        if (!allEmpty) {
            FlowTracer tracer(g);
            const std::pair<int, int> p = tracer.Run();
            for (int r = 0; r < g.RowCount(); ++r)
                for (int c = 0; c < g.Width(r); ++c)
                    SetCellFlowMarks(CellAt(RowAt(circuit, r), c), tracer.Marks(r, c));
            if (p.first >= 0)
                return {p.first, line + p.second};
        }
        line += g.RowCount();
    }
    return {};
}

CheckPosition CProgramChecks::CheckCircuitSeparated(const CLadderProgram& program)
{
    return ForEachCircuit(program, [](const CLadderCircuit& circuit) { return SeparatedIn(MakeGrid(circuit)); });
}

CheckPosition CProgramChecks::CheckLabelsDefined(const CLadderProgram& program, int selector)
{
    return CheckUndefined(program, selector, 0, {{1, 0}, {2, 1}});
}

CheckPosition CProgramChecks::CheckLabelsUnique(const CLadderProgram& program, int stop, int selector)
{
    return CheckRepeated(program, stop, selector, 0);
}

CheckPosition CProgramChecks::CheckTasksDefined(const CLadderProgram& program, int selector)
{
    return CheckUndefined(program, selector, 3, {{4, 0}, {5, 0}, {6, 0}, {7, 0}});
}

CheckPosition CProgramChecks::CheckTaskEnds(const CLadderProgram& program, int selector)
{
    return CheckEnds(program, selector, 3, 8);
}

CheckPosition CProgramChecks::CheckTasksUnique(const CLadderProgram& program, int stop, int selector)
{
    return CheckRepeated(program, stop, selector, 3);
}

CheckPosition CProgramChecks::CheckSubroutinesDefined(const CLadderProgram& program, int selector)
{
    return CheckUndefined(program, selector, 10, {{11, 0}});
}

CheckPosition CProgramChecks::CheckSubroutineEnds(const CLadderProgram& program, int selector)
{
    return CheckEnds(program, selector, 10, 12);
}

CheckPosition CProgramChecks::CheckSubroutinesUnique(const CLadderProgram& program, int stop, int selector)
{
    return CheckRepeated(program, stop, selector, 10);
}

CheckPosition CProgramChecks::CheckDualCoils(const CLadderProgram& program, int selector)
{
    std::set<std::pair<std::uint32_t, std::vector<std::uint16_t>>> seen;
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        const CLadderCircuit& circuit = CircuitAt(program, i);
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
            if (!seen.emplace(code, BoxBuildWords(box)).second)
                return {11, line + r};
        }
        line += rows;
    }
    return {};
}

CheckPosition CProgramChecks::ResolveForBuild(CLadderProgram& program, const AddressMap& map)
{
    int line = 0;
    const int n = CircuitCount(program);
    for (int i = 0; i < n; ++i) {
        CLadderCircuit& circuit = CircuitAt(program, i);
        const int rows = RowCount(circuit);
        for (int r = 0; r < rows; ++r, ++line) {
            CLadderRow& row = RowAt(circuit, r);
            const int w = CellCount(row);
            for (int c = 0; c < w; ++c)
                if (!ResolveCell(CellAt(row, c), map))
                    return {c, line};
            COutputBox& box = BoxOf(row);
            if (!ResolveBox(box, map))
                return {11, line};
            const int inUse = OperandsInUse(box);
            for (int k = 0; k < inUse; ++k)
                if (!ResolveOperand(box, k, map))
                    return {12 + k, line};
        }
    }
    return {};
}

CheckResult CProgramChecks::RunBuildChecks(CLadderProgram& program, const AddressMap& map,
                                           const BuildCheckOptions& options)
{
    constexpr int kTarget = 2;
    const auto failed = [](int status, CheckPosition p) -> std::optional<CheckResult> {
        if (p.Found())
            return CheckResult{status, p};
        return std::nullopt;
    };
    std::optional<CheckResult> r;
    if ((r = failed(1, CheckAddressesEntered(program)))) return *r;
    if ((r = failed(2, CheckCircuitLineCount(program)))) return *r;
    if ((r = failed(3, CheckCircuitConnected(program)))) return *r;
    if ((r = failed(4, CheckCircuitSeparated(program)))) return *r;
    if ((r = failed(7, CheckLabelsDefined(program, kTarget)))) return *r;
    if ((r = failed(8, CheckLabelsUnique(program, 1, kTarget)))) return *r;
    if (options.checkTasksDefined && (r = failed(10, CheckTasksDefined(program, kTarget)))) return *r;
    if ((r = failed(11, CheckTaskEnds(program, kTarget)))) return *r;
    if ((r = failed(12, CheckTasksUnique(program, 1, kTarget)))) return *r;
    if (options.checkSubroutinesDefined && (r = failed(14, CheckSubroutinesDefined(program, kTarget)))) return *r;
    if ((r = failed(15, CheckSubroutineEnds(program, kTarget)))) return *r;
    if ((r = failed(16, CheckSubroutinesUnique(program, 1, kTarget)))) return *r;
    if ((r = failed(19, ResolveForBuild(program, map)))) return *r;
    if (options.checkDualCoils && (r = failed(17, CheckDualCoils(program, kTarget)))) return *r;
    return {};
}

CheckResult CProgramChecks::CheckProgram(CLadderProgram& program, std::uint32_t limitWords)
{
    constexpr int kTarget = 2;
    const auto failed = [](int status, CheckPosition p) -> std::optional<CheckResult> {
        if (p.Found())
            return CheckResult{status, p};
        return std::nullopt;
    };
    std::optional<CheckResult> r;
    if ((r = failed(2, CheckCircuitLineCount(program)))) return *r;
    if ((r = failed(3, CheckCircuitConnected(program)))) return *r;
    if ((r = failed(4, CheckCircuitSeparated(program)))) return *r;
    if ((r = failed(7, CheckLabelsDefined(program, kTarget)))) return *r;
    if ((r = failed(8, CheckLabelsUnique(program, 1, kTarget)))) return *r;
    if ((r = failed(11, CheckTaskEnds(program, kTarget)))) return *r;
    if ((r = failed(12, CheckTasksUnique(program, 1, kTarget)))) return *r;
    if ((r = failed(15, CheckSubroutineEnds(program, kTarget)))) return *r;
    if ((r = failed(16, CheckSubroutinesUnique(program, 1, kTarget)))) return *r;
    // An element that does not resolve has stale build fields; encoding them
    // would send a program other than the one shown.
    if ((r = failed(19, ResolveForBuild(program, AddressMap{})))) return *r;

    CheckPosition where;
    const std::optional<std::uint32_t> words = EncodedCodeWords(program, where);
    if (!words)
        return {5, where};
    if (*words > limitWords)
        return {18, {}};
    return {};
}

} // namespace korveld::ladder
