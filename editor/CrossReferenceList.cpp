/*
 * Searches a ladder program for contacts, coils or function arguments that match a pattern and
 * turns the hits into sorted, merged text rows for a grid. Build writes a row for each hit it
 * accepts, with the visible texts first and the sort keys after them, then ends in Finish, which
 * sorts by those keys and joins neighbouring rows. Fill and JumpLabel only read the stored rows
 * and kind, so Build has to run before they have anything to give. ColumnCount, KeyColumns, Build,
 * Finish and Fill share one column layout and must change together.
 */
#include "editor/CrossReferenceList.h"

#include "editor/EditorStrings.h"
#include "editor/XrefListStrings.h"
#include "ladder/CLadderProgram.h"
#include "ladder/LadderContext.h"
#include "platform/CodePage.h"
#include "platform/GridCells.h"
#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstdlib>

namespace korveld::editor {

namespace {

constexpr int kFindContacts = 4;
constexpr int kFindCoils = 2;
constexpr int kFindArguments = 1;
// Word keys of the coils that have no memory address.
constexpr int kFunctionKey = 14000;
constexpr int kMsMrKey = 15000;
// A device the configuration cannot place sorts after every real address.
constexpr int kNoAddressKey = 65536;

// Indexed by register class. Classes 5 and 21 both give "M*", but ClassAllowed lets a coil search
// use only 21 and an argument search only 5, so the kind tells them apart.
constexpr const char* kPatterns[CrossReferenceList::kClassCount] = {
    "*",  "D*", "P*", "V*", "B*", "M*", "Q*", "U*", "X*", "R*", "T*",
    "L*", "S*", "A*", "G*", "H*", "E*", "I*", "J*", "K*", "F*", "M*"};

std::string Trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Reads the leading number of a key text. A label that does not start with a number counts as 0
// and so sorts ahead of the positive ones.
double NumberOf(const std::string& s)
{
    const char* begin = s.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end == begin ? 0.0 : v;
}

std::string Last3(const std::string& s) { return s.size() <= 3 ? s : s.substr(s.size() - 3); }

int HexOf(const std::string& s)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 16);
    return end == s.c_str() ? 0 : static_cast<int>(v);
}

// The controller word address and bit of a device text: bits of the low
// (odd) byte are 0-7 of the word, those of the high (even) byte 8-15.
bool WordAndBit(const std::string& text, int selector, int& word, int& bit)
{
    // An even address takes the upper half: address 0x3000 with bit 2 gives word 0x3000, bit 10,
    // while 0x3001 with bit 2 gives the same word, bit 2. On failure word and bit stay untouched,
    // so the caller's defaults survive.
    std::uint16_t address = 0;
    std::int32_t b = 0;
    if (!plcdef::PlcConfigList().TextToMonitorAddress(text, address, b, false, selector))
        return false;
    if (address % 2 == 1) {
        word = address - 1;
        bit = b;
    } else {
        word = address;
        bit = b + 8;
    }
    return true;
}

// The key columns of each kind: (first, last).
std::pair<int, int> KeyColumns(int kind)
{
    // Coil rows have two visible columns and the other kinds three, so the keys begin at 2 or 3.
    // Argument rows carry one more key, the end of the function name.
    switch (kind) {
    case CrossReferenceList::kCoil: return {2, 4};
    case CrossReferenceList::kArgument: return {3, 6};
    default: return {3, 5};
    }
}

void AppendJoined(std::string& joined, const std::string& entry)
{
    if (!joined.empty())
        joined += ',';
    joined += entry;
}

} // namespace

bool IsJoined(const std::string& joined, const std::string& entry)
{
    // Whole entries are compared, so "1" is not found in "12,3". An empty list matches only an
    // empty entry.
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t comma = joined.find(',', start);
        const std::size_t end = comma == std::string::npos ? joined.size() : comma;
        if (joined.compare(start, end - start, entry) == 0)
            return true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return false;
}

int CrossReferenceList::ColumnCount(int kind)
{
    // These counts must equal the number of texts Build puts in a row of the kind, because Fill
    // indexes each row up to this count.
    switch (kind) {
    case kCoil: return 5;
    case kArgument: return 7;
    default: return 6;
    }
}

