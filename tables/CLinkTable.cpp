/*
 * Holds the lines of a link table, as many as the configuration gives, and turns them into a flat
 * image of words and back. Cells are addressed by line and column, where column / 2 selects the
 * pair and column % 2 its half: the PLC number in even columns, the address in odd ones. Edits
 * find their entry through EntryAt, and the searches go line by line and leave the matching within
 * a line to CLinkStationPage. Image and file are separate steps: ReadFileWords and WriteFileWords
 * handle plain words, which ReadWordImage and WriteWordImage convert.
 */
#include "tables/CLinkTable.h"

#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "plcdef/CPlcConfigList.h"

#include <algorithm>

namespace korveld::tables {
namespace {

// Larger than any real pair; a line's backward search lowers it to its own last pair.
constexpr std::int32_t kLastPair = 0x7FFFFFFF;

// A column below 0 starts at the end of the previous line; a line past the
// table at the end of the last one.
void BackwardStart(LinkCell cell, std::int32_t lines, std::int32_t& line, std::int32_t& pair)
{
    if (cell.column < 0) {
        line = cell.line - 1;
        pair = kLastPair;
    }
    if (line >= lines) {
        line = lines - 1;
        pair = kLastPair;
    }
}

} // namespace

CLinkTable::CLinkTable(std::int32_t selector) : selector_(selector)
{
    const std::int32_t count = std::max(0, plcdef::PlcConfigList().GetLinkPageCount(selector));
    lines_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        lines_.push_back(std::make_unique<CLinkStationPage>(selector));
    Renumber(0);
}

std::int32_t CLinkTable::GetColumnCount() const
{
    // The lines are all built with the same selector, so the first one answers for the table.
    return lines_.empty() ? 0 : lines_.front()->GetColumnCount();
}

void CLinkTable::Renumber(std::size_t from)
{
    for (std::size_t i = from; i < lines_.size(); ++i)
        lines_[i]->SetLineNumber(static_cast<std::int32_t>(i));
}

// Fills the lines from the top until the image ends or a line reports a fault. Lines beyond the
// end of the image are not touched, so an image that is to replace everything belongs in a new
// table.
int CLinkTable::ReadWordImage(const std::uint16_t*& words, std::size_t& remainingWords)
{
    std::size_t read = 0;
    // Starting with the normal end code covers the two exits that set no result: all lines filled,
    // and nothing but zeros left. The zero test is also true when no words remain.
    int result = 4;
    for (; read < lines_.size(); ++read) {
        // The words after the last record that are all zero are the fill a
        // file and the controller's cleared area pad the image with to their
        // size: the image has ended, also where they are too few to make a
        // record of (an image 1 or 2 words short of the area).
        if (std::all_of(words, words + remainingWords, [](std::uint16_t w) { return w == 0; }))
            break;
        const int r = lines_[read]->ReadWordImage(words, remainingWords);
        if (r == 0)
            continue;
        result = r;
        break;
    }
    // A damaged image gives no partial table: the lines before the fault go too.
    if (result != 4)
        for (std::size_t i = 0; i <= read && i < lines_.size(); ++i)
            lines_[i]->Clear();
    return result;
}

int CLinkTable::WriteWordImage(std::uint16_t* buffer, LinkCell& errorCell, std::size_t capacityWords,
                               std::size_t& usedWords) const
{
    std::size_t at = 0;
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        std::int32_t column = 0;
        if (int r = lines_[li]->WriteWordImage(buffer, capacityWords, at, column); r != 0) {
            errorCell = LinkCell{column, static_cast<std::int32_t>(li)};
            return r;
        }
    }
    usedWords = at;
    return 0;
}

// The column must be tested for below 0 here, since -1 / 2 is 0 in C++ and would select the source
// entry. A column past the last pair gives null through GetEntry.
CLinkTableEntry* CLinkTable::EntryAt(LinkCell cell)
{
    if (cell.line < 0 || cell.line >= GetLineCount() || cell.column < 0)
        return nullptr;
    return lines_[static_cast<std::size_t>(cell.line)]->GetEntry(cell.column / 2);
}

