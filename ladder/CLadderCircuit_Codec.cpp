// One circuit in the program image: its contact columns, then its output
// instructions.

#include "ladder/CLadderCircuit.h"

#include "ladder/ImageReader.h"
#include "ladder/ImageWriter.h"

#include <algorithm>
#include <array>

namespace korveld::ladder {

namespace {
constexpr std::uint16_t kLastFlag = 0x8000;
constexpr std::uint16_t kOutputFlag = 0x4000;
} // namespace

int CLadderCircuit::Decode(ImageReader& reader, bool* holdsEnd)
{
    if (holdsEnd)
        *holdsEnd = false;
    const LadderContext ctx = Context();
    // Cells are made with this circuit's context; a row takes them over.
    // Column k's cells, lowest row first as the image holds them.
    // The lists are kept from circuit to circuit (a large image has tens of
    // thousands) and are left empty whichever way the decode ends.
    struct Scratch {
        std::vector<CContactCell> cells;
        std::vector<std::size_t> columnEnd;
        std::vector<std::unique_ptr<COutputBox>> boxes;
    };
    thread_local Scratch scratch;
    struct Emptied {
        Scratch& s;
        ~Emptied()
        {
            s.cells.clear();
            s.columnEnd.clear();
            s.boxes.clear();
        }
    } emptied{scratch};
    auto& cells = scratch.cells;
    auto& columnEnd = scratch.columnEnd;
    auto& boxes = scratch.boxes;
    std::size_t tallest = 0;
    int status = 2;
    while (status == 2) {
        const std::size_t begin = cells.size();
        for (;;) {
            // An output word ends the columns; no cell is made for it.
            if (reader.Remaining() > 0 && (reader.Rest()[0] & kOutputFlag)) {
                status = 5;
                break;
            }
            CContactCell cell(ctx);
            status = cell.Decode(reader);
            if (status == 0 || status == 2)
                cells.push_back(std::move(cell));
            if (status != 0)
                break;
        }
        if (cells.size() > begin) {
            tallest = std::max(tallest, cells.size() - begin);
            columnEnd.push_back(cells.size());
        }
    }
    if (status != 5)
        return status;

    for (;;) {
        // A contact word begins the next circuit; no box is made for it.
        if (reader.Remaining() > 0 && !(reader.Rest()[0] & kOutputFlag)) {
            status = 4;
            break;
        }
        auto box = std::make_unique<COutputBox>(ctx);
        status = box->Decode(reader);
        if (status == 0 || status == 1 || status == 3)
            boxes.push_back(std::move(box));
        else if (status != 4)
            return status;
        if (status != 0)
            break;
    }

    const std::size_t rowCount = std::max(tallest, boxes.size());
    while (boxes.size() < rowCount)
        boxes.push_back(std::make_unique<COutputBox>(ctx));

    rows_.reserve(rows_.size() + rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        auto row = MakeRow();
        std::size_t begin = 0;
        for (const std::size_t end : columnEnd) {
            // Row r is the column's (height - 1 - r)-th cell from the bottom;
            // shorter columns get empty cells at the bottom.
            const std::size_t height = end - begin;
            if (r < height)
                row->AddCell(std::move(cells[end - 1 - r]));
            else
                row->AddCell(CContactCell(ctx));
            begin = end;
        }
        row->SetBox(std::move(boxes[r]));
        AddRow(std::move(row));
    }
    for (auto& row : rows_)
        row->PadToWidth(CLadderRow::kWidth, true);

    const int result = status == 1 ? 1 : 0;
    if (ContinuesPrevious()) {
        if (holdsEnd)
            *holdsEnd = result == 1;
        return 7;
    }
    return result;
}

bool CLadderCircuit::Encode(ImageWriter& writer, LadderPosition& failed)
{
    const std::size_t start = writer.Position();
    const std::size_t rowCount = rows_.size();
    if (rowCount == 0)
        return true;
    const std::size_t columns = rows_.front()->GetCellCount();
    // A column is written from its lowest row that conducts or links up, and
    // only when some cell of it is a contact or links up. One pass row by row
    // finds both for every column.
    constexpr std::size_t kMaxColumns = 64;
    std::array<std::ptrdiff_t, kMaxColumns> lowestUsed;
    std::array<std::ptrdiff_t, kMaxColumns> lowestConducting;
    const std::size_t scanned = std::min(columns, kMaxColumns);
    std::fill_n(lowestUsed.begin(), scanned, -1);
    std::fill_n(lowestConducting.begin(), scanned, -1);
    for (std::size_t r = 0; r < rowCount; ++r) {
        const CLadderRow& row = *rows_[r];
        const std::size_t n = std::min(scanned, row.GetCellCount());
        for (std::size_t col = 0; col < n; ++col) {
            const CContactCell& cell = *row.GetCell(col);
            const bool linksUp = cell.LinksUp();
            if (cell.IsContact() || linksUp)
                lowestUsed[col] = static_cast<std::ptrdiff_t>(r);
            // A monitor marks a conducting cell 1 while power reaches it;
            // it conducts all the same.
            if (cell.Conducts() || linksUp)
                lowestConducting[col] = static_cast<std::ptrdiff_t>(r);
        }
    }
    for (std::size_t col = 0; col < scanned; ++col) {
        if (lowestUsed[col] < 0)
            continue;
        const std::ptrdiff_t lowest = lowestConducting[col];
        std::size_t rowZeroAt = writer.Position();
        int rowZeroWords = 0;
        for (std::ptrdiff_t r = lowest; r >= 0; --r) {
            CContactCell* cell = rows_[static_cast<std::size_t>(r)]->GetCell(col);
            const std::size_t at = writer.Position();
            const int n = cell ? cell->Encode(writer) : -1;
            if (n < 0) {
                writer.Rewind(start);
                failed = {static_cast<std::int32_t>(col), static_cast<std::int32_t>(r)};
                return false;
            }
            if (r == 0) {
                rowZeroAt = at;
                rowZeroWords = n;
            }
        }
        if (rowZeroWords > 0)
            writer.words[rowZeroAt] |= kLastFlag;
    }

    std::ptrdiff_t lastBox = -1;
    for (std::size_t r = rowCount; r-- > 0;) {
        if (rows_[r]->Box() && !rows_[r]->Box()->IsEmpty()) {
            lastBox = static_cast<std::ptrdiff_t>(r);
            break;
        }
    }
    if (lastBox < 0)
        return true;
    std::size_t lastAt = writer.Position();
    int lastWords = 0;
    for (std::ptrdiff_t r = 0; r <= lastBox; ++r) {
        COutputBox* box = rows_[static_cast<std::size_t>(r)]->Box();
        const std::size_t at = writer.Position();
        int failIndex = 0;
        const int n = box ? box->Encode(writer, failIndex) : -1;
        if (n < 0) {
            writer.Rewind(start);
            failed = {11 + failIndex, static_cast<std::int32_t>(r)};
            return false;
        }
        lastAt = at;
        lastWords = n;
    }
    if (lastWords > 0)
        writer.words[lastAt] |= kLastFlag;
    return true;
}

void CLadderCircuit::RefreshTexts()
{
    for (auto& row : rows_) {
        for (std::size_t c = 0; c < row->GetCellCount(); ++c)
            row->GetCell(c)->RefreshText();
        if (row->Box())
            row->Box()->RefreshText();
    }
}

} // namespace korveld::ladder
