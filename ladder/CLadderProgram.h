#pragma once
// A ladder program in memory: circuits in order, their line index, the
// header-field values of the program image, two header texts, the device
// comments, the online flag and the usage counters. Every object made under
// the program refers to the program's own header values, counters and
// comments, so a program is neither copied nor moved as an object (the copy
// operations below make new circuits bound to the destination).
//
// Undo records share circuits: a circuit may belong to several programs at
// once and is copied when one of them changes it. Every way to a circuit or
// row of a non-const program makes it the program's own first; a const
// program hands out what it holds.

#include "ladder/CAddressToken.h"
#include "ladder/CArchiveReader.h"
#include "ladder/CArchiveWriter.h"
#include "ladder/CCircuitList.h"
#include "ladder/CDeviceCommentList.h"
#include "ladder/CHeaderValues.h"
#include "ladder/CLadderCircuit.h"
#include "ladder/CLineIndex.h"
#include "ladder/CUsageCounterTable.h"
#include "ladder/LadderContext.h"

#include "ladder/LadderDrawTypes.h"
#include "ladder/LadderPrintTypes.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace korveld::ladder {

class CReferenceIndex;
class IStatusText;

// The most display lines a program has: the line numbers of the editor's
// jumps and searches are 16 bits. A circuit has a line at least, so circuit
// numbers stay within 16 bits too (the cross reference's lists, the jump
// dialog's count) and within five digits (labels, the printout's columns).
// An editor program file or a program image of more lines is refused, and
// the editor adds no line past it.
inline constexpr std::int32_t kMaxProgramLines = 65535;

class CLadderProgram {
public:
    // Results of Compare.
    enum CompareStatus : int {
        kSame = 0,
        kCellDiffers = 2,
        kCellMissingHere = 3, // also: the output boxes differ
        kOperandDiffers = 4,
        kStructureDiffers = 5, // a circuit or row missing on one side
    };

    CLadderProgram();
    ~CLadderProgram();
    CLadderProgram(const CLadderProgram&) = delete;
    CLadderProgram& operator=(const CLadderProgram&) = delete;

    // --- context handed to new objects
    [[nodiscard]] LadderContext Context() const { return {refs_.get(), online_}; }
    [[nodiscard]] std::unique_ptr<CLadderCircuit> MakeCircuit();

    // --- circuits
    [[nodiscard]] std::int32_t GetCircuitCount() const { return static_cast<std::int32_t>(circuits_.size()); }
    // Null outside 0..count-1. The non-const form makes the circuit this
    // program's own (a copy of a shared one) before it hands it out.
    [[nodiscard]] const CLadderCircuit* GetCircuit(std::int32_t index) const;
    [[nodiscard]] CLadderCircuit* GetCircuit(std::int32_t index);
    // The circuit must exist for these four.
    [[nodiscard]] std::string GetCircuitLabel(std::int32_t index) const;
    [[nodiscard]] std::int32_t GetCircuitNumber(std::int32_t index) const;
    [[nodiscard]] std::int32_t FindCircuitNumber(std::int32_t index) const;
    [[nodiscard]] std::int32_t GetCircuitRowCount(std::int32_t index) const;
    // The comment of a circuit (empty for a circuit that does not exist).
    void GetCircuitComment(std::string& out, std::int32_t index) const;
    void SetCircuitComment(std::int32_t index, const std::string& text);

