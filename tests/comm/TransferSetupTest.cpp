// The Transfer dialog's rules before the first request, the register write
// plan, the progress step lines and the register verify blocks, as tables.
#include "comm/CDlgTransfer.h"
#include "comm/ProgressStepLine.h"
#include "comm/RegisterVerify.h"
#include "comm/TransferSetup.h"
#include "comm/TransferStrings.h"
#include "plcdef/DeviceAddress.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korveld::comm;

namespace {

// The controller kind decides which areas the window offers and how many card types it lists. With
// the second argument of AreaList true, kind 4 is left with the file register area alone, and kind
// 5, which otherwise has one area, gets an empty list.
TEST(TransferSetup, AreasAndCardTypesByKind)
{
    using V = std::vector<TransferArea>;
    // Comparing vectors fixes the order as well as the members. The order matters because the
    // window picks areas by position: for kind 2, TransferWindowPickedFilesAndFilters uses index 2
    // for the memory card and 3 for the extend area.
    EXPECT_EQ(AreaList(0, false), (V{kAreaNormal, kAreaFileRegister, kAreaMemoryCard}));
    EXPECT_EQ(AreaList(7, false), (V{kAreaNormal, kAreaFileRegister, kAreaMemoryCard}));
    EXPECT_EQ(AreaList(3, false), (V{kAreaNormal, kAreaFileRegister}));
    EXPECT_EQ(AreaList(2, false), (V{kAreaNormal, kAreaFileRegister, kAreaMemoryCard, kAreaExtend}));
    EXPECT_EQ(AreaList(5, false), (V{kAreaNormal}));
    EXPECT_EQ(AreaList(8, false), V{});
    EXPECT_EQ(AreaList(4, true), (V{kAreaFileRegister}));
    EXPECT_EQ(AreaList(5, true), V{});
    EXPECT_EQ(MemoryCardTypeCount(0, 1), 6);
    EXPECT_EQ(MemoryCardTypeCount(7, 12), 6);
    EXPECT_EQ(MemoryCardTypeCount(6, 3), 3);
    EXPECT_EQ(MemoryCardTypeCount(2, 12), 3);
    EXPECT_EQ(MemoryCardTypeCount(1, 12), 0);
}

// The extension must match whole and needs its dot: a.RIO passes in upper case, while ksq without
// a dot and a.ksqx are refused. The same extension can change its answer with area or kind. For
// kind 0, .kfr is taken by the file register area and refused by the normal area, which takes it
// for kind 7.
TEST(TransferSetup, AcceptedExtensionsByAreaAndKind)
{
    struct Case {
        TransferArea area;
        int kind;
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {kAreaNormal, 3, "a.ksq", true},   {kAreaNormal, 4, "a.RIO", true},  {kAreaNormal, 3, "a.klk", false},
        {kAreaNormal, 3, "a.kuf", false},  {kAreaNormal, 5, "a.kuf", true},  {kAreaNormal, 5, "a.rio", false},
        {kAreaNormal, 7, "a.eio", true},   {kAreaNormal, 7, "a.kfr", true},  {kAreaNormal, 0, "a.eio", false},
        {kAreaNormal, 0, "a.kfr", false},  {kAreaNormal, 0, "a.KLK", true},  {kAreaNormal, 0, "a.kdt", true},
        {kAreaFileRegister, 0, "a.kfr", true}, {kAreaFileRegister, 0, "a.kuf", true},
        {kAreaFileRegister, 0, "a.kdt", false}, {kAreaExtend, 2, "a.ksq", true}, {kAreaExtend, 2, "a.kfr", false},
        {kAreaNormal, 0, "ksq", false},    {kAreaNormal, 0, "a.ksqx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptedFile(c.area, c.kind, c.path), c.accepted) << c.area << " " << c.kind << " " << c.path;
}

// The filter is one string of label and pattern pairs separated by bars and closed by two bars. It
// is compared whole, so the spacing inside the labels counts too, and it differs between the
// cases.
TEST(TransferSetup, FiltersOfferUserFunctionsWhereAllowed)
{
    EXPECT_EQ(TransferFilter(kAreaNormal, 0, true),
              "Ladder program(*.ksq)|*.ksq|Register data(*.kdt)|*.kdt|Link table(*.klk)|*.klk|Remote io "
              "table(*.rio)|*.rio|User function(*.kuf)|*.kuf||");
    // Without the third argument kind 5 loses the .kuf entry, although IsAcceptedFile still takes
    // a .kuf file for that kind; the filter and the acceptance check are separate decisions.
    EXPECT_EQ(TransferFilter(kAreaNormal, 5, false), "Ladder program(*.ksq)|*.ksq|Register data(*.kdt)|*.kdt||");
    // Kinds 3 and 4 never get the user-function entry, nor the other areas.
    EXPECT_EQ(TransferFilter(kAreaNormal, 3, true),
              "Ladder program (*.ksq)|*.ksq|Register data(*.kdt)|*.kdt| Remote io table(*.rio)|*.rio||");
    EXPECT_EQ(TransferFilter(kAreaFileRegister, 0, true),
              "File register data (*.kfr)|*.kfr|Ladder program (*.ksq)|*.ksq||");
    EXPECT_EQ(TransferFilter(kAreaExtend, 2, true), "Ladder program(*.ksq)|*.ksq||");
}

TEST(TransferSetup, SizeCaptionAndRangeFields)
{
    // The caption counts program words behind the 5376-byte head: 5892 - 5376 = 516 bytes, two to
    // a word, gives 258.
    EXPECT_EQ(SizeCaption("C:\\x\\A.KSQ", kWinToPlc, 5376 + 516), "Program size: 258 word");
    EXPECT_EQ(SizeCaption("a.ksq", kPlcToWin, 6000), "");
    EXPECT_EQ(SizeCaption("a.kdt", kWinToPlc, 6000), "");
    // A file shorter than the head gives 0 words, not a wrapped count from 100 - 5376.
    EXPECT_EQ(SizeCaption("a.ksq", kWinToPlc, 100), "Program size: 0 word");
    EXPECT_EQ(RangeFieldsFor("a.kdt", kWinToPlc), RangeFields::Address);
    EXPECT_EQ(RangeFieldsFor("a.kfr", kWinToPlc), RangeFields::Bank);
    EXPECT_EQ(RangeFieldsFor("a.kdt", kPlcToWin), RangeFields::Hidden);
    // For kind 7 the proposed end follows the file length: 13568 bytes (0x3500) stop at E77W,
    // 28672 (0x7000) reach UF7F. Kind 0 stays at E77W even with the longer file.
    EXPECT_EQ(ProposedAddressRange(7, 13568).to, "E77W");
    EXPECT_EQ(ProposedAddressRange(7, 28672).to, "UF7F");
    EXPECT_EQ(ProposedAddressRange(0, 28672).to, "E77W");
    EXPECT_EQ(ProposedAddressRange(0, 28672).from, "D000");
}

// A refused range reports a message and the edit that is to get the focus; an accepted one has
// message 0, no focus and inclusive byte addresses.
TEST(TransferSetup, RegisterRangeChecks)
{
    struct Case {
        const char* from;
        const char* to;
        int kind;
        std::uint64_t length;
        bool allowA;
        std::uint32_t message; // 0: accepted
        RangeEdit focus;
        std::uint32_t start, end;
    };
    // Addresses count bytes while the texts name words, so an accepted end takes in its word's
    // second byte: E77W begins at 0x34FE and the end becomes 0x34FF. UF7F needs both kind 7 and
    // the 28672-byte file. A00W is refused with its own message on whichever edit holds it; with
    // allowA set it is accepted as a start and gives 0x31E0.
    const Case cases[] = {
        {"D000", "E77W", 0, 28672, false, 0, kEditNone, 0x0000, 0x34FF},
        {"D000", "UF7F", 7, 28672, false, 0, kEditNone, 0x0000, 0x6FFF},
        {"D000", "UF7F", 7, 13568, false, kIdsIllegalAddress, kEditFrom, 0, 0}, // kind 7, short file
        {"D000", "UF7F", 0, 28672, false, kIdsIllegalAddress, kEditTo, 0, 0},
        {"M000", "UF7F", 0, 28672, false, kIdsIllegalAddress, kEditFrom, 0, 0},
        {"A00W", "E77W", 0, 28672, false, kIdsCannotSpecifyA, kEditFrom, 0, 0},
        {"D000", "A00W", 0, 28672, false, kIdsCannotSpecifyA, kEditTo, 0, 0},
        {"A00W", "E77W", 0, 28672, true, 0, kEditNone, 0x31E0, 0x34FF},
        {"Q?", "E77W", 0, 28672, false, kIdsIllegalAddress, kEditFrom, 0, 0},
        {"D000", "", 0, 28672, false, kIdsIllegalAddress, kEditTo, 0, 0},
        {"D010", "D000", 0, 28672, false, kIdsIllegalAddress, kEditFrom, 0, 0},
        {"D000", "D000", 0, 28672, false, 0, kEditNone, 0x0000, 0x0001},
        {"L00W", "E77W", 0, 28672, false, kIdsIllegalAddress, kEditFrom, 0, 0},
        {"D000", "H00W", 0, 28672, false, kIdsIllegalAddress, kEditTo, 0, 0},
    };
    for (const auto& c : cases) {
        auto r = CheckRegisterRange(c.from, c.to, c.kind, c.length, c.allowA);
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " kind " + std::to_string(c.kind));
        EXPECT_EQ(r.ok, c.message == 0);
        EXPECT_EQ(r.messageId, c.message);
        EXPECT_EQ(r.focus, c.focus);
        // Start and end are compared for accepted ranges alone; the zeros in the refused rows are
        // fillers.
        if (r.ok) {
            EXPECT_EQ(r.start, c.start);
            EXPECT_EQ(r.end, c.end);
        }
    }
}

TEST(TransferSetup, RegisterRangeEndGivenAsLowByteIsNotExtended)
{
    auto word = CheckRegisterRange("D000", "D000", 0, 28672, false);
    auto low = CheckRegisterRange("D000", "L00L", 0, 28672, false);
    ASSERT_TRUE(word.ok);
    // D000 covers bytes 0 and 1, so the inclusive end is 1 although the range also starts at D000.
    EXPECT_EQ(word.end, 1u);
    if (low.ok) {
        // An L text names the byte itself: nothing is added to it.
        auto parsed = korveld::plcdef::ParseDeviceAddress("L00L", korveld::plcdef::kWordAccess, true, false);
        EXPECT_EQ(low.end, parsed.address);
    }
}

// Each text must be a whole number from 0 to 255, leading zeros allowed; an empty one has its own
// message. The two ranges must also run forwards and hold the same number of banks: 0-1 is two
// banks and 2-4 is three, so that row is refused with the focus on the destination start. In the
// 5-1 row both ranges run backwards and the source is the one reported.
TEST(TransferSetup, BankChecks)
{
    struct Case {
        const char *sf, *st, *df, *dt;
        std::uint32_t message;
        RangeEdit focus;
    };
    const Case cases[] = {
        {"007", "255", "007", "255", 0, kEditNone},
        {"0", "1", "2", "3", 0, kEditNone},
        {"256", "255", "0", "255", kIdsSpecifyBankInteger, kEditFrom},
        {"0", "-1", "0", "255", kIdsSpecifyBankInteger, kEditTo},
        {"0", "255", "1A", "255", kIdsSpecifyBankInteger, kEditDestFrom},
        {"0", "255", "0", "", kIdsSpecifyBankEmpty, kEditDestTo},
        {"0", "1", "2", "4", kIdsIllegalBank, kEditDestFrom},
        {"5", "1", "5", "1", kIdsIllegalBank, kEditFrom},
        {"0", "0", "9", "8", kIdsIllegalBank, kEditDestFrom},
    };
    for (const auto& c : cases) {
        auto r = CheckBankRange(c.sf, c.st, c.df, c.dt);
        SCOPED_TRACE(std::string(c.sf) + "-" + c.st + " -> " + c.df + "-" + c.dt);
        EXPECT_EQ(r.messageId, c.message);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(r.ok, c.message == 0);
    }
    // Both ranges hold 249 banks, so they match. A bank spans 256 addresses: bank 7 starts at 7 *
    // 256 = 0x0700, and an end points at the last address of its bank, 255 * 256 + 255 = 0xFFFF.
    auto r = CheckBankRange("007", "255", "0", "248");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.sourceFrom, 0x0700u);
    EXPECT_EQ(r.sourceTo, 0xFFFFu);
    EXPECT_EQ(r.destTo, 248u * 256 + 255);
}

TEST(TransferSetup, FirstStepByAreaDirectionAndExtension)
{
    struct Case {
        TransferArea area;
        TransferDirection dir;
        TransferExt ext;
        int kind;
        FirstStep step;
    };
    // Sending a .ksq or .kdt file starts with a status read, except that kind 4 puts the
    // instruction check before it for a .ksq. Link and extended io tables go straight to their
    // write. The memory card rows carry no extension, since area and direction settle the step
    // there.
    const Case cases[] = {
        {kAreaNormal, kPlcToWin, kExtKsq, 0, FirstStep::ProgramRead},
        {kAreaNormal, kPlcToWin, kExtKdt, 0, FirstStep::RegisterRead},
        {kAreaNormal, kPlcToWin, kExtRio, 0, FirstStep::RemoteIoRead},
        {kAreaNormal, kPlcToWin, kExtKlk, 0, FirstStep::LinkTableRead},
        {kAreaNormal, kPlcToWin, kExtKlk, 3, FirstStep::NoLinkFunction},
        {kAreaNormal, kPlcToWin, kExtEio, 7, FirstStep::ExtendedIoRead},
        {kAreaNormal, kPlcToWin, kExtKuf, 0, FirstStep::UserFunctionRead},
        {kAreaNormal, kWinToPlc, kExtKsq, 4, FirstStep::InstructionCheckThenStatus},
        {kAreaNormal, kWinToPlc, kExtKsq, 0, FirstStep::StatusRead},
        {kAreaNormal, kWinToPlc, kExtKdt, 0, FirstStep::StatusRead},
        {kAreaNormal, kWinToPlc, kExtKlk, 4, FirstStep::NoLinkFunction},
        {kAreaNormal, kWinToPlc, kExtKlk, 0, FirstStep::LinkTableWrite},
        {kAreaNormal, kWinToPlc, kExtEio, 7, FirstStep::ExtendedIoWrite},
        {kAreaNormal, kWinToPlc, kExtKfr, 7, FirstStep::None},
        {kAreaFileRegister, kPlcToWin, kExtKfr, 0, FirstStep::FileRegisterRead},
        {kAreaFileRegister, kWinToPlc, kExtKfr, 0, FirstStep::StatusRead},
        {kAreaFileRegister, kWinToPlc, kExtKsq, 0, FirstStep::CannotUseNow},
        {kAreaFileRegister, kPlcToWin, kExtKuf, 0, FirstStep::None},
        {kAreaExtend, kPlcToWin, kExtKsq, 2, FirstStep::ProgramRead},
        {kAreaExtend, kWinToPlc, kExtKsq, 2, FirstStep::StatusRead},
        {kAreaMemoryCard, kPlcToWin, kExtNone, 0, FirstStep::MemoryCardLoad},
        {kAreaMemoryCard, kWinToPlc, kExtNone, 0, FirstStep::MemoryCardSave},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseFirstStep(c.area, c.dir, c.ext, c.kind), c.step)
            << c.area << " " << c.dir << " " << c.ext << " " << c.kind;
}

// A .ksq image: the 5376-byte head, then the program bytes as given.
std::vector<std::uint8_t> Image(std::vector<std::uint8_t> program)
{
    // The head can stay zero because the tests vary the program part alone; these are the 5376
    // bytes that SizeCaption leaves out.
    std::vector<std::uint8_t> f(5376, 0);
    f.insert(f.end(), program.begin(), program.end());
    return f;
}

// The check walks from one instruction to the next, so a refused code counts just where an
// instruction begins. A function has 0xFF or 0x7F in its second byte, and the upper four bits of
// byte 3 hold its operand count, two bytes for each operand.
TEST(TransferSetup, InstructionCheckForKinds3And4)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> program;
        InstructionCheck result;
    };
    // With count 1 the walk skips 4 + 2 bytes and lands on 'Z' at byte 6, which is refused. With
    // count 3 it would skip 4 + 6 bytes in a program of 4, so it ends there. Running off the end
    // counts as accepted, even in the middle of an instruction.
    const Case cases[] = {
        {"plain words then end", {0x10, 0x20, 0x30, 0x40, 0xFF, 0xFF}, InstructionCheck::Accepted},
        {"function 71", {0x10, 0x20, 'G', 0xFF, 0, 0, 0xFF, 0xFF}, InstructionCheck::Refused},
        {"function 118 marked 7F", {'v', 0x7F, 0, 0}, InstructionCheck::Refused},
        // 'A' with operand count 2 in byte 3 skips 4 + 4 bytes, over a 'G' that is operand data.
        {"operands skipped", {'A', 0xFF, 0, 0x20, 'G', 0xFF, 0, 0, 0xFF, 0xFF}, InstructionCheck::Accepted},
        {"operand count 1", {'A', 0xFF, 0, 0x10, 0, 0, 'Z', 0xFF}, InstructionCheck::Refused},
        {"all nine refused", {'s', 0xFF}, InstructionCheck::Refused},
        {"no end marker", {0x10, 0x20}, InstructionCheck::Accepted},
        {"instruction cut at the end", {'A', 0xFF, 0}, InstructionCheck::Accepted},
        {"huge skip leaves the image", {'A', 0xFF, 0, 0x30}, InstructionCheck::Accepted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckInstructionsForKind34(Image(c.program)), c.result) << c.name;
    // The refused codes are 71, 72, 89, 90, 105, 106, 114, 115 and 118. Two bytes are enough to
    // refuse one, so the check must not wait for operand bytes that are not there.
    for (std::uint8_t b : {'G', 'H', 'Y', 'Z', 'i', 'j', 'r', 's', 'v'})
        EXPECT_EQ(CheckInstructionsForKind34(Image({b, 0xFF})), InstructionCheck::Refused) << b;
    // At 100 bytes the image ends inside the head, so there is no program to walk and the answer
    // must come without reading past the end.
    EXPECT_EQ(CheckInstructionsForKind34(std::vector<std::uint8_t>(100, 'G')), InstructionCheck::Accepted);
}

