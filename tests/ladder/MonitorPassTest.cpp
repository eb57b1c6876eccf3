// Monitor addresses, the apply pass with its power flow, operand values,
// the PASS status and the hold monitor's trace.
#include "LadderSketch.h"

#include "ladder/CLadderFacade.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"
#include "plcdef/CPlcConfigList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korveld::ladder {
namespace {

using sketch::Build;

class MonitorPass : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plcdef::PlcConfigList().SelectConnectedConfig("")); }

    // Collects over the whole program, then applies the image with the
    // given bits set.
    void Apply(CLadderProgram& p, const std::vector<std::pair<std::uint16_t, int>>& bitsOn)
    {
        std::vector<std::uint16_t> list;
        p.CollectMonitorBitAddresses(list, 0, p.GetLineCount() - 1);
        for (auto [a, b] : bitsOn)
            image[a] = static_cast<std::uint8_t>(image[a] | (1 << b));
        p.ApplyMonitorBits(image, 0, p.GetLineCount() - 1);
    }

    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(65536, 0);
};

CContactCell& Cell(CLadderProgram& p, int line, int col) { return *p.GetRowAtLine(line)->GetCell(col); }
COutputBox& Box(CLadderProgram& p, int line) { return *p.GetRowAtLine(line)->Box(); }

// Addresses of a device by its contact: the program notes them when it collects.
std::pair<std::uint16_t, int> Where(CLadderProgram& p, int line, int col)
{
    std::vector<std::uint16_t> list;
    p.CollectMonitorBitAddresses(list, 0, p.GetLineCount() - 1);
    const CContactCell& c = Cell(p, line, col);
    return {c.MonitorAddress(), c.MonitorBit()};
}

TEST_F(MonitorPass, ContactAddressesFollowTheBitRule)
{
    auto p = Build({{"X000 X000 X00B R0103 | R0100"}});
    std::vector<std::uint16_t> list;
    p->CollectMonitorBitAddresses(list, 0, 0);
    // Both X000 contacts note the same address; the list holds it once.
    EXPECT_EQ(Cell(*p, 0, 0).MonitorAddress(), Cell(*p, 0, 1).MonitorAddress());
    EXPECT_EQ(Cell(*p, 0, 0).MonitorBit(), 0);
    // Bits 0-7 lie in the odd byte, bits 8-F in the even byte below it.
    EXPECT_EQ(Cell(*p, 0, 2).MonitorAddress() + 1, Cell(*p, 0, 0).MonitorAddress());
    EXPECT_EQ(Cell(*p, 0, 2).MonitorBit(), 3);
    EXPECT_EQ(Cell(*p, 0, 0).MonitorAddress() % 2, 1);
    // R0103 is bit 3 of the coil R0100's byte.
    EXPECT_EQ(Cell(*p, 0, 3).MonitorAddress(), Box(*p, 0).MonitorAddress());
    EXPECT_EQ(Cell(*p, 0, 3).MonitorBit(), 3);
    EXPECT_EQ(Box(*p, 0).MonitorBit(), 0);
    EXPECT_EQ(list.size(), 3u);
    // Lines are not monitored.
    EXPECT_EQ(Cell(*p, 0, 5).MonitorBit(), -1);
}

TEST_F(MonitorPass, BitDeviceWordAddresses)
{
    // A contact of the R table with explicit location values: word address
    // 0x100 is relay word 0 of base 0x3100 - 0x3000... so build it from the
    // table's own base instead.
    auto p = Build({{"X000 | R0100"}});
    const plcdef::CContactDetect* d = plcdef::PlcConfigList().FindContactKind(plcdef::CONTACT_CODE_R, 1);
    ASSERT_NE(d, nullptr);
    CContactCell& cell = Cell(*p, 0, 0);
    cell.SetContactCode(plcdef::CONTACT_CODE_R);
    const std::uint16_t word = d->wBaseMonitorAddress;
    for (auto [bit, address, noted] : {std::tuple{3, word + 1, 3}, std::tuple{11, word + 0, 3}}) {
        cell.Words() = CodeWords{0, 0, static_cast<std::uint16_t>(bit)};
        std::vector<std::uint16_t> list;
        cell.CollectMonitorAddress(list);
        EXPECT_EQ(cell.MonitorAddress(), address) << bit;
        EXPECT_EQ(cell.MonitorBit(), noted) << bit;
        EXPECT_EQ(list, std::vector<std::uint16_t>{static_cast<std::uint16_t>(address)});
    }
    // A contact typed as text and not yet built is not monitored.
    cell.SetEnteredAsText(true);
    std::vector<std::uint16_t> list;
    cell.CollectMonitorAddress(list);
    EXPECT_EQ(cell.MonitorBit(), -1);
    EXPECT_TRUE(list.empty());
}

