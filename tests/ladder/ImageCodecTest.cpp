// Program images assembled by hand from the image layout decode to the
// circuits drawn beside them and encode back to the same bytes.

#include "GoldenImage.h"

#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"
#include "ladder/CProgramImage.h"
#include "ladder/ImageReader.h"
#include "ladder/InstructionText.h"
#include "ladder/ImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korveld::ladder {
namespace {

using test::GoldenImage;
namespace g = test;

// A row as text: cells ("X001" open, "/R017" closed, "-" line, "." empty,
// "^" prefix for a link up), then " |" and the instruction with its operands.
std::string RowText(const CLadderRow& row)
{
    std::string s;
    for (std::size_t c = 0; c < row.GetCellCount(); ++c) {
        const CContactCell& cell = *row.GetCell(c);
        if (!s.empty())
            s += ' ';
        if (cell.LinkUp() >= 0)
            s += '^';
        switch (cell.Kind()) {
        case CContactCell::kOpenContact: s += cell.OperandText(); break;
        case CContactCell::kClosedContact: s += "/" + cell.OperandText(); break;
        case CContactCell::kLine: s += '-'; break;
        default: s += '.'; break;
        }
    }
    s += " |";
    const COutputBox& box = *row.Box();
    if (!box.IsEmpty()) {
        s += ' ' + box.Mnemonic();
        for (std::uint32_t k = 0; k < box.Operands().OperandsInUse(); ++k)
            s += ' ' + box.Operands().Operand(k)->DisplayText(0);
    }
    return s;
}

std::vector<std::vector<std::string>> Circuits(const CLadderProgram& p)
{
    std::vector<std::vector<std::string>> out;
    for (int c = 0; c < p.GetCircuitCount(); ++c) {
        std::vector<std::string> rows;
        const CLadderCircuit& circuit = *p.GetCircuit(c);
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r)
            rows.push_back(RowText(*circuit.GetRow(r)));
        out.push_back(rows);
    }
    return out;
}

const std::string kLines = "- - - - - - - - - - -";
const std::string kEmpty = ". . . . . . . . . . .";
const std::vector<std::string> kEndCircuit = {kLines + " | END"};

// Resolves the build fields the way a build does and encodes.
std::vector<std::uint8_t> Encode(CLadderProgram& p, LadderPosition* failedAt = nullptr)
{
    const CheckPosition resolved = CProgramChecks::ResolveForBuild(p, AddressMap{});
    EXPECT_FALSE(resolved.Found()) << resolved.column << "," << resolved.line;
    std::vector<std::uint8_t> buffer(p.GetMaxImageSize());
    LadderPosition failed{-1, -1};
    const int n = p.EncodeImage(buffer, failed);
    if (failedAt)
        *failedAt = failed;
    if (n < 0)
        return {};
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

int Decode(CLadderProgram& p, const std::vector<std::uint8_t>& bytes) { return p.DecodeImage(bytes); }

// ---------------------------------------------------------------------------
// The empty program: header, then only the program end 0x3FFF with bits 14
// and 15: 5378 bytes.
std::vector<std::uint8_t> NewProgramImage()
{
    GoldenImage img;
    img.Code({0xFFFF}); // END, output flag 14, last flag 15
    return img.Finish();
}

TEST(ImageCodec, NewProgramImageIsHeaderAndOneEndWord)
{
    const auto golden = NewProgramImage();
    ASSERT_EQ(golden.size(), 5378u);
    EXPECT_EQ(golden[g::kSizeWord], 0); // 2 code bytes - 2
    CLadderProgram p;
    p.NewProgram(0);
    EXPECT_EQ(Encode(p), golden);

    CLadderProgram q;
    ASSERT_EQ(Decode(q, golden), 1);
    // A one-circuit result is replaced by a new program.
    EXPECT_EQ(Circuits(q), (std::vector<std::vector<std::string>>{{kEmpty + " |"}, kEndCircuit}));
    EXPECT_EQ(q.GetCircuitLabel(0), "00000");
    EXPECT_EQ(q.GetCircuitLabel(1), "00001");
    EXPECT_EQ(Encode(q), golden);
}

// ---------------------------------------------------------------------------
// Three rows; column 1 holds a contact, an empty cell and a link up; the
// lines right of row 0's contacts are no column at all.
//   X001 /R017 ----------( Y010 )
//   X002   .
//   X003   ^
std::vector<std::uint8_t> ColumnsImage()
{
    GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00); // XY word 0 used as X (X001-X003)
    img.HeaderByte(g::kXyMarks + 1, 0x04); // XY word 1 used as Y (Y010)
    img.Code({
        0x0003, // column 0, row 2: X003 (XY: digits 0,0,3 at bits 10-7, 6-4, 3-0)
        0x0002, // column 0, row 1: X002
        0x8001, // column 0, row 0: X001, top of the column (bit 15)
        0x1FFE, // column 1, row 2: no device (0xFFE), link up (bit 12)
        0x0FFE, // column 1, row 1: empty cell
        0xA817, // column 1, row 0: R017 (0x0800 | 0<<7 | 1<<4 | 7), closed (bit 13), top (bit 15)
        0xC010, // output Y010 (0x0000 | 1<<4), output flag, last of the circuit
        0xFFFF, // END
    });
    return img.Finish();
}

