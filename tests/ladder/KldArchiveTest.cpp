/*
 * Checks the .kld archive from both ends: files laid out by hand must load, and whatever a program
 * stores must load back and store to the same bytes. Store and Load wrap the writer and reader in
 * memory, so the tests compare byte vectors. Files to be refused go through
 * ExpectRefusedAndUnchanged, which also demands that the target program kept its contents. MakeKld
 * supplies a small good file, and a KldSpec changes single fields of it. The last tests cover
 * device comment lookup and the string length prefix on their own.
 */
#include "ladder/CArchiveReader.h"
#include "ladder/CArchiveWriter.h"
#include "ladder/CLadderFacade.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"
#include "ladder/ProgramTextLimits.h"

#include "KldBytes.h"
#include "LadderFixtures.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace korveld::ladder {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each call uses a writer of its own, so two results can be compared byte for byte without
// anything left over from an earlier store.
Bytes Store(const CLadderProgram& p)
{
    CArchiveWriter w;
    p.SerializeStore(w);
    return w.TakeBytes();
}

// Hands back the loader's own result, 1 for a file taken and 0 for one refused, so callers can
// test for either.
int Load(CLadderProgram& p, const Bytes& bytes)
{
    CArchiveReader r(bytes);
    return p.SerializeLoad(r);
}

// --- a .kld put together byte by byte from the file layout -----------------

using Kld = test::KldBytes;

using test::KldSpec;
using test::MakeKld;

// Since the input is built without the archive writer, a mistake made alike in writer and reader
// can't cancel itself out here, as it could in a pure round trip.
TEST(KldArchive, HandAssembledFileLoadsAndStoresBack)
{
    Bytes file = MakeKld();
    CLadderProgram p;
    ASSERT_EQ(Load(p, file), 1);
    EXPECT_EQ(p.GetOnline(), 0u);
    ASSERT_EQ(p.GetCircuitCount(), 1);
    EXPECT_EQ(p.GetLineCount(), 1);
    EXPECT_EQ(p.GetCircuitLabel(0), "00000");
    std::string comment;
    p.GetCircuitComment(comment, 0);
    EXPECT_EQ(comment, "hi");
    const CLadderRow* row = p.GetCircuit(0)->GetRow(0);
    ASSERT_EQ(row->GetCellCount(), 11u);
    EXPECT_EQ(row->GetCell(0)->OperandText(), "X001");
    // These are the words in the file, not digits parsed from the text: MakeKld writes
    // firstCellWord 0 and then the index 1.
    EXPECT_EQ(row->GetCell(0)->Words(), (CodeWords{0, 1}));
    EXPECT_EQ(row->GetCell(5)->Kind(), CContactCell::kLine);
    const COutputBox& box = *row->Box();
    EXPECT_EQ(box.Mnemonic(), "SSR01");
    EXPECT_TRUE(box.EnteredAsText());
    // A byte constant above 255 is kept as the file holds it.
    EXPECT_EQ(box.Operands().Operand(0)->Value(), 300);
    EXPECT_EQ(box.Operands().Operand(0)->DisplayText(1), "012CH");
    EXPECT_EQ(box.Operands().OperandsInUse(), 1u);
    EXPECT_EQ(p.HeaderValues().At(0).bytes[5], 5);
    EXPECT_EQ(p.HeaderValues().At(1).text, "TITLE");
    ASSERT_EQ(p.GetCommentCount(), 1);
    EXPECT_EQ(p.GetCommentAt(0)->comment, "input");
    EXPECT_EQ(p.GetComment("X001", 1), "input");

    Bytes expected = file;
    // The header fields have 5376 bytes by their sizes, but the two 16-byte text fields are stored
    // as strings: 32 bytes go, and "TITLE" takes 6 with its length byte, the empty text 1. That
    // gives 5351, the low byte of the online word.
    const std::size_t onlineAt = 5376 - 32 + 1 + 6;
    ASSERT_EQ(expected[onlineAt], 1);
    // Loading sets the program offline, so this is the one byte in which the stored file may
    // differ from the one read.
    expected[onlineAt] = 0;
    EXPECT_EQ(Store(p), expected);
}