struct FlowCase {
    const char* name;
    sketch::Circuit circuit;
    std::vector<const char*> on; // devices whose bit is set
    // Expected horizontal states of cells 0-3 of each row, and each box's state.
    std::vector<std::vector<int>> cells;
    std::vector<int> boxes;
};

TEST_F(MonitorPass, PowerFlowTable)
{
    const FlowCase cases[] = {
        {"closed contact with bit 0 conducts; open one stops", {"/X001 - X002 | R0100"}, {}, {{1, 1, 0, 0}}, {0}},
        {"open contact with its bit set", {"/X001 - X002 | R0100"}, {"X002"}, {{1, 1, 1, 1}}, {1}},
        {"closed contact with its bit set stops", {"/X001 - X002 | R0100"}, {"X001", "X002"}, {{0, 0, 1, 0}}, {0}},
        {"a parallel branch closes the circuit through the link", {"X000 | R0100", "^X001 | R0101"}, {"X001"},
         {{0, 1, 1, 1}, {1, 1, 1, 1}}, {1, 1}},
        {"power reaching a link down runs on in the row below", {"X000 | R0100", "^X001 | R0101"}, {"X000"},
         {{1, 1, 1, 1}, {0, 1, 1, 1}}, {1, 1}},
        {"neither branch", {"X000 | R0100", "^X001 | R0101"}, {}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0}},
    };
    for (const FlowCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        auto p = Build({fc.circuit});
        // The boxes show the row's power, not a device of their own.
        for (int l = 0; l < static_cast<int>(fc.circuit.size()); ++l)
            Box(*p, l).SetEnteredAsText(true);
        std::fill(image.begin(), image.end(), 0);
        std::vector<std::pair<std::uint16_t, int>> bits;
        for (const char* dev : fc.on) {
            for (int l = 0; l < static_cast<int>(fc.circuit.size()); ++l)
                for (int k = 0; k < 11; ++k)
                    if (Cell(*p, l, k).OperandText() == dev)
                        bits.push_back(Where(*p, l, k));
        }
        Apply(*p, bits);
        for (std::size_t l = 0; l < fc.cells.size(); ++l) {
            for (std::size_t k = 0; k < fc.cells[l].size(); ++k)
                EXPECT_EQ(Cell(*p, static_cast<int>(l), static_cast<int>(k)).HorizontalState(), fc.cells[l][k])
                    << "line " << l << " cell " << k;
            EXPECT_EQ(Box(*p, static_cast<int>(l)).State(), fc.boxes[l]) << "line " << l;
        }
        if (fc.circuit.size() == 2) {
            const int up = Cell(*p, 1, 0).LinkUp();
            EXPECT_EQ(Cell(*p, 0, 0).LinkDown(), up);
            EXPECT_EQ(up, fc.on.empty() ? 0 : 1);
        }
        // Clear leaves everything present and unpowered.
        p->ClearMonitorState();
        EXPECT_EQ(Cell(*p, 0, 1).HorizontalState(), 0);
        EXPECT_EQ(Box(*p, 0).State(), 0);
    }
}

TEST_F(MonitorPass, APoweredProgramBuildsAsBefore)
{
    // A program built while a monitor shows power in it: every closed
    // contact still takes its place in the image.
    auto p = Build({{"X000 - X001 | R0100"}, {"X002 | R0101", "^X003 | R0102"}});
    const auto encode = [&p] {
        EXPECT_FALSE(CProgramChecks::ResolveForBuild(*p, AddressMap{}).Found());
        std::vector<std::uint8_t> buffer(p->GetMaxImageSize());
        LadderPosition failed{-1, -1};
        const int n = p->EncodeImage(buffer, failed);
        EXPECT_GT(n, static_cast<int>(p->GetHeaderSize()));
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buffer;
    };
    const std::vector<std::uint8_t> before = encode();
    Apply(*p, {Where(*p, 0, 0), Where(*p, 0, 2), Where(*p, 2, 0)});
    ASSERT_EQ(Cell(*p, 0, 2).HorizontalState(), 1);
    ASSERT_EQ(Cell(*p, 2, 0).HorizontalState(), 1);
    ASSERT_EQ(Cell(*p, 2, 0).LinkUp(), 1);
    EXPECT_EQ(encode(), before);
}