int CLinkTable::GetEntryTexts(LinkCell cell, std::string& plcText, std::string& addressText) const
{
    const CLinkTableEntry* e = const_cast<CLinkTable*>(this)->EntryAt(cell);
    if (e == nullptr) {
        plcText.clear();
        addressText.clear();
        return -1;
    }
    plcText = e->PlcText();
    addressText = e->AddressText();
    // Tells the caller which of the two texts belongs to the cell: column 5 is pair 2 and returns
    // 1, the address.
    return cell.column % 2;
}

int CLinkTable::SetEntryTexts(LinkCell cell, const std::string& plcText, const std::string& addressText,
                              int& failingHalf)
{
    CLinkTableEntry* e = EntryAt(cell);
    if (e == nullptr) {
        // A cell outside the table is reported like a refused text, with a code and a half, so
        // callers handle both in one way.
        failingHalf = 0;
        return 4;
    }
    return e->SetFromTexts(plcText, addressText, failingHalf);
}

int CLinkTable::SetPlcNumber(LinkCell cell, std::int32_t value)
{
    CLinkTableEntry* e = EntryAt(cell);
    return e == nullptr ? 4 : e->SetPlcNumber(value);
}

int CLinkTable::SetAddress(LinkCell cell, const std::string& addressText)
{
    CLinkTableEntry* e = EntryAt(cell);
    return e == nullptr ? 5 : e->SetAddress(addressText);
}

bool CLinkTable::ClearEntry(LinkCell cell)
{
    CLinkTableEntry* e = EntryAt(cell);
    return e != nullptr && e->Clear();
}

bool CLinkTable::ClearLine(std::int32_t line)
{
    if (line < 0 || line >= GetLineCount())
        return false;
    CLinkStationPage& page = *lines_[static_cast<std::size_t>(line)];
    bool cleared = false;
    // ClearEntry stands before the || so that it runs for each pair; the other way round, the
    // first cleared entry would stop the rest from being cleared. The loop includes
    // GetEntryCount() because pair 0 is the source.
    for (std::int32_t k = 0; k <= page.GetEntryCount(); ++k)
        cleared = page.ClearEntry(k) || cleared;
    return cleared;
}

bool CLinkTable::InsertLine(std::int32_t line)
{
    if (line < 0 || line >= GetLineCount() || !lines_.back()->IsEmpty())
        return false;
    lines_.pop_back();
    // The other lines move as pointers and keep their addresses; a pointer from GetLine to the
    // dropped last line is no longer valid.
    lines_.insert(lines_.begin() + line, std::make_unique<CLinkStationPage>(selector_));
    Renumber(static_cast<std::size_t>(line));
    return true;
}

bool CLinkTable::FindPlcNumber(std::int32_t value, LinkCell& cell, bool forward) const
{
    const std::int32_t lines = GetLineCount();
    if (forward) {
        // Rounds up because the number lies in the even column: column 2 starts at pair 1, its own
        // cell, but column 3 is already past that number and starts at pair 2. The starting cell
        // itself can match, so a caller looking for the next hit must first step off it.
        std::int32_t pair = cell.column < 0 ? 0 : (cell.column + 1) / 2;
        for (std::int32_t line = std::max(0, cell.line); line < lines; ++line, pair = 0) {
            const std::int32_t k = lines_[static_cast<std::size_t>(line)]->FindPlcNumber(value, pair, true);
            if (k >= 0) {
                cell = LinkCell{2 * k, line};
                return true;
            }
        }
        return false;
    }
    std::int32_t line = cell.line;
    std::int32_t pair = cell.column / 2;
    BackwardStart(cell, lines, line, pair);
    // Only the first line starts at the given pair; each line above is searched from its end. When
    // nothing is found, the caller's cell is unchanged.
    for (; line >= 0; --line, pair = kLastPair) {
        const std::int32_t k = lines_[static_cast<std::size_t>(line)]->FindPlcNumber(value, pair, false);
        if (k >= 0) {
            cell = LinkCell{2 * k, line};
            return true;
        }
    }
    return false;
}

