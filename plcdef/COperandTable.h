#pragma once
// The operations every operand descriptor table shares. A table owns its
// descriptors and keeps them in the order of the built-in rows (never in code
// order), at most one per code: every search goes in that order and the first
// match wins, so the row order decides between descriptors that could both
// accept a text or code words.

#include "plcdef/OperandDescriptor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::plcdef {

enum class TableKind { Contact, Coil, Value, Bit, Port };

struct OperandRow; // a built-in row (BuiltInOperandRows.h)

// What tells one table apart from the others: its rows and its rules.
struct TableSpec {
    TableKind kind;
    std::span<const OperandRow> rows;
    std::int32_t codeCount;
    std::int32_t refuseACode; // -1: the table has no refuse-A flag
    std::span<const std::int32_t> alwaysPresent;
};

class COperandTable {
public:
    explicit COperandTable(const TableSpec& spec);
    virtual ~COperandTable() = default;
    COperandTable(const COperandTable&) = delete;
    COperandTable& operator=(const COperandTable&) = delete;

    [[nodiscard]] TableKind Kind() const { return spec_.kind; }
    [[nodiscard]] std::int32_t GetCount() const { return static_cast<std::int32_t>(items_.size()); }

    // Inserts the built-in descriptor of every code, in code order.
    void LoadDefaults();
    // The code whose code name equals the trimmed name exactly; the table's
    // code count when none.
    [[nodiscard]] std::int32_t CodeFromName(std::string_view name) const;
    // Position of the code among the built-in rows; the row count when absent.
    [[nodiscard]] std::int32_t FindBuiltInRow(std::int32_t code) const;
    // Takes ownership. Replaces the descriptor of the same code, else goes to
    // the place its built-in row gives it. A descriptor whose code has no
    // built-in row goes to the end.
    void Insert(std::unique_ptr<COperandDescriptor> descriptor);
    void RemoveAt(std::int32_t i);
    // One [CONTACT]/[COIL]/... configuration record (its fields after the
    // "="): a code name and up to three narrowed digit limits. FALSE, and the
    // table unchanged, when the line is rejected.
    bool ParseLine(const std::vector<std::string>& fields);

    // The header with which descriptor i begins the text, or empty.
    [[nodiscard]] std::string MatchHeader(std::int32_t i, std::string_view text) const;
    // The location text (upper case, after the header) checked; on TRUE it is
    // replaced by its canonical form.
    [[nodiscard]] bool CheckLocation(std::int32_t i, std::string& location) const;
    [[nodiscard]] bool LocationToValues(std::int32_t i, std::string_view location, LocationValues& values) const;
    // Canonical operand text, or empty when no descriptor accepts the text.
    [[nodiscard]] std::string NormalizeText(std::string_view text) const;

protected:
    [[nodiscard]] const COperandDescriptor* At(std::int32_t i) const;
    [[nodiscard]] std::unique_ptr<COperandDescriptor> MakeDefaultBase(std::int32_t code) const;
    [[nodiscard]] const COperandDescriptor* TextToOpcodeBase(std::string_view text, LocationValues& values) const;
    [[nodiscard]] bool TextToMonitorAddressBase(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                                bool refuseA) const;
    [[nodiscard]] const COperandDescriptor* DetectByOpcodeBase(std::span<const std::uint16_t> words,
                                                               std::int32_t accessMethod) const;
    [[nodiscard]] const COperandDescriptor* FindByCodeBase(std::int32_t code) const;
    [[nodiscard]] const COperandDescriptor* FindByTextBase(std::string_view text) const;
    // Index of the first descriptor that accepts the text, -1 when none.
    [[nodiscard]] std::int32_t AcceptingIndex(std::string_view text, LocationValues* values,
                                              std::string* canonical) const;
    // Called by ParseLine after a successful insert (the coil table brings in
    // the partners of the new coil).
    virtual void AfterLineInserted(const COperandDescriptor&) {}

    const TableSpec& spec_;
    std::vector<std::unique_ptr<COperandDescriptor>> items_;
    // Per descriptor, the first characters a text may begin with to match its
    // header: a quick refusal before the full match (editors ask per keystroke).
    std::vector<std::array<std::uint64_t, 4>> firstChars_;

private:
    // Per descriptor, what a detect by code words refuses on before the full
    // match: the value table's access method and the first detect record,
    // side by side so that a decode does not visit every descriptor.
    struct QuickDetect {
        std::int32_t accessMethod = 0;
        bool hasRecord = false;
        COpecodeDetect record{};
    };
    [[nodiscard]] QuickDetect QuickDetectOf(const COperandDescriptor& d) const;
    std::vector<QuickDetect> quickDetect_;

    // The descriptors a first code word may match, by bits 4-11 of that word,
    // in table order: a descriptor is left out of a group only where one of
    // its detect records on the first word refuses every word of the group.
    // Made at the first detect after a change of the table; a detect from
    // several threads at once is safe, a change while detecting is not.
    static constexpr int kDetectGroups = 256;
    struct DetectIndex {
        std::array<std::uint32_t, kDetectGroups + 1> begin{};
        std::vector<std::uint32_t> items;
        // Code -> position of its first descriptor, -1 for none; codes past
        // its end are looked for one by one.
        std::vector<std::int32_t> byCode;
    };
    struct DetectIndexHolder {
        std::atomic<const DetectIndex*> ready{nullptr};
        std::unique_ptr<DetectIndex> made;
    };
    [[nodiscard]] const DetectIndex& Index() const;
    void DropIndex();
    std::unique_ptr<DetectIndexHolder> detectIndex_ = std::make_unique<DetectIndexHolder>();
};

// The typed face of a table: results are descriptors of the table's own type,
// pointers into the table (not owned by the caller).
template <class D>
class CDescriptorTable : public COperandTable {
public:
    using Descriptor = D;
    using COperandTable::COperandTable;

    [[nodiscard]] const D* GetAt(std::int32_t i) const { return static_cast<const D*>(At(i)); }
    // A new descriptor from the code's built-in row; null when it has none.
    [[nodiscard]] std::unique_ptr<D> MakeDefault(std::int32_t code) const
    {
        return std::unique_ptr<D>(static_cast<D*>(MakeDefaultBase(code).release()));
    }
    // The first descriptor that accepts the text, with its location values.
    [[nodiscard]] const D* TextToOpcode(std::string_view text, LocationValues& values) const
    {
        return static_cast<const D*>(TextToOpcodeBase(text, values));
    }
    [[nodiscard]] const D* FindByCode(std::int32_t code) const { return static_cast<const D*>(FindByCodeBase(code)); }
    // The first descriptor whose header begins the text (location not checked).
    [[nodiscard]] const D* FindByText(std::string_view text) const
    {
        return static_cast<const D*>(FindByTextBase(text));
    }
};

} // namespace korveld::plcdef