TEST_F(MonitorPass, MonitoredCoilShowsItsOwnBit)
{
    auto p = Build({{"X000 | R0100"}});
    std::vector<std::uint16_t> list;
    p->CollectMonitorBitAddresses(list, 0, 0);
    const COutputBox& box = Box(*p, 0);
    ASSERT_EQ(box.MonitorBit(), 0);
    Apply(*p, {{box.MonitorAddress(), 0}});
    EXPECT_EQ(box.State(), 1);
    EXPECT_EQ(Cell(*p, 0, 0).HorizontalState(), 0); // the contact is open
}

TEST_F(MonitorPass, OperandValueTexts)
{
    // BIN D1 <- D2 + D3: D1 signed, D2 and D3 unsigned; D3 a constant.
    auto p = Build({{"X000 | FL020 D010 D020 5"}});
    COperandList& ops = Box(*p, 0).Operands();
    ASSERT_EQ(ops.OperandsInUse(), 3u);
    std::vector<std::uint16_t> list;
    p->CollectMonitorBitAddresses(list, 0, 0);
    const auto& a0 = ops.Operand(0)->MonitorAddresses();
    const auto& a1 = ops.Operand(1)->MonitorAddresses();
    ASSERT_EQ(a0.size(), 2u);
    ASSERT_EQ(a1.size(), 2u);
    EXPECT_EQ(a0[1], a0[0] + 1);
    EXPECT_TRUE(ops.Operand(2)->MonitorAddresses().empty());
    for (const auto* a : {&a0, &a1}) {
        image[(*a)[0]] = 0xFF;
        image[(*a)[1]] = 0xFE;
    }
    p->ApplyMonitorBits(image, 0, 0);
    EXPECT_EQ(ops.Operand(0)->ValueText(0), "-00002");
    EXPECT_EQ(ops.Operand(0)->ValueText(1), "FFFEH");
    EXPECT_EQ(ops.Operand(1)->ValueText(0), " 65534");
    EXPECT_EQ(ops.Operand(1)->ValueText(1), "FFFEH");
    // A constant shows its own texts.
    EXPECT_EQ(ops.Operand(2)->ValueText(0), ops.Operand(2)->DisplayText(0));

    // The position queries give the same bytes.
    std::vector<std::uint16_t> at;
    std::int32_t bit = 7;
    EXPECT_EQ(p->GetMonitorAddressAt(13, 0, at, bit), 1);
    EXPECT_EQ(at, a1);
    EXPECT_EQ(bit, -1);
    EXPECT_EQ(p->GetMonitorAddressAt(14, 0, at, bit), 3); // a constant
    EXPECT_EQ(p->GetMonitorAddressAt(15, 0, at, bit), 3); // past the operands
    at.clear();
    EXPECT_EQ(p->GetMonitorAddressAt(0, 0, at, bit), 0);
    EXPECT_EQ(at.size(), 1u);
    EXPECT_EQ(p->GetMonitorAddressAt(1, 0, at, bit), 3); // a line
    EXPECT_EQ(p->GetMonitorAddressAt(0, 99, at, bit), 3);
}