TEST(ImageCodec, ContactColumnsWithSkippedColumnsAndLinks)
{
    const auto golden = ColumnsImage();
    CLadderProgram p;
    ASSERT_EQ(Decode(p, golden), 1);
    EXPECT_EQ(Circuits(p), (std::vector<std::vector<std::string>>{
                               {"X001 /R017 - - - - - - - - - | Y010", "X002 . . . . . . . . . . |",
                                "X003 ^. . . . . . . . . . |"},
                               kEndCircuit}));
    // The link up of row 2 is the link down of the cell above it.
    EXPECT_EQ(p.GetCircuit(0)->GetRow(1)->GetCell(1)->LinkDown(), 0);
    EXPECT_EQ(p.GetCircuit(0)->GetRow(0)->GetCell(1)->LinkDown(), -1);
    EXPECT_EQ(p.GetLineCount(), 4);
    EXPECT_EQ(Encode(p), golden);
}

TEST(ImageCodec, ContactInALaterColumnMovesLeft)
{
    // Column 5's contact in an edited program is written as the only column
    // and comes back in column 0.
    CLadderProgram p;
    ASSERT_EQ(Decode(p, ColumnsImage()), 1);
    CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
    row.GetCell(5)->SetKind(CContactCell::kOpenContact);
    row.GetCell(5)->SetOperandText("X004");
    row.GetCell(5)->SetContactCode(0);
    row.GetCell(5)->Words() = CodeWords{0, 0, 4};
    const auto bytes = Encode(p);
    ASSERT_FALSE(bytes.empty());
    // Column 5 now follows column 1 as a one-cell column: X004 with bit 15.
    const std::size_t at = g::kHeaderSize + 6 * 2;
    EXPECT_EQ(bytes[at], 0x04);
    EXPECT_EQ(bytes[at + 1], 0x80);
    CLadderProgram q;
    ASSERT_EQ(Decode(q, bytes), 1);
    EXPECT_EQ(RowText(*q.GetCircuit(0)->GetRow(0)), "X001 /R017 X004 - - - - - - - - | Y010");
}

// ---------------------------------------------------------------------------
// Multi-row instructions: a counter with its reset part, and the step group.
//   X000 ----( C005 100 )     counter, set value 100 in the set-value table
//   X001 ----( CR005    )
//   X002 ----( SD S017  )
//   X003 ----( SS S017 2)
//   X004 ----( SR S017 3)
void MultiRowHeader(GoldenImage& img)
{
    img.HeaderWord(g::kSetValues + 2 * 5, 100); // set value of C005 (device number 5)
    img.HeaderByte(g::kTcMarks + 1, 0x30);      // T/C row 0, unit 5 (bits 5-4): 3 = C
    img.HeaderByte(g::kXyMarks + 0, 0x00);      // X000-X004
}