// A plan leaves out the stretches that are not to be written: 0x3500-0x35FF, 0x3900-0x3FFF and,
// without allowA and for a start below it, 0x31E0-0x31FF. The cases pair the place of the start
// with that of the end, since each stretch between them splits the run once more.
TEST(RegisterWritePlan, TenCases)
{
    using P = std::vector<RegisterSegment>;
    // {count, remainder, start}: count + 1 blocks, the last holding the remainder.
    auto seg = [](std::uint32_t a, std::uint32_t b) {
        // Both ends are inclusive, hence the + 1. Dividing l - 1 keeps a full last block from
        // being counted twice: 0 to 0xFFF is 4096 bytes, giving count 31 and remainder 0, which
        // means 32 full blocks. A remainder of 0 stands for 128 bytes, not for an empty block.
        std::uint32_t l = b - a + 1;
        return RegisterSegment{static_cast<std::uint16_t>((l - 1) / 128), static_cast<std::uint16_t>(l % 128),
                               static_cast<std::uint16_t>(a)};
    };
    struct Case {
        const char* name;
        std::uint32_t s, e;
        bool allowA;
        P plan;
    };
    const Case cases[] = {
        {"A out, E below 31E0", 0x0000, 0x0FFF, false, {seg(0, 0xFFF)}},
        {"A out, E below 3500", 0x0000, 0x34FF, false, {seg(0, 0x31DF), seg(0x3200, 0x34FF)}},
        {"A out, E below 3900", 0x1000, 0x37FF, false, {seg(0x1000, 0x31DF), seg(0x3200, 0x34FF), seg(0x3600, 0x37FF)}},
        {"A out, E from 3900", 0x0000, 0x6FFF, false,
         {seg(0, 0x31DF), seg(0x3200, 0x34FF), seg(0x3600, 0x38FF), seg(0x4000, 0x6FFF)}},
        {"S below 3500, E below 3500", 0x0000, 0x34FF, true, {seg(0, 0x34FF)}},
        {"S below 3500, E below 3900", 0x3200, 0x36FF, false, {seg(0x3200, 0x34FF), seg(0x3600, 0x36FF)}},
        {"S below 3500, E from 3900", 0x31E0, 0x4FFF, false,
         {seg(0x31E0, 0x34FF), seg(0x3600, 0x38FF), seg(0x4000, 0x4FFF)}},
        {"S in 3500-38FF, E below 3900", 0x3600, 0x37FF, false, {seg(0x3600, 0x37FF)}},
        {"S in 3500-38FF, E from 3900", 0x3600, 0x6FFF, false, {seg(0x3600, 0x38FF), seg(0x4000, 0x6FFF)}},
        {"S from 3900", 0x4000, 0x4FFF, false, {seg(0x4000, 0x4FFF)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRegisterWritePlan(c.s, c.e, c.allowA), c.plan) << c.name;

    // D000 to E77W with the A registers left out: 99 blocks of 128 and one of 96, then 6 blocks.
    auto p = MakeRegisterWritePlan(0, 0x34FF, false);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (RegisterSegment{99, 96, 0}));
    EXPECT_EQ(p[1], (RegisterSegment{5, 0, 0x3200}));
    // With them: one segment of 106 blocks of 128.
    EXPECT_EQ(MakeRegisterWritePlan(0, 0x34FF, true), (P{{105, 0, 0}}));
}

TEST(RegisterWritePlan, EndsInsideSkippedRangesSendNothingThere)
{
    // An end inside the A registers or the gap after the extended relays leaves no backwards segment.
    EXPECT_EQ(MakeRegisterWritePlan(0, 0x31EF, false), (std::vector<RegisterSegment>{{99, 96, 0}}));
    auto p = MakeRegisterWritePlan(0x3200, 0x35FF, false);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].start, 0x3200);
    // A start past the first byte of 0x3500-0x38FF stops at 0x38FF, never inside the gap before 0x4000.
    auto q = MakeRegisterWritePlan(0x3700, 0x4FFF, false);
    // 0x3700 to 0x38FF is 512 bytes, four full blocks, hence count 3 with remainder 0 in the first
    // segment.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], (RegisterSegment{3, 0, 0x3700}));
}

