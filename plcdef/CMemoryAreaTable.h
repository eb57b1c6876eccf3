#pragma once
// The fields of a program's header block, in order: size, storage form and
// role of each. The same for every controller model.

#include <cstdint>
#include <memory>
#include <vector>

namespace korveld::plcdef {

struct CMemoryArea {
    std::int32_t size = 0; // bytes in the header block
    std::int32_t flag = 0; // storage form: 0 16-bit words, 1 bytes, 2 text
    std::int32_t kind = 0; // role: 0/1 header texts, 2 program size word, 3 0xFF on partial reset,
                           // 4/5 zero on partial reset, 6 full reset only
};

class CMemoryAreaTable {
public:
    CMemoryAreaTable();
    // The record, or null when the index is not below the number of records.
    [[nodiscard]] const CMemoryArea* GetAt(std::int32_t index) const;
    [[nodiscard]] std::int32_t GetCount() const { return static_cast<std::int32_t>(areas_.size()); }

private:
    std::vector<std::unique_ptr<CMemoryArea>> areas_;
};

} // namespace korveld::plcdef