std::vector<std::uint8_t> MultiRowImage()
{
    GoldenImage img;
    MultiRowHeader(img);
    img.Code({
        0x0001, // column 0, row 1: X001
        0x8000, // column 0, row 0: X000, top
        0x7C05, // C005: 0x3C00 | 0<<7 | 0<<4 | 5, output flag
        0xF405, // CR005: 0x3400 | 5, output flag, last
        0x0004, // next circuit, column 0, row 2: X004
        0x0003, // row 1: X003
        0x8002, // row 0: X002, top
        0x4FF8, // SD: 0x0FF8 (its digits are not encoded), output flag
        0x7E17, 0x0002, // SS S017: 0x3E00 | 1<<4 | 7; second word: step 2 in bits 0-3
        0xF697, 0x0003, // SR S017: 0x3680 | 1<<4 | 7, last; second word: 3
        0xFFFF, // END
    });
    return img.Finish();
}

TEST(ImageCodec, MultiRowInstructions)
{
    const auto golden = MultiRowImage();
    CLadderProgram p;
    ASSERT_EQ(Decode(p, golden), 1);
    const std::string lines10 = " - - - - - - - - - -";
    EXPECT_EQ(Circuits(p), (std::vector<std::vector<std::string>>{
                               {"X000" + lines10 + " | C005  00100", "X001" + lines10 + " | C005  00100"},
                               {"X002" + lines10 + " | S017  00002", "X003" + lines10 + " | S017  00002",
                                "X004" + lines10 + " | S017  00003"},
                               kEndCircuit}));
    const CLadderCircuit& counter = *p.GetCircuit(0);
    EXPECT_EQ(counter.GetRow(0)->Box()->CoilCode(), 3u);
    EXPECT_EQ(counter.GetRow(1)->Box()->CoilCode(), 4u);
    EXPECT_EQ(counter.GetRow(1)->Box()->InnerText(), "R");
    EXPECT_EQ(counter.GetRow(1)->Box()->PairPosition(), COutputBox::kPairBottom);
    const CLadderCircuit& steps = *p.GetCircuit(1);
    // The SD part takes the device and operands of its SS part.
    EXPECT_EQ(steps.GetRow(0)->Box()->CoilCode(), 7u);
    EXPECT_EQ(steps.GetRow(0)->Box()->Words(), (CodeWords{0, 1, 7}));
    EXPECT_EQ(steps.GetRow(1)->Box()->Operands().Operand(0)->Kind(), 5u);
    EXPECT_EQ(steps.GetRow(2)->Box()->Operands().Operand(0)->DisplayText(1), "0003H");
    EXPECT_EQ(Encode(p), golden);
}

// ---------------------------------------------------------------------------
// A function with three operands: FL020 (BIN D1 <- D2 + D3, hard).
//   X000 ----( FL020 D010 100 R01L )
std::vector<std::uint8_t> FunctionImage()
{
    GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.Code({
        0x8000, // X000, top
        0xFF14, // FUNCTION 0x3F00 | 20, output flag, last
        0xB140, // operand word: hard (15), L (14 clear), 3 operands (13-12),
                // types: 1 byte device (11-8), 4 word constant (7-4), 0 word device (3-0)
        0x0020, // D010: 0<<8 | 1<<5 | 0<<1
        0x0064, // 100
        0x3103, // R01L: 0x3100 | 0<<4 | 1<<1, low byte (bit 0)
        0xFFFF, // END
    });
    return img.Finish();
}