    // --- program state
    void SetOnline(std::uint32_t flag) { online_ = flag; }
    [[nodiscard]] std::uint32_t GetOnline() const { return online_; }
    [[nodiscard]] const std::string& GetHeaderText1() const { return headerText1_; }
    [[nodiscard]] const std::string& GetHeaderText2() const { return headerText2_; }
    // Header text 1 comes only from decoding and copying.
    void SetHeaderText1(const std::string& text) { headerText1_ = text; }
    void SetHeaderText2(const std::string& text) { headerText2_ = text; }
    [[nodiscard]] CHeaderValues& HeaderValues() { return headerValues_; }
    [[nodiscard]] const CHeaderValues& HeaderValues() const { return headerValues_; }
    [[nodiscard]] CUsageCounterTable& UsageCounters() { return counters_; }
    [[nodiscard]] const CUsageCounterTable& UsageCounters() const { return counters_; }
    [[nodiscard]] CDeviceCommentList& DeviceComments() { return comments_; }
    [[nodiscard]] const CDeviceCommentList& DeviceComments() const { return comments_; }
    [[nodiscard]] const CLineIndex& LineIndex() const { return lineIndex_; }
    [[nodiscard]] CLineIndex& LineIndex() { return lineIndex_; }

    // --- header values of the program image
    void CreateHeaderValues() { headerValues_.Create(); }
    void InitHeaderValues(bool all) { headerValues_.Init(all); }
    void DeleteHeaderValues() { headerValues_.Delete(); }
    [[nodiscard]] std::size_t GetHeaderSize() const { return headerValues_.HeaderSize(); }
    // Header size plus 54 bytes per display line.
    [[nodiscard]] std::size_t GetMaxImageSize() const;
    void CopyHeaderValues(const CLadderProgram& source) { headerValues_.CopyFrom(source.headerValues_); }

    // --- program image (.ksq/.seq, and what the controller holds)
    // Replaces the circuits by those of the image; `data` is the image as it
    // really is, so nothing past its end is read. 1 success; 6 an instruction
    // matches no configuration entry, or the program has more lines than
    // kMaxProgramLines; 8 the image ends too early. On failure
    // the program is a new program with freshly initialised header values.
    int DecodeImage(std::span<const std::uint8_t> data);
    // Writes the image into the buffer (at least GetMaxImageSize bytes):
    // header size plus code bytes, or -1 with the position {column, line} of
    // the instruction that could not be encoded. The build fields must have
    // been filled by the build checks.
    int EncodeImage(std::span<std::uint8_t> buffer, LadderPosition& failed);
    // Writes the header block for that many code bytes at the buffer's start.
    void WriteHeader(std::span<std::uint8_t> buffer, std::uint32_t codeBytes) const;

    // --- device comments
    std::int32_t AddComment(const std::string& deviceText, const std::string& comment);
    [[nodiscard]] std::int32_t FindComment(const std::string& text, int byText) const;
    [[nodiscard]] std::string GetComment(const std::string& text, int byText) const;
    [[nodiscard]] const CDeviceComment* GetCommentAt(std::int32_t index) const;
    [[nodiscard]] std::int32_t GetCommentCount() const { return comments_.GetCount(); }

    // --- lines and circuit structure
    [[nodiscard]] std::int32_t GetLineCount() const { return lineIndex_.GetLineCount(); }
    [[nodiscard]] std::int32_t GetCircuitOfLine(std::int32_t line) const { return lineIndex_.GetCircuitOfLine(line); }
    [[nodiscard]] std::int32_t GetRowOfLine(std::int32_t line) const { return lineIndex_.GetRowOfLine(line); }
    [[nodiscard]] std::int32_t GetFirstLineOfCircuit(std::int32_t circuit) const
    {
        return lineIndex_.GetFirstLineOfCircuit(circuit);
    }
    // The row at a display line; null outside the program (the non-const
    // form makes its circuit the program's own).
    [[nodiscard]] const CLadderRow* GetRowAtLine(std::int32_t line) const;
    [[nodiscard]] CLadderRow* GetRowAtLine(std::int32_t line);
    // Appends a made circuit: index, links and lines; number and label stay.
    void AddCircuit(std::unique_ptr<CLadderCircuit> circuit);
    // Before the circuit at index; at or past the end appends.
    void InsertCircuit(std::int32_t index, std::unique_ptr<CLadderCircuit> circuit);
    // Up to count circuits from index.
    void DeleteCircuits(std::int32_t index, std::int32_t count);
    void DeleteAllCircuits();
    // Every circuit numbered with its index.
    void Renumber();
    // 0 or more: number and label; negative: number -1 and a blank label.
    void SetCircuitNumber(std::int32_t index, std::int32_t number);
    // Flag 0: an empty circuit 00000 and the END circuit 00001; flag 1: one
    // empty unnumbered circuit with a blank label.
    void NewProgram(int flag);