// Most lines here advance by blocks of 128 bytes. The object remembers the kind it is counting, so
// the byte count starts over when the kind changes while the step number runs on. The total is the
// kind's own or, where one is passed, the third argument.
TEST(ProgressStepLine, Lines)
{
    {
        ProgressStepLine p;
        ProgressStepLine::Update u;
        // 2048 bytes are 16 blocks, so a 17th step would make 2176. The line is held at the total
        // while the bar still moves on to 17.
        for (int i = 1; i <= 17; ++i)
            u = p.SetProgress(0, i, 0, 0);
        EXPECT_EQ(u.Line(), "Timer/counter set value : 2048/2048Byte");
        EXPECT_EQ(u.bar, 17);
    }
    {
        ProgressStepLine p;
        EXPECT_EQ(p.SetProgress(3, 1, 0, 0).Line(), "D register : 128/4096Byte");
        EXPECT_EQ(p.SetProgress(3, 2, 0, 0).Line(), "D register : 256/4096Byte");
        // Step 3 is the first one of kind 4, so the line says 128 and not 384.
        EXPECT_EQ(p.SetProgress(4, 3, 0, 0).Line(), "P register : 128/2048Byte");
        EXPECT_EQ(p.SetProgress(9, 4, 0, 0).Line(), " : 128/768Byte");
    }
    {
        ProgressStepLine p;
        EXPECT_EQ(p.SetProgress(13, 1, 0, 0).Line(), "File register data : 128/65536Byte");
        EXPECT_EQ(p.SetProgress(13, 2, 512, 0).Line(), "File register data : 256/512Byte");
    }
    {
        // A printing read counts on across kinds and stops at the given total.
        ProgressStepLine p;
        EXPECT_EQ(p.SetProgress(3, 1, 300, 1).Line(), "Print data : 128/300Byte");
        EXPECT_EQ(p.SetProgress(4, 2, 300, 1).Line(), "Print data : 256/300Byte");
        EXPECT_EQ(p.SetProgress(4, 3, 300, 1).Line(), "Print data : 300/300Byte");
    }
    ProgressStepLine p;
    // Kind 1 comes after the 16 blocks of kind 0, so its second step is 16 + 2 = 18. Its 2352
    // bytes need 19 blocks, which puts the first step of kind 2 at 16 + 19 + 1 = 36.
    EXPECT_EQ(p.SetProgress(1, 2, 0, 0).bar, 18);
    EXPECT_EQ(p.SetProgress(1, 2, 0, 0).Line(), "System RAM area : 256/2352Byte");
    EXPECT_EQ(p.SetProgress(2, 1, 258, 0).bar, 36);
    EXPECT_EQ(p.SetProgress(2, 2, 258, 0).Line(), "Seq. program area : 256/258Byte");
    EXPECT_EQ(p.SetProgress(2, 3, 258, 0).Line(), "Seq. program area : 258/258Byte");
    // The remote io table counts as a single step: even with step number 9 it shows its full 256
    // bytes and puts the bar at 1.
    EXPECT_EQ(p.SetProgress(14, 9, 0, 0).Line(), "Remote io table : 256/256Byte");
    EXPECT_EQ(p.SetProgress(14, 9, 0, 0).bar, 1);
    EXPECT_EQ(p.SetProgress(15, 1, 1000, 0).Line(), "Link table : 128/1000Byte");
    EXPECT_EQ(p.SetProgress(16, 1, 1000, 0).Line(), "Byte");
    EXPECT_FALSE(p.SetProgress(16, 1, 1000, 0).bar);
    EXPECT_EQ(p.SetProgress(17, 1, 16, 0).Line(), "Extended io table setting : 16/16Byte");
    EXPECT_EQ(p.SetProgress(18, 128, 160, 0).Line(), " : 128/160Byte");
    EXPECT_EQ(p.SetProgress(19, 1, 1, 0).Line(), "Byte");
}