// Comparing bytes alone would miss a field that both store and load leave out, so the loaded
// program is also compared with its source and a few values are read directly.
TEST(KldArchive, StoreLoadStoreGivesTheSameBytes)
{
    CLadderProgram source;
    testing::BuildFixtureProgram(source);
    Bytes first = Store(source);

    CLadderProgram loaded;
    ASSERT_EQ(Load(loaded, first), 1);
    testing::ExpectConsistent(loaded);
    EXPECT_EQ(Store(loaded), first);
    LadderPosition pos{0, 0};
    EXPECT_EQ(loaded.Compare(source, pos), 0);
    EXPECT_EQ(loaded.GetCircuit(3)->GetRow(0)->Box()->Operands().SlotCount(), 5u);
    EXPECT_EQ(loaded.GetCircuit(3)->GetRow(0)->Box()->Operands().Operand(2)->NameText(1), "D");
    EXPECT_EQ(loaded.GetCommentCount(), 3);
    EXPECT_EQ(loaded.FindComment("X000", 1), 0);
    // Walks both groups of 128 counters, 0 to 127 in each: i = 130 gives counter 2 of group 1. A
    // load leaves them all at zero, even though the program uses devices.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(loaded.UsageCounters().Get(i % 128, i / 128), 0u);

    // Through the facade, as the document does it.
    CLadderProgram again;
    // The facade works on the program attached to it, so Attach has to come before the load; the
    // store then writes that same program.
    CLadderFacade facade;
    facade.Attach(&again);
    CArchiveReader r(first);
    ASSERT_EQ(facade.SerializeLoad(r), 1);
    CArchiveWriter w;
    facade.SerializeStore(w);
    EXPECT_EQ(w.Bytes(), first);
}

// The comment already there keeps index 0 and the file's X001 follows it. A caller who wants only
// the file's comments has to start from a program without any.
TEST(KldArchive, LoadAppendsToTheCommentsItHas)
{
    CLadderProgram p;
    p.AddComment("X009", "kept");
    ASSERT_EQ(Load(p, MakeKld()), 1);
    EXPECT_EQ(p.GetCommentCount(), 2);
    EXPECT_EQ(p.GetCommentAt(0)->deviceText, "X009");
}

// Builds the same fixture twice and loads the bad bytes into one of them. The counts come first
// because they tell more in a failure message; the stored bytes then show a change in anything the
// archive holds, such as a label replaced before the loader gave up.
void ExpectRefusedAndUnchanged(const Bytes& bytes)
{
    CLadderProgram p, reference;
    testing::BuildFixtureProgram(p);
    testing::BuildFixtureProgram(reference);
    EXPECT_EQ(Load(p, bytes), 0);
    EXPECT_EQ(p.GetCircuitCount(), reference.GetCircuitCount());
    EXPECT_EQ(p.GetCommentCount(), reference.GetCommentCount());
    EXPECT_EQ(Store(p), Store(reference));
}

// Cuts the file at each length from 0 to one byte short, so the data ends once inside or before
// every field. A loader that took missing data for zeros or empty texts would accept one of these.
TEST(KldArchive, EveryTruncationIsRefused)
{
    CLadderProgram source;
    testing::BuildFixtureProgram(source);
    Bytes full = Store(source);
    // One program takes all the cut files in turn, so anything a refused load left behind would
    // pile up and show in the circuit count after the loop.
    CLadderProgram p;
    for (std::size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_EQ(Load(p, cut), 0) << n;
    }
    EXPECT_EQ(p.GetCircuitCount(), 0);
    // With only the last byte missing, nearly everything has been read when the load fails. This
    // is the hardest case for leaving a filled program as it was.
    ExpectRefusedAndUnchanged(Bytes(full.begin(), full.end() - 1));
}