bool CLinkTable::FindAddress(std::uint16_t word, LinkCell& cell, bool forward) const
{
    const std::int32_t lines = GetLineCount();
    if (forward) {
        // Addresses lie in the odd columns, so columns 2 and 3 both start at pair 1, whose address
        // is in column 3.
        std::int32_t pair = cell.column < 0 ? 0 : cell.column / 2;
        for (std::int32_t line = std::max(0, cell.line); line < lines; ++line, pair = 0) {
            const std::int32_t k = lines_[static_cast<std::size_t>(line)]->FindAddress(word, pair, true);
            if (k >= 0) {
                cell = LinkCell{2 * k + 1, line};
                return true;
            }
        }
        return false;
    }
    std::int32_t line = cell.line;
    // From an even column the previous pair, from an odd one its own.
    std::int32_t pair = cell.column % 2 != 0 ? cell.column / 2 : cell.column / 2 - 1;
    BackwardStart(cell, lines, line, pair);
    for (; line >= 0; --line, pair = kLastPair) {
        // Column 0 gives pair -1, as no address lies before it in that line. The loop step then
        // sets the pair to the end of the line above.
        if (pair < 0)
            continue;
        const std::int32_t k = lines_[static_cast<std::size_t>(line)]->FindAddress(word, pair, false);
        if (k >= 0) {
            cell = LinkCell{2 * k + 1, line};
            return true;
        }
    }
    return false;
}

const CLinkStationPage* CLinkTable::GetLine(std::int32_t line) const
{
    if (line < 0 || line >= GetLineCount())
        return nullptr;
    return lines_[static_cast<std::size_t>(line)].get();
}

std::size_t CLinkTable::UsedLineCount() const
{
    // Goes by the source entry alone, so a line with only destinations filled in is not counted.
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [](const auto& l) {
        return l->GetEntry(0)->IsUsed();
    }));
}

std::size_t CLinkTable::CapacityWords() const
{
    return static_cast<std::size_t>(std::max(0, plcdef::PlcConfigList().GetLinkTableBytes(selector_))) / 2;
}

std::optional<std::vector<std::uint16_t>> CLinkTable::ReadFileWords(const std::string& path, std::int32_t selector)
{
    // Nothing past the table's own size is ever part of a table.
    const std::size_t limit =
        static_cast<std::size_t>(std::max(0, plcdef::PlcConfigList().GetLinkTableBytes(selector)));
    const auto bytes = platform::ReadRegularFile(path, limit);
    if (!bytes)
        return std::nullopt;
    std::vector<std::uint16_t> words(bytes->size() / 2);
    // The low byte comes first: bytes 0x34 0x12 give 0x1234. An odd byte at the end of the file is
    // dropped by the division above.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    return words;
}

bool CLinkTable::WriteFileWords(const std::string& path, const std::vector<std::uint16_t>& words,
                                std::int32_t selector)
{
    const std::size_t size =
        static_cast<std::size_t>(std::max(0, plcdef::PlcConfigList().GetLinkTableBytes(selector)));
    // An image larger than the table is refused before the file is touched; this also keeps the
    // byte loop below within its buffer.
    if (words.size() * 2 > size)
        return false;
    // The file gets the table's full size whatever the image needs: 10 words for a 64-byte table
    // give 20 bytes of data and 44 of zeros, which ReadWordImage takes as the end.
    std::vector<std::uint8_t> bytes(size, 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i]);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return platform::WriteFileReplacing(path, bytes);
}

} // namespace korveld::tables
