// The editor archive (.kld) reader: any bytes are either loaded whole or
// refused with the program untouched.
#include "ladder/CArchiveReader.h"
#include "ladder/CArchiveWriter.h"
#include "ladder/CLadderProgram.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::ladder;
    CLadderProgram program;
    program.NewProgram(0);
    CArchiveReader reader({data, size});
    if (program.SerializeLoad(reader) == 1) {
        // A program has at least its END circuit, and the whole input was read.
        if (program.GetCircuitCount() < 1 || reader.Remaining() != 0)
            std::abort();
        // What was loaded stores and loads again.
        CArchiveWriter writer;
        program.SerializeStore(writer);
        CLadderProgram again;
        CArchiveReader back(writer.Bytes());
        if (again.SerializeLoad(back) != 1)
            std::abort();
    } else if (program.GetCircuitCount() != 2) {
        std::abort();
    }
    return 0;
}
