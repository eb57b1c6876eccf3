// The editor form of a program (.kld): everything the program image cannot
// keep. There is no signature or version; a load checks every count and code
// against what the data can hold and refuses a bad file whole.
#include "ladder/CLadderProgram.h"

#include "ladder/PlcConfigAccess.h"
#include "ladder/ProgramTextLimits.h"

namespace korveld::ladder {

namespace {

// Smallest encodings, used to bound counts by the bytes that are left.
constexpr std::size_t kMinCellBytes = 1 + 7 * 4;
constexpr std::size_t kMinOperandBytes = 6 + 4 * 4 + 2;
constexpr std::size_t kMinSymbolBytes = 4;
// Mnemonic, symbol kind, inner text; state, pair, coil code, entered flag and
// word count; operands in use and slot count; the slots; symbol count and symbols.
constexpr std::size_t kMinBoxBytes = 1 + 4 + 1 + 5 * 4 + 2 * 4 + 3 * kMinOperandBytes + 4 + 2 * kMinSymbolBytes;
constexpr std::size_t kMinRowBytes = 4 + CLadderRow::kWidth * kMinCellBytes + kMinBoxBytes;
constexpr std::size_t kMinCircuitBytes = 4 + 1 + 1 + 4 + kMinRowBytes;
constexpr std::size_t kMinCommentBytes = 2;

void WriteWords(CArchiveWriter& ar, const CodeWords& words)
{
    ar.WriteU32(static_cast<std::uint32_t>(words.Size()));
    for (std::size_t i = 0; i < words.Size(); ++i)
        ar.WriteU16(words[i]);
}

void WriteState(CArchiveWriter& ar, std::int32_t s) { ar.WriteU32(static_cast<std::uint32_t>(s)); }

void StoreCell(CArchiveWriter& ar, const CContactCell& c)
{
    ar.WriteString(c.OperandText());
    ar.WriteU32(c.Kind());
    WriteState(ar, c.HorizontalState());
    WriteState(ar, c.LinkUp());
    WriteState(ar, c.LinkDown());
    WriteWords(ar, c.Words());
    ar.WriteU32(c.ContactCode());
    ar.WriteU32(c.EnteredAsText() ? 1 : 0);
}

void StoreBox(CArchiveWriter& ar, const COutputBox& b)
{
    ar.WriteString(b.Mnemonic());
    ar.WriteU32(b.SymbolKind());
    ar.WriteString(b.InnerText());
    WriteState(ar, b.State());
    ar.WriteU32(b.PairPosition());
    ar.WriteU32(b.CoilCode());
    ar.WriteU32(b.EnteredAsText() ? 1 : 0);
    WriteWords(ar, b.Words());
    const COperandList& list = b.Operands();
    ar.WriteU32(list.OperandsInUse());
    ar.WriteU32(static_cast<std::uint32_t>(list.SlotCount()));
    for (std::size_t i = 0; i < list.SlotCount(); ++i) {
        const COperand& op = *list.Operand(i);
        for (int mode = 0; mode < 2; ++mode) {
            ar.WriteString(op.DisplayText(mode));
            ar.WriteString(op.NameText(mode));
            ar.WriteString(op.ValueText(mode));
        }
        ar.WriteU32(op.Kind());
        ar.WriteU32(op.DescriptorCode());
        ar.WriteU32(op.EnteredAsText() ? 1 : 0);
        WriteWords(ar, op.Words());
        ar.WriteU16(op.Value());
    }
    ar.WriteU32(static_cast<std::uint32_t>(list.SymbolCount()));
    for (std::size_t i = 0; i < list.SymbolCount(); ++i)
        ar.WriteU32(list.Symbol(i).Kind());
}

// --- load

class Loader {
public:
    Loader(CArchiveReader& ar, const LadderContext& context, CLineIndex* lineIndex)
        : ar_(ar), context_(context), lineIndex_(lineIndex)
    {
    }

    bool Count(std::uint32_t& n, std::size_t minBytes)
    {
        return ar_.ReadU32(n) && n <= ar_.Remaining() / minBytes;
    }

    bool State(std::int32_t& s)
    {
        std::uint32_t v = 0;
        if (!ar_.ReadU32(v))
            return false;
        s = static_cast<std::int32_t>(v);
        // -1 absent, 0 present, 1 powered (a program saved while monitoring).
        // Power is what a monitor showed at the time, not part of the
        // program: it is loaded as present, or the element would be taken
        // for one that is not there wherever "present" means state 0.
        if (s < -1 || s > 1)
            return false;
        if (s == 1)
            s = 0;
        return true;
    }

    bool Flag(bool& f)
    {
        std::uint32_t v = 0;
        if (!ar_.ReadU32(v) || v > 1)
            return false;
        f = v != 0;
        return true;
    }

    bool Below(std::uint32_t& v, std::uint32_t limit) { return ar_.ReadU32(v) && v < limit; }

    bool Words(CodeWords& words)
    {
        std::uint32_t n = 0;
        if (!ar_.ReadU32(n) || n > CodeWords::kCapacity)
            return false;
        words.Clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint16_t w = 0;
            if (!ar_.ReadU16(w))
                return false;
            words.PushBack(w);
        }
        return true;
    }