TEST(ImageCodec, FunctionWithThreeOperands)
{
    const auto golden = FunctionImage();
    CLadderProgram p;
    ASSERT_EQ(Decode(p, golden), 1);
    const COutputBox& box = *p.GetCircuit(0)->GetRow(0)->Box();
    EXPECT_EQ(RowText(*p.GetCircuit(0)->GetRow(0)), "X000 - - - - - - - - - - | FL020 D010  00100 R01L");
    EXPECT_EQ(box.InnerText(), "BIN");
    EXPECT_EQ(box.Words(), (CodeWords{20, 0, 1}));
    const COperandList& ops = box.Operands();
    ASSERT_EQ(ops.OperandsInUse(), 3u);
    EXPECT_EQ(ops.Operand(0)->Kind(), 0u);
    EXPECT_EQ(ops.Operand(1)->Kind(), 4u);
    EXPECT_EQ(ops.Operand(1)->DisplayText(1), "0064H");
    EXPECT_EQ(ops.Operand(2)->Kind(), 1u);
    EXPECT_EQ(ops.Operand(2)->Words(), (CodeWords{0, 1, 2}));
    EXPECT_EQ(ops.Operand(0)->NameText(0), "D1");
    EXPECT_EQ(ops.Operand(2)->NameText(1), "D3");
    ASSERT_GE(ops.SymbolCount(), 2u);
    EXPECT_EQ(ops.Symbol(0).Kind(), 15u); // move left, then addition
    EXPECT_EQ(ops.Symbol(1).Kind(), 21u);
    EXPECT_EQ(Encode(p), golden);
}

// ---------------------------------------------------------------------------
// Tasks and subroutines record code offsets (bytes from the code area's
// start) in header fields 3 and 4.
//   ----( FL075 5 )   TNO K5   code 0-5
//   X000 --( Y010 )            code 6-9
//   ----( FL080 5 )   TEN K5   code 10-15
//   ----( FL049 3 )   SBR K3   code 16-21
//   ----( FL059 3 )   RET K3   code 22-27
std::vector<std::uint8_t> TaskImage()
{
    GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.HeaderByte(g::kXyMarks + 1, 0x04);
    img.HeaderWord(g::kTaskTable + 4 * 5, 0x0006);     // task 5: offset after its TNO
    img.HeaderWord(g::kTaskTable + 4 * 5 + 2, 0x000A); // task 5: offset of its TEN
    img.HeaderWord(g::kSubTable + 2 * 3, 0x0016);      // subroutine 3: offset after its SBR
    img.Code({
        0xFF4B, 0x1005, 0x0005, // TNO: 0x3F00 | 75; one operand, byte constant (type 5); 5
        0x8000, 0xC010,         // X000, Y010
        0xFF50, 0x1005, 0x0005, // TEN 80, K5
        0xFF31, 0x1005, 0x0003, // SBR 49, K3
        0xFF3B, 0x1005, 0x0003, // RET 59, K3
        0xFFFF,                 // END
    });
    return img.Finish();
}

TEST(ImageCodec, TaskAndSubroutineOffsets)
{
    const auto golden = TaskImage();
    CLadderProgram p;
    ASSERT_EQ(Decode(p, golden), 1);
    ASSERT_EQ(p.GetCircuitCount(), 6);
    EXPECT_EQ(RowText(*p.GetCircuit(0)->GetRow(0)), kLines + " | FL075  00005");
    EXPECT_EQ(RowText(*p.GetCircuit(3)->GetRow(0)), kLines + " | FL049  00003");
    // Stale offsets are wiped by nothing but the encoder's own writes:
    // clear the fields and the encode puts them back.
    std::fill(p.HeaderValues().At(3).bytes.begin(), p.HeaderValues().At(3).bytes.end(), 0);
    std::fill(p.HeaderValues().At(4).bytes.begin(), p.HeaderValues().At(4).bytes.end(), 0);
    EXPECT_EQ(Encode(p), golden);
}

TEST(ImageCodec, InterruptNumberBeyondItsTableWritesNothing)
{
    // INT K200 (function 82) in a table of 136 entries: fields 6 and 7 stay.
    GoldenImage img;
    img.Code({0xFF52, 0x1005, 0x00C8, 0xFFFF}); // INT 82, byte constant 200; END
    const auto golden = img.Finish();
    CLadderProgram p;
    ASSERT_EQ(Decode(p, golden), 1);
    EXPECT_EQ(Encode(p), golden);
    // A number inside the table gets its offset.
    p.GetCircuit(0)->GetRow(0)->Box()->Operands().Operand(0)->SetValue(135);
    const auto bytes = Encode(p);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[g::kIntTable + 2 * 135], 6);
    EXPECT_EQ(bytes[g::kKept7], 0);
}

