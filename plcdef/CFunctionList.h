#pragma once
// The function instruction definitions of one controller model configuration.

#include "plcdef/CFunctionDef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korveld::plcdef {

class CFunctionList {
public:
    // An empty list; it holds only its empty definition, returned for unknown numbers.
    CFunctionList();

    CFunctionList(const CFunctionList&) = delete;
    CFunctionList& operator=(const CFunctionList&) = delete;

    // Appends a definition for every built-in row, in row order.
    void LoadDefaults();

    // A definition copied from the built-in row of that number; null when none.
    [[nodiscard]] static std::unique_ptr<CFunctionDef> MakeDefinition(std::int32_t number);
    // Position of the number among the built-in rows; BuiltInRowCount() when absent.
    [[nodiscard]] static std::size_t FindBuiltInRow(std::int32_t number);
    [[nodiscard]] static std::size_t BuiltInRowCount();

    // Reads the fields of one FUNCTION record (the texts after "=", split at the
    // commas and trimmed; fields[0] is the function number). An accepted
    // definition is appended; false when the line is rejected.
    bool ParseLine(std::span<const std::string> fields);

    // The first definition of the number, skipping the user function while the
    // EnableUserFunction setting is off; the empty definition when none.
    [[nodiscard]] const CFunctionDef& FindByNumber(std::int32_t number) const;
    // The first definition of the class; null when none.
    [[nodiscard]] const CFunctionDef* FindByClass(std::int32_t nClass) const;

    void Add(std::unique_ptr<CFunctionDef> def);
    void RemoveAt(std::size_t i);
    [[nodiscard]] std::size_t Size() const { return defs_.size(); }
    [[nodiscard]] const CFunctionDef& At(std::size_t i) const { return *defs_.at(i); }
    [[nodiscard]] const CFunctionDef& EmptyDefinition() const { return empty_; }

private:
    // Every push and removal keeps the number index in step: the monitor
    // passes look a function up per box on every reply.
    void Push(std::unique_ptr<CFunctionDef> def);
    void Reindex();

    std::vector<std::unique_ptr<CFunctionDef>> defs_;
    // Number -> position of its first definition.
    std::unordered_map<std::int32_t, std::size_t> firstByNumber_;
    CFunctionDef empty_;
};

} // namespace korveld::plcdef
