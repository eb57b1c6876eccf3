// The text listing of a program and the cross reference.
#include "ladder/CLadderProgram.h"

#include "ladder/CReferenceIndex.h"
#include "ladder/IStatusText.h"
#include "plcdef/CFunctionDef.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace korveld::ladder {

namespace {

// The text centred in a field of w characters (extra blank after it), or its
// first w characters.
void AppendFitted(std::string& out, const std::string& text, std::size_t w)
{
    // A text of exactly w characters passes whole; the result is w characters wide either way,
    // which keeps the columns in line.
    if (text.size() >= w) {
        out.append(text, 0, w);
        return;
    }
    // Three characters in a field of 8 get 2 blanks before and 3 after.
    const std::size_t before = (w - text.size()) / 2;
    out.append(before, ' ');
    out += text;
    out.append(w - text.size() - before, ' ');
}

// A box's inner text is centred the same way but never cut.
void AppendInner(std::string& out, const std::string& text)
{
    constexpr std::size_t w = 6;
    const std::size_t before = text.size() < w ? (w - text.size()) / 2 : 0;
    out.append(before, ' ');
    out += text;
    // The test keeps the unsigned subtraction from wrapping for a text of more than 6 characters;
    // such a text simply pushes the rest of the line to the right.
    if (text.size() + before < w)
        out.append(w - text.size() - before, ' ');
}

// Drops trailing blanks and ends the line. lineStart is the offset where the line began in out,
// the floor below which the trim never goes.
void EndLine(std::string& out, std::size_t lineStart)
{
    std::size_t end = out.size();
    while (end > lineStart && out[end - 1] == ' ')
        --end;
    out.resize(end);
    out += "\r\n";
}

// Each symbol is 9 characters wide, the same as the 8 of a device text plus its link column, so
// symbols stand under their texts.
const char* CellSymbol(const CContactCell& cell)
{
    switch (cell.Kind()) {
    case CContactCell::kOpenContact: return "--| |----";
    case CContactCell::kClosedContact: return "--|/|----";
    case CContactCell::kLine: return "---------";
    default: return "         ";
    }
}

// The coil codes whose instructions no contact can refer to: SPACE, END,
// MS, MR, FUNCTION and 25.
bool HasNoReferenceText(std::uint32_t coilCode) { return coilCode >= 20 && coilCode <= 25; }

} // namespace

// Appends to texts without clearing it. Of a box pair only the top is taken, so the pair's
// instruction is not listed twice.
void CLadderProgram::CollectOutputTexts(std::int32_t circuitIndex, std::vector<std::string>& texts) const
{
    const CLadderCircuit* circuit = GetCircuit(circuitIndex);
    if (circuit == nullptr)
        return;
    for (std::size_t r = 0; r < circuit->GetRowCount(); ++r) {
        const COutputBox* box = circuit->GetRow(r)->Box();
        if (box != nullptr && !box->Mnemonic().empty() &&
            (box->PairPosition() == COutputBox::kPairNone || box->PairPosition() == COutputBox::kPairTop))
            texts.push_back(box->Mnemonic());
    }
}

// Builds an index of the program for this one call. A caller that goes through many circuits
// should build the index once and use the other overload, as AppendListing does.
void CLadderProgram::BuildReferenceLists(std::int32_t circuitIndex, std::vector<std::size_t>& counts,
                                         std::vector<std::string>& texts) const
{
    const CReferenceIndex index(*this);
    BuildReferenceLists(circuitIndex, counts, texts, index);
}

// Appends one count per row, 0 included, and puts the texts of all rows one after another in
// texts. Counts of 2, 0 and 3 mean that the third row's texts are entries 2 to 4. Neither vector
// is cleared here, so a caller must empty both before the next circuit if it reads from the start.
void CLadderProgram::BuildReferenceLists(std::int32_t circuitIndex, std::vector<std::size_t>& counts,
                                         std::vector<std::string>& texts, const CReferenceIndex& index) const
{
    const CLadderCircuit* circuit = GetCircuit(circuitIndex);
    if (circuit == nullptr)
        return;
    const std::int32_t firstLine = GetFirstLineOfCircuit(circuitIndex);
    for (std::size_t r = 0; r < circuit->GetRowCount(); ++r) {
        const COutputBox* box = circuit->GetRow(r)->Box();
        // A single blank marks a row with nothing to look up: no box, an empty mnemonic, or a coil
        // code from 20 to 25.
        std::string text = " ";
        if (box != nullptr) {
            // A box entered as text keeps its mnemonic whatever its coil code says.
            if (box->EnteredAsText() || !HasNoReferenceText(box->CoilCode()))
                text = box->Mnemonic();
            if (text.empty())
                text = " ";
        }
        std::size_t count = 0;
        if (text != " ") {
            const std::vector<std::string>& references =
                index.ContactReferenceTextsOfLine(firstLine + static_cast<std::int32_t>(r), text);
            texts.insert(texts.end(), references.begin(), references.end());
            // A device can be used in every circuit of the program: a narrow
            // count would wrap and hand the next row this row's texts.
            count = references.size();
        }
        counts.push_back(count);
    }
}

