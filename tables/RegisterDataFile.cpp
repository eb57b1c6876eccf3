/*
 * Converts register data between the low-byte-first file order and the high-byte-first image, and
 * derives the file name for saving. Loading and encoding use the same index swap, so one undoes
 * the other.
 */
#include "tables/RegisterDataFile.h"

#include <algorithm>
#include <cctype>

namespace korveld::tables {

std::size_t LoadRegisterData(RegisterImage& image, std::span<const std::uint8_t> file)
{
    const std::size_t n = std::min(file.size(), image.size());
    // i ^ 1 pairs index 0 with 1 and 2 with 3. The image size is even, so the partner index stays
    // inside it even when n is odd.
    for (std::size_t i = 0; i < n; ++i)
        image[i ^ 1] = file[i];
    return n;
}

std::vector<std::uint8_t> EncodeRegisterData(const RegisterImage& image)
{
    std::vector<std::uint8_t> out(image.size());
    for (std::size_t i = 0; i < image.size(); ++i)
        out[i] = image[i ^ 1];
    return out;
}

bool IsDosRegisterFile(std::string_view path)
{
    if (path.size() < 4)
        return false;
    std::string tail(path.substr(path.size() - 4));
    for (char& c : tail)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return tail == ".DAT";
}

std::string ProposedRegisterSaveName(std::string_view path)
{
    const auto slash = path.find_last_of("\\/");
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (IsDosRegisterFile(name))
        name = name.substr(0, name.size() - 4) + ".kdt";
    return name;
}

} // namespace korveld::tables