// ---------------------------------------------------------------------------
// Header texts, and kind-6 fields that are kept byte for byte.
TEST(ImageCodec, HeaderTextsAndKeptFields)
{
    GoldenImage img;
    img.HeaderText(g::kText1, "KORVELD-1");        // 9 characters, blank-filled
    img.HeaderText(g::kText2, "LINE 2 OF HEADER"); // exactly 16
    img.HeaderWord(g::kTaskTable, 0x1234);         // an offset of a task no longer in the program
    for (std::size_t i = 0; i < 256; ++i)
        img.HeaderByte(g::kKept7 + i, static_cast<std::uint8_t>(i)); // field 7
    img.HeaderByte(4400, 0xA5);                                      // field 8
    img.HeaderByte(4416, 0x5A);                                      // field 10
    img.HeaderByte(4425, 0x01);                                      // field 14
    img.HeaderByte(g::kKept17 + 303, 0xEE);                          // the last byte of field 17
    img.Code({0xFFFF});
    const auto golden = img.Finish();

    CLadderProgram p;
    ASSERT_EQ(Decode(p, golden), 1);
    EXPECT_EQ(p.GetHeaderText1(), "KORVELD-1       ");
    EXPECT_EQ(p.GetHeaderText2(), "LINE 2 OF HEADER");
    EXPECT_EQ(Encode(p), golden);

    // Texts are cut or blank-filled to the field.
    p.SetHeaderText1("ABC");
    p.SetHeaderText2("TWENTY CHARACTERS...");
    const auto bytes = Encode(p);
    EXPECT_EQ(std::string(bytes.begin() + g::kText1, bytes.begin() + g::kText1 + 32),
              "ABC             TWENTY CHARACTER");
    // A double-byte character across the field's end is left out whole.
    p.SetHeaderText2("ABCDEFGHIJKLMNO\x90\xA7");
    const auto cut = Encode(p);
    EXPECT_EQ(std::string(cut.begin() + g::kText2, cut.begin() + g::kText2 + 16), "ABCDEFGHIJKLMNO ");
}

// ---------------------------------------------------------------------------
// A circuit whose first instruction is the reset part of a counter continues
// the circuit before it: decoded into one circuit, written back as that one.
TEST(ImageCodec, ContinuationMergesIntoThePreviousCircuit)
{
    GoldenImage img;
    MultiRowHeader(img);
    img.Code({
        0x8000, 0xFC05, // X000 ( C005 ), last of its circuit
        0x8001, 0xF405, // X001 ( CR005 ) in a circuit of its own
        0xFFFF,
    });
    const auto split = img.Finish();

    CLadderProgram p;
    ASSERT_EQ(Decode(p, split), 1);
    ASSERT_EQ(p.GetCircuitCount(), 2);
    EXPECT_EQ(p.GetCircuitRowCount(0), 2);
    EXPECT_EQ(p.GetCircuitLabel(1), "00001");
    EXPECT_EQ(p.GetLineCount(), 3);

    GoldenImage merged;
    MultiRowHeader(merged);
    merged.Code({
        0x0001, 0x8000, // one column: X001 below X000
        0x7C05, 0xF405, // C005, CR005
        0xFFFF,
    });
    EXPECT_EQ(Encode(p), merged.Finish());
}

TEST(ImageCodec, FirstCircuitThatClaimsToContinueStaysOnItsOwn)
{
    GoldenImage img;
    img.Code({0x8001, 0xF405, 0xFFFF}); // X001 ( CR005 ), END
    CLadderProgram p;
    ASSERT_EQ(Decode(p, img.Finish()), 1);
    EXPECT_EQ(p.GetCircuitCount(), 2);
    EXPECT_EQ(p.GetCircuit(0)->GetRow(0)->Box()->CoilCode(), 4u);
}

// ---------------------------------------------------------------------------
// Images the decoder refuses; each leaves a new program whose header values
// are those of a new program.
struct BadImage {
    const char* name;
    std::vector<std::uint16_t> code;
    std::size_t cut; // bytes taken off the end
    int status;
};