    bool Cell(CContactCell& c)
    {
        std::string text;
        std::uint32_t kind = 0, code = 0;
        std::int32_t h = 0, up = 0, down = 0;
        bool entered = false;
        if (!ar_.ReadString(text) || !ar_.ReadU32(kind) || kind < CContactCell::kOpenContact ||
            kind > CContactCell::kEmpty || !State(h) || !State(up) || !State(down) || !Words(c.Words()) ||
            !Below(code, kContactCodeAsText + 1) || !Flag(entered))
            return false;
        // A contact typed as text keeps the code of none until the build.
        if (code == kContactCodeAsText && !entered)
            return false;
        if (!ContactValuesFit(code, c.Words()))
            return false;
        c.SetOperandText(std::move(text));
        c.SetKind(kind);
        c.SetHorizontalState(h);
        c.SetLinkUp(up);
        c.SetLinkDown(down);
        c.SetContactCode(code);
        c.SetEnteredAsText(entered);
        return true;
    }

    bool Operand(COperand& op)
    {
        std::string texts[6];
        for (std::string& t : texts)
            if (!ar_.ReadString(t))
                return false;
        std::uint32_t kind = 0, code = 0;
        bool entered = false;
        std::uint16_t value = 0;
        if (!Below(kind, COperand::kKindCount) || !ar_.ReadU32(code) || !Flag(entered) || !Words(op.Words()) ||
            !ar_.ReadU16(value))
            return false;
        std::uint32_t codeLimit = kind <= 3 ? kValueCodeCount
                                  : kind == 6 ? kBitCodeCount
                                  : kind == 7 ? kPortCodeCount
                                              : 0;
        if (codeLimit && code >= codeLimit)
            return false;
        if (!OperandValuesFit(kind, code, op.Words()))
            return false;
        // Stored order: display, name and value text of mode 0, then of mode 1.
        for (int mode = 0; mode < 2; ++mode) {
            op.SetDisplayText(mode, std::move(texts[mode * 3]));
            op.SetNameText(mode, std::move(texts[mode * 3 + 1]));
            op.SetValueText(mode, std::move(texts[mode * 3 + 2]));
        }
        op.SetKind(kind);
        op.SetDescriptorCode(code);
        op.SetEnteredAsText(entered);
        // A byte constant above 255 is kept as the file has it; entry and
        // build refuse it, so it never reaches the code words.
        op.SetValue(value);
        return true;
    }

    bool Box(COutputBox& b)
    {
        std::string mnemonic, inner;
        std::uint32_t symbol = 0, pair = 0, coil = 0;
        std::int32_t state = 0;
        bool entered = false;
        if (!ar_.ReadString(mnemonic) || !ar_.ReadU32(symbol) ||
            (symbol != COutputBox::kSymbolInstruction && symbol != COutputBox::kSymbolEmpty) ||
            !ar_.ReadString(inner) || !State(state) || !Below(pair, 4) || !Below(coil, kCoilCodeCount) ||
            !Flag(entered) || !Words(b.Words()))
            return false;
        if (!CoilValuesFit(coil, b.Words()))
            return false;
        b.SetMnemonic(std::move(mnemonic));
        b.SetSymbolKind(symbol);
        b.SetInnerText(std::move(inner));
        b.SetState(state);
        b.SetPairPosition(pair);
        b.SetCoilCode(coil);
        b.SetEnteredAsText(entered);

        COperandList& list = b.Operands();
        std::uint32_t inUse = 0, slots = 0, symbols = 0;
        if (!ar_.ReadU32(inUse) || !Count(slots, kMinOperandBytes) || slots < COperandList::kMinOperandSlots ||
            inUse > slots)
            return false;
        list.RemoveAllSlots();
        for (std::uint32_t i = 0; i < slots; ++i)
            if (!Operand(list.AppendSlot()))
                return false;
        list.SetOperandsInUse(inUse);
        if (!Count(symbols, kMinSymbolBytes) || symbols < COperandList::kMinSymbols)
            return false;
        for (std::uint32_t i = 0; i < symbols; ++i) {
            std::uint32_t kind = 0;
            if (!Below(kind, CLadderSymbol::kKindCount))
                return false;
            list.AppendSymbol(kind);
        }
        return true;
    }

    std::unique_ptr<CLadderRow> Row()
    {
        auto row = std::make_unique<CLadderRow>(context_);
        std::uint32_t cells = 0;
        // A finished row has exactly eleven cells.
        if (!ar_.ReadU32(cells) || cells != CLadderRow::kWidth)
            return nullptr;
        for (std::uint32_t i = 0; i < cells; ++i) {
            auto cell = row->MakeCell();
            if (!Cell(cell))
                return nullptr;
            row->AddCell(std::move(cell));
        }
        auto box = row->MakeBox();
        if (!Box(*box))
            return nullptr;
        row->SetBox(std::move(box));
        return row;
    }

