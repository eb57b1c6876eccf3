/*
 * Turns the controller's status bytes into what the error dialog lists. DecodeErrorStatus splits
 * the bytes into two status words with four detail words each, and ItemActive, SelectErrorItem and
 * ExplainErrorItem read that struct through the constant table kItems. The row index in kItems is
 * the item number all of them take. Name, cause and remedy ids are a base id plus that index, so
 * the row order and the string table must agree. Nothing is kept between calls.
 */
#include "monitors/ErrorItems.h"

#include "monitors/MonitorStrings.h"
#include "res/StringTable.h"

#include <cstdio>

namespace korveld::monitors {

namespace {

using D = DetailKind;
using C = ClearKind;
constexpr std::uint32_t P = str::kSeeProgrammingManual;
constexpr std::uint32_t M = str::kSeeCommManual;
constexpr std::uint32_t I = str::kSeeIntelligentManual;

// Rows 0-12 are alarm bits 0-12 and rows 13-25 are error bits, a split SelectErrorItem relies on.
// Error bit 7 has no row, so bits 0-6 sit at row bit + 13 and bits 8-13 at row bit + 12. The last
// column is the bit for an alarm and bit + 16 for an error: error bit 8 gives 24.
constexpr std::array<ErrorItem, kErrorItems> kItems = {{
    {false, 0, D::None, 0, 0, C::ErrorNumber, 0},
    {false, 1, D::None, 0, P, C::ErrorNumber, 1},
    {false, 2, D::Plc, 0, M, C::ErrorNumber, 2},
    {false, 3, D::None, 0, P, C::ErrorNumber, 3},
    {false, 4, D::None, 0, P, C::ErrorNumber, 4},
    {false, 5, D::None, 0, P, C::ErrorNumber, 5},
    {false, 6, D::RackCard, 2, P, C::ErrorNumber, 6},
    {false, 7, D::Circuit, 3, P, C::ErrorNumber, 7},
    {false, 8, D::None, 0, M, C::ErrorNumber, 8},
    {false, 9, D::None, 0, 0, C::ChangeIo, 9},
    {false, 10, D::None, 0, P, C::ErrorNumber, 10},
    {false, 11, D::None, 0, M, C::ErrorNumber, 11},
    {false, 12, D::None, 0, I, C::ErrorNumber, 12},
    {true, 0, D::None, 0, P, C::ErrorNumber, 16},
    {true, 1, D::None, 0, P, C::ErrorNumber, 17},
    {true, 2, D::None, 0, P, C::ErrorNumber, 18},
    {true, 3, D::None, 0, P, C::ClearProgram, 19},
    {true, 4, D::RackCard, 0, P, C::ErrorNumber, 20},
    {true, 5, D::RackCard, 0, M, C::ErrorNumber, 21},
    {true, 6, D::None, 0, P, C::ErrorNumber, 22},
    {true, 8, D::Circuit, 1, P, C::ErrorNumber, 24},
    {true, 9, D::Circuit, 2, P, C::ErrorNumber, 25},
    {true, 10, D::None, 0, P, C::ErrorNumber, 26},
    {true, 11, D::None, 0, P, C::ErrorNumber, 27},
    {true, 12, D::None, 0, P, C::ErrorNumber, 28},
    {true, 13, D::UserFunction, 3, 0, C::ErrorNumber, 29},
}};

// Id 0 stands for no text and is never looked up, which lets a row leave its reference at 0.
std::string Text(std::uint32_t id) { return id ? std::string(res::LoadString(id)) : std::string(); }

std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at)
{
    // Both bytes must be there: with 19 bytes the word at 18 reads as 0, not as half a word.
    if (at + 1 >= b.size())
        return 0;
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

} // namespace

ErrorStatus DecodeErrorStatus(std::span<const std::uint8_t> b)
{
    ErrorStatus s;
    s.errorWord = Word(b, 0);
    // Error details lie at bytes 2, 4, 6 and 8; the alarm half repeats the same layout from byte
    // 10.
    for (std::size_t i = 0; i < 4; ++i)
        s.errorDetail[i] = Word(b, 2 + 2 * i);
    s.alarmWord = Word(b, 10);
    for (std::size_t i = 0; i < 4; ++i)
        s.alarmDetail[i] = Word(b, 12 + 2 * i);
    return s;
}

const std::array<ErrorItem, kErrorItems>& ErrorItems() { return kItems; }

bool ItemActive(const ErrorStatus& s, int item)
{
    if (item < 0 || item >= kErrorItems)
        return false;
    const ErrorItem& it = kItems[static_cast<std::size_t>(item)];
    const std::uint16_t w = it.error ? s.errorWord : s.alarmWord;
    return (w >> it.bit) & 1;
}

int SelectErrorItem(const ErrorStatus& s)
{
    // Both loops run downwards and overwrite, so the lowest active bit of a word wins, and an
    // error found by the second loop replaces any alarm. With alarm bit 2 and error bits 4 and 9
    // set, the value goes 2, 21, 17.
    int selected = -1;
    for (int item = 12; item >= 0; --item)
        if (ItemActive(s, item))
            selected = item;
    for (int item = kErrorItems - 1; item >= 13; --item)
        if (ItemActive(s, item))
            selected = item;
    return selected;
}

std::string ErrorItemName(int item)
{
    if (item < 0 || item >= kErrorItems)
        return {};
    return Text(str::kItemName + static_cast<std::uint32_t>(item));
}

ErrorExplanation ExplainErrorItem(const ErrorStatus& s, int item)
{
    ErrorExplanation e;
    if (item < 0 || item >= kErrorItems || item == 0 || item == 9)
        return e;
    const ErrorItem& it = kItems[static_cast<std::size_t>(item)];
    const auto& details = it.error ? s.errorDetail : s.alarmDetail;
    // The mask keeps the index within the four detail words whatever the row holds.
    const std::uint16_t w = details[static_cast<std::size_t>(it.detailWord & 3)];
    char buf[96];
    switch (it.detail) {
    case D::None: break;
    case D::RackCard:
        // The low byte holds the card in bits 0-2 and the rack in bits 3-6; bit 7 and the high
        // byte are dropped. 0x2B gives rack 5, card 3.
        std::snprintf(buf, sizeof buf, "%s %d  %s %d", Text(str::kRackNumber).c_str(), ((w & 0xFF) >> 3) & 15,
                      Text(str::kCardNumber).c_str(), w & 7);
        e.detail = buf;
        break;
    case D::Circuit:
        std::snprintf(buf, sizeof buf, "%s%04d", Text(str::kCircuitNumber).c_str(), static_cast<int>(w));
        e.detail = buf;
        break;
    case D::Plc:
        std::snprintf(buf, sizeof buf, "%s %d", Text(str::kPlcNumber).c_str(), w & 0xFF);
        e.detail = buf;
        break;
    case D::UserFunction:
        std::snprintf(buf, sizeof buf, "%s%d", Text(str::kUserFuncNo).c_str(), static_cast<int>(w));
        e.detail = buf;
        break;
    }
    e.cause = Text(str::kItemCause + static_cast<std::uint32_t>(item));
    e.remedy = Text(str::kItemRemedy + static_cast<std::uint32_t>(item));
    e.reference = Text(it.reference);
    return e;
}

} // namespace korveld::monitors