// A byte operand reads its own byte of the word: H the high byte, which the
// controller keeps at the word's even address, L the low one after it.
TEST_F(MonitorPass, ByteOperandsReadTheirOwnByteOfTheWord)
{
    // MOV D1(H) <- D2(L), and a word operand of the same register to compare.
    auto p = Build({{"X000 | FL002 R17H R17L"}, {"X001 | FL000 D010 R17W"}});
    std::vector<std::uint16_t> list;
    p->CollectMonitorBitAddresses(list, 0, p->GetLineCount() - 1);
    const COperandList& bytes = Box(*p, 0).Operands();
    const auto& word = Box(*p, 1).Operands().Operand(1)->MonitorAddresses();
    ASSERT_EQ(word.size(), 2u);
    ASSERT_EQ(word[0] % 2, 0) << "a word begins at its even byte";
    EXPECT_EQ(bytes.Operand(0)->MonitorAddresses(), std::vector<std::uint16_t>{word[0]});
    const auto low = static_cast<std::uint16_t>(word[0] + 1);
    EXPECT_EQ(bytes.Operand(1)->MonitorAddresses(), std::vector<std::uint16_t>{low});
    image[word[0]] = 0x12;
    image[word[0] + 1] = 0x34;
    p->ApplyMonitorBits(image, 0, p->GetLineCount() - 1);
    EXPECT_EQ(bytes.Operand(0)->ValueText(1), "0012H");
    EXPECT_EQ(bytes.Operand(1)->ValueText(1), "0034H");
    EXPECT_EQ(Box(*p, 1).Operands().Operand(1)->ValueText(1), "1234H");
}

// A bit device operand shows "  ON  " while its bit is set and blanks while
// it is not.
TEST_F(MonitorPass, ABitOperandShowsOnWhileItsBitIsSet)
{
    // CMP D1 D2 -> B3, B3 a relay bit.
    auto p = Build({{"X000 | FL037 D010 D020 R0105"}});
    std::vector<std::uint16_t> list;
    p->CollectMonitorBitAddresses(list, 0, 0);
    const COperand& bit = *Box(*p, 0).Operands().Operand(2);
    ASSERT_EQ(bit.MonitorAddresses().size(), 1u);
    ASSERT_EQ(bit.MonitorBit(0), 5);
    for (const bool on : {true, false, true}) {
        image[bit.MonitorAddresses()[0]] = on ? 0x20 : 0xDF;
        p->ApplyMonitorBits(image, 0, 0);
        EXPECT_EQ(bit.ValueText(0), on ? "  ON  " : "      ");
        EXPECT_EQ(bit.ValueText(1), on ? "  ON  " : "      ");
    }
}

TEST_F(MonitorPass, TimerSetValueTakesFourBytes)
{
    auto p = Build({{"X000 | T005 10"}});
    std::vector<std::uint16_t> at;
    std::int32_t bit = 0;
    EXPECT_EQ(p->GetMonitorAddressAt(12, 0, at, bit), 2);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(bit, -1);
    image[at[0]] = 0x01;
    image[at[1]] = 0x02;
    image[at[2]] = 0x00;
    image[at[3]] = 0x0A;
    Apply(*p, {});
    const COperand& op = *Box(*p, 0).Operands().Operand(0);
    EXPECT_EQ(op.DisplayText(0), " 00258");
    EXPECT_EQ(op.DisplayText(1), "0102H");
    EXPECT_EQ(op.ValueText(0), " 00010");
}

TEST_F(MonitorPass, PassAddressesOfTaskLabelsAndLabels)
{
    auto p = Build({{"X000 | FL075 12"}, {"X001 | FL056 21"}});
    const COperand& task = *Box(*p, 0).Operands().Operand(0);
    const COperand& label = *Box(*p, 1).Operands().Operand(0);
    ASSERT_EQ(task.Value(), 12);
    ASSERT_EQ(label.Value(), 21);
    std::vector<std::uint16_t> a;
    std::vector<std::uint16_t> b;
    p->CollectPassAddressesA(a, 0, p->GetLineCount() - 1);
    p->CollectPassAddressesB(b, 0, p->GetLineCount() - 1);
    EXPECT_EQ(a, std::vector<std::uint16_t>{10404});
    EXPECT_EQ(task.MonitorBit(1), 0);
    EXPECT_EQ(label.MonitorBit(1), -1);
    EXPECT_EQ(b, std::vector<std::uint16_t>{0x9102});
    EXPECT_EQ(label.MonitorBit(2), 5);
    EXPECT_EQ(task.MonitorBit(2), -1);

    image[10404] = 0x01;
    image[0x9102] = 0x20;
    p->ApplyPassStatusA(image, 0, p->GetLineCount() - 1);
    p->ApplyPassStatusB(image, 0, p->GetLineCount() - 1);
    EXPECT_EQ(task.ValueText(0), "PASS");
    EXPECT_EQ(label.ValueText(1), "PASS");
    // The value pass leaves a watched constant's line to the pass.
    p->ApplyMonitorBits(image, 0, p->GetLineCount() - 1);
    EXPECT_EQ(task.ValueText(0), "");
    image[0x9102] = 0;
    p->ApplyPassStatusB(image, 0, p->GetLineCount() - 1);
    EXPECT_EQ(label.ValueText(0), "      ");
}

