#pragma once
// What the Transfer dialog decides before its first request: which areas and
// card types a controller kind offers, the file filters and the extensions an
// area accepts, the size caption, the proposed and checked register and bank
// ranges, the first step, and the instruction check for the RQX60/RQX61 kinds.
// Pure functions of their inputs, so the dialog's rules can be tested as tables.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::comm {

enum TransferDirection : int { kPlcToWin = 0, kWinToPlc = 1 };
enum TransferArea : int { kAreaNormal = 0, kAreaFileRegister = 1, kAreaMemoryCard = 2, kAreaExtend = 3 };
// The seven extensions, in the order the accepted lists use.
enum TransferExt : int { kExtNone = -1, kExtKlk = 0, kExtRio, kExtKdt, kExtKsq, kExtKuf, kExtKfr, kExtEio };

// The path's last four characters, compared without regard to case.
[[nodiscard]] TransferExt ExtensionOf(std::string_view path);

// The areas the area combo lists; file register compare mode lists only the
// file register, for the kinds that have one.
[[nodiscard]] std::vector<TransferArea> AreaList(int plcKind, bool fileRegisterCompare);
// How many of the six memory-card types the type combo offers.
[[nodiscard]] int MemoryCardTypeCount(int plcKind, int plcModel);

// The file dialog's filter ("...||"); user functions are offered where the
// setting EnableUserFunction allows them.
[[nodiscard]] std::string TransferFilter(TransferArea area, int plcKind, bool enableUserFunction);
[[nodiscard]] std::vector<TransferExt> AcceptedExtensions(TransferArea area, int plcKind);
[[nodiscard]] bool IsAcceptedFile(TransferArea area, int plcKind, std::string_view path);

// "Program size: N word" for a .ksq sent to the controller, else empty.
[[nodiscard]] std::string SizeCaption(std::string_view path, TransferDirection direction,
                                      std::uint64_t fileLength);

enum class RangeFields { Hidden, Address, Bank };
// The range fields after a file was chosen.
[[nodiscard]] RangeFields RangeFieldsFor(std::string_view path, TransferDirection direction);
// The texts proposed for the address range of a .kdt of that length.
struct RangeTexts {
    std::string from, to;
};
[[nodiscard]] RangeTexts ProposedAddressRange(int plcKind, std::uint64_t fileLength);

// Edits the checks put the focus on.
enum RangeEdit : int { kEditNone = 0, kEditFrom = 1101, kEditTo = 1102, kEditDestFrom = 1108, kEditDestTo = 1111 };

struct RegisterRange {
    bool ok = false;
    std::uint32_t messageId = 0;
    RangeEdit focus = kEditNone;
    std::uint32_t start = 0; // first byte
    std::uint32_t end = 0;   // last byte, inclusive
};
// The address range check for a .kdt sent to the controller.
[[nodiscard]] RegisterRange CheckRegisterRange(std::string_view fromText, std::string_view toText, int plcKind,
                                               std::uint64_t fileLength, bool allowA);

struct BankRange {
    bool ok = false;
    std::uint32_t messageId = 0;
    RangeEdit focus = kEditNone;
    std::uint32_t sourceFrom = 0, sourceTo = 0, destFrom = 0, destTo = 0; // byte offsets
};
// One bank text: 0-255 decimal. From texts give bank x 256, to texts bank x 256 + 255.
[[nodiscard]] bool ParseBank(std::string_view text, std::uint32_t& bank, std::uint32_t& messageId);
[[nodiscard]] BankRange CheckBankRange(std::string_view sourceFrom, std::string_view sourceTo,
                                       std::string_view destFrom, std::string_view destTo);

enum class FirstStep {
    None,             // the combination sends nothing
    ProgramRead,
    RegisterRead,
    RemoteIoRead,
    LinkTableRead,    // through the main frame
    ExtendedIoRead,   // through the main frame
    UserFunctionRead,
    InstructionCheckThenStatus, // .ksq to kinds 3 and 4
    StatusRead,
    LinkTableWrite,
    ExtendedIoWrite,
    FileRegisterRead,
    CannotUseNow,     // "Cannot use this function now."
    NoLinkFunction,   // link tables on kinds 3 and 4
    MemoryCardLoad,
    MemoryCardSave,
};
[[nodiscard]] FirstStep ChooseFirstStep(TransferArea area, TransferDirection direction, TransferExt ext,
                                        int plcKind);

enum class InstructionCheck { Accepted, Refused };
// Walks the program of a .ksq image from byte 5376 for the function
// instructions the RQX60/RQX61 cannot run. The walk stays inside the image.
[[nodiscard]] InstructionCheck CheckInstructionsForKind34(std::span<const std::uint8_t> file);

} // namespace korveld::comm
