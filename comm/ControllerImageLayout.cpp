#include "comm/ControllerImageLayout.h"

#include "platform/CodePage.h"
#include "plcdef/NumberText.h"
#include "plcdef/TextUtil.h"

#include <algorithm>

namespace korveld::comm {

namespace {

using L = ControllerImageLayout;

void SwapRange(std::span<std::uint8_t> image, std::size_t from, std::size_t to)
{
    if (from >= image.size())
        return;
    to = std::min(to, image.size());
    plcdef::SwapWordBytes(image.data() + from, to - from);
}

} // namespace

void BuildTaskMarkerTable(std::span<std::uint8_t> image)
{
    if (image.size() < L::kHeaderSize)
        return;
    std::uint8_t* table = image.data() + L::kTaskTableOffset;
    std::fill_n(table, L::kTaskTableEntries * 2, std::uint8_t{0xFF});
    const std::size_t words = (image.size() - L::kHeaderSize) / 2;
    auto word = [&](std::size_t i) {
        const std::uint8_t* p = image.data() + L::kHeaderSize + 2 * i;
        return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
    };
    std::size_t entry = 0;
    std::size_t i = 0;
    while (i < words && entry < L::kTaskTableEntries) {
        const std::uint16_t w = word(i);
        if (w == 0xFFFF)
            break;
        if (w == 0xFF4B) {
            // A marker too near the end has no number word: the walk ends there.
            if (i + 2 >= words)
                break;
            const std::uint16_t number = word(i + 2);
            table[2 * entry] = static_cast<std::uint8_t>(number);
            table[2 * entry + 1] = static_cast<std::uint8_t>(number >> 8);
            ++entry;
            i += 3;
        } else {
            ++i;
        }
    }
}

void FinishReadImage(std::span<std::uint8_t> image)
{
    if (image.size() < L::kHeaderSize)
        return;
    BuildTaskMarkerTable(image);
    const std::uint8_t mark[] = {0xFF, 0xFF, 0xB7, 0xC7};
    std::copy(std::begin(mark), std::end(mark), image.begin() + L::kEndMarkOffset);
    // The identification, name and comment regions keep the controller's byte order.
    SwapRange(image, 0x0000, 0x0800);
    SwapRange(image, 0x0820, 0x0E20);
    SwapRange(image, 0x0F20, 0x1030);
    SwapRange(image, L::kSizeWordOffset, L::kSizeWordOffset + 2);
    SwapRange(image, L::kHeaderSize, image.size());
}

void PreSwapForWrite(std::span<std::uint8_t> image)
{
    SwapRange(image, 0x0810, 0x0820);
    SwapRange(image, 0x0E20, 0x0F20);
}

std::string ProgramNameFromImage(std::span<const std::uint8_t> image)
{
    if (image.size() < L::kProgramNameOffset + L::kProgramNameBytes)
        return {};
    const auto* p = reinterpret_cast<const char*>(image.data() + L::kProgramNameOffset);
    // The title is code-page text; the program names files in UTF-8. It is
    // made safe as UTF-8, where a byte below 0x80 is always a character of its
    // own: a byte pair that is no character of the page, whose second byte
    // may be a backslash, has become '?' and that byte.
    std::string name;
    for (const char ch : platform::ToUtf8(std::string_view(p, L::kProgramNameBytes))) {
        const auto c = static_cast<unsigned char>(ch);
        // The name becomes a file path and a title: no separators, no control bytes.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            continue;
        name.push_back(ch);
    }
    for (std::size_t at; (at = name.find("..")) != std::string::npos;)
        name.erase(at, 2);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

void WriteProgramTitle(std::span<std::uint8_t> image, const std::string& fileName)
{
    if (image.size() < L::kProgramNameOffset + L::kProgramNameBytes)
        return;
    const std::string shortName = plcdef::MakeShortName(platform::FromUtf8Replacing(fileName), 16, 0);
    // The last four bytes go, and no more than the whole characters before them.
    std::size_t at = 0;
    const std::string title =
        shortName.size() > 4 ? plcdef::TakeMbcsText(shortName, at, static_cast<int>(shortName.size() - 4)) : "";
    std::uint8_t* p = image.data() + L::kProgramNameOffset;
    std::fill_n(p, L::kProgramNameBytes, std::uint8_t{' '});
    std::copy_n(title.begin(), std::min(title.size(), L::kProgramNameBytes), p);
}

} // namespace korveld::comm
