#include "plcdef/CPlcConfigList.h"
#include "plcdef/ConfigText.h"
#include "platform/Prompt.h"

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