TEST(KldArchive, BadCountsAndCodesAreRefused)
{
    // Each entry changes a good spec just enough to break one rule. MakeKld caps the words, slots
    // and symbols it really writes at 3, 4 and 3, so a count like 0x7FFFFFFF stays in a small file
    // and claims far more than follows.
    struct Case {
        const char* what;
        std::function<void(KldSpec&)> spoil;
    } cases[] = {
        {"circuit count", [](KldSpec& s) { s.circuits = 0xFFFFFFFF; }},
        {"second circuit missing", [](KldSpec& s) { s.circuits = 2; }},
        {"row count", [](KldSpec& s) { s.rows = 0x10000000; }},
        {"no rows", [](KldSpec& s) { s.rows = 0; }},
        {"ten cells", [](KldSpec& s) { s.cells = 10; }},
        {"twelve cells", [](KldSpec& s) { s.cells = 12; }},
        {"cell kind", [](KldSpec& s) { s.cellKind = 6; }},
        {"link state", [](KldSpec& s) { s.linkUp = 2; }},
        // 15 is the code of a contact typed as text, which has no words.
        {"contact code", [](KldSpec& s) { s.contactCode = 15; }},
        {"typed contact's code", [](KldSpec& s) { s.contactCode = 16, s.cellEntered = 1, s.cellWords = 0; }},
        {"entered flag", [](KldSpec& s) { s.cellEntered = 2; }},
        {"code word count", [](KldSpec& s) { s.cellWords = 0xFFFFFFF0; }},
        {"too many code words", [](KldSpec& s) { s.cellWords = 7; }},
        {"coil code", [](KldSpec& s) { s.coilCode = 25; }},
        // The XY contact's first location is four bits wide.
        {"location digit beyond its width", [](KldSpec& s) { s.firstCellWord = 16; }},
        {"pair position", [](KldSpec& s) { s.pair = 4; }},
        {"two operand slots", [](KldSpec& s) { s.operandSlots = 2; }},
        {"slot count", [](KldSpec& s) { s.operandSlots = 0x7FFFFFFF; }},
        {"operands in use", [](KldSpec& s) { s.inUse = 4; }},
        {"operand kind", [](KldSpec& s) { s.operandKind = 9; }},
        {"one symbol", [](KldSpec& s) { s.symbols = 1; }},
        {"symbol count", [](KldSpec& s) { s.symbols = 0xFFFFFFFF; }},
        {"symbol kind", [](KldSpec& s) { s.symbolKind = 30; }},
        {"comment count", [](KldSpec& s) { s.comments = 0x40000000; }},
        {"second comment missing", [](KldSpec& s) { s.comments = 2; }},
        // A program always keeps its END circuit.
        {"no circuits", [](KldSpec& s) { s.circuits = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new spec for each case keeps the spoiled field of one from hiding whether the next is
        // refused for its own reason.
        KldSpec spec;
        c.spoil(spec);
        ExpectRefusedAndUnchanged(MakeKld(spec));
    }
}

// A contact typed as text (a name in logical address mode) is stored with
// the code of none that it carries until the build; it loads as it was.
TEST(KldArchive, AContactTypedAsTextLoadsAsTyped)
{
    KldSpec spec;
    spec.contactCode = 15;
    spec.cellEntered = 1;
    spec.cellWords = 0;
    CLadderProgram p;
    ASSERT_EQ(Load(p, MakeKld(spec)), 1);
    CLadderProgram again;
    ASSERT_EQ(Load(again, Store(p)), 1);
    // The second program was loaded from what the first one stored, so the loop shows that the
    // code and the flag survive the writer too.
    for (const CLadderProgram* q : {&p, &again}) {
        const CContactCell& cell = *q->GetCircuit(0)->GetRow(0)->GetCell(0);
        EXPECT_EQ(cell.OperandText(), "X001");
        EXPECT_EQ(cell.ContactCode(), 15u);
        EXPECT_TRUE(cell.EnteredAsText());
    }
}

// The comments are the last part of the file, and the load must end exactly there. The tails
// differ so that neither a zero, nor readable text, nor a run of 0xFF passes as padding.
TEST(KldArchive, BytesBehindTheCommentsAreRefused)
{
    for (const Bytes& tail : {Bytes{0}, Bytes{'X', '0', '0', '2'}, Bytes(64, 0xFF)}) {
        Bytes file = MakeKld();
        file.insert(file.end(), tail.begin(), tail.end());
        ExpectRefusedAndUnchanged(file);
    }
}

// Every text of an editor program holds what the ladder's entries take,
// 32,767 characters of the code page (a double-byte character is one), and a
// program the device comments of one comment list: a file of more is
// refused whole, the comments counted before one is made.
TEST(KldArchive, ATextLongerThanTheEntriesTakeOrMoreCommentsThanAListHoldsAreRefused)
{
    // The limit counts characters, not bytes: 32,767 pairs make 65,534 bytes, which must still
    // load. That size is also the first to need the four-byte length, so this text tests both
    // limits at once.
    std::string wide;
    for (std::size_t i = 0; i < kMaxProgramTextChars; ++i)
        wide += "\x82\xA0";
    const std::string longest(kMaxProgramTextChars, 't');
    using Place = std::function<void(CLadderProgram&, const std::string&)>;
    // The setters take a text of any length used here; the limit is applied when the stored file
    // is loaded. That is why the same table serves for texts that fit and for those one character
    // too long.
    const struct {
        const char* what;
        Place place;
    } places[] = {
        {"a circuit label", [](CLadderProgram& p, const std::string& t) { p.GetCircuit(0)->SetLabel(t); }},
        {"a circuit comment", [](CLadderProgram& p, const std::string& t) { p.SetCircuitComment(1, t); }},
        {"an address text", [](CLadderProgram& p, const std::string& t) { p.GetCircuit(0)->GetRow(0)->GetCell(0)->SetOperandText(t); }},
        {"a device text", [](CLadderProgram& p, const std::string& t) { p.AddComment(t, "c"); }},
        {"a device comment", [](CLadderProgram& p, const std::string& t) { p.AddComment("X000", t); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        for (const std::string& fits : {longest, wide}) {
            CLadderProgram p;
            testing::BuildFixtureProgram(p);
            place.place(p, fits);
            const Bytes file = Store(p);
            CLadderProgram loaded;
            ASSERT_EQ(Load(loaded, file), 1);
            EXPECT_EQ(Store(loaded), file);
        }
        // Exactly one character more in each form: 32,768 single bytes, or 65,536 bytes in pairs.
        for (const std::string& longer : {longest + "t", wide + "\x82\xA0"}) {
            CLadderProgram p;
            testing::BuildFixtureProgram(p);
            place.place(p, longer);
            ExpectRefusedAndUnchanged(Store(p));
        }
    }

    // The comments a list holds, and one more: pairs of empty texts after
    // the one comment of the hand-made file.
    const auto withComments = [](std::size_t n) {
        Kld k;
        k.b = MakeKld();
        // The comments end the file, so cutting 15 bytes removes them: 4 for the count, 1 + 4 for
        // "X001" and 1 + 5 for "input". A longer contact or comment default in KldSpec would need
        // other numbers here.
        k.b.resize(k.b.size() - 4 - 5 - 6); // the count and its pair
        k.U32(static_cast<std::uint32_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            k.Str("");
            k.Str("");
        }
        return k.b;
    };
    CLadderProgram full;
    ASSERT_EQ(Load(full, withComments(kMaxDeviceComments)), 1);
    EXPECT_EQ(full.GetCommentCount(), static_cast<std::int32_t>(kMaxDeviceComments));
    ExpectRefusedAndUnchanged(withComments(kMaxDeviceComments + 1));
}

// The file marks the contact, the ten line cells and the box as powered. The load turns each state
// to 0, and storing again gives the bytes of a file that never had power in it.
TEST(KldArchive, PoweredStatesLoadAsPresent)
{
    KldSpec powered;
    powered.power = 1;
    CLadderProgram p, plain;
    ASSERT_EQ(Load(p, MakeKld(powered)), 1);
    ASSERT_EQ(Load(plain, MakeKld()), 1);
    const CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
    for (std::size_t c = 0; c < row.GetCellCount(); ++c)
        EXPECT_EQ(row.GetCell(c)->HorizontalState(), 0) << c;
    EXPECT_EQ(row.Box()->State(), 0);
    EXPECT_EQ(Store(p), Store(plain));
}

TEST(KldArchive, PoweredContactsAreBuiltLikeTheOthers)
{
    // A powered contact was left out of the image as if it did not conduct.
    KldSpec powered;
    powered.power = 1;
    powered.emptyBox = true;
    powered.cellWords = 3; // X012, all three digits, as a build needs them
    // Copied after the other fields are set, so the two files differ in the power state alone and
    // any difference in the images comes from it.
    KldSpec spec = powered;
    spec.power = 0;
    CLadderProgram p, plain;
    ASSERT_EQ(Load(p, MakeKld(powered)), 1);
    ASSERT_EQ(Load(plain, MakeKld(spec)), 1);
    // Both programs are resolved before they are encoded, in the order a build uses; a position
    // found here means a contact or box could not be resolved.
    const CheckPosition resolved = CProgramChecks::ResolveForBuild(p, AddressMap{});
    ASSERT_FALSE(resolved.Found()) << resolved.column << "," << resolved.line;
    ASSERT_FALSE(CProgramChecks::ResolveForBuild(plain, AddressMap{}).Found());
    std::vector<std::uint8_t> image(p.GetMaxImageSize()), plainImage(plain.GetMaxImageSize());
    LadderPosition failed{-1, -1};
    const int n = p.EncodeImage(image, failed);
    ASSERT_GT(n, 0) << failed.column << "," << failed.line;
    ASSERT_EQ(n, plain.EncodeImage(plainImage, failed));
    // The buffers have the maximum image size, so they are cut to the bytes written before they
    // are compared.
    image.resize(static_cast<std::size_t>(n));
    plainImage.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(image, plainImage);
    // The code area: the X012 contact (0x0012 with the top flag); the lines
    // behind it form no column of their own, and the empty box writes nothing.
    ASSERT_EQ(n, p.GetHeaderSize() + 2);
    // The single code word 0x8012 lies low byte first. Its digits come from the words 0, 1, 2 in
    // the file, although the contact's text still reads X001.
    EXPECT_EQ(image[static_cast<std::size_t>(n) - 2], 0x12);
    EXPECT_EQ(image[static_cast<std::size_t>(n) - 1], 0x80);
}

// Three slots and two symbols are the least a box and a row may have, not fixed counts: 2 slots or
// 1 symbol are refused elsewhere, while one more of each loads and is kept.
TEST(KldArchive, ExtraGoodSlotsAndSymbolsAreKept)
{
    KldSpec spec;
    spec.operandSlots = 4;
    spec.symbols = 3;
    CLadderProgram p;
    ASSERT_EQ(Load(p, MakeKld(spec)), 1);
    EXPECT_EQ(p.GetCircuit(0)->GetRow(0)->Box()->Operands().SlotCount(), 4u);
    EXPECT_EQ(p.GetCircuit(0)->GetRow(0)->Box()->Operands().SymbolCount(), 3u);
}

// Comments get their index in the order they are added, and a second one for X010 is added rather
// than replacing the first. Lookups then return the earlier of the two.
TEST(DeviceComments, FindByTextAndByClassification)
{
    CLadderProgram p;
    EXPECT_EQ(p.AddComment("NOT A DEVICE", "a"), 0);
    EXPECT_EQ(p.AddComment("X010", "b"), 1);
    EXPECT_EQ(p.AddComment("X010", "c"), 2);
    const CDeviceComment* unknown = p.GetCommentAt(0);
    // A text that fits no table still gets an entry, with a code in each table that stands for no
    // match and with no words.
    EXPECT_EQ(unknown->contactCode, 16u);
    EXPECT_EQ(unknown->coilCode, 26u);
    EXPECT_EQ(unknown->valueCode, 41u);
    EXPECT_EQ(unknown->bitCode, 14u);
    EXPECT_EQ(unknown->portCode, 2u);
    EXPECT_TRUE(unknown->words.empty());
    EXPECT_NE(p.GetCommentAt(1)->contactCode, 16u);
    EXPECT_FALSE(p.GetCommentAt(1)->words.empty());
    // Texts no table knows all classify alike.
    EXPECT_EQ(p.FindComment("ALSO UNKNOWN", 0), 0);
    // With 1 as the second argument the text itself must match; with 0 the classification is
    // enough, which is why the same text found entry 0 just before.
    EXPECT_EQ(p.FindComment("ALSO UNKNOWN", 1), -1);
    EXPECT_EQ(p.FindComment("X010", 1), 1);
    EXPECT_EQ(p.FindComment("X010", 0), 1);
    EXPECT_EQ(p.GetComment("X010", 1), "b");
    // A device without a comment gives an empty text, and an index just past the end gives null,
    // so callers need not check the count first.
    EXPECT_EQ(p.GetComment("X011", 1), "");
    EXPECT_EQ(p.GetCommentAt(3), nullptr);
}

// The prefix grows at 255 and at 65,534. The second step comes one value before the 16-bit range
// ends because 0xFFFE after the first 0xFF is the wide-text marker, so 65,534 written in two bytes
// would be read as that marker.
TEST(ArchiveStrings, LengthPrefixForms)
{
    struct Case {
        std::size_t n;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        CArchiveWriter w;
        std::string text(c.n, 'a');
        w.WriteString(text);
        // The size is asserted first, so the comparison of the prefix can't run past the end of
        // the written bytes.
        ASSERT_EQ(w.Bytes().size(), c.prefix.size() + c.n);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), w.Bytes().begin()));
        CArchiveReader r(w.Bytes());
        std::string back;
        EXPECT_TRUE(r.ReadString(back));
        EXPECT_EQ(back, text);
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // A length beyond the data, and the wide-text marker, fail.
    for (Bytes bad : {Bytes{0x05, 'a'}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, Bytes{0xFF, 0xFE, 0xFF, 0x01}}) {
        CArchiveReader r(bad);
        std::string s;
        EXPECT_FALSE(r.ReadString(s));
        EXPECT_TRUE(r.Failed());
        std::uint32_t v = 0;
        // A failed string leaves the reader failed, and the next read must fail too. A loader can
        // thus read several fields and check once.
        EXPECT_FALSE(r.ReadU32(v));
    }
}

} // namespace
} // namespace korveld::ladder