std::string CrossReferenceList::Pattern(int registerClass)
{
    return registerClass >= 0 && registerClass < kClassCount ? kPatterns[registerClass] : std::string();
}

std::string CrossReferenceList::ClassName(int registerClass)
{
    if (registerClass < 0 || registerClass >= kClassCount)
        return {};
    // The class names must have consecutive string ids in the order of the pattern table.
    return std::string(res::LoadString(str::kXrefListClassName0 + static_cast<std::uint32_t>(registerClass)));
}

std::string CrossReferenceList::KindName(int kind)
{
    if (kind < kContact || kind > kArgument)
        return {};
    return std::string(res::LoadString(str::kXrefListKindName0 + static_cast<std::uint32_t>(kind)));
}

bool CrossReferenceList::ClassAllowed(int kind, int registerClass)
{
    // Build does not consult this method, so a caller that wants the restriction has to test it
    // first. Class 0, the pattern for everything, is allowed for all three kinds.
    const bool registers = registerClass >= 1 && registerClass <= 7;
    const bool a = registerClass == 13;
    const bool functions = registerClass == kClassFunctions || registerClass == kClassMsMr;
    switch (kind) {
    case kContact: return !registers && !functions;
    case kCoil: return !registers && !a;
    case kArgument: return !functions;
    default: return false;
    }
}

