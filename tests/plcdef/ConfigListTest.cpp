#include "plcdef/CPlcConfigList.h"
#include "plcdef/ConfigText.h"
#include "platform/Prompt.h"
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace korveld::plcdef;
using korveld::platform::ScopedScriptedPrompt;

namespace {

namespace fs = std::filesystem;

fs::path Dir()
{
    fs::path d = fs::path(KORVELD_TEST_OUT) / "plcdef-config";
    fs::create_directories(d);
    return d;
}

std::string Write(const std::string& name, const std::string& text)
{
    const fs::path p = Dir() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

const std::string kModelA = "REM a model with a narrow R\r\n"
                            "TARGET =\t\"RQX40\"\r\n"
                            "PROGRAM_MAX = 16384\r\n"
                            "BIT_ARGUMENT = R, 3\r\n"
                            "CONTACT\t= XY\r\n"
                            "VALUE_ARGUMENT = D, #7\r\n"
                            "COIL = FUNCTION, 99\r\n"
                            "FUNCTION = 49, , , , , , , , 0, 255\r\n";
const std::string kModelB = "TARGET = RQX50\nTARGET = \"RQX50\"\n";

} // namespace

TEST(ConfigText, LinesAndRecords)
{
    struct L {
        const char* in;
        bool kept;
        const char* out;
    };
    for (const L& c : {L{"  REM comment", false, ""}, L{"rem\tx", false, ""}, L{"REM", true, "REM"},
                       L{"REMX y", true, "REMX y"}, L{"\t\t", false, ""}, L{"\tA = 1\t", true, "A = 1"}}) {
        std::string s = c.in;
        EXPECT_EQ(PrepareConfigLine(s), c.kept) << c.in;
        if (c.kept) {
            EXPECT_EQ(s, c.out);
        }
    }
    ConfigRecord r;
    ASSERT_TRUE(SplitConfigRecord("BIT_ARGUMENT = R, , , 7", r));
    EXPECT_EQ(r.name, "BIT_ARGUMENT");
    EXPECT_EQ(r.fields, (std::vector<std::string>{"R", "", "", "7"}));
    ASSERT_TRUE(SplitConfigRecord("X =", r));
    EXPECT_EQ(r.fields, (std::vector<std::string>{""}));
    EXPECT_FALSE(SplitConfigRecord("no equals", r));
    EXPECT_FALSE(SplitConfigRecord(" = 1", r));
    EXPECT_EQ(ConfigRecordKindOf("target"), CONFIG_RECORD_UNKNOWN);
    EXPECT_EQ(ConfigRecordKindOf("SUBTRACATION"), CONFIG_RECORD_UNKNOWN);
    EXPECT_EQ(ConfigRecordKindOf("FUNCTION"), CONFIG_RECORD_FUNCTION);

    // A FIFO in the place of a file is refused at once, never waited on.
    const fs::path fifo = Dir() / "fifo.cfg";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadRegularFile(fifo.string()).has_value());
    EXPECT_FALSE(ReadRegularFile(Dir().string()).has_value());
    EXPECT_FALSE(ReadRegularFile((Dir() / "missing").string()).has_value());
    EXPECT_EQ(ReadRegularFile(Write("t.txt", "abc")), "abc");
}

TEST(ConfigList, ParseConfigFileBuildsOnlyWhatTheFileLists)
{
    CPlcModelConfig c;
    std::istringstream in(kModelA + "PROGRAM_MAX = 10H\nBIT_ARGUMENT = R, 8\nUNKNOWN = 1\nCOIL = ZZ\n");
    EXPECT_TRUE(CPlcConfigList::ParseConfigFile(in, c));
    EXPECT_EQ(c.nMaxProgramSize, 10);
    EXPECT_EQ(c.nLinkPageCount, 512);
    EXPECT_EQ(c.bits.GetCount(), 1);
    EXPECT_EQ(c.bits.NormalizeText("R37F"), "R37F");
    EXPECT_EQ(c.bits.NormalizeText("R47F"), "");
    EXPECT_EQ(c.contacts.GetCount(), 3); // two spaces and XY
    EXPECT_EQ(c.values.NormalizeText("D77F"), "D77F");
    EXPECT_EQ(c.values.NormalizeText("D80F"), "");
    EXPECT_EQ(c.coils.FunctionTextToNumber("FL99"), 99);
    EXPECT_EQ(c.coils.FunctionTextToNumber("FL100"), -1);
    ASSERT_EQ(c.functions.Size(), 1u);
    EXPECT_EQ(c.functions.At(0).nNo, 49);

    CPlcModelConfig empty;
    std::istringstream none("TARGET = \"X\"\n");
    EXPECT_TRUE(CPlcConfigList::ParseConfigFile(none, empty));
    EXPECT_EQ(empty.contacts.GetCount(), 2);
    EXPECT_EQ(empty.coils.GetCount(), 5);
    EXPECT_EQ(empty.functions.Size(), 0u);
    EXPECT_EQ(empty.nMaxProgramSize, 0x10000);
}