TEST_F(MonitorPass, ShortDataIsNeverReadPast)
{
    auto p = Build({{"X000 | R0100"}, {"X001 | FL020 D010 D020 5"}});
    std::vector<std::uint16_t> list;
    p->CollectMonitorBitAddresses(list, 0, p->GetLineCount() - 1);
    const std::vector<std::uint8_t> few(4, 0xFF);
    p->ApplyMonitorBits(few, 0, p->GetLineCount() - 1); // every address lies beyond: all read as 0
    EXPECT_EQ(Box(*p, 0).State(), 0);
    EXPECT_EQ(Box(*p, 1).Operands().Operand(0)->ValueText(0), " 00000");
    p->ApplyMonitorBits({}, 0, p->GetLineCount() - 1);
    p->ApplyPassStatusA({}, 0, 99);
}

TEST_F(MonitorPass, HoldMonitorTrace)
{
    // Column 0 bottom row first: X001 then X000; then the lines of column 1
    // take nothing, then the coils R0100 and R0101 one word each.
    auto p = Build({{"X000 | R0100", "^X001 | R0101"}, {"X002 | FL020 D010 D020 5"}});
    const std::vector<std::uint8_t> trace = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07};
    std::size_t offset = 0;
    p->MonitorCircuit(0, trace, offset, 0);
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(Cell(*p, 1, 0).HorizontalState(), 1);
    EXPECT_EQ(Cell(*p, 0, 0).HorizontalState(), 0);
    EXPECT_EQ(Cell(*p, 0, 1).HorizontalState(), 1); // powered through the branch
    EXPECT_EQ(Box(*p, 0).State(), 0);
    EXPECT_EQ(Box(*p, 1).State(), 1);

    // The operand values (`part` 1): D1 and D2 one word each, the constant nothing; a short trace
    // stops at its end and reads the rest as 0.
    const std::vector<std::uint8_t> values = {0xFF, 0xFE, 0x12};
    offset = 0;
    p->MonitorCircuit(1, values, offset, 1);
    EXPECT_EQ(offset, values.size());
    const COperandList& ops = Box(*p, 2).Operands();
    EXPECT_EQ(ops.Operand(0)->ValueText(0), "-00002");
    EXPECT_EQ(ops.Operand(1)->ValueText(0), " 00000");
    EXPECT_EQ(ops.Operand(2)->ValueText(0), ops.Operand(2)->DisplayText(0));
    p->MonitorCircuit(7, values, offset, 0); // no such circuit
}

TEST_F(MonitorPass, FacadeForwards)
{
    auto p = Build({{"X000 | R0100"}});
    CLadderFacade f;
    f.Attach(p.get());
    std::vector<std::uint16_t> list;
    f.CollectMonitorBitAddresses(list, 0, 0);
    EXPECT_EQ(list.size(), 2u);
    std::int32_t bit = -1;
    std::vector<std::uint16_t> at;
    EXPECT_EQ(f.GetMonitorAddressAt(11, 0, at, bit), 0);
    f.ApplyMonitorBits(image, 0, 0);
    f.ClearMonitorState();
}

// Before the controller is identified there is no connected configuration:
// contacts and coils find no address. Run in a fresh process, where nothing
// has chosen a connected configuration yet.
TEST(MonitorPassDeathTest, NothingIsMonitoredBeforeIdentification)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (plcdef::PlcConfigList().HasConfig(plcdef::kSelectConnected))
                std::exit(2);
            auto p = Build({{"X000 | T005 10"}});
            std::vector<std::uint16_t> list;
            p->CollectMonitorBitAddresses(list, 0, 0);
            p->CollectPassAddressesA(list, 0, 0);
            std::vector<std::uint8_t> image(65536, 0xFF);
            p->ApplyMonitorBits(image, 0, 0);
            std::vector<std::uint16_t> at;
            std::int32_t bit = 0;
            const int s = p->GetMonitorAddressAt(0, 0, at, bit);
            std::exit(list.empty() && s == 3 && p->GetRowAtLine(0)->GetCell(0)->MonitorBit() == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace korveld::ladder