// Table order is not address order: block 51 sits at 0x3400, block 52 back at 0x31C0, block 104 at
// 0x6F00 and block 107 at 0x3800. Offsets and lengths must be looked up, not computed from the
// index.
TEST(RegisterVerify, BlockTableAndLabels)
{
    const auto& b = RegisterVerifyBlocks();
    EXPECT_EQ(b[0].label, "D000-D07F");
    EXPECT_EQ(b[15].label, "DF00-DF7F");
    EXPECT_EQ(b[15].offset, 0x0F00);
    EXPECT_EQ(b[23].label, "P700-P77F");
    EXPECT_EQ(b[24].offset, 0x1800);
    EXPECT_EQ(b[51].offset, 0x3400);
    EXPECT_EQ(b[51].length, 64);
    EXPECT_EQ(b[52].offset, 0x31C0);
    EXPECT_EQ(b[104].label, "UF00-UF7F");
    EXPECT_EQ(b[104].offset, 0x6F00);
    EXPECT_EQ(b[107].offset, 0x3800);
    EXPECT_TRUE(IsRegisterVerifyBlockShown(56, 0));
    EXPECT_FALSE(IsRegisterVerifyBlockShown(57, 0));
    EXPECT_TRUE(IsRegisterVerifyBlockShown(107, 7));
}

