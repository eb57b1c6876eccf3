#pragma once
// File register printing without a printer: the bank range the page set-up
// chose, its check, and the page arithmetic.

#include "plcdef/PrintPageHeader.h"
#include "tables/RegisterPrint.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korveld::tables {

// The bank choice and texts, kept for the run.
struct FileRegisterPrintRange {
    int choice = 0; // 0 all banks, 1 From to To
    std::string from = "0";
    std::string to = "255";
};
FileRegisterPrintRange& GetFileRegisterPrintRange();

inline constexpr std::uint32_t kSpecifyBankByIntegerText = 63331;
inline constexpr std::uint32_t kIllegalBankText = 63332;

struct BankRangeCheck {
    bool ok = false;
    int fromBank = 0;
    int toBank = 255;
    std::uint32_t message = 0;
    bool fromAtFault = false;
};
// Choice 0 is banks 0 to 255 whatever the texts hold.
[[nodiscard]] BankRangeCheck CheckBankRange(int choice, const std::string& from, const std::string& to);

// Nullopt when fewer than two lines fit a page (the column header and a row).
// The rows are word numbers: firstRow the first bank's first word, lastRow
// the last bank's last word.
[[nodiscard]] std::optional<RegisterPrintLayout> LayoutFileRegisterPrint(int fromBank, int toBank, int pageWidth,
                                                                       int pageHeight, double unitsPerMm,
                                                                       int lineHeight, int charWidth,
                                                                       const plcdef::PrintSettings& settings);

} // namespace korveld::tables