namespace {

// The listing appended to `out`; after each circuit `flush` may take what
// has gathered (the last circuit says so).
void AppendListing(const CLadderProgram& p, std::string& out, bool references, int numberFormat,
                   const std::function<void(std::string&, bool last)>& flush)
{
    // Any number format other than 1 is shown as mode 0.
    const int mode = numberFormat == 1 ? 1 : 0;
    // One index serves the whole listing. Without references it stays null, counts stays empty,
    // and each row below finds 0 texts.
    std::unique_ptr<CReferenceIndex> index;
    if (references)
        index = std::make_unique<CReferenceIndex>(p);
    std::vector<std::size_t> counts;
    std::vector<std::string> texts;
    for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c) {
        const CLadderCircuit& circuit = *p.GetCircuit(c);
        counts.clear();
        texts.clear();
        if (index)
            p.BuildReferenceLists(c, counts, texts, *index);
        // The place in texts where the current row's references begin; it moves on by each row's
        // count.
        std::size_t nextText = 0;
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            const CLadderRow& row = *circuit.GetRow(r);
            const COutputBox* box = row.Box();
            const bool instruction = box != nullptr && box->SymbolKind() == COutputBox::kSymbolInstruction;
            // Top line: device texts, links up, mnemonic, operands.
            std::size_t start = out.size();
            out += "     |";
            for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
                const CContactCell& cell = *row.GetCell(k);
                AppendFitted(out, cell.OperandText(), 8);
                out += cell.LinkUp() != -1 ? '|' : ' ';
            }
            AppendFitted(out, box != nullptr ? box->Mnemonic() : std::string(), 9);
            out += "| ";
            if (instruction) {
                // The operands are gathered apart so that the blanks before the first can be cut
                // while the spacing between them stays. A lone D10 is centred in 6 as one blank,
                // D10 and two blanks, and is printed from the D on.
                std::string operands;
                const COperandList& list = box->Operands();
                for (std::size_t i = 0; i < list.SlotCount(); ++i)
                    AppendFitted(operands, list.Operand(i)->DisplayText(mode), 6);
                const std::size_t first = operands.find_first_not_of(' ');
                if (first != std::string::npos)
                    out.append(operands, first);
            }
            EndLine(out, start);
            // Symbol line: label, symbols, the box and its picture.
            start = out.size();
            const std::string& label = circuit.Label();
            // The label stands only beside the circuit's first row, right-aligned in 5 columns; a
            // longer one widens the line, up to the 63 characters the buffer holds.
            if (r == 0 && !label.empty()) {
                char field[64];
                std::snprintf(field, sizeof field, "%5s", label.c_str());
                out += field;
            } else {
                out += "     ";
            }
            out += '|';
            for (std::size_t k = 0; k < row.GetCellCount(); ++k)
                out += CellSymbol(*row.GetCell(k));
            out += instruction ? '(' : ' ';
            AppendInner(out, box != nullptr ? box->InnerText() : std::string());
            out += instruction ? ")-" : "  ";
            out += '|';
            if (instruction && box->CoilCode() == COutputBox::kCoilFunction) {
                // A function box shows the configured inner text of its function in place of the
                // dashes. The number is the first of the box's words, or -1 for a box that has
                // none.
                const std::int32_t number = box->Words().Empty() ? -1 : box->Words()[0];
                out += ' ';
                out += plcdef::PlcConfigList().FindFunction(number, static_cast<std::int32_t>(box->Selector())).strInner;
            } else if (instruction) {
                out += " -------------------";
            }
            EndLine(out, start);
            // Link lines, with three reference texts on each.
            const std::size_t n = r < counts.size() ? counts[r] : 0;
            // At least 3 lines are written, even without references, and more when needed: 7 texts
            // fit in 3 lines, 10 need 4. Room for 3 texts a line always covers n, so none is left
            // over.
            const std::size_t lines = std::max<std::size_t>(3, (n + 2) / 3);
            std::size_t taken = 0;
            for (std::size_t l = 0; l < lines; ++l) {
                start = out.size();
                out += "     |";
                // The downward links use the same ninth column as the upward links of the top
                // line, so they join up with the row below.
                for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
                    out.append(8, ' ');
                    out += row.GetCell(k)->LinkDown() != -1 ? '|' : ' ';
                }
                out.append(9, ' ');
                out += '|';
                for (int t = 0; t < 3 && taken < n; ++t, ++taken) {
                    const std::string& text = texts[nextText + taken];
                    // One blank goes before a text shorter than 6 characters, which keeps a
                    // 5-character text apart from its neighbour.
                    if (text.size() < 6)
                        out += ' ';
                    out += text;
                }
                EndLine(out, start);
            }
            nextText += n;
        }
        // Offsets into out are held only while a line is being built, so this point between
        // circuits is where flush may empty the string. The overload that fills a string passes no
        // flush.
        if (flush)
            flush(out, c + 1 == p.GetCircuitCount());
    }
}


} // namespace