void CrossReferenceList::Build(const ladder::CLadderProgram& program, int kind, int registerClass, int selector)
{
    kind_ = kind;
    // Old rows go before the checks below, so a bad class or an empty program leaves an empty list
    // and not the previous result.
    rows_.clear();
    const std::string pattern = Pattern(registerClass);
    const std::int32_t lines = program.GetLineCount();
    const std::int32_t circuits = program.GetCircuitCount();
    if (pattern.empty() || lines <= 0 || circuits <= 0)
        return;
    const auto& configs = plcdef::PlcConfigList();
    const std::int32_t lastCircuit = circuits - 1;
    ladder::LadderPosition at{0, 0};
    // Every search moves on, so the elements of the program bound the loop.
    const std::size_t bound = static_cast<std::size_t>(lines) * 64 + 64;
    // Counts the searches of whichever loop runs; a program of 10 lines allows 10 * 64 + 64 = 704
    // of them.
    std::size_t steps = 0;
    switch (kind) {
    case kContact: {
        // True for the first search only, so an element at the start position is found, while
        // later searches go on past the last hit.
        bool include = true;
        while (steps++ < bound && program.Find(at, pattern, kFindContacts, true, include, false)) {
            include = false;
            const std::int32_t circuit = program.GetCircuitOfLine(at.line);
            ladder::CAddressTokenList texts;
            program.GetAddressTexts(at.column, at.line, texts, 0);
            const std::string address = !texts.empty() && texts[0] ? Trimmed(texts[0]->Text()) : std::string();
            std::vector<std::string> outputs;
            program.CollectOutputTexts(circuit, outputs);
            std::string joined;
            // Lists each output of the circuit once and skips blank ones. The kJoinedMost limit is
            // not applied here, only to the merging in Finish.
            for (const auto& o : outputs) {
                const std::string t = Trimmed(o);
                if (!t.empty() && !IsJoined(joined, t))
                    AppendJoined(joined, t);
            }
            int word = kNoAddressKey, bit = 0;
            (void)WordAndBit(address, selector, word, bit);
            const std::string label = program.GetCircuitLabel(circuit);
            // The label is stored twice: column 1 is shown and used for the jump, the last column
            // is a sort key.
            rows_.push_back({address, label, joined, std::to_string(word), std::to_string(bit), label});
            if (circuit >= lastCircuit)
                break;
        }
        break;
    }
    case kCoil:
        while (steps++ < bound && program.Find(at, pattern, kFindCoils, true, true, false)) {
            ladder::CAddressTokenList texts;
            program.GetAddressTexts(at.column, at.line, texts, 0);
            const std::string text = !texts.empty() && texts[0] ? Trimmed(texts[0]->Text()) : std::string();
            if (text == "END")
                break;
            const std::int32_t circuit = program.GetCircuitOfLine(at.line);
            int word = kNoAddressKey, bit = 0;
            const std::string head = text.substr(0, 2);
            // The head is tested as well because a search for everything also meets these coils.
            // They share one word key, and the bit puts MS before MR.
            if (registerClass == kClassMsMr || head == "MS" || head == "MR") {
                word = kMsMrKey;
                bit = head == "MR" ? 1 : 0;
            } else if (registerClass == kClassFunctions ||
                       (!text.empty() && configs.GetCoilArgumentTypeOfText(text, selector) < 0 &&
                        (head == "FL" || head == "FE"))) {
                // A text ending in 01F gives 14000 + 31 = 14031. The bit puts a name with L as its
                // second letter before the others with the same number.
                word = kFunctionKey + HexOf(Last3(text));
                bit = text.size() > 1 && text[1] == 'L' ? 0 : 1;
            } else {
                std::uint16_t address = 0;
                std::int32_t b = 0;
                if (configs.TextToMonitorAddress(text, address, b, false, selector)) {
                    word = address;
                    bit = b;
                    // From here up both bytes of a word get the even address as key, and the bit
                    // is the last hex digit of the text, so a final A gives 10. Lower addresses
                    // keep the converted address and bit.
                    if (address >= 0x3000) {
                        if (address % 2 == 1)
                            word = address - 1;
                        bit = text.empty() ? 0 : HexOf(text.substr(text.size() - 1));
                    }
                }
            }
            const std::string label = program.GetCircuitLabel(circuit);
            rows_.push_back({text, label, std::to_string(word), std::to_string(bit), label});
            // The next search starts at the beginning of the following line, so a line yields at
            // most one coil. The line count is tested first, so that no circuit is asked for
            // beyond the last line.
            const std::int32_t next = at.line + 1;
            if (next >= lines || program.GetCircuitOfLine(next) >= lastCircuit)
                break;
            at = {0, next};
        }
        break;
    case kArgument: {
        bool include = true;
        while (steps++ < bound && program.Find(at, pattern, kFindArguments, true, include, false)) {
            include = false;
            ladder::CAddressTokenList texts;
            program.GetAddressTexts(at.column, at.line, texts, 0);
            const std::string function = !texts.empty() && texts[0] ? Trimmed(texts[0]->Text()) : std::string();
            // Argument columns follow the cells of the line, and text 0 is the function itself.
            // With 10 cells, a hit in column 12 is argument 2; an index of 0 or less is no
            // argument and is skipped below.
            const std::int32_t index = at.column - program.GetCellCount(at.line);
            if (function.empty() || configs.GetCoilArgumentTypeOfText(function, selector) >= 0 || index <= 0 ||
                static_cast<std::size_t>(index) >= texts.size() || !texts[static_cast<std::size_t>(index)])
                continue;
            const std::string argument = Trimmed(texts[static_cast<std::size_t>(index)]->Text());
            int word = kNoAddressKey, bit = 0;
            std::uint16_t address = 0;
            std::int32_t b = 0;
            if (configs.TextToMonitorAddress(argument, address, b, false, selector))
                word = address;
            // Within one word the negative bits order the suffixes W, H, L, and then texts without
            // any of them. L also moves down one address, so 4097 becomes 4096, but the key for a
            // missing address is left alone to stay last.
            const char suffix = argument.empty() ? '\0' : argument.back();
            if (suffix == 'L') {
                bit = -1;
                if (word != kNoAddressKey)
                    word -= 1;
            } else if (suffix == 'H') {
                bit = -2;
            } else if (suffix == 'W') {
                bit = -3;
            }
            const std::int32_t circuit = program.GetCircuitOfLine(at.line);
            const std::string label = program.GetCircuitLabel(circuit);
            rows_.push_back({argument, label, function, std::to_string(word), std::to_string(bit), label,
                             Last3(function)});
        }
        break;
    }
    default: break;
    }
    Finish();
}