TEST(ImageCodec, RefusedImagesLeaveANewProgram)
{
    const BadImage cases[] = {
        {"header one byte short", {}, 1, 8},
        {"no program end", {0x8000, 0xC010}, 0, 8},
        {"output word that matches no entry", {0x8000, 0xCC00, 0xFFFF}, 0, 6},
        {"function operand of type 9", {0xFF14, 0x1009, 0x0000, 0xFFFF}, 0, 6},
        {"function operands cut off", {0x8000, 0xFF14, 0xB140, 0x0020}, 0, 8},
        {"two-word instruction cut off", {0x8000, 0x4FF9}, 0, 6}, // what is left reads as A179
        {"odd byte after the last word", {0x8000, 0xC010}, 0, 8},
    };
    for (const BadImage& c : cases) {
        SCOPED_TRACE(c.name);
        GoldenImage img;
        img.HeaderByte(g::kKept7, 0x99);
        img.Code(c.code);
        std::vector<std::uint8_t> bytes = img.bytes;
        bytes.resize(bytes.size() - c.cut);
        if (std::string(c.name).find("odd") != std::string::npos)
            bytes.push_back(0xFF);
        CLadderProgram p;
        EXPECT_EQ(Decode(p, bytes), c.status);
        EXPECT_EQ(Circuits(p), (std::vector<std::vector<std::string>>{{kEmpty + " |"}, kEndCircuit}));
        EXPECT_EQ(p.HeaderValues().At(7).bytes[0], 0);
        EXPECT_EQ(Encode(p), NewProgramImage());
    }
}