// The listing carries its own \r\n line ends, so on Windows the stream should be in binary mode;
// text mode would write \r\r\n.
void CLadderProgram::OutputText(std::ostream& file, bool references, int numberFormat) const
{
    std::string out;
    // Written circuit by circuit, so a big program never waits in memory whole.
    AppendListing(*this, out, references, numberFormat, [&file](std::string& text, bool last) {
        // Circuits gather until there are 64 KiB, which saves many small writes; the last circuit
        // is written whatever its size.
        if (text.size() >= (1u << 16) || last) {
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    });
    if (!out.empty())
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

// Appends to text and keeps what it already holds; the whole listing stays in memory.
void CLadderProgram::OutputText(std::string& text, bool references, int numberFormat) const
{
    // Room for what a line usually takes, so that the text is seldom moved
    // as it grows (a big program's listing runs to megabytes).
    text.reserve(text.size() + static_cast<std::size_t>(GetLineCount()) * 1024);
    AppendListing(*this, text, references, numberFormat, {});
}

// Gives each contact cell the circuits whose instructions use its device, and each box the
// circuits whose contacts use its device. The lists are a snapshot: they are set only here in this
// code, so an edit of the program calls for another run. status may be null.
void CLadderProgram::MakeCrossReference(IStatusText* status)
{
    const CReferenceIndex index(*this);
    const std::string circuitText(res::LoadString(62564));
    const std::string makingText(res::LoadString(62565));
    // Set where there is nothing to refer to, so that a list left from an earlier run is replaced
    // and not kept.
    const std::vector<std::uint16_t> none;
    for (std::int32_t c = 0; c < GetCircuitCount(); ++c) {
        CLadderCircuit& circuit = *GetCircuit(c);
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            if (status != nullptr)
                status->SetStatusString(circuitText + std::to_string(c) + " " + makingText);
            CLadderRow& row = *circuit.GetRow(r);
            for (std::size_t k = 0; k < row.GetCellCount(); ++k) {
                const std::string& text = row.GetCell(k)->OperandText();
                circuit.SetReferenceList(r, k, text.empty() ? none : index.CircuitsOf(text, CReferenceIndex::kInstructions));
            }
            const COutputBox* box = row.Box();
            if (box == nullptr)
                continue;
            std::string text = box->Mnemonic();
            // The kind of coil is looked up by code and selector in the configuration, not by the
            // code range BuildReferenceLists uses. SPACE, FUNCTION and SYSTEM coils get an empty
            // list; a coil the configuration does not know keeps its mnemonic and is looked up.
            const plcdef::CCoilDetect* entry = plcdef::PlcConfigList().FindCoilKind(
                static_cast<std::int32_t>(box->CoilCode()), static_cast<std::int32_t>(box->Selector()));
            if (entry != nullptr && (entry->HeaderDetect == plcdef::COIL_HEADER_SPACE ||
                                     entry->HeaderDetect == plcdef::COIL_HEADER_FUNCTION ||
                                     entry->HeaderDetect == plcdef::COIL_HEADER_SYSTEM))
                text.clear();
            // The box's list is stored at the index just past the last cell, so a row of 9 cells
            // uses 0 to 8 for contacts and 9 for the box.
            circuit.SetReferenceList(r, row.GetCellCount(),
                                     text.empty() ? none : index.CircuitsOf(text, CReferenceIndex::kContacts));
        }
    }
    if (status != nullptr)
        status->SetStatusIdle();
}

} // namespace korveld::ladder
