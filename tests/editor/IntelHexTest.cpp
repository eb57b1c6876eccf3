// Intel-hex output: the check value, the record lines of a hand-made program
// file, the 1-Mbit and 4-Mbit forms, the segment step past 64 KiB, the size
// limits of File > Convert to Intelhexa, and files too short or not written.
#include "EditorFixture.h"

#include "editor/CLadderOutputCommands.h"
#include "editor/IntelHexImage.h"
#include "editor/OutputStrings.h"
#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace korveld::editor {
namespace {

namespace fs = std::filesystem;

// Checks the text MakeIntelHexText builds from a program file, then the menu command that writes
// it to disk. Expected records are pieced together from Zeros, Hex4 and Hex2, and ReferenceCrc
// reaches the check value by a second method, so RomImageCrc16 is not measured against itself. The
// later tests mostly run CLadderOutputCommands on a ConvertBench document and look at the result,
// the messages shown and the .rom file. Files are read in binary here, because text mode may alter
// line ends on some platforms and the records end in CR LF.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts the text at each CR LF and drops the pair. A text that ends in CR LF gives no empty last
// line, so the number of lines equals the number of records.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << at;
        // Without leaving here, npos + 2 would wrap round to 1 and the loop would start over near
        // the beginning of the text.
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The same check value worked the other way round: the plain (MSB-first)
// CRC with the polynomial 0x1021 over bit-reversed bytes, the result reversed.
std::uint16_t ReferenceCrc(const std::vector<std::uint8_t>& bytes)
{
    // Bit i moves to bit 7 - i: 0x31, the character 1, becomes 0x8C.
    const auto reverse8 = [](std::uint8_t b) {
        std::uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i))
                r = static_cast<std::uint8_t>(r | (0x80 >> i));
        return r;
    };
    std::uint16_t crc = 0xFFFF; // 0xFFFF reversed is itself
    for (std::uint8_t b : bytes) {
        // The byte enters at the high end, because this form shifts left and tests the top bit.
        crc ^= static_cast<std::uint16_t>(reverse8(b) << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    std::uint16_t r = 0;
    for (int i = 0; i < 16; ++i)
        if (crc & (1 << i))
            r = static_cast<std::uint16_t>(r | (0x8000 >> i));
    return r;
}

std::string Zeros(int bytes)
{
    return std::string(static_cast<std::size_t>(bytes) * 2, '0');
}

std::string Hex4(unsigned v)
{
    // Four digits and the closing zero fit; the mask keeps a larger value from printing more
    // digits.
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

// The mask lets a caller pass 0x100 - sum even when the sum is larger. For a sum of 0x171 the
// unsigned difference wraps round and its low byte is 8F, and 0x71 + 0x8F is 0x100 as the record
// needs.
std::string Hex2(unsigned v)
{
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

// A program file: header zero but for a few marked bytes, then the code.
std::vector<std::uint8_t> ProgramFile(const std::vector<std::uint8_t>& code)
{
    // 5376 is 0x1500, the length of the header; the code follows directly. The marked bytes stand
    // at the start of the two header blocks, 0x0000 and 0x0800, so the output shows which block
    // has its pairs swapped.
    std::vector<std::uint8_t> f(5376, 0);
    f[0x0000] = 0xA1;
    f[0x0001] = 0xA2;
    f[0x0002] = 0xA3;
    f[0x0003] = 0xA4;
    f[0x0800] = 0x01;
    f[0x0801] = 0x02;
    f[0x0802] = 0x03;
    f[0x0803] = 0x04;
    f.insert(f.end(), code.begin(), code.end());
    return f;
}

TEST(IntelHex, CheckValue)
{
    const std::string nine = "123456789";
    const std::vector<std::uint8_t> bytes(nine.begin(), nine.end());
    // The register is not inverted at the end; inverted, the value would be 0x906E. For the same
    // reason an empty input gives back the start value 0xFFFF.
    EXPECT_EQ(RomImageCrc16(bytes), 0x6F91);
    EXPECT_EQ(ReferenceCrc(bytes), 0x6F91);
    EXPECT_EQ(RomImageCrc16({}), 0xFFFF);
}

TEST(IntelHex, RecordsOfASmallProgram)
{
    const std::vector<std::uint8_t> code = {0x12, 0x34, 0x56, 0x78};
    const std::vector<std::uint8_t> file = ProgramFile(code);
    // The check values the header gets: the code as swapped in pairs; the
    // header from 0x0820 through 0x1132, of which only the three 0xFF bytes
    // at 0x1130 are not zero.
    const std::uint16_t codeCheck = ReferenceCrc({0x34, 0x12, 0x78, 0x56});
    std::vector<std::uint8_t> headerPart(0x1132 - 0x0820 + 1, 0);
    headerPart[0x1130 - 0x0820] = headerPart[0x1131 - 0x0820] = headerPart[0x1132 - 0x0820] = 0xFF;
    const std::uint16_t headerCheck = ReferenceCrc(headerPart);

    for (const int rom : {kRom1Mbit, kRom4Mbit}) {
        SCOPED_TRACE(rom);
        const auto text = MakeIntelHexText(file, rom);
        ASSERT_TRUE(text);
        const std::vector<std::string> lines = Lines(*text);
        std::size_t i = 0;
        // The larger form begins with a segment record: 0x6000 stands for the base address
        // 0x60000, since a segment counts in steps of 16 bytes. For a program this small it is the
        // only difference between the two forms.
        if (rom == kRom4Mbit) {
            EXPECT_EQ(lines[i++], ":020000026000" "9C");
        }
        // The 3072 bytes from 0x0800 make 96 records of 32, the 2048 bytes from 0x0000 make 64,
        // then come one code record and the end record. It is an ASSERT because the checks below
        // index into the lines.
        ASSERT_EQ(lines.size(), i + 96 + 64 + 1 + 1);
        // Header 0x0800-0x13FF first, pairs swapped.
        EXPECT_EQ(lines[i], ":20080000" "0201" "0403" + Zeros(28) + "CE");
        // With all data zero only the count and address add up: 0x20 + 0x08 + 0x20 is 0x48, and
        // 0x100 - 0x48 is 0xB8.
        EXPECT_EQ(lines[i + 1], ":20082000" + Zeros(32) + "B8");
        // Sixteen zero bytes lead up to 0x1130. There FF FF FF 00 turns into FF FF 00 FF, because
        // the pairs are swapped.
        EXPECT_EQ(lines[i + (0x1120 - 0x0800) / 32], ":20112000" + Zeros(16) + "FFFF" "00FF" + Zeros(12) + "B2");
        // Adds up the count, both address bytes and the four check bytes; the other data and the
        // record type are zero. The code check stands at 0x1142 and the header check at 0x1146,
        // each with its high byte first.
        const unsigned sum1140 = 0x20 + 0x11 + 0x40 + (codeCheck & 0xFF) + (codeCheck >> 8) + (headerCheck & 0xFF) +
                                 (headerCheck >> 8);
        EXPECT_EQ(lines[i + (0x1140 - 0x0800) / 32],
                  ":20114000" "0000" + Hex4(codeCheck) + "0000" + Hex4(headerCheck) + Zeros(24) + Hex2(0x100 - sum1140));
        EXPECT_EQ(lines[i + 95], ":2013E000" + Zeros(32) + "ED");
        // Then 0x0000-0x07FF in order.
        EXPECT_EQ(lines[i + 96], ":20000000" "A1A2A3A4" + Zeros(28) + "56");
        EXPECT_EQ(lines[i + 96 + 63], ":2007E000" + Zeros(32) + "F9");
        // The code at 0x1800, in the byte order of the file, padded with zeros.
        EXPECT_EQ(lines[i + 160], ":20180000" "12345678" + Zeros(28) + "B4");
        EXPECT_EQ(lines[i + 161], ":00000001FF");
        // The end record has 11 characters and CR LF adds 2, hence 13.
        EXPECT_EQ(text->substr(text->size() - 13), ":00000001FF\r\n");
        // Header bytes 0x1400-0x14FF are not written.
        EXPECT_EQ(text->find(":201400"), std::string::npos);
    }
}

TEST(IntelHex, TheSegmentStepsPast64KiB)
{
    // 0x10000 - 0x1800 bytes fill the first segment: 1856 records.
    const std::vector<std::uint8_t> code(60000, 0);
    const struct {
        int rom;
        std::string first, next;
    } cases[] = {{kRom1Mbit, "", ":020000021000" "EC"}, {kRom4Mbit, ":020000026000" "9C", ":020000027000" "8C"}};
    for (const auto& c : cases) {
        const auto text = MakeIntelHexText(ProgramFile(code), c.rom);
        ASSERT_TRUE(text);
        const std::vector<std::string> lines = Lines(*text);
        // The code follows 160 header records, with one more line before it when the form opens
        // with a segment record.
        const std::size_t codeStart = (c.first.empty() ? 0 : 1) + 160;
        EXPECT_EQ(lines[codeStart].substr(0, 9), ":20180000");
        EXPECT_EQ(lines[codeStart + 1855].substr(0, 9), ":20FFE000");
        // A record holds only 16 address bits. After offset 0xFFE0 a new segment record raises the
        // base by 64 KiB, from nothing to 0x1000 or from 0x6000 to 0x7000, and the offsets begin
        // again at 0000.
        EXPECT_EQ(lines[codeStart + 1856], c.next);
        EXPECT_EQ(lines[codeStart + 1857], ":20000000" + Zeros(32) + "E0");
        // 60000 bytes: 1875 records, the last padded.
        EXPECT_EQ(lines.size(), codeStart + 1875 + 1 + 1);
    }
}

TEST(IntelHex, AFileShorterThanItsHeaderIsNoProgramImage)
{
    // One byte short of the header is refused, while a header with no code after it is accepted.
    EXPECT_FALSE(MakeIntelHexText(std::vector<std::uint8_t>(5375, 0), kRom1Mbit));
    EXPECT_FALSE(MakeIntelHexText({}, kRom4Mbit));
    EXPECT_TRUE(MakeIntelHexText(std::vector<std::uint8_t>(5376, 0), kRom1Mbit));
}

// A saved, unmodified program document whose file is then given the length.
struct ConvertBench {
    CDocLadder doc;
    // Holds on to doc, so it is declared after it.
    CLadderOutputCommands commands{doc};
    std::string ksq;
    std::string rom;
    int romAsked = 0;

    explicit ConvertBench(const std::string& name)
    {
        ksq = test::WriteFile(name + ".ksq", test::TwoCircuitImage());
        rom = (test::ScratchDir() / (name + ".rom")).string();
        // A bench name can come round again within a run, as it does for the size limits, and a
        // .rom left by the previous case would spoil the check that none was written.
        fs::remove(rom);
        EXPECT_TRUE(doc.OnOpenDocument(ksq));
        doc.host.chooseRomSize = [this]() -> std::optional<int> {
            ++romAsked;
            return kRom1Mbit;
        };
        doc.saveHost.chooseSaveFile = [this](const SaveFileRequest& r) -> std::optional<std::string> {
            EXPECT_EQ(r.fileName, fs::path(ksq).stem().string() + ".rom");
            return rom;
        };
    }
    // Rewrites the file on disk behind the back of the open document. The document stays
    // unmodified, so no question about saving comes up and the command meets a file of the wanted
    // length.
    void SetFileLength(std::size_t length)
    {
        std::vector<std::uint8_t> bytes(length, 0);
        (void)test::WriteFile(fs::path(ksq).filename().string(), bytes);
    }
};

TEST(IntelHex, SizeLimitsOfConvert)
{
    // Code bytes after the header. Up to 32766 there is no remark, from 32767 a warning comes
    // first and the file is still written, and 62465 is one too many: refused, with the size
    // message alone.
    const struct {
        std::size_t code;
        std::vector<std::uint32_t> shown;
        bool written;
    } cases[] = {
        {32766, {str::kIntelHexFinished}, true},
        {32767, {str::kProgramOver32k, str::kIntelHexFinished}, true},
        {62464, {str::kProgramOver32k, str::kIntelHexFinished}, true},
        {62465, {str::kProgramSizeOver}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        platform::ScopedScriptedPrompt prompt;
        ConvertBench b("limits");
        b.SetFileLength(5376 + c.code);
        EXPECT_EQ(b.commands.OnFileConvertToIntelhexa(), c.written ? 1 : 0);
        EXPECT_EQ(prompt->ShownIds(), c.shown);
        EXPECT_EQ(fs::exists(b.rom), c.written);
        if (!c.written) {
            EXPECT_EQ(prompt->Shown()[0].text, "Ladder program size over.\nEnabled under 62464W.");
        } else {
            EXPECT_EQ(prompt->Shown().back().icon, platform::PromptIcon::Information);
        }
    }
}

TEST(IntelHex, AShortFileIsRefusedAsNoProgramImage)
{
    platform::ScopedScriptedPrompt prompt;
    ConvertBench b("short");
    b.SetFileLength(100);
    EXPECT_EQ(b.commands.OnFileConvertToIntelhexa(), 0);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kNotProgramImage});
    // The refusal comes before the question for the ROM size.
    EXPECT_EQ(b.romAsked, 0);
    // The document's own output refuses it the same way, before any header write.
    prompt->Clear();
    EXPECT_EQ(b.doc.OutputIntelHex(), 0);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kNotProgramImage});
    EXPECT_FALSE(fs::exists(b.rom));
}