    // --- the lines the program may have: kMaxProgramLines, or fewer for a
    // part of a program edited on its own (the room the whole one leaves).
    // An edit that would add a line past them is refused whole with
    // kNoRoomForLines; Insert lines and Paste lines are held to them by the
    // editor, which says why.
    static constexpr int kNoRoomForLines = 7;
    void SetLineLimit(std::int32_t lines) { lineLimit_ = lines; }
    [[nodiscard]] std::int32_t LineLimit() const { return lineLimit_; }
    [[nodiscard]] std::int32_t LineRoom() const { return lineLimit_ - GetLineCount(); }

    // --- editing by column and display line (columns 0-10 cells, 11 the box)
    // 0 done; 1 the code does not fit the column (nothing changed); 5 done,
    // and an empty row was added above the program's first row to take a
    // vertical line drawn into it; kNoRoomForLines when that row would take
    // the program past its line limit (nothing changed).
    int SetCellKind(std::int32_t col, std::int32_t line, int symbolCode);
    // False when SetCellKind would be refused for the row it adds.
    [[nodiscard]] bool HasRoomForCellKind(std::int32_t col, std::int32_t line, int symbolCode) const;
    // The row's cell count (the box column); 0 outside the program.
    [[nodiscard]] std::int32_t GetCellCount(std::int32_t line) const;
    // Past the end: a new one-row circuit is appended; at row 0 of a circuit:
    // a new one-row circuit goes before it (the count is not used then);
    // inside a circuit: `count` empty rows before the line.
    void InsertLines(std::int32_t line, std::int32_t count, bool continueLinks);
    // Deletes `count` lines from the line on, across circuits. The program
    // end row is never deleted: the deletion stops there.
    void DeleteLines(std::int32_t line, std::int32_t count);
    // 1 done, 0 refused (not a cell column, or the row has no room).
    int InsertCells(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag);
    // Into every row of the line's circuit, or into none.
    int InsertColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag);
    void DeleteCells(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag);
    void DeleteColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool lineFlag);
    // A contact cell, or the box column of a box that holds an instruction.
    [[nodiscard]] bool CanInputAddress(std::int32_t col, std::int32_t line) const;
    // Appends the element's address tokens (a cell's text, or the box's
    // instruction and operands); returns col + 1 for a cell, the cell count
    // minus col for the box (0 at the box column).
    std::int32_t GetAddressTexts(std::int32_t col, std::int32_t line, CAddressTokenList& list, int displayMode) const;
    // In a row whose box holds an instruction the trailing empty cells become lines.
    void PadLine(std::int32_t line);

    // --- device usage, for the device list
    // The mark array has one byte per device unit; the area table holds one
    // (offset, size) pair per area number, (0xFFFF, 0xFFFF) for an area
    // without devices. Marks ORed in: 1 contact or read operand, 2 output or
    // written operand, 4 counter output, 8 driven or written again. A device
    // number outside its area, or outside the mark array, marks nothing.
    // Contacts and outputs, by the bit areas.
    void MarkUsedDevices(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const;
    // Byte operands of function instructions, by the byte areas.
    void MarkFunctionDevicesA(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const;
    // Word operands of function instructions, by the word areas.
    void MarkFunctionDevicesB(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areaTable) const;

    // --- addresses and instructions by column and display line
    // The cell or box takes the tokens (index: 0 the contact or instruction
    // text, k + 1 operand k); a new multi-row instruction gets its lower rows,
    // and on success the circuit is split where rows no longer hang together.
    // 0 done, 2 a text refused, 3 the position takes no address, 4 a text
    // missing, kNoRoomForLines the lower rows would take the program past
    // its line limit. A refused entry leaves the program as it was.
    int SetAddressAt(std::int32_t col, std::int32_t line, const CAddressTokenList& tokens, int& index, int mode);

    // --- search and replace (search kinds: 4 contacts, 2 instructions, 1 operands)
    // The next element from the position (the position itself first with
    // `include`) whose text matches; nonzero with the position moved to it.
    // Nothing wraps. `hexadecimal` is the radix of constants in the text.
    int Find(LadderPosition& position, const std::string& text, int kinds, bool forward, bool include,
             bool hexadecimal) const;
    // Keeps the positions whose element a search for the text would stop at
    // (the same matching as Find, one element at a time).
    void KeepMatches(const std::string& text, int kinds, bool hexadecimal, std::vector<LadderPosition>& positions) const;
    // The same for elements whose row the caller already holds (it must be
    // the row at the position's line): a big program's rows lie all over
    // memory, and finding each one again from its line costs more than the
    // match itself.
    struct RowElement {
        LadderPosition position;
        const CLadderRow* row = nullptr;
        std::uint32_t tag = 0;
    };
    void KeepMatches(const std::string& text, int kinds, bool hexadecimal, std::vector<RowElement>& elements) const;
    // The next line holding a hit of every text among instructions and
    // operands; nonzero with the position at that line's instruction column.
    int FindAll(LadderPosition& position, const std::vector<std::string>& texts, bool forward, bool include,
                bool hexadecimal) const;
    // Results of Replace.
    enum ReplaceStatus : int {
        kReplaced = 0,
        kReplaceInvalid = 1,
        kReplaceProgramEnd = 2,
        kReplaceFunction = 3,
        kReplaceTooLarge = 5,
    };
    // The text at the position replaced (mode as for SetAddressAt); on
    // success the circuit is split where rows no longer hang together. A new
    // multi-row instruction whose lower rows would take the program past its
    // line limit is kReplaceInvalid, the program as it was.
    int Replace(std::int32_t col, std::int32_t line, const std::string& text, bool hexadecimal, int mode);

    // --- the row clipboard (CLadderClipboard::Global())
    // The clipboard emptied and filled with the rows of the lines, circuit by
    // circuit; a range is widened so that it never cuts a multi-row box.
    void CopyLines(std::int32_t firstLine, std::int32_t lastLine);
    // Copies of the clipboard rows before the line (at row 0 of a circuit:
    // at the end of the circuit before it); 1 pasted, 0 refused because the
    // line is a lower part of a multi-row box and the rows hold instructions.
    // An empty clipboard changes nothing.
    int PasteLines(std::int32_t line);

    // --- re-forming circuits after an edit
    // Cuts circuit c below every row that no longer hangs on the rows above
    // it, lowest group first; returns the number of circuits made.
    std::int32_t SplitCircuit(std::int32_t c);
    // A circuit after the first whose row 0 is joined upwards goes into the
    // previous circuit; true when it was merged.
    bool JoinCircuit(std::int32_t c);
    // --- drawing (onto any canvas)
    // The lines from args.firstLine down until args.height is filled.
    LadderDrawResult Draw(CLadderCanvas& canvas, const LadderDrawArgs& args);
    // Every circuit at width code 3 without comments, cursor or selection
    // (the hold monitor); the selected circuit's label inverted.
    LadderExtent DrawAll(CLadderCanvas& canvas, int x, int y, std::int32_t selectedCircuit, int numberFormat,
                         int monitor, int addressMode, const CSymbolBitmaps* bitmaps = nullptr);

    // --- layout queries and hit testing (sizes in the canvas's pixels)
    // Results of HitTest.
    enum HitStatus : int {
        kHitLabelOrRail = 0,
        kHitCell = 1,
        kHitBox = 2,
        kHitOperand = 3,
        kHitAbove = 4,
        kHitBelow = 5,
        kHitLeft = 6,
        kHitRight = 7,
    };
    // An empty row of eleven cells, with the label column.
    [[nodiscard]] LadderExtent GetNewLineExtent(const CLadderCanvas& canvas, const LadderSizeCodes& codes) const;
    // Lines from the first line whose rows fit whole into the height.
    [[nodiscard]] std::int32_t GetLinesInHeight(const CLadderCanvas& canvas, int height, std::int32_t firstLine,
                                                const LadderSizeCodes& codes) const;
    [[nodiscard]] static std::int32_t GetColumnCount() { return 15; }
    // Left edge and last pixel of a column, from the drawing's x; 0 for a
    // line outside the program.
    [[nodiscard]] int GetCellLeft(const CLadderCanvas& canvas, int column, std::int32_t line,
                                  const LadderSizeCodes& codes) const;
    [[nodiscard]] int GetCellRight(const CLadderCanvas& canvas, int column, std::int32_t line,
                                   const LadderSizeCodes& codes) const;
    [[nodiscard]] bool IsLineEmpty(std::int32_t line) const;
    // The point (client pixels) becomes a column and line as the status says.
    int HitTest(const CLadderCanvas& canvas, int originX, int originY, std::int32_t firstLine, LadderPoint& point,
                const LadderSizeCodes& codes) const;
    // 1 a cell, 2 the box column, 3 an operand column (code not set), 0 a
    // line outside the program. Codes: contacts 0/1 (2/3 joined upwards),
    // line 5 (6), empty 8 (7 joined upwards), instruction box 4, empty box 8,
    // anything else 9.
    int GetCellKindCode(int column, std::int32_t line, int& code) const;
    // Cells + 1 + the box's operands in use; 0 outside the program.
    [[nodiscard]] int GetLineWidthInCells(std::int32_t line) const;
    [[nodiscard]] bool HasOutputInstruction(std::int32_t line, bool bottomCounts) const;
    // The line of the top part of the multi-row box the line's box belongs to.
    [[nodiscard]] std::int32_t GetBoxTopLine(std::int32_t line) const;
    // The first cell of the first row; 0 for a program without one.
    [[nodiscard]] int GetFirstCellWidth(const CLadderCanvas& canvas, const LadderSizeCodes& codes) const;

    // --- printing (sizes in the printer canvas's pixels)
    [[nodiscard]] LadderPrintMetrics GetPrintMetrics(const CLadderCanvas& canvas) const;
    // Measures every row for paper and appends one entry per page of the
    // whole program; a row's reference lines may go on over the next page.
    void Paginate(const CLadderCanvas& canvas, std::vector<LadderPageEntry>& pages, int pageWidth, int pageHeight,
                  bool references, const LadderSizeCodes& codes);
    // The page's rows from (x, y) down, as Paginate laid them out: no cursor,
    // no monitor values, thin rails. `previous` is the page before (null for
    // the first), which tells whether the first row continues from it.
    void PrintPage(CLadderCanvas& canvas, int x, int y, const LadderPageEntry* previous, const LadderPageEntry& page,
                   int numberFormat, const LadderSizeCodes& codes, int addressMode,
                   const CSymbolBitmaps* bitmaps = nullptr);

    // --- copy and compare
    // On a newly made program: a full copy of the source, build and monitor
    // state of the cells included.
    void CopyForUndo(const CLadderProgram& source);
    void CopyProgram(const CLadderProgram& source) { CopyForUndo(source); }
    // On a newly made program: the undo record's copy of the source. The
    // circuits are shared with the source until either program changes one;
    // comments, header values, texts and counters are copied. The objects of
    // the two programs (and of every program shared from them) read the
    // header values, counters and comments of whichever program was bound
    // last; this one is bound here.
    void ShareForUndo(const CLadderProgram& source);
    // The program's objects, and those it shares, read its own header
    // values, counters and comments from now on.
    void BindContext();
    // This program becomes the normalised copy of the source: its circuits
    // but the last (the program end) before a fresh END circuit, renumbered.
    void CopyFrom(const CLadderProgram& source);
    // Copies of the source's circuits first..first+count-1 before circuit at.
    void CopyCircuitsFrom(const CLadderProgram& source, std::int32_t first, std::int32_t count, std::int32_t at);
    // The first difference from the position on: 0 none (position kept),
    // else a CompareStatus with the position moved to it.
    int Compare(const CLadderProgram& other, LadderPosition& position) const;

    // --- monitoring (the lines on screen; a line range covers every circuit
    // from the first line's to the last line's, whole). Read data is the
    // controller's register image indexed by byte address; a byte past its
    // end reads as 0. A collect over the same lines precedes every apply.
    void CollectMonitorBitAddresses(std::vector<std::uint16_t>& list, std::int32_t firstLine, std::int32_t lastLine);
    void ClearMonitorState();
    void ApplyMonitorBits(std::span<const std::uint8_t> data, std::int32_t firstLine, std::int32_t lastLine);
    // Task labels: one status byte per task, "PASS" when its bit 0 is set.
    void CollectPassAddressesA(std::vector<std::uint16_t>& list, std::int32_t firstLine, std::int32_t lastLine);
    void ApplyPassStatusA(std::span<const std::uint8_t> data, std::int32_t firstLine, std::int32_t lastLine);
    // Labels: one status bit per label.
    void CollectPassAddressesB(std::vector<std::uint16_t>& list, std::int32_t firstLine, std::int32_t lastLine);
    void ApplyPassStatusB(std::span<const std::uint8_t> data, std::int32_t firstLine, std::int32_t lastLine);
    // Appends everything the monitor passes set on these lines and the
    // drawing shows (contact and link states, box states, operand value
    // texts), so that two calls' texts are equal exactly when the lines would
    // be drawn alike.
    void AppendMonitorState(std::string& out, std::int32_t firstLine, std::int32_t lastLine) const;
    // What the position shows: 0 a bit device (address appended, bit set),
    // 1 a word operand (its bytes appended), 2 a timer/counter's current and
    // set value (four bytes), 3 nothing.
    int GetMonitorAddressAt(std::int32_t col, std::int32_t line, std::vector<std::uint16_t>& list, std::int32_t& bit);
    // The hold monitor: one half of a circuit's trace, big-endian words from
    // data[offset]; offset moves past the words taken and never past the end
    // (missing words read as 0). `part` 1: the operand values; 0: the contacts and boxes.
    void MonitorCircuit(std::int32_t circuitIndex, std::span<const std::uint8_t> data, std::size_t& offset, int part);

    // --- text listing and cross reference
    // Every circuit as fixed-column text lines ending in CR LF; with
    // `references` the circuits whose contacts use each instruction's device
    // are listed under it. Number format 0 decimal, 1 hexadecimal.
    void OutputText(std::ostream& file, bool references, int numberFormat) const;
    // The same listing appended to a text.
    void OutputText(std::string& text, bool references, int numberFormat) const;
    // Per row of the circuit the number of its reference texts, and the
    // texts ("/" before the label for a normally closed contact), row after row.
    void BuildReferenceLists(std::int32_t circuit, std::vector<std::size_t>& counts,
                             std::vector<std::string>& texts) const;
    void BuildReferenceLists(std::int32_t circuit, std::vector<std::size_t>& counts, std::vector<std::string>& texts,
                             const CReferenceIndex& index) const;
    // The mnemonics of the circuit's single-row boxes and top parts.
    void CollectOutputTexts(std::int32_t circuit, std::vector<std::string>& texts) const;
    // Every contact learns the circuits whose instructions drive its device,
    // every instruction the circuits whose contacts use it; progress goes to
    // the status text when one is given.
    void MakeCrossReference(IStatusText* status = nullptr);

    // --- freeing on a background thread
    // Deletes the circuits one by one, yielding between two it frees, then
    // the lines.
    void FreeCircuitsYielding();

    // --- editor archive (.kld)
    void SerializeStore(CArchiveWriter& archive) const;
    // 1 loaded; 0 the data is not a valid archive, and the program is left
    // exactly as it was.
    int SerializeLoad(CArchiveReader& archive);

private:
    // The circuits one part of a large image decoded to, on a thread of its
    // own, with the IO use they counted.
    struct DecodedCircuit {
        std::unique_ptr<CLadderCircuit> circuit;
        int status;
        bool holdsEnd;
        bool ioSeen;
        std::int32_t rows;
        // Its IO uses among the part's counted ones.
        std::size_t countsBegin;
        std::size_t countsEnd;
    };
    struct DecodePart {
        std::size_t begin = 0;
        std::size_t end = 0;
        // Where each circuit begins, in order.
        std::vector<std::size_t> starts;
        std::vector<DecodedCircuit> circuits;
        std::vector<std::pair<int, int>> counted;
    };
    // Where up to `wanted` parts of the code words, decoded side by side,
    // begin: the first at 0, the others at likely circuit starts.
    static std::vector<std::size_t> DecodePartBegins(std::span<const std::uint16_t> words, std::size_t wanted);
    // Decodes the part's circuits from its begin until one begins at `until`
    // or later, or the program ends or fails.
    void DecodePartOf(DecodePart& part, std::span<const std::uint16_t> words, std::uint32_t selector,
                      std::size_t until);
    // One decoded circuit taken into the program: 0 more follow, 1 the
    // program ended, else the status the decode fails with.
    // With `rowCounts`, the circuit is only placed at the end of the list and
    // its rows counted there; LinkTaken then numbers, chains and indexes
    // them all (a circuit decoded on another thread is not touched here).
    int TakeDecoded(std::unique_ptr<CLadderCircuit> circuit, int status, bool holdsEnd,
                    std::vector<std::int32_t>* rowCounts = nullptr, std::int32_t rows = 0);
    void LinkTaken(const std::vector<std::int32_t>& rowCounts, std::size_t threads);

    // The circuit at the index made this program's own, with its index set.
    CLadderCircuit* OwnCircuit(std::size_t index);
    // For an edit of circuit c that may make a multi-row instruction's lower
    // rows: when the program may lack the room for them, the circuit as it
    // is, held so that the edit works on a copy (null otherwise).
    [[nodiscard]] CCircuitList::Ptr KeepForLowerRows(std::int32_t c) const;
    // After that edit: when it took the program past its line limit, circuit
    // c is put back as kept and its added rows leave the line index; true then.
    bool TakeBackPastLineLimit(std::int32_t c, CCircuitList::Ptr kept);

    template <typename Fn>
    void ForCircuitsOfLines(std::int32_t firstLine, std::int32_t lastLine, Fn&& fn);
    void RelinkAndReindexFrom(std::size_t from);
    // Removes the first line's row; the circuit it leaves empty goes too.
    void DeleteFirstLine();

    // What every object made under the program points to; shared with the
    // programs it shares circuits with, and outliving their circuits.
    std::shared_ptr<LadderRefs> refs_;
    CCircuitList circuits_;
    CLineIndex lineIndex_;
    CDeviceCommentList comments_;
    std::string headerText1_;
    std::string headerText2_;
    CHeaderValues headerValues_;
    std::uint32_t online_ = 0;
    CUsageCounterTable counters_;
    std::int32_t lineLimit_ = kMaxProgramLines;
};

} // namespace korveld::ladder
