/*
 * Gives the document one lasting object to call while the program behind it changes: Attach swaps
 * a plain pointer, and each call goes to the program attached at that moment. Nothing is cached,
 * so line numbers, circuit indexes and positions belong to the program they were read from and to
 * its state at that time. The pointer is neither owned nor tested; apart from Attach, Program and
 * GetColumnCount, every call needs a live program attached.
 */
#pragma once
// The ladder document's way to its current program: attached anew whenever
// the current undo record changes; every operation forwards to the program's
// operation of the same name. Operations of editing, drawing, search,
// monitoring and printing join as they are built.

#include "ladder/CLadderProgram.h"
#include "ladder/IStatusText.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace korveld::ladder {

// Const on a method here guards only the pointer, not the program it points to, so the compiler
// would let a const method call a changing operation. The const methods below forward to const
// program operations; a new one has to do the same.
class CLadderFacade {
public:
    // Only stores the pointer: the program attached before is left as it is, and null detaches.
    void Attach(CLadderProgram* program) { program_ = program; }
    [[nodiscard]] CLadderProgram* Program() const { return program_; }

    [[nodiscard]] std::int32_t GetLineCount() const { return program_->GetLineCount(); }
    [[nodiscard]] std::int32_t GetCircuitOfLine(std::int32_t line) const { return program_->GetCircuitOfLine(line); }
    [[nodiscard]] std::int32_t GetFirstLineOfCircuit(std::int32_t circuit) const
    {
        return program_->GetFirstLineOfCircuit(circuit);
    }
    int SetCellKind(std::int32_t col, std::int32_t line, int symbolCode)
    {
        return program_->SetCellKind(col, line, symbolCode);
    }
    [[nodiscard]] std::int32_t GetCellCount(std::int32_t line) const { return program_->GetCellCount(line); }
    // Nothing comes back when the line limit is passed, so the caller checks first: with 65530 of
    // 65535 lines used, Program()->LineRoom() is 5.
    void InsertLines(std::int32_t line, std::int32_t count, bool continueLinks)
    {
        program_->InsertLines(line, count, continueLinks);
    }
    void DeleteLines(std::int32_t line, std::int32_t count) { program_->DeleteLines(line, count); }
    // Here and in InsertColumn 1 means done, while SetCellKind, SetAddressAt and Replace return 0
    // for it.
    int InsertCells(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
    {
        return program_->InsertCells(col, line, count, lineFlag);
    }
    int InsertColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
    {
        return program_->InsertColumn(col, line, count, lineFlag);
    }
    void DeleteCells(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
    {
        program_->DeleteCells(col, line, count, lineFlag);
    }
    void DeleteColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag)
    {
        program_->DeleteColumn(col, line, count, lineFlag);
    }
    [[nodiscard]] bool CanInputAddress(std::int32_t col, std::int32_t line) const
    {
        return program_->CanInputAddress(col, line);
    }
    // The list is added to, so the caller clears it first if it wants this element alone. With 11
    // cells, column 4 returns 5, column 11 returns 0 and column 13 returns -2.
    std::int32_t GetAddressTexts(std::int32_t col, std::int32_t line, CAddressTokenList& list, int displayMode) const
    {
        return program_->GetAddressTexts(col, line, list, displayMode);
    }
    void PadLine(std::int32_t line) { program_->PadLine(line); }
    // Marks are only ORed in: the caller zeroes the array first, and gives each of the three
    // marking methods the table for its own areas.
    void MarkUsedDevices(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const
    {
        program_->MarkUsedDevices(marks, areaTable);
    }
    void MarkFunctionDevicesA(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const
    {
        program_->MarkFunctionDevicesA(marks, areaTable);
    }
    void MarkFunctionDevicesB(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const
    {
        program_->MarkFunctionDevicesB(marks, areaTable);
    }
    // An index of 3 names operand 2. A success may split the circuit, so circuit indexes from
    // there on have to be read again.
    int SetAddressAt(std::int32_t col, std::int32_t line, const CAddressTokenList& tokens, int& index, int mode)
    {
        return program_->SetAddressAt(col, line, tokens, index, mode);
    }
    // To go on from a hit, pass its position back with include false; with true the same hit is
    // found again.
    [[nodiscard]] int Find(LadderPosition& position, const std::string& text, int kinds, bool forward, bool include,
                           bool hexadecimal) const
    {
        return program_->Find(position, text, kinds, forward, include, hexadecimal);
    }
    [[nodiscard]] int FindAll(LadderPosition& position, const std::vector<std::string>& texts, bool forward,
                              bool include, bool hexadecimal) const
    {
        return program_->FindAll(position, texts, forward, include, hexadecimal);
    }
    int Replace(std::int32_t col, std::int32_t line, const std::string& text, bool hexadecimal, int mode)
    {
        return program_->Replace(col, line, text, hexadecimal, mode);
    }
    // The rows go to the run's one clipboard, so a facade attached to another program can paste
    // them.
    void CopyLines(std::int32_t firstLine, std::int32_t lastLine) { program_->CopyLines(firstLine, lastLine); }
    int PasteLines(std::int32_t line) { return program_->PasteLines(line); }
    void Renumber() { program_->Renumber(); }
    // File > New: an empty circuit and the END circuit.
    void NewProgram() { program_->NewProgram(0); }
    void SerializeStore(CArchiveWriter& archive) const { program_->SerializeStore(archive); }
    [[nodiscard]] int SerializeLoad(CArchiveReader& archive) { return program_->SerializeLoad(archive); }
    [[nodiscard]] std::int32_t FindComment(const std::string& text, int addressMode) const
    {
        return program_->FindComment(text, addressMode);
    }
    [[nodiscard]] const CDeviceComment* GetCommentAt(std::int32_t index) const { return program_->GetCommentAt(index); }
    [[nodiscard]] std::string GetComment(const std::string& text, int addressMode) const
    {
        return program_->GetComment(text, addressMode);
    }
    std::int32_t AddComment(const std::string& deviceText, const std::string& comment)
    {
        return program_->AddComment(deviceText, comment);
    }
    void GetCircuitComment(std::string& out, std::int32_t circuit) const { program_->GetCircuitComment(out, circuit); }
    void SetCircuitComment(std::int32_t circuit, const std::string& text) { program_->SetCircuitComment(circuit, text); }
    [[nodiscard]] std::int32_t GetCommentCount() const { return program_->GetCommentCount(); }
    // A count past the end is cut to what is there. Unlike DeleteLines, this does not stop at the
    // program end circuit.
    void DeleteCircuits(std::int32_t index, std::int32_t count) { program_->DeleteCircuits(index, count); }

    // --- drawing, layout and hit testing
    LadderDrawResult Draw(CLadderCanvas& canvas, const LadderDrawArgs& args) { return program_->Draw(canvas, args); }
    [[nodiscard]] LadderExtent GetNewLineExtent(const CLadderCanvas& canvas, const LadderSizeCodes& codes) const
    {
        return program_->GetNewLineExtent(canvas, codes);
    }
    [[nodiscard]] std::int32_t GetLinesInHeight(const CLadderCanvas& canvas, int height, std::int32_t firstLine,
                                                const LadderSizeCodes& codes) const
    {
        return program_->GetLinesInHeight(canvas, height, firstLine, codes);
    }
    // Needs no program: 11 cells, the box and three operands make 15.
    [[nodiscard]] std::int32_t GetColumnCount() const { return CLadderProgram::GetColumnCount(); }
    [[nodiscard]] int GetCellLeft(const CLadderCanvas& canvas, int column, std::int32_t line,
                                  const LadderSizeCodes& codes) const
    {
        return program_->GetCellLeft(canvas, column, line, codes);
    }
    // The last pixel, not one past it: edges 40 and 71 mean a width of 32.
    [[nodiscard]] int GetCellRight(const CLadderCanvas& canvas, int column, std::int32_t line,
                                   const LadderSizeCodes& codes) const
    {
        return program_->GetCellRight(canvas, column, line, codes);
    }
    [[nodiscard]] bool IsLineEmpty(std::int32_t line) const { return program_->IsLineEmpty(line); }
    // The point goes in as pixels and comes out as column and line; canvas and codes must be those
    // of the drawing.
    int HitTest(const CLadderCanvas& canvas, int originX, int originY, std::int32_t firstLine, LadderPoint& point,
                const LadderSizeCodes& codes) const
    {
        return program_->HitTest(canvas, originX, originY, firstLine, point, codes);
    }
    int GetCellKindCode(int column, std::int32_t line, int& code) const
    {
        return program_->GetCellKindCode(column, line, code);
    }
    [[nodiscard]] int GetLineWidthInCells(std::int32_t line) const { return program_->GetLineWidthInCells(line); }
    [[nodiscard]] bool HasOutputInstruction(std::int32_t line, bool bottomCounts) const
    {
        return program_->HasOutputInstruction(line, bottomCounts);
    }
    [[nodiscard]] std::int32_t GetBoxTopLine(std::int32_t line) const { return program_->GetBoxTopLine(line); }

    // --- monitoring
    void CollectMonitorBitAddresses(std::vector<std::uint16_t>& list, std::int32_t firstLine, std::int32_t lastLine)
    {
        // First step of a monitoring round: collect, read those addresses from the controller,
        // then apply over the same lines.
        program_->CollectMonitorBitAddresses(list, firstLine, lastLine);
    }
    void ClearMonitorState() { program_->ClearMonitorState(); }
    void ApplyMonitorBits(std::span<const std::uint8_t> data, std::int32_t firstLine, std::int32_t lastLine)
    {
        program_->ApplyMonitorBits(data, firstLine, lastLine);
    }
    void CollectPassAddressesA(std::vector<std::uint16_t>& list, std::int32_t firstLine, std::int32_t lastLine)
    {
        program_->CollectPassAddressesA(list, firstLine, lastLine);
    }
    void ApplyPassStatusA(std::span<const std::uint8_t> data, std::int32_t firstLine, std::int32_t lastLine)
    {
        program_->ApplyPassStatusA(data, firstLine, lastLine);
    }
    void CollectPassAddressesB(std::vector<std::uint16_t>& list, std::int32_t firstLine, std::int32_t lastLine)
    {
        program_->CollectPassAddressesB(list, firstLine, lastLine);
    }
    void ApplyPassStatusB(std::span<const std::uint8_t> data, std::int32_t firstLine, std::int32_t lastLine)
    {
        program_->ApplyPassStatusB(data, firstLine, lastLine);
    }
    // Comparing the texts from before and after an apply shows whether these lines need drawing
    // again; each text has to start out empty, as this only appends.
    void AppendMonitorState(std::string& out, std::int32_t firstLine, std::int32_t lastLine) const
    {
        program_->AppendMonitorState(out, firstLine, lastLine);
    }
    int GetMonitorAddressAt(std::int32_t col, std::int32_t line, std::vector<std::uint16_t>& list, std::int32_t& bit)
    {
        return program_->GetMonitorAddressAt(col, line, list, bit);
    }

    // --- text listing and cross reference
    void OutputText(std::string& text, bool references, bool hexadecimal) const
    {
        // The program takes a number format here where Find takes a flag: true becomes 1,
        // hexadecimal.
        program_->OutputText(text, references, hexadecimal ? 1 : 0);
    }
    void OutputText(std::ostream& file, bool references, bool hexadecimal) const
    {
        program_->OutputText(file, references, hexadecimal ? 1 : 0);
    }
    void MakeCrossReference(IStatusText* status = nullptr) { program_->MakeCrossReference(status); }

    // --- printing
    void Paginate(const CLadderCanvas& canvas, std::vector<LadderPageEntry>& pages, int pageWidth, int pageHeight,
                  bool references, const LadderSizeCodes& codes)
    {
        // Pages are appended, so a second layout needs an emptied list.
        program_->Paginate(canvas, pages, pageWidth, pageHeight, references, codes);
    }
    void PrintPage(CLadderCanvas& canvas, int x, int y, const LadderPageEntry* previous, const LadderPageEntry& page,
                   int numberFormat, const LadderSizeCodes& codes, int addressMode)
    {
        // Page i goes with page i - 1 as previous, and with the codes given to Paginate; others
        // would not fit the page as laid out.
        program_->PrintPage(canvas, x, y, previous, page, numberFormat, codes, addressMode);
    }

private:
    CLadderProgram* program_ = nullptr;
};

} // namespace korveld::ladder