TEST(IntelHex, AFailedWriteSaysSoAndLeavesTheOldFileWhole)
{
    platform::ScopedScriptedPrompt prompt;
    ConvertBench b("diskfull");
    {
        std::ofstream old(b.rom, std::ios::binary);
        old << "old rom";
    }
    // The write breaks off after 100 bytes. The simulation is ended straight after the command,
    // before the second run has to write in full.
    platform::SimulateDiskFullAfter(100);
    const int r = b.commands.OnFileConvertToIntelhexa();
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kIntelHexFailed});
    EXPECT_EQ(ReadText(b.rom), "old rom");
    // And the same output written whole afterwards is the document's image.
    prompt->Clear();
    EXPECT_EQ(b.commands.OnFileConvertToIntelhexa(), 1);
    // The expected text is made from the .ksq as it stands on disk after the command.
    std::ifstream in(b.ksq, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ReadText(b.rom), *MakeIntelHexText(file, kRom1Mbit));
}

TEST(IntelHex, ANewProgramIsSavedFirstAndACancelledSaveLeavesItUntouched)
{
    platform::ScopedScriptedPrompt prompt;
    CDocLadder doc;
    ASSERT_TRUE(doc.OnNewDocument("Ladder1"));
    CLadderOutputCommands commands(doc);
    int asked = 0;
    doc.saveHost.chooseSaveFile = [&](const SaveFileRequest&) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    };
    prompt->Answer(platform::kIdYes); // save the changes? the Save As dialog is then cancelled
    EXPECT_EQ(commands.OnFileConvertToIntelhexa(), 0);
    // The cancelled dialog is not put up a second time.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(doc.IsModified());
}

TEST(IntelHex, ConvertIsNotForTheOnlineProgramOrAnEditorProgram)
{
    CDocLadder doc;
    EXPECT_TRUE(CLadderOutputCommands::IsConvertToIntelhexaEnabled(doc));
    doc.SetFileKind(kFileKld);
    EXPECT_FALSE(CLadderOutputCommands::IsConvertToIntelhexaEnabled(doc));
    // The kind is set back first, so that being online is the only thing left that can disable the
    // command.
    doc.SetFileKind(kFileKsq);
    doc.SetOnline(true);
    EXPECT_FALSE(CLadderOutputCommands::IsConvertToIntelhexaEnabled(doc));
}

} // namespace
} // namespace korveld::editor
