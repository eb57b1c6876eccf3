#pragma once
// The definition of one function instruction: mnemonic, box picture, arguments
// and the symbols drawn between them.

#include "plcdef/CFunctionArg.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korveld::plcdef {

inline constexpr std::int32_t COIL_SOFT = 0;
inline constexpr std::int32_t COIL_HARD = 1;
// Any SoftHard value other than COIL_SOFT and COIL_HARD.
inline constexpr std::int32_t COIL_SOFT_HARD_NON = 2;

// Instruction classes (the configuration keywords LABEL ... NON).
inline constexpr std::int32_t kClassLabel = 0;
inline constexpr std::int32_t kClassJump = 1;
inline constexpr std::int32_t kClassLoop = 2;
inline constexpr std::int32_t kClassTaskLabel = 3;
inline constexpr std::int32_t kClassTaskStart = 4;
inline constexpr std::int32_t kClassTaskStop = 5;
inline constexpr std::int32_t kClassTaskPause = 6;
inline constexpr std::int32_t kClassTaskReset = 7;
inline constexpr std::int32_t kClassTaskEnd = 8;
inline constexpr std::int32_t kClassNonLevel = 9;
inline constexpr std::int32_t kClassSubLabel = 10;
inline constexpr std::int32_t kClassSubCall = 11;
inline constexpr std::int32_t kClassSubEnd = 12;
inline constexpr std::int32_t kClassNon = 13;

// Symbol kinds between arguments; the numbers are the ladder drawing's symbol kinds.
inline constexpr std::uint16_t kInterMoveRight = 14;
inline constexpr std::uint16_t kInterMoveLeft = 15;
inline constexpr std::uint16_t kInterExchange = 16;
inline constexpr std::uint16_t kInterCompare = 17;
inline constexpr std::uint16_t kInterShiftRight = 18;
inline constexpr std::uint16_t kInterShiftLeft = 19;
inline constexpr std::uint16_t kInterShiftRightArith = 20;
inline constexpr std::uint16_t kInterAddition = 21;
inline constexpr std::uint16_t kInterDivision = 22;
inline constexpr std::uint16_t kInterSqr = 23;
inline constexpr std::uint16_t kInterMultiplication = 24;
inline constexpr std::uint16_t kInterOr = 25;
inline constexpr std::uint16_t kInterXor = 26;
inline constexpr std::uint16_t kInterAnd = 27;
inline constexpr std::uint16_t kInterSubtraction = 28;
inline constexpr std::uint16_t kInterSpace = 29;

// The user function.
inline constexpr std::int32_t kUserFunctionNumber = 127;

struct CFunctionDef {
    // 127 the user function; -1 only in the empty definition.
    std::int32_t nNo = -1;
    std::string strMnemonic;
    std::int32_t SoftHard = COIL_SOFT;
    std::int32_t nClass = kClassNon;
    // Number of arguments the user writes. Never above ptraryArgument.size():
    // the first nArgSize records are the arguments, the rest fixed texts.
    std::int32_t nArgSize = 0;
    // The box picture: 18 characters in the built-in definitions.
    std::string strInner;
    std::vector<CFunctionArg> ptraryArgument;
    // Symbol between arguments 1 and 2, then between 2 and 3. Definitions read
    // from a configuration line may hold fewer than two.
    std::vector<std::uint16_t> waryArgInter;

    void Clear()
    {
        ptraryArgument.clear();
        waryArgInter.clear();
    }

    // Argument record i; null past the records present.
    [[nodiscard]] const CFunctionArg* Argument(std::size_t i) const
    {
        return i < ptraryArgument.size() ? &ptraryArgument[i] : nullptr;
    }
    // Symbol kind i of waryArgInter; kInterSpace (no symbol) when absent.
    [[nodiscard]] std::uint16_t InterKind(std::size_t i) const
    {
        return i < waryArgInter.size() ? waryArgInter[i] : kInterSpace;
    }

    bool operator==(const CFunctionDef&) const = default;
};

} // namespace korveld::plcdef
