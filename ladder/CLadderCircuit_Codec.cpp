// One circuit in the program image: its contact columns, then its output
// instructions.

#include "ladder/CLadderCircuit.h"

#include "ladder/ImageWords.h"

#include <algorithm>

namespace korveld::ladder {

namespace {
constexpr std::uint16_t kLastFlag = 0x8000;
} // namespace

int CLadderCircuit::Decode(ImageReader& reader, bool* holdsEnd)
{
    if (holdsEnd)
        *holdsEnd = false;
    const LadderContext ctx = Context();
    // Cells are made with this circuit's context; a row takes them over.
    std::vector<std::vector<std::unique_ptr<CContactCell>>> columns;
    std::size_t tallest = 0;
    int status = 2;
    while (status == 2) {
        std::vector<std::unique_ptr<CContactCell>> column;
        for (;;) {
            auto cell = std::make_unique<CContactCell>(ctx);
            status = cell->Decode(reader);
            // The column's lowest cell comes first; each one read goes on top.
            if (status == 0 || status == 2)
                column.insert(column.begin(), std::move(cell));
            if (status != 0)
                break;
        }
        if (!column.empty()) {
            tallest = std::max(tallest, column.size());
            columns.push_back(std::move(column));
        }
    }
    if (status != 5)
        return status;

    std::vector<std::unique_ptr<COutputBox>> boxes;
    for (;;) {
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
    for (auto& column : columns)
        while (column.size() < rowCount)
            column.push_back(std::make_unique<CContactCell>(ctx));
    while (boxes.size() < rowCount)
        boxes.push_back(std::make_unique<COutputBox>(ctx));

    for (std::size_t r = 0; r < rowCount; ++r) {
        auto row = MakeRow();
        for (auto& column : columns)
            row->AddCell(std::move(column[r]));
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
    for (std::size_t col = 0; col < columns; ++col) {
        // A column is written from its lowest row that conducts or links up,
        // and only when some cell of it is a contact or links up.
        std::ptrdiff_t lowestUsed = -1;
        std::ptrdiff_t lowest = -1;
        for (std::size_t r = rowCount; r-- > 0;) {
            const CContactCell* cell = rows_[r]->GetCell(col);
            if (!cell)
                continue;
            if (lowestUsed < 0 && (cell->IsContact() || cell->LinksUp()))
                lowestUsed = static_cast<std::ptrdiff_t>(r);
            if (lowest < 0 && (cell->HorizontalState() == 0 || cell->LinksUp()))
                lowest = static_cast<std::ptrdiff_t>(r);
        }
        if (lowestUsed < 0)
            continue;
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