TEST(ConfigList, ModelListAndSelections)
{
    const std::string a = Write("a.cfg", kModelA);
    const std::string b = Write("b.cfg", kModelB);
    const std::string noName = Write("c.cfg", "TARGET = RQX60\nPROGRAM_MAX = 5\n");
    const std::string fifo = (Dir() / "fifo.cfg").string();
    ::mkfifo(fifo.c_str(), 0600);

    {
        // No KORVELD.INI: silent, empty list, default everywhere.
        ScopedScriptedPrompt p;
        CPlcConfigList list;
        list.ReadModelListFile((Dir() / "missing.ini").string());
        EXPECT_FALSE(list.ModelListFlag());
        EXPECT_TRUE(list.SelectTargetConfig(-1));
        EXPECT_TRUE(list.SelectConnectedConfig("RQX40"));
        EXPECT_EQ(list.GetConfig(kSelectConnected).nListNo, -1);
        EXPECT_TRUE(p->ShownIds().empty());
        // A FIFO named KORVELD.INI does not hang start-up either.
        list.ReadModelListFile(fifo);
        EXPECT_FALSE(list.ModelListFlag());
    }
    {
        // Only comments and blank lines (and a lone REM, a path): 62548 once.
        ScopedScriptedPrompt p;
        CPlcConfigList list;
        list.ReadModelListFile(Write("empty.ini", "REM nothing here\n\n\t\nREM\n" + noName + "\n" + fifo + "\n"));
        EXPECT_EQ(p->ShownIds(), (std::vector<std::uint32_t>{62548}));
        EXPECT_EQ(p->Shown()[0].text,
                  "Cannot find valid configration data.\nStart with default.\nConfirm before next start as "
                  "configration file may be illegal.");
        EXPECT_FALSE(list.ModelListFlag());
        EXPECT_TRUE(list.Models().empty());
    }

    ScopedScriptedPrompt p;
    CPlcConfigList list;
    list.ReadModelListFile(Write("KORVELD.INI", "rem models\r\n\t" + a + "\t\r\n" + noName + "\r\n" + b + "\r\n"));
    EXPECT_TRUE(list.ModelListFlag());
    ASSERT_EQ(list.Models().size(), 2u);
    EXPECT_EQ(list.Models()[0]->modelName, "RQX40");
    EXPECT_EQ(list.Models()[1]->modelName, "RQX50");
    EXPECT_FALSE(list.HasConfig(kSelectConnected));
    EXPECT_TRUE(list.SelectTargetConfig(-1));
    EXPECT_EQ(list.GetConfig(kSelectTarget).nListNo, -1);

    // Selecting a model twice keeps the configuration object and its descriptors.
    EXPECT_TRUE(list.SelectConnectedConfig("RQX40"));
    const CPlcModelConfig* first = &list.GetConfig(kSelectConnected);
    const CBitArgument* r = list.FindBitArgument(BIT_ARG_CODE_R, kSelectConnected);
    EXPECT_EQ(first->nListNo, 0);
    EXPECT_EQ(list.GetMaxProgramSize(kSelectConnected), 16384);
    EXPECT_TRUE(list.SelectConnectedConfig("RQX40"));
    EXPECT_EQ(&list.GetConfig(kSelectConnected), first);
    EXPECT_EQ(list.FindBitArgument(BIT_ARG_CODE_R, kSelectConnected), r);
    EXPECT_TRUE(p->ShownIds().empty());

    // Names match case-sensitively; an unlisted model from a listed one: 62546.
    EXPECT_FALSE(list.SelectConnectedConfig("rqx40"));
    EXPECT_EQ(p->ShownIds(), (std::vector<std::uint32_t>{62546}));
    EXPECT_EQ(p->Shown()[0].text, "Configration file of connected PLC does not exist or is illegal.\nUse default configration");
    EXPECT_EQ(list.GetConfig(kSelectConnected).nListNo, -1);
    // Already the default: no message, TRUE.
    EXPECT_TRUE(list.SelectConnectedConfig("RQX99"));
    EXPECT_EQ(p->ShownIds().size(), 1u);

    // The build target out of range, or its file gone: 62547 with its leading blank.
    p->Clear();
    EXPECT_FALSE(list.SelectTargetConfig(5));
    EXPECT_EQ(p->ShownIds(), (std::vector<std::uint32_t>{62547}));
    EXPECT_EQ(p->Shown()[0].text.substr(0, 12), " Configratio");
    EXPECT_TRUE(list.SelectTargetConfig(1));
    EXPECT_EQ(list.GetConfig(kSelectTarget).nListNo, 1);
    EXPECT_EQ(list.GetConfig(kSelectTarget).bits.GetCount(), 0);
    fs::remove(b);
    EXPECT_TRUE(list.SelectTargetConfig(1)); // already selected: nothing re-read
    EXPECT_TRUE(p->ShownIds().size() == 1u);
    EXPECT_TRUE(list.SelectTargetConfig(-1));
    EXPECT_FALSE(list.SelectTargetConfig(1));
    EXPECT_EQ(p->ShownIds(), (std::vector<std::uint32_t>{62547, 62547}));
    EXPECT_FALSE(list.SelectConnectedConfig("RQX50"));
    EXPECT_EQ(p->ShownIds().back(), 62546u);
    // Each status reply identifies the controller again: the file it could
    // not read is told of once, the default serving since.
    const std::size_t told = p->ShownIds().size();
    EXPECT_FALSE(list.SelectConnectedConfig("RQX50"));
    EXPECT_EQ(p->ShownIds().size(), told);
    EXPECT_EQ(list.GetConfig(kSelectConnected).nListNo, -1);
    // Another model read, then this one again: its file is tried afresh.
    EXPECT_TRUE(list.SelectConnectedConfig("RQX40"));
    EXPECT_FALSE(list.SelectConnectedConfig("RQX50"));
    EXPECT_EQ(p->ShownIds().size(), told + 1);
}

