#pragma once
// One generator of realistic ladder programs for the benchmarks: contacts in
// series and in parallel with vertical links, output coils, timers and
// counters (C/CR), SD/SS/SR, function instructions with operands, circuit and
// device comments, up to a requested size in code words. The program is built
// through the model's own operations, with the code words each instruction
// takes in the program image (1 for a contact or a coil, 2 for SS/SR and for
// a function plus one per operand, the SPACE words of empty boxes between
// instructions, 1 for the program end).

#include "ladder/CLadderProgram.h"

#include <cstddef>
#include <cstdint>

namespace korveld::bench {

struct GeneratedProgram {
    std::size_t codeWords = 0; // estimated image words, program end included
    std::size_t circuits = 0;
    std::size_t lines = 0;
};

// How device numbers are handed out. Wrapped: in turn through the whole
// device ranges, so a larger program uses each device more often. Scaled:
// through ranges that grow with the program (one X/R/Y device per 32 words,
// up to the whole ranges), so that the cross reference has about as many
// references per word at any size.
enum class Devices { Wrapped, Scaled };

class ProgramGenerator {
public:
    // Replaces the program's circuits by a generated program of at least
    // `codeWords` words (it overshoots by less than one circuit); the same
    // seed gives the same program.
    static GeneratedProgram Generate(ladder::CLadderProgram& program, std::size_t codeWords, std::uint32_t seed = 1,
                                     Devices devices = Devices::Wrapped);
};

} // namespace korveld::bench