    std::unique_ptr<CLadderCircuit> Circuit()
    {
        auto circuit = std::make_unique<CLadderCircuit>(context_, lineIndex_);
        std::uint32_t number = 0, rows = 0;
        std::string label, comment;
        if (!ar_.ReadU32(number) || !ar_.ReadString(label) || !ar_.ReadString(comment) ||
            !Count(rows, kMinRowBytes) || rows == 0 || rows > linesLeft_)
            return nullptr;
        linesLeft_ -= rows;
        for (std::uint32_t r = 0; r < rows; ++r) {
            auto row = Row();
            if (!row)
                return nullptr;
            circuit->AddRow(std::move(row));
        }
        // Number and label are taken as stored: a label need not be the
        // number's text (cleared labels are blanks).
        circuit->SetNumber(static_cast<std::int32_t>(number));
        circuit->SetLabel(std::move(label));
        circuit->SetComment(std::move(comment));
        return circuit;
    }

    CArchiveReader& ar_;
    LadderContext context_;
    CLineIndex* lineIndex_;
    // A file of more lines than the editor holds is refused before its rows
    // are made.
    std::uint32_t linesLeft_ = static_cast<std::uint32_t>(kMaxProgramLines);
};

} // namespace

void CLadderProgram::SerializeStore(CArchiveWriter& ar) const
{
    for (std::size_t i = 0; i < headerValues_.Count(); ++i) {
        const CHeaderValues::Slot& s = headerValues_.At(i);
        if (s.IsRaw())
            ar.WriteBytes(s.bytes);
        else if (s.flag == CHeaderValues::kText)
            ar.WriteString(s.text);
    }
    ar.WriteU32(online_);
    ar.WriteU32(static_cast<std::uint32_t>(circuits_.size()));
    for (const auto& c : circuits_) {
        ar.WriteU32(static_cast<std::uint32_t>(c->Number()));
        ar.WriteString(c->Label());
        ar.WriteString(c->Comment());
        ar.WriteU32(static_cast<std::uint32_t>(c->GetRowCount()));
        for (std::size_t r = 0; r < c->GetRowCount(); ++r) {
            const CLadderRow& row = *c->GetRow(r);
            ar.WriteU32(static_cast<std::uint32_t>(row.GetCellCount()));
            for (std::size_t k = 0; k < row.GetCellCount(); ++k)
                StoreCell(ar, *row.GetCell(k));
            // A finished row always has its box; an unfinished one is stored
            // as an empty box so the file stays readable.
            if (row.Box()) {
                StoreBox(ar, *row.Box());
            } else {
                COutputBox empty(row.Context());
                StoreBox(ar, empty);
            }
        }
    }
    ar.WriteU32(static_cast<std::uint32_t>(comments_.GetCount()));
    for (std::int32_t i = 0; i < comments_.GetCount(); ++i) {
        const CDeviceComment* d = comments_.GetAt(i);
        ar.WriteString(d->deviceText);
        ar.WriteString(d->comment);
    }
}

int CLadderProgram::SerializeLoad(CArchiveReader& ar)
{
    // Everything is read into objects of its own first; the program changes
    // only once the whole file has been read without fault. No text of the
    // file is longer than the editor's entries take.
    ar.LimitTexts(kMaxProgramTextChars);
    CHeaderValues header;
    header.Create();
    for (std::size_t i = 0; i < header.Count(); ++i) {
        CHeaderValues::Slot& s = header.At(i);
        if (s.IsRaw() ? !ar.ReadBytes(s.bytes) : (s.flag == CHeaderValues::kText && !ar.ReadString(s.text)))
            return 0;
    }
    std::uint32_t online = 0;
    if (!ar.ReadU32(online))
        return 0;
    // A loaded program is always an offline program.
    LadderContext context{refs_.get(), 0};
    Loader load(ar, context, &lineIndex_);
    std::uint32_t count = 0;
    // Every program ends with its END circuit, so a stored one has at least
    // one circuit; none is a damaged file.
    if (!load.Count(count, kMinCircuitBytes) || count == 0 || count > static_cast<std::uint32_t>(kMaxProgramLines))
        return 0;
    std::vector<std::unique_ptr<CLadderCircuit>> circuits;
    circuits.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto c = load.Circuit();
        if (!c)
            return 0;
        circuits.push_back(std::move(c));
    }
    // The comments are counted before a record is made: an empty pair is two
    // bytes of the file, but two strings and a record in memory.
    std::uint32_t comments = 0;
    if (!load.Count(comments, kMinCommentBytes) || comments > kMaxDeviceComments)
        return 0;
    std::vector<std::pair<std::string, std::string>> pairs(comments);
    for (auto& [text, comment] : pairs)
        if (!ar.ReadString(text) || !ar.ReadString(comment))
            return 0;
    // The comments end the file; anything behind them is not ours to drop.
    if (ar.Remaining() != 0)
        return 0;

    DeleteAllCircuits();
    headerValues_.CopyFrom(header);
    online_ = 0;
    for (auto& c : circuits)
        AddCircuit(std::move(c));
    // Codes are worked out anew; the list is not emptied first.
    for (const auto& [text, comment] : pairs)
        comments_.Add(text, comment);
    return 1;
}

} // namespace korveld::ladder