// A text of exactly `size` bytes: `first` and `last` with comment lines
// between them.
std::string Padded(const std::string& first, const std::string& last, std::size_t size)
{
    std::string t = first;
    const std::string comment = "REM " + std::string(59, '-') + "\n"; // 64 bytes
    while (t.size() + last.size() + comment.size() < size)
        t += comment;
    t += std::string(size - t.size() - last.size() - 1, '-') + "\n";
    return t + last;
}

// What the start-up reads of KORVELD.INI and of the files it names is
// bounded before a byte is read. A list naming more files than it holds, or
// longer than a list can be, is refused whole as a list without a model
// (62548; the default serves) before any of its files is opened; a
// configuration file longer than one can be is passed over as one that
// cannot be opened; a list at its limits is read whole.
TEST(ConfigList, TheStartUpsReadIsBoundedBeforeItIsRead)
{
    const std::string target = "TARGET = \"RQX40\"\n";
    const std::string plain = Write("plain.cfg", target);
    const std::string atLimit = Write("at-limit.cfg", Padded("", target, kLargestConfigFile));
    const std::string over = Write("over.cfg", Padded(target, "", kLargestConfigFile + 1));
    const std::string big = Write("big.cfg", Padded(target, "", std::size_t{8} << 20));
    ASSERT_EQ(fs::file_size(atLimit), kLargestConfigFile);
    ASSERT_EQ(fs::file_size(over), kLargestConfigFile + 1);
    auto lines = [](const std::string& path, std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i)
            t += path + "\n";
        return t;
    };
    const struct {
        const char* name;
        std::string ini;
        std::size_t models;
        std::vector<std::uint32_t> shown;
        std::size_t mostMemory; // 0: not measured
    } cases[] = {
        {"a list at its limits", lines(atLimit, kMaxModelFiles), kMaxModelFiles, {}, 0},
        {"a file more than the list holds", lines(plain, kMaxModelFiles + 1), 0, {62548}, 0},
        {"a list longer than one can be", Padded(plain + "\n", "", kLargestModelList + 1), 0, {62548}, 0},
        {"configuration files longer than one can be", over + "\n" + lines(big, 4) + plain + "\n", 1, {},
         std::size_t{4} << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedScriptedPrompt p;
        CPlcConfigList list;
        const std::string ini = Write("KORVELD.INI", c.ini);
        const std::size_t grew = korveld::testsupport::PeakMemoryGrowth([&] { list.ReadModelListFile(ini); });
        EXPECT_EQ(list.Models().size(), c.models);
        EXPECT_EQ(p->ShownIds(), c.shown);
        EXPECT_EQ(list.ModelListFlag(), c.models != 0);
        if (c.mostMemory != 0)
            EXPECT_LT(grew, c.mostMemory);
        EXPECT_TRUE(list.SelectTargetConfig(-1));
    }

    // A listed file that has grown too long since: the connected controller's
    // model cannot be read, and says so (62546); the default serves.
    ScopedScriptedPrompt p;
    CPlcConfigList list;
    list.ReadModelListFile(Write("KORVELD.INI", plain + "\n"));
    ASSERT_EQ(list.Models().size(), 1u);
    Write("plain.cfg", Padded(target, "", kLargestConfigFile + 1));
    EXPECT_FALSE(list.SelectConnectedConfig("RQX40"));
    EXPECT_EQ(p->ShownIds(), (std::vector<std::uint32_t>{62546}));
    EXPECT_EQ(list.GetConfig(kSelectConnected).nListNo, -1);
    for (const std::string& f : {plain, atLimit, over, big})
        fs::remove(f);
}

