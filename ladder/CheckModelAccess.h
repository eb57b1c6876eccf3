#pragma once
// What the program checks read and write of the program model, and the
// resolving of one element into the build target's codes.

#include "ladder/CContactCell.h"
#include "ladder/CLadderCircuit.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CLadderRow.h"
#include "ladder/CProgramChecks.h"
#include "ladder/COutputBox.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld::ladder::checkaccess {

inline int CircuitCount(const CLadderProgram& p) { return p.GetCircuitCount(); }
inline const CLadderCircuit& CircuitAt(const CLadderProgram& p, int i) { return *p.GetCircuit(i); }
inline CLadderCircuit& CircuitAt(CLadderProgram& p, int i) { return *p.GetCircuit(i); }
inline int LineCount(const CLadderProgram& p) { return p.GetLineCount(); }
inline int RowCount(const CLadderCircuit& c) { return static_cast<int>(c.GetRowCount()); }
inline CLadderRow& RowAt(const CLadderCircuit& c, int r) { return *c.GetRow(static_cast<std::size_t>(r)); }
inline int CellCount(const CLadderRow& row) { return static_cast<int>(row.GetCellCount()); }
inline CContactCell& CellAt(const CLadderRow& row, int c) { return *row.GetCell(static_cast<std::size_t>(c)); }
inline COutputBox& BoxOf(const CLadderRow& row) { return *row.Box(); }

inline bool CellConducts(const CContactCell& c) { return c.Conducts(); }
inline bool CellLinksUp(const CContactCell& c) { return c.LinksUp(); }
inline bool CellLinksDown(const CContactCell& c) { return c.LinkDown() != -1; }
inline bool CellIsContact(const CContactCell& c) { return c.IsContact(); }
inline const std::string& CellText(const CContactCell& c) { return c.OperandText(); }
inline void SetCellFlowMarks(CContactCell& c, const std::array<int, 3>& marks)
{
    // Written only when changed: a check run that dirties every cell of a
    // large program pays for writing them all back to memory.
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t v = marks[i] == 3 ? 1u : 0u;
        if (c.FlowMark(i) != v)
            c.SetFlowMark(i, v);
    }
}

inline bool BoxHoldsInstruction(const COutputBox& b) { return !b.IsEmpty(); }
inline int BoxPairPosition(const COutputBox& b) { return static_cast<int>(b.PairPosition()); }
inline std::uint32_t BoxCoilCode(const COutputBox& b) { return b.CoilCode(); }
inline const std::string& BoxMnemonic(const COutputBox& b) { return b.Mnemonic(); }
inline std::optional<std::uint16_t> BoxFunctionNumber(const COutputBox& b)
{
    if (b.Words().Empty())
        return std::nullopt;
    return b.Words()[0];
}
inline std::uint32_t BoxBuildCode(const COutputBox& b) { return b.BuildCode(); }
inline std::vector<std::uint16_t> BoxBuildWords(const COutputBox& b)
{
    const auto v = b.BuildWords().View();
    return {v.begin(), v.end()};
}
inline int OperandsInUse(const COutputBox& b) { return static_cast<int>(b.Operands().OperandsInUse()); }
inline const std::string& OperandDisplayText(const COutputBox& b, int k)
{
    return b.Operands().Operand(static_cast<std::size_t>(k))->DisplayText(0);
}
inline std::optional<std::uint16_t> ConstantOperandValue(const COutputBox& b, int k)
{
    if (k < 0 || k >= OperandsInUse(b))
        return std::nullopt;
    const COperand* op = b.Operands().Operand(static_cast<std::size_t>(k));
    if (op == nullptr || (op->Kind() != 4 && op->Kind() != 5))
        return std::nullopt;
    return op->Value();
}

// Instruction class of a function number (13 ordinary when unknown).
[[nodiscard]] int FunctionClass(std::uint16_t number, int selector);
[[nodiscard]] bool HasFunctionOfClass(int cls, int selector);
// HeaderDetect of the [COIL] entry of a code; -1 when there is none.
[[nodiscard]] int CoilHeaderDetect(std::uint32_t code, int selector);

// Build resolution of one element (build target, selector 2).
[[nodiscard]] bool ResolveCell(CContactCell& cell, const AddressMap& map);
[[nodiscard]] bool ResolveBox(COutputBox& box, const AddressMap& map);
[[nodiscard]] bool ResolveOperand(COutputBox& box, int k, const AddressMap& map);


} // namespace korveld::ladder::checkaccess
