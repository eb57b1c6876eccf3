/*
 * Stores device comments in the order they were added and finds them in two ways: by exact text
 * through a hash map, or by classifying the text and scanning for a record with equal codes. The
 * map holds positions in the record vector, so the two must change together and a record cannot be
 * removed or moved without rebuilding the map. Changing a comment leaves the map valid, because
 * only device texts are keys.
 */
#include "ladder/CDeviceCommentList.h"

#include "ladder/PlcConfigAccess.h"

namespace korveld::ladder {

namespace {

void SetCodes(CDeviceComment& record, const DeviceTextCodes& codes)
{
    record.contactCode = codes.contactCode;
    record.coilCode = codes.coilCode;
    record.valueCode = codes.valueCode;
    record.bitCode = codes.bitCode;
    record.portCode = codes.portCode;
    record.words = codes.words;
}

// Every code and the word list must agree, so two spellings that classify alike find the same
// record.
bool SameCodes(const CDeviceComment& record, const DeviceTextCodes& codes)
{
    return record.contactCode == codes.contactCode && record.coilCode == codes.coilCode &&
           record.valueCode == codes.valueCode && record.bitCode == codes.bitCode &&
           record.portCode == codes.portCode && record.words == codes.words;
}

} // namespace

std::int32_t CDeviceCommentList::Add(const std::string& deviceText, const std::string& comment)
{
    auto record = std::make_unique<CDeviceComment>();
    record->deviceText = deviceText;
    record->comment = comment;
    SetCodes(*record, ClassifyDeviceText(deviceText));
    // Taken before the push, so it is the new record's position: with two records stored, the
    // third gets 2.
    const auto index = static_cast<std::int32_t>(records_.size());
    byText_.emplace(record->deviceText, index); // keeps the first of a repeated text
    records_.push_back(std::move(record));
    return index;
}

std::int32_t CDeviceCommentList::Find(const std::string& text, int byText) const
{
    if (byText) {
        auto it = byText_.find(text);
        return it == byText_.end() ? -1 : it->second;
    }
    DeviceTextCodes codes = ClassifyDeviceText(text);
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (SameCodes(*records_[i], codes))
            return static_cast<std::int32_t>(i);
    return -1;
}

std::string CDeviceCommentList::GetComment(const std::string& text, int byText) const
{
    std::int32_t i = Find(text, byText);
    return i < 0 ? std::string() : records_[static_cast<std::size_t>(i)]->comment;
}

bool CDeviceCommentList::SetCommentAt(std::int32_t index, const std::string& comment)
{
    if (index < 0 || static_cast<std::size_t>(index) >= records_.size())
        return false;
    records_[static_cast<std::size_t>(index)]->comment = comment;
    return true;
}

const CDeviceComment* CDeviceCommentList::GetAt(std::int32_t index) const
{
    // The negative test comes first, since the index is cast to an unsigned type below.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return records_[static_cast<std::size_t>(index)].get();
}

void CDeviceCommentList::CopyFrom(const CDeviceCommentList& source)
{
    records_.clear();
    // The map can be copied as it stands because it holds positions, not pointers, and the records
    // are copied in the same order.
    byText_ = source.byText_;
    records_.reserve(source.records_.size());
    for (const auto& r : source.records_)
        records_.push_back(std::make_unique<CDeviceComment>(*r));
}

} // namespace korveld::ladder