// Each round flips one bit in one block, so a shown block reads NG there and OK elsewhere. A
// second NG would mean that blocks overlap or sit at the wrong offset.
TEST(RegisterVerify, OneChangedBytePerBlockKind0And7)
{
    std::vector<std::uint8_t> image(0x7000);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (int kind : {0, 7}) {
        const auto& blocks = RegisterVerifyBlocks();
        for (int i = 0; i < kRegisterVerifyBlockCount; ++i) {
            auto file = image;
            const auto& blk = blocks[static_cast<std::size_t>(i)];
            // The last byte catches a length that is one short, which a change at the block's
            // start would not show.
            file[blk.offset + blk.length - 1] ^= 0x01; // the block's last byte
            auto r = CompareRegisterBlocks(file, image, kind);
            for (int j = 0; j < kRegisterVerifyBlockCount; ++j) {
                // A hidden block gives an empty text, not OK. When the changed block is itself
                // hidden, as block 57 is for kind 0, no NG appears at all.
                std::string want = !IsRegisterVerifyBlockShown(j, kind) ? "" : j == i ? "NG" : "OK";
                ASSERT_EQ(r[static_cast<std::size_t>(j)], want) << "kind " << kind << " changed " << i << " at " << j;
            }
        }
    }
    // A 13,568-byte file against kind 7: the missing part is zeros.
    std::vector<std::uint8_t> shortFile(image.begin(), image.begin() + 13568);
    std::vector<std::uint8_t> zeroTail = shortFile;
    zeroTail.resize(0x7000, 0);
    // Offset 0x4000 is past the file's 13568 bytes, so a filled-in 0 meets 0x55 and block 57
    // fails, while 56 and 58 on either side still match.
    zeroTail[0x4000] = 0x55;
    auto r = CompareRegisterBlocks(shortFile, zeroTail, 7);
    EXPECT_EQ(r[56], "OK");
    EXPECT_EQ(r[57], "NG");
    EXPECT_EQ(r[58], "OK");
    EXPECT_EQ(r[105], "OK");
}

TEST(RegisterVerify, FilterByKind)
{
    // Searching for single entries is enough here; VerifyDialogFilterByKind compares the whole
    // list for kind 3 in its Qt form.
    EXPECT_NE(VerifyFilter(3).find("DOS ver. distr. io table(*.sts)"), std::string::npos);
    EXPECT_EQ(VerifyFilter(4), VerifyFilter(3));
    EXPECT_NE(VerifyFilter(7).find("Extended I/O set table(*.eio)"), std::string::npos);
    EXPECT_EQ(VerifyFilter(0).find("*.eio"), std::string::npos);
    EXPECT_NE(VerifyFilter(5).find("Register data (*.kdt)"), std::string::npos);
}

} // namespace
