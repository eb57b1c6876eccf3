// The file register file (.kfr): any bytes fill the image from address 0
// with each word's bytes exchanged, never past its 0x10000 bytes, and the
// file written from the image gives back every byte that was taken.
#include "tables/FileRegisterImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::tables;
    static FileRegisterImage image;
    image.fill(0);
    const std::size_t taken = LoadFileRegisterData(image, std::span<const std::uint8_t>(data, size));
    if (taken != (size < image.size() ? size : image.size()))
        std::abort();
    const auto file = EncodeFileRegisterData(image);
    if (file.size() != kFileRegisterBytes)
        std::abort();
    for (std::size_t i = 0; i < file.size(); ++i)
        if (file[i] != (i < taken ? data[i] : 0))
            std::abort();
    // A word is high byte first in the image.
    if (taken >= 2 && (image[0] != data[1] || image[1] != data[0]))
        std::abort();
    return 0;
}
