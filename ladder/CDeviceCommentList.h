#pragma once
// The device comments of a program, in the order they were added. A text may
// have several records; finds return the first.

#include "ladder/CDeviceComment.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korveld::ladder {

class CDeviceCommentList {
public:
    // A new record, classified with the default configuration; its index.
    std::int32_t Add(const std::string& deviceText, const std::string& comment);
    // byText 1: the first record whose text is equal (case-sensitive);
    // 0: the first whose codes and words equal those of the text. -1 when none.
    [[nodiscard]] std::int32_t Find(const std::string& text, int byText) const;
    // The comment found as by Find; "" when none.
    [[nodiscard]] std::string GetComment(const std::string& text, int byText) const;
    [[nodiscard]] const CDeviceComment* GetAt(std::int32_t index) const;
    // A new comment for the record (its device text and codes stay); false
    // when there is no such record.
    bool SetCommentAt(std::int32_t index, const std::string& comment);
    [[nodiscard]] std::int32_t GetCount() const { return static_cast<std::int32_t>(records_.size()); }
    void Clear()
    {
        records_.clear();
        byText_.clear();
    }
    // Copies of every record (codes included).
    void CopyFrom(const CDeviceCommentList& source);

private:
    std::vector<std::unique_ptr<CDeviceComment>> records_;
    // First record of each device text: drawing looks a comment up for every
    // contact on the screen, and large programs carry thousands.
    std::unordered_map<std::string, std::int32_t> byText_;
};

} // namespace korveld::ladder
