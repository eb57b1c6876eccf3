/*
 * Converts between the high-byte-first image and low-byte-first file data by swapping the two
 * bytes of each word.
 */
#include "tables/FileRegisterImage.h"

#include <algorithm>

namespace korveld::tables {

FileRegisterImage& GlobalFileRegisterImage()
{
    static FileRegisterImage image{};
    return image;
}

std::size_t LoadFileRegisterData(FileRegisterImage& image, std::span<const std::uint8_t> file)
{
    const std::size_t n = std::min(file.size(), image.size());
    // i ^ 1 flips the lowest address bit: file byte 4 goes to image byte 5, file byte 5 to image
    // byte 4.
    for (std::size_t i = 0; i < n; ++i)
        image[i ^ 1] = file[i];
    return n;
}

std::vector<std::uint8_t> EncodeFileRegisterData(const FileRegisterImage& image)
{
    std::vector<std::uint8_t> out(image.size());
    for (std::size_t i = 0; i < image.size(); ++i)
        out[i] = image[i ^ 1];
    return out;
}

} // namespace korveld::tables