TEST(ImageCodec, WordsWithBitsOutsideTheirFieldsMatchNoInstruction)
{
    // Each image once as an encoder writes it, and once with bits that no
    // field of the instruction holds, which the next encoding would drop.
    struct Case {
        const char* name;
        std::vector<std::uint16_t> clean;
        std::vector<std::uint16_t> stray;
    } cases[] = {
        {"R010 with bit 13", {0x8000, 0xC810, 0xFFFF}, {0x8000, 0xE810, 0xFFFF}},
        {"E000 without its opcode bit 10", {0x8000, 0xCFF9, 0xF400, 0xFFFF}, {0x8000, 0xCFF9, 0xF000, 0xFFFF}},
        {"MS with a location", {0x8000, 0xF800, 0xFFFF}, {0x8000, 0xF801, 0xFFFF}},
        {"two-word contact G000 with bit 14 of its second word",
         {0x8FF9, 0x0000, 0xC010, 0xFFFF},
         {0x8FF9, 0x4000, 0xC010, 0xFFFF}},
        {"word operand D010 with bit 0",
         {0x8000, 0xFF14, 0xB140, 0x0020, 0x0064, 0x3103, 0xFFFF},
         {0x8000, 0xFF14, 0xB140, 0x0021, 0x0064, 0x3103, 0xFFFF}},
        {"a type for an operand the count leaves out",
         {0xFF4B, 0x1005, 0x0005, 0xFFFF},
         {0xFF4B, 0x1045, 0x0005, 0xFFFF}},
        {"byte constant with a high byte", {0xFF4B, 0x1005, 0x0005, 0xFFFF}, {0xFF4B, 0x1005, 0x0105, 0xFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoldenImage clean;
        clean.Code(c.clean);
        CLadderProgram p;
        EXPECT_EQ(Decode(p, clean.Finish()), 1);
        GoldenImage stray;
        stray.Code(c.stray);
        EXPECT_EQ(Decode(p, stray.Finish()), 6);
        EXPECT_EQ(Circuits(p), (std::vector<std::vector<std::string>>{{kEmpty + " |"}, kEndCircuit}));
    }
}

TEST(ImageCodec, ContactWordsOfLinesAndEmptyCells)
{
    // 0x2FFE a line, 0x1FFE an empty cell joined upwards, 0x0FFE an empty cell.
    GoldenImage img;
    img.HeaderByte(g::kXyMarks + 1, 0x04); // Y010
    img.Code({0x0FFE, 0x1FFE, 0xAFFE, 0xC010, 0xFFFF});
    CLadderProgram p;
    ASSERT_EQ(Decode(p, img.Finish()), 1);
    EXPECT_EQ(RowText(*p.GetCircuit(0)->GetRow(0)), "- - - - - - - - - - - | Y010");
    EXPECT_EQ(RowText(*p.GetCircuit(0)->GetRow(1)), "^. . . . . . . . . . . |");
    EXPECT_EQ(RowText(*p.GetCircuit(0)->GetRow(2)), kEmpty + " |");
}

// ---------------------------------------------------------------------------
// Values that do not fit their field are refused by the build (status 5 at
// the instruction or operand), never written as stray bits.
TEST(ImageBuild, ValuesThatDoNotFitAreRefused)
{
    CLadderProgram p;
    ASSERT_EQ(Decode(p, MultiRowImage()), 1);
    CProgramImage image;
    image.Attach(&p);
    CheckPosition at;
    ASSERT_EQ(image.Build(false, at), 0);
    const auto before = std::vector<std::uint8_t>(image.GetBuffer().begin(), image.GetBuffer().end());
    EXPECT_EQ(before, MultiRowImage());
    EXPECT_EQ(image.GetProgramSize(), (MultiRowImage().size() - g::kHeaderSize) / 2);

    // The SS step 256 would reach the neighbouring bits of its word.
    p.GetCircuit(1)->GetRow(1)->Box()->Operands().Operand(0)->SetValue(256);
    EXPECT_EQ(image.Build(false, at), 5);
    EXPECT_EQ(at, (CheckPosition{12, 3}));
    EXPECT_EQ(std::vector<std::uint8_t>(image.GetBuffer().begin(), image.GetBuffer().end()), before);
    p.GetCircuit(1)->GetRow(1)->Box()->Operands().Operand(0)->SetValue(2);

    // A location digit wider than its field (the C digit 0-3 in two bits).
    p.GetCircuit(0)->GetRow(0)->Box()->Words() = CodeWords{4, 0, 5};
    EXPECT_EQ(image.Build(false, at), 5);
    EXPECT_EQ(at, (CheckPosition{11, 0}));
}

TEST(ImageBuild, FunctionOperandOutsideItsArgumentKindsFailsAtItsColumn)
{
    CLadderProgram p;
    ASSERT_EQ(Decode(p, FunctionImage()), 1);
    COperand& d1 = *p.GetCircuit(0)->GetRow(0)->Box()->Operands().Operand(0);
    // D1 of BIN takes word devices only (mask 0x0F): a bit device is refused.
    d1.SetKind(6);
    d1.SetDescriptorCode(1);
    d1.Words() = CodeWords{0, 1, 0};
    d1.SetDisplayText(0, "R010");
    CProgramImage image;
    image.Attach(&p);
    CheckPosition at;
    EXPECT_EQ(image.Build(false, at), 5);
    EXPECT_EQ(at, (CheckPosition{12, 0}));
}

TEST(ImageBuild, NewProgramBuildsToTheEmptyImage)
{
    CLadderProgram p;
    p.NewProgram(0);
    CProgramImage image;
    image.Attach(&p);
    CheckPosition at;
    ASSERT_EQ(image.Build(false, at), 0);
    EXPECT_EQ(image.GetSize(), 5378u);
    EXPECT_EQ(image.GetProgramSize(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(image.GetBuffer().begin(), image.GetBuffer().end()), NewProgramImage());
}

TEST(ImageBuild, SizeWordOfLargeImages)
{
    // 300 code bytes give 298; 0x11170 bytes (past one word's reach) 0x88B7.
    CLadderProgram p;
    p.NewProgram(0);
    std::vector<std::uint8_t> header(p.GetHeaderSize());
    p.WriteHeader(header, 300);
    EXPECT_EQ(header[g::kSizeWord] | header[g::kSizeWord + 1] << 8, 298);
    p.WriteHeader(header, 0x11170);
    EXPECT_EQ(header[g::kSizeWord] | header[g::kSizeWord + 1] << 8, 0x88B7);
}

} // namespace
} // namespace korveld::ladder

namespace korveld::ladder {
namespace {

// Single instructions at the reader: the status and the words consumed.
struct WordCase {
    const char* name;
    std::vector<std::uint16_t> words;
    bool output; // offered to the output decoder, else to the contact decoder
    int status;
    std::size_t consumed;
};

TEST(InstructionCodec, StatusesAndWordsConsumed)
{
    const WordCase cases[] = {
        {"contact decoder meets an output", {0xC010}, false, 5, 0},
        {"output decoder meets a contact", {0x8001}, true, 4, 0},
        {"contact, more of the column", {0x0001}, false, 0, 1},
        {"contact, top of the column", {0x8001}, false, 2, 1},
        {"two-word contact", {0x0FF9, 0x1185, 0xFFFF}, false, 0, 2},
        // Without its second word the A row would take it, as A179: a device
        // the A rule does not have, so no entry matches.
        {"two-word contact without its second word", {0x0FF9}, false, 6, 0},
        {"nothing left for a contact", {}, false, 8, 0},
        {"nothing left for an output", {}, true, 8, 0},
        {"output, more follow", {0x4010}, true, 0, 1},
        {"output, last of the circuit", {0xC010}, true, 3, 1},
        {"program end", {0xFFFF}, true, 1, 1},
        {"two-word output without its second word", {0x4FF9}, true, 6, 0}, // A179 again
        {"step part with its operand word", {0x7E17, 0x0002, 0xFFFF}, true, 0, 2},
        {"function and its two operands", {0x7F00, 0x2000 | 0x0040, 0x0020, 0x0005, 0xFFFF}, true, 0, 4},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        CLadderProgram p;
        ImageReader reader(c.words, 0);
        int status = 0;
        if (c.output) {
            COutputBox box(p.Context());
            status = box.Decode(reader);
        } else {
            CContactCell cell(p.Context());
            status = cell.Decode(reader);
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(reader.pos, c.consumed);
    }
}

TEST(InstructionCodec, ContactFlagsOnEncode)
{
    // A closed contact sets bit 13, and bit 12 as well when it links up; a
    // line sets bit 13 on the no-device word.
    CLadderProgram p;
    CContactCell cell(p.Context());
    cell.SetKind(CContactCell::kClosedContact);
    cell.SetHorizontalState(0);
    cell.SetLinkUp(0);
    cell.SetBuild(1, CodeWords{0, 1, 7}); // R017
    ImageWriter writer;
    ASSERT_EQ(cell.Encode(writer), 1);
    EXPECT_EQ(writer.words.back(), 0x3817);
    CContactCell line(p.Context());
    line.SetKind(CContactCell::kLine);
    line.SetHorizontalState(0);
    line.SetBuild(13, CodeWords{});
    ASSERT_EQ(line.Encode(writer), 1);
    EXPECT_EQ(writer.words.back(), 0x2FFE);
    // A build code the target does not have.
    CContactCell unknown(p.Context());
    unknown.SetBuild(99, CodeWords{});
    EXPECT_EQ(unknown.Encode(writer), -1);
    EXPECT_EQ(writer.words.size(), 2u);
}

} // namespace
} // namespace korveld::ladder

namespace korveld::ladder {
namespace {

TEST(InstructionCodec, ConstantTexts)
{
    EXPECT_EQ(InstructionText::Decimal(0, false), " 00000");
    EXPECT_EQ(InstructionText::Decimal(65535, false), " 65535");
    EXPECT_EQ(InstructionText::Decimal(65535, true), "-00001");
    EXPECT_EQ(InstructionText::Decimal(0x8000, true), "-32768");
    EXPECT_EQ(InstructionText::Decimal(32767, true), " 32767");
    EXPECT_EQ(InstructionText::Hex(0x001A), "001AH");
    EXPECT_EQ(InstructionText::Hex(0xFFFF), "FFFFH");
}

} // namespace
} // namespace korveld::ladder