TEST(ConfigList, QueriesForwardToTheSelectedConfiguration)
{
    CPlcConfigList list;
    EXPECT_EQ(list.GetMemoryArea(17)->size, 304);
    EXPECT_EQ(list.GetMemoryArea(18), nullptr);
    EXPECT_EQ(list.GetLinkTableBytes(kSelectDefault), 0x8400);
    EXPECT_EQ(list.GetLinkMaxAddress(kSelectConnected), 63);
    EXPECT_EQ(list.NormalizeOperandText(" d1a ", 0), "d01A");
    EXPECT_EQ(list.NormalizeOperandText("X10", 0), "X010");
    EXPECT_EQ(list.NormalizeDeviceText("X10", 0), "X010");
    EXPECT_EQ(list.NormalizeDeviceText("D000", 0), "");
    EXPECT_EQ(list.NormalizeArgumentText("N3", 0), "N003");
    EXPECT_EQ(list.NormalizeCoilText(" fe7", 0), "FE007");
    EXPECT_EQ(list.NormalizeContactText("a16f", 0), "A16F");
    EXPECT_EQ(list.NormalizeValueTextUpper("t10w", 0), "T10W");
    std::uint16_t a = 0;
    std::int32_t b = 0;
    EXPECT_TRUE(list.TextToMonitorAddress(" R170 ", a, b, false, 0));
    EXPECT_EQ(a, 0x311F);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(list.ValueTextToMonitorAddress("R17L", a, b, true, 0));
    EXPECT_EQ(a, 0x311F);
    EXPECT_EQ(b, -3);
    EXPECT_FALSE(list.ValueTextToMonitorAddress("A00W", a, b, true, 0));
    EXPECT_EQ(list.MonitorAddressToValueText(0x3102, 0), "R01W");
    EXPECT_EQ(list.FunctionTextToNumber(" FL012 ", 0), 12);
    EXPECT_EQ(list.GetCoilArgumentTypeOfText(" T005", 0), 1);
    EXPECT_EQ(list.FindCoilIndex("Z000", 0), 2);
    EXPECT_EQ(list.FindFunction(0, 0).nNo, 0);
    EXPECT_EQ(list.FindFunction(17, 0).nNo, -1);
    std::vector<CoilKindName> names;
    list.GetCoilKindNames(names, 0);
    EXPECT_EQ(names.size(), 5u);
}
