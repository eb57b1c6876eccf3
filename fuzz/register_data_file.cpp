// The register data files (.kdt and the old .dat): any bytes fill the image
// from address 0 with each word's bytes exchanged, never past its end, and
// the file written from the image gives back every byte that was taken.
#include "tables/RegisterDataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::tables;
    static RegisterImage image;
    image.fill(0);
    const std::size_t taken = LoadRegisterData(image, std::span<const std::uint8_t>(data, size));
    if (taken != (size < image.size() ? size : image.size()))
        std::abort();
    const auto file = EncodeRegisterData(image);
    if (file.size() != kRegisterImageSize)
        std::abort();
    for (std::size_t i = 0; i < file.size(); ++i)
        if (file[i] != (i < taken ? data[i] : 0))
            std::abort();
    // The same bytes as a path name: the old form's test and the name Save As proposes.
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::string name = ProposedRegisterSaveName(path);
    if (IsDosRegisterFile(name) || name.size() > size)
        std::abort();
    return 0;
}