void CrossReferenceList::Finish()
{
    if (rows_.empty())
        return;
    const auto [first, last] = KeyColumns(kind_);
    // Keys compare as numbers, so 9 comes before 10, and rows with equal keys keep the order in
    // which the search found them. The bounds are copied into new captures because C++17 lambdas
    // cannot capture structured bindings by name.
    std::stable_sort(rows_.begin(), rows_.end(), [first = first, last = last](const auto& a, const auto& b) {
        for (int c = first; c <= last; ++c) {
            const double x = NumberOf(a[static_cast<std::size_t>(c)]);
            const double y = NumberOf(b[static_cast<std::size_t>(c)]);
            if (x != y)
                return x < y;
        }
        return false;
    });
    std::vector<std::vector<std::string>> out;
    out.reserve(rows_.size());
    if (kind_ == kContact) {
        // Comparing with the last kept row is enough to drop repeats, since sorting has brought
        // equal addresses and labels together.
        for (auto& r : rows_)
            if (out.empty() || out.back()[0] != r[0] || out.back()[1] != r[1])
                out.push_back(std::move(r));
    } else {
        // Merge a run of one address (and, for arguments, one circuit) into
        // rows of at most kJoinedMost entries, each entry once.
        const std::size_t joinedColumn = kind_ == kCoil ? 1 : 2;
        // Entries in the current output row. Thirty different circuits of one coil become rows of
        // 12, 12 and 6.
        int count = 0;
        for (auto& r : rows_) {
            bool same = !out.empty() && out.back()[0] == r[0];
            if (kind_ == kArgument)
                same = same && out.back()[1] == r[1];
            if (same) {
                std::string& joined = out.back()[joinedColumn];
                const std::string& entry = r[joinedColumn];
                // Tested before the limit, so a repeat of an entry in a full row is dropped and
                // does not open a new row.
                if (IsJoined(joined, entry))
                    continue;
                if (count < kJoinedMost) {
                    AppendJoined(joined, entry);
                    ++count;
                    continue;
                }
            }
            // A row opened because the last one was full keeps its own label, so a jump from it
            // goes to its own first circuit.
            out.push_back(std::move(r));
            count = 1;
        }
    }
    rows_ = std::move(out);
}

void CrossReferenceList::Fill(platform::GridCells& grid) const
{
    const int cols = ColumnCount(kind_);
    grid.SetMergeCells(platform::GridCells::kMergeNever);
    grid.SetRows(1);
    grid.SetCols(cols);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetRows(1 + static_cast<int>(rows_.size()));
    for (int c = 0; c < cols; ++c)
        grid.SetTextMatrix(0, c, "");
    grid.SetTextMatrix(0, 0, std::string(res::LoadString(str::kXrefListAddress)));
    grid.SetTextMatrix(0, 1, std::string(res::LoadString(str::kXrefCircuitNumber)));
    // The last visible column, which is also the one Finish joins for coils and arguments. Columns
    // after it are sort keys and get width 0 below.
    const int textColumn = kind_ == kCoil ? 1 : 2;
    if (kind_ != kCoil)
        grid.SetTextMatrix(0, 2, std::string(res::LoadString(kind_ == kArgument ? str::kXrefFunction : str::kXrefCoil)));
    // The grid shows and prints UTF-8, as its headings are; the rows hold the
    // program's code-page texts (labels, names), which the jump matches.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (int c = 0; c < cols; ++c)
            grid.SetTextMatrix(static_cast<int>(r) + 1, c, platform::ToUtf8(rows_[r][static_cast<std::size_t>(c)]));
    for (int c = 0; c < cols; ++c) {
        const bool key = c > textColumn;
        grid.SetColWidth(c, key ? 0 : c == textColumn ? 7000 : 800);
        grid.SetColAlignment(c, c == textColumn ? platform::GridCells::kAlignLeft : platform::GridCells::kAlignCenter);
        grid.SetFixedAlignment(c, platform::GridCells::kAlignCenter);
    }
    grid.SetMergeCells(platform::GridCells::kMergeRestrictColumns);
    // Only the address column may merge, so rows split at the limit can show their common address
    // as one cell.
    for (int c = 0; c < cols; ++c)
        grid.SetMergeCol(c, c == 0);
    if (!rows_.empty()) {
        grid.SetRow(1);
        grid.SetCol(1);
    }
}

std::string CrossReferenceList::JumpLabel(int dataRow) const
{
    // Data rows count from 0 without the header, so grid row 1 is data row 0.
    if (dataRow < 0 || static_cast<std::size_t>(dataRow) >= rows_.size())
        return {};
    const std::string& labels = rows_[static_cast<std::size_t>(dataRow)][1];
    // "12,15" gives "12"; without a comma the whole label is returned.
    return labels.substr(0, labels.find(','));
}

} // namespace korveld::editor
