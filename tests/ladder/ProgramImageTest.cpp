// The program image holder: loading, storing, the address-replacement pairs
// and the build's size limit; and the instruction forms whose texts depend
// on the header marks and the usage counters.

#include "GoldenImage.h"

#include "ladder/CArchiveReader.h"
#include "ladder/CArchiveWriter.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"
#include "ladder/CProgramImage.h"
#include "plcdef/CPlcConfigList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace korveld::ladder {
namespace {

using test::GoldenImage;
namespace g = test;

std::vector<std::uint8_t> EndOnlyImage()
{
    GoldenImage img;
    img.Code({0xFFFF});
    return img.Finish();
}

std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

TEST(ProgramImage, LoadDecodesWithTheRealLength)
{
    CLadderProgram p;
    CProgramImage image;
    image.Attach(&p);
    auto golden = EndOnlyImage();
    std::istringstream file(std::string(golden.begin(), golden.end()));
    EXPECT_EQ(image.LoadFromArchive(file), 1);
    EXPECT_EQ(image.GetSize(), 5378u);
    std::ostringstream out;
    EXPECT_EQ(image.StoreToArchive(out), 5378u);
    EXPECT_EQ(out.str(), std::string(golden.begin(), golden.end()));

    // Through the archive reader and writer as well.
    CArchiveReader reader(golden);
    EXPECT_EQ(image.LoadFromArchive(reader), 1);
    CArchiveWriter writer;
    EXPECT_EQ(image.StoreToArchive(writer), 5378u);
    EXPECT_EQ(writer.Bytes(), golden);

    // 5375 bytes: the header itself is cut short.
    const std::vector<std::uint8_t> shortFile(5375, 0);
    EXPECT_EQ(image.LoadFromMemory(shortFile), 8);
    EXPECT_EQ(image.GetSize(), 5375u);
    EXPECT_EQ(p.GetCircuitCount(), 2);
    // A whole header and no program end.
    golden.resize(g::kHeaderSize);
    EXPECT_EQ(image.LoadFromMemory(golden), 8);
}

TEST(ProgramImage, BuildWithPairsReplacesLogicalAddresses)
{
    // X000 --( Y010 ) with logical texts mapped to devices.
    GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.HeaderByte(g::kXyMarks + 1, 0x04);
    img.Code({0x8000, 0xC010, 0xFFFF});
    const auto golden = img.Finish();
    CLadderProgram p;
    ASSERT_EQ(p.DecodeImage(golden), 1);
    p.GetCircuit(0)->GetRow(0)->GetCell(0)->SetOperandText("START");
    p.GetCircuit(0)->GetRow(0)->Box()->SetMnemonic("LAMP");

    CProgramImage image;
    image.Attach(&p);
    CheckPosition at;
    image.SetPairs({"START", "X001", "LAMP", "Y011"});
    ASSERT_EQ(image.Build(true, at), 0);
    GoldenImage replaced;
    replaced.HeaderByte(g::kXyMarks + 0, 0x00);
    replaced.HeaderByte(g::kXyMarks + 1, 0x04);
    replaced.Code({0x8001, 0xC011, 0xFFFF}); // X001 ( Y011 )
    EXPECT_EQ(Bytes(image.GetBuffer()), replaced.Finish());

    // A text without a pair is not resolved, and nothing is encoded.
    image.SetPairs({"LAMP", "Y011"});
    EXPECT_EQ(image.Build(true, at), 19);
    EXPECT_EQ(at, (CheckPosition{0, 0}));
    EXPECT_EQ(Bytes(image.GetBuffer()), replaced.Finish());
}

class ScopedTarget {
public:
    // A build target read from a configuration file of our own.
    explicit ScopedTarget(const std::string& text)
    {
        path_ = std::string(KORVELD_TEST_OUT) + "/target-" + std::to_string(::getpid()) + ".cfg";
        std::ofstream(path_, std::ios::binary) << text;
        auto& list = plcdef::PlcConfigList();
        flag_ = list.ModelListFlag();
        list.AddModelFile(path_);
        list.SetModelListFlag(true);
        ok_ = list.SelectTargetConfig(static_cast<std::int32_t>(list.Models().size()) - 1);
    }
    ~ScopedTarget()
    {
        auto& list = plcdef::PlcConfigList();
        (void)list.SelectTargetConfig(-1);
        list.ClearModels();
        list.SetModelListFlag(flag_);
        std::remove(path_.c_str());
    }
    [[nodiscard]] bool Ok() const { return ok_; }

private:
    std::string path_;
    bool flag_ = false;
    bool ok_ = false;
};

TEST(ProgramImage, BuildAboveTheTargetsLimitKeepsThePreviousImage)
{
    CLadderProgram p;
    p.NewProgram(0);
    CProgramImage image;
    image.Attach(&p);
    CheckPosition at;
    ASSERT_EQ(image.Build(false, at), 0);
    ASSERT_EQ(image.GetProgramSize(), 1u);
    {
        // The new program is one word: a limit of 0 words is one too few.
        ScopedTarget target("TARGET=\"TINY\"\nPROGRAM_MAX=0\n");
        ASSERT_TRUE(target.Ok());
        p.SetHeaderText1("CHANGED");
        EXPECT_EQ(image.Build(false, at), 18);
        EXPECT_EQ(Bytes(image.GetBuffer()), EndOnlyImage());
        EXPECT_EQ(image.GetProgramSize(), 1u);
    }
    {
        ScopedTarget target("TARGET=\"EXACT\"\nPROGRAM_MAX=1\n");
        ASSERT_TRUE(target.Ok());
        EXPECT_EQ(image.Build(false, at), 0);
        EXPECT_EQ(image.GetBuffer()[g::kText1], 'C');
    }
}

// A connected controller's configuration read from a file of our own.
class ScopedConnected {
public:
    ScopedConnected(const std::string& model, const std::string& text)
    {
        // Tests run as processes side by side: each its own file.
        path_ = std::string(KORVELD_TEST_OUT) + "/connected-" + model + "-" + std::to_string(::getpid()) + ".cfg";
        std::ofstream(path_, std::ios::binary) << text;
        auto& list = plcdef::PlcConfigList();
        flag_ = list.ModelListFlag();
        list.AddModelFile(path_);
        list.SetModelListFlag(true);
        ok_ = list.SelectConnectedConfig(model);
    }
    ~ScopedConnected()
    {
        auto& list = plcdef::PlcConfigList();
        (void)list.SelectConnectedConfig("");
        list.ClearModels();
        list.SetModelListFlag(flag_);
        std::remove(path_.c_str());
    }
    [[nodiscard]] bool Ok() const { return ok_; }

private:
    std::string path_;
    bool flag_ = false;
    bool ok_ = false;
};

TEST(ProgramImage, FunctionOperandsBeyondTheDefinitionsRecordsAreRefused)
{
    // Function 120 of this controller has one argument record, though its
    // line claims three arguments.
    ScopedConnected connected("FEWARGS",
                              "TARGET=\"FEWARGS\"\n"
                              "FUNCTION=120, \"ONE\", SOFT, NON, 3, \"K1\", #30, SIGNED, 0, 100, x, x, x, x, x\n");
    ASSERT_TRUE(connected.Ok());
    const auto image = [](std::uint16_t operandWord, std::initializer_list<std::uint16_t> operands) {
        GoldenImage img;
        img.Code({0xFF78, operandWord}); // FUNCTION 0x3F00 | 120, last
        img.Code(operands);
        img.Code({0xFFFF});
        return img.Finish();
    };
    CLadderProgram p;
    p.SetOnline(1);
    // One operand: its record is there.
    ASSERT_EQ(p.DecodeImage(image(0x1004, {7})), 1);
    EXPECT_EQ(p.GetCircuit(0)->GetRow(0)->Box()->Operands().Operand(0)->NameText(0), "K1");
    // Three word constants: the second has no record to be read against.
    EXPECT_EQ(p.DecodeImage(image(0x3444, {1, 2, 3})), 6);
    EXPECT_EQ(p.GetCircuitCount(), 2);
}

// A model that stops R at R37F still reads the R400 its controller holds:
// the digit limits are the checks' and the build's, not the decoder's.
TEST(ProgramImage, TheConnectedModelsDigitLimitsDoNotRefuseADecode)
{
    ScopedConnected connected("NARROW", "TARGET=\"NARROW\"\nCONTACT = R, 3\nCOIL = R, 3\n");
    ASSERT_TRUE(connected.Ok());
    GoldenImage img;
    img.Code({0x8A00, 0xCA00, 0xFFFF}); // R400 -| |- ( R400 ), END
    CLadderProgram p;
    p.SetOnline(1);
    ASSERT_EQ(p.DecodeImage(img.Finish()), 1);
    const CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
    EXPECT_EQ(row.GetCell(0)->OperandText(), "R400");
    EXPECT_EQ(row.Box()->Mnemonic(), "R400");
}

// ---------------------------------------------------------------------------
// An extension timer: its first digit 7 is held as 3 in its two-bit field,
// and its contact's letter comes from the T/C marks.
//   T705 ----( T705 50 )
TEST(InstructionForms, ExtensionTimerDigitAndLetter)
{
    GoldenImage img;
    img.HeaderWord(g::kSetValues + 2 * 901, 50); // (7 x 8 + 0) x 16 + 5
    img.HeaderByte(g::kTcMarks + 56 * 4 + 1, 0x10); // T/C row 56, unit 5: 1 = T
    img.Code({
        0x8FF9, 0x1185, // contact: prefix word (top of column), 0x1000 | 3<<7 | 0<<4 | 5
        0xCFF9, 0x9185, // EX_T coil: prefix word, 0x9000 | 3<<7 | 5, last
        0xFFFF,
    });
    const auto golden = img.Finish();
    CLadderProgram p;
    ASSERT_EQ(p.DecodeImage(golden), 1);
    const CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
    EXPECT_EQ(row.GetCell(0)->OperandText(), "T705");
    EXPECT_EQ(row.GetCell(0)->Words(), (CodeWords{7, 0, 5}));
    EXPECT_EQ(row.Box()->Mnemonic(), "T705");
    EXPECT_EQ(row.Box()->Operands().Operand(0)->Value(), 50);
    CProgramImage image;
    image.Attach(&p);
    CheckPosition at;
    ASSERT_EQ(image.Build(false, at), 0);
    EXPECT_EQ(Bytes(image.GetBuffer()), golden);
}

// IO devices show I or O by whether any output instruction of the program
// uses the number: the texts are formed once the whole image is read.
TEST(InstructionForms, IoLetterFollowsTheWholeProgram)
{
    const auto image = [](bool withOutput) {
        GoldenImage img;
        img.HeaderByte(g::kXyMarks + 1, 0x04);
        img.Code({0x8FF9, 0x2012, 0xC010}); // IO contact 012 (unit 0, 1, 2) ( Y010 )
        if (withOutput) {
            img.HeaderByte(g::kXyMarks + 0, 0x00);
            img.Code({0x8000, 0xCFF9, 0x2010}); // X000 ( IO coil 010 )
        }
        img.Code({0xFFFF});
        return img.Finish();
    };
    CLadderProgram p;
    ASSERT_EQ(p.DecodeImage(image(false)), 1);
    EXPECT_EQ(p.GetCircuit(0)->GetRow(0)->GetCell(0)->OperandText(), "I012");
    CLadderProgram q;
    ASSERT_EQ(q.DecodeImage(image(true)), 1);
    EXPECT_EQ(q.GetCircuit(0)->GetRow(0)->GetCell(0)->OperandText(), "O012");
    EXPECT_EQ(q.GetCircuit(1)->GetRow(0)->Box()->Mnemonic(), "O010");
    CProgramImage build;
    build.Attach(&q);
    CheckPosition at;
    ASSERT_EQ(build.Build(false, at), 0);
    EXPECT_EQ(Bytes(build.GetBuffer()), image(true));
}

} // namespace
} // namespace korveld::ladder
