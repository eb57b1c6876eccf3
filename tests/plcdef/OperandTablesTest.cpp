/*
 * Checks the operand tables that translate between operand texts, instruction words and monitor
 * addresses. Small helpers build a table with its built-in rows and list its codes; the tests then
 * go through lookup, text parsing, detection from words and limits read from configuration
 * records. The widest test generates locations for the built-in entries, encodes them and expects
 * detection to return the same entry and digits. Row order is checked on its own, since it differs
 * from the order of the numeric codes.
 */
#include "plcdef/CBitArgumentTable.h"
#include "plcdef/CCoilDetectTable.h"
#include "plcdef/CContactDetectTable.h"
#include "plcdef/CMemoryAreaTable.h"
#include "plcdef/CPortArgumentTable.h"
#include "plcdef/CValueArgumentTable.h"
#include "plcdef/OperandCodeWords.h"
#include "plcdef/OperandKind.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace korveld::plcdef;

namespace {

// The caller owns the table. Where the result is dereferenced inside a call, as in the order
// checks, the table lives until the end of that full expression, so no pointer into it may be
// kept.
template <class T>
std::unique_ptr<T> Defaults()
{
    auto t = std::make_unique<T>();
    t->LoadDefaults();
    return t;
}

template <class T>
std::vector<std::int32_t> Order(const T& t)
{
    std::vector<std::int32_t> v;
    for (std::int32_t i = 0; i < t.GetCount(); ++i)
        v.push_back(t.GetAt(i)->Code);
    return v;
}

} // namespace

TEST(OperandTables, BuiltInOrderIsTheRowListNotCodeOrder)
{
    // Codes are identifiers and not positions: the contact list starts with 13 and 14 and ends
    // with 0. A change of the row order has to be made here too.
    EXPECT_EQ(Order(*Defaults<CContactDetectTable>()),
              (std::vector<std::int32_t>{13, 14, 8, 9, 6, 7, 10, 11, 12, 3, 4, 5, 2, 1, 0}));
    EXPECT_EQ(Order(*Defaults<CBitArgumentTable>()),
              (std::vector<std::int32_t>{3, 4, 5, 2, 8, 1, 9, 0, 6, 7, 10, 11, 12}));
    EXPECT_EQ(Order(*Defaults<CPortArgumentTable>()), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Order(*Defaults<CValueArgumentTable>()),
              (std::vector<std::int32_t>{20, 21, 22, 23, 24, 25, 18, 19, 30, 31, 16, 17, 32, 33, 14, 15, 26, 27, 28, 29,
                                         34, 35, 36, 37, 38, 39, 2,  3,  4,  5,  0,  1,  6,  7,  8,  9,  10, 11, 12, 13}));
    EXPECT_EQ(Order(*Defaults<CCoilDetectTable>()),
              (std::vector<std::int32_t>{21, 20, 11, 12, 17, 18, 19, 13, 14, 15, 16, 7, 9, 5, 6, 22, 23, 8, 24, 2, 3, 4,
                                         10, 1, 0}));
    // Always-present entries, in row order too.
    EXPECT_EQ(Order(CContactDetectTable{}), (std::vector<std::int32_t>{13, 14}));
    EXPECT_EQ(Order(CCoilDetectTable{}), (std::vector<std::int32_t>{21, 20, 22, 23, 24}));
    EXPECT_EQ(CValueArgumentTable{}.GetCount(), 0);

    // Twins name each other and agree but for code, header and access.
    auto v = Defaults<CValueArgumentTable>();
    // Twins are neighbours with the direct one first, so steps of two visit each pair once: codes
    // 20 and 21, then 22 and 23.
    for (std::int32_t i = 0; i + 1 < v->GetCount(); i += 2) {
        const CValueArgument* a = v->GetAt(i);
        const CValueArgument* b = v->GetAt(i + 1);
        EXPECT_EQ(a->AccessMethod, VALUE_ARG_DIRECT);
        EXPECT_EQ(b->AccessMethod, VALUE_ARG_INDIRECT);
        EXPECT_EQ(a->nTwinCode, b->Code);
        EXPECT_EQ(b->nTwinCode, a->Code);
        EXPECT_EQ(a->Location, b->Location);
        EXPECT_EQ(a->ptraryOpecodeDetect, b->ptraryOpecodeDetect);
        EXPECT_EQ(a->wBaseMonitorAddress, a->waryBaseOpecode.at(0));
    }
}

TEST(OperandTables, NamesRowsAndInsertion)
{
    CCoilDetectTable coil;
    // Names are trimmed but compared with case, and this code is named END although its constant
    // says PEND. An unknown name gives the count constant and not a negative number.
    EXPECT_EQ(coil.CodeFromName(" END "), COIL_CODE_PEND);
    EXPECT_EQ(coil.CodeFromName("PEND"), COIL_CODE_COUNT);
    EXPECT_EQ(coil.CodeFromName("end"), COIL_CODE_COUNT);
    CValueArgumentTable value;
    EXPECT_EQ(value.CodeFromName("EX_tc"), VALUE_ARG_CODE_EX_tc);
    // The row is the position in the built-in order: code 0 stands at index 30 of the 40 value
    // entries. An unknown code gives 40, one past the last row.
    EXPECT_EQ(value.FindBuiltInRow(VALUE_ARG_CODE_D), 30);
    EXPECT_EQ(value.FindBuiltInRow(77), 40);
    EXPECT_EQ(value.MakeDefault(77), nullptr);
    // Inserted out of order, kept in row order; the same code replaces.
    value.Insert(value.MakeDefault(VALUE_ARG_CODE_D));
    value.Insert(value.MakeDefault(VALUE_ARG_CODE_L));
    value.Insert(value.MakeDefault(VALUE_ARG_CODE_R));
    // MakeDefault builds a fresh entry, so it can be narrowed before the table takes ownership.
    // Location[1] is the second digit, which is why L03W passes and L04W fails afterwards.
    auto narrowed = value.MakeDefault(VALUE_ARG_CODE_L);
    narrowed->Location[1].maxValue = 3;
    value.Insert(std::move(narrowed));
    EXPECT_EQ(Order(value), (std::vector<std::int32_t>{20, 16, 0}));
    EXPECT_EQ(value.GetAt(0)->Location[1].maxValue, 3);
    EXPECT_EQ(value.NormalizeText("R17W"), "R17W");
    value.RemoveAt(1);
    EXPECT_EQ(Order(value), (std::vector<std::int32_t>{20, 0}));
    EXPECT_EQ(value.NormalizeText("R17W"), "");
    EXPECT_EQ(value.NormalizeText("L03W"), "L03W");
    EXPECT_EQ(value.NormalizeText("L04W"), ""); // the narrowed L replaced the first one
    EXPECT_EQ(value.NormalizeText("D000"), "D000");
}

// One text with the results expected from three operations on the chosen table. The defaults
// describe a refused text, so such a row ends after the empty normal form. A row with a code but
// no address, like END or N003, is a valid text for which the address call must still fail.
struct TextCase {
    const char* table;
    const char* text;
    const char* canonical; // "" refused
    std::int32_t code = -1;
    // For bit texts the first two digits choose a word and the third a bit in it. R170 gives word
    // 1 x 8 + 7 = 15, so byte offset 30 from 0x3100; bits 0 to 7 lie in the odd byte, hence
    // 0x311F, and R178 is in the even one at 0x311E. For D and d the three digits number words:
    // D170 is (1 x 8 + 7) x 16 = 240, doubled to 0x01E0.
    std::optional<std::uint16_t> address = std::nullopt;
    // Runs from 0 to 7 for single bits. Value texts give a negative marker instead: -1 for W or a
    // whole register, -2 for H and -3 for L, with H at the word's even address and L at the odd
    // one.
    std::int32_t bit = 0;
};

TEST(OperandTables, WorkedExamplesAndEdgeCases)
{
    auto contact = Defaults<CContactDetectTable>();
    auto coil = Defaults<CCoilDetectTable>();
    auto value = Defaults<CValueArgumentTable>();
    auto bitT = Defaults<CBitArgumentTable>();
    auto port = Defaults<CPortArgumentTable>();
    // Short numbers are padded and surplus zeros dropped, so r1 becomes R001 and R0010 becomes
    // R010. The second digit ends at 7, which refuses D080 and XF8F, and for A it ends at 6 after
    // a first digit of 1. A lowercase header can be a kind of its own: D1a and d1a share address
    // 0x0034 but have different codes.
    const TextCase cases[] = {
        {"bit", "R170", "R170", BIT_ARG_CODE_R, 0x311F, 0},
        {"bit", "R178", "R178", BIT_ARG_CODE_R, 0x311E, 0},
        {"bit", "r1", "R001", BIT_ARG_CODE_R, 0x3101, 1},
        {"bit", "x10", "X010", BIT_ARG_CODE_XY, 0x3003, 0},
        {"bit", "T400", "T400", BIT_ARG_CODE_EX_TC, 0x3441, 0},
        {"bit", "T37F", "T37F", BIT_ARG_CODE_TC, 0x31BE, 7},
        {"bit", "XF7F", "XF7F", BIT_ARG_CODE_XY, 0x30FE, 7},
        {"bit", "XF8F", ""},
        {"bit", "n000", "n000", BIT_ARG_CODE_XY, 0x3001, 0},
        {"bit", "N000", ""},
        {"bit", "z7", "Z007", BIT_ARG_CODE_XY, 0x3001, 7},
        {"contact", "R", ""},
        {"contact", "R0010", "R010", CONTACT_CODE_R, 0x3103, 0},
        {"contact", "R1000", ""},
        {"contact", "A170", ""},
        {"contact", "A16F", "A16F", CONTACT_CODE_A, 0x31FC, 7},
        {"contact", "A07F", "A07F", CONTACT_CODE_A, 0x31EE, 7},
        {"contact", "A000", "A000", CONTACT_CODE_A, 0x31E1, 0},
        {"contact", "T400", "T400", CONTACT_CODE_EX_TC, 0x3441, 0},
        {"contact", "$005", "$005", CONTACT_CODE_TC, 0x3181, 5},
        {"contact", "i00F", "I00F", CONTACT_CODE_IO, 0x3600, 7},
        {"value", "DF7F", "DF7F", VALUE_ARG_CODE_D, 0x0FFE, -1},
        {"value", "D170", "D170", VALUE_ARG_CODE_D, 0x01E0, -1},
        {"value", "D080", ""},
        {"value", "d000", "d000", VALUE_ARG_CODE_d, 0x0000, -1},
        {"value", "d1a", "d01A", VALUE_ARG_CODE_d, 0x0034, -1},
        {"value", "D1a", "D01A", VALUE_ARG_CODE_D, 0x0034, -1},
        {"value", "R17W", "R17W", VALUE_ARG_CODE_R, 0x311E, -1},
        {"value", "R17H", "R17H", VALUE_ARG_CODE_R, 0x311E, -2},
        {"value", "R17L", "R17L", VALUE_ARG_CODE_R, 0x311F, -3},
        {"value", "R00", ""},
        {"value", "R00w", "R00W", VALUE_ARG_CODE_R, 0x3100, -1},
        {"value", "T40W", "T40W", VALUE_ARG_CODE_EX_TC, 0x3400, -1},
        {"value", "T77W", "T77W", VALUE_ARG_CODE_EX_TC, 0x343E, -1},
        {"value", "T10W", "T10W", VALUE_ARG_CODE_TC, 0x3190, -1},
        {"value", "t10W", "t10W", VALUE_ARG_CODE_tc, 0x3190, -1},
        {"value", "t100", ""},
        {"value", "x00W", "x00W", VALUE_ARG_CODE_xy, 0x3000, -1},
        {"value", "A17W", ""},
        {"value", "a16W", "a16W", VALUE_ARG_CODE_a, 0x31FC, -1},
        {"value", "UF7F", "UF7F", VALUE_ARG_CODE_U, 0x6FFE, -1},
        {"coil", "S005", "S005", COIL_CODE_SD, 0x31D1, 5},
        {"coil", "C405", "C405", COIL_CODE_EX_C, 0x3441, 5},
        {"coil", "C005", "C005", COIL_CODE_C, 0x3181, 5},
        {"coil", "CR005", ""},
        {"coil", "END", "END", COIL_CODE_PEND},
        {"coil", "end", "END", COIL_CODE_PEND},
        {"coil", "END1", ""},
        {"coil", "F5", ""},
        {"coil", "FL5", "FL005", COIL_CODE_FUNCTION},
        {"coil", "fe7", "FE007", COIL_CODE_FUNCTION},
        {"coil", "FL128", ""},
        {"coil", "MS", "MS", COIL_CODE_MS},
        {"coil", "T400", "T400", COIL_CODE_EX_T, 0x3441, 0},
        {"coil", "L000", "L000", COIL_CODE_L, 0x31C1, 0},
        {"port", "N003", "N003", PORT_ARG_CODE_N},
        {"port", "n003", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.text);
        const std::string t = c.table;
        const COperandTable& table = t == "bit"       ? static_cast<const COperandTable&>(*bitT)
                                     : t == "contact" ? static_cast<const COperandTable&>(*contact)
                                     : t == "value"   ? static_cast<const COperandTable&>(*value)
                                     : t == "coil"    ? static_cast<const COperandTable&>(*coil)
                                                      : static_cast<const COperandTable&>(*port);
        EXPECT_EQ(table.NormalizeText(c.text), c.canonical);
        // Neither start value occurs among the expected results, so a call that reports success
        // without writing its outputs is caught.
        std::uint16_t addr = 0xAAAA;
        std::int32_t bit = 99;
        bool ok = false;
        const COperandDescriptor* d = nullptr;
        LocationValues vals;
        if (t == "bit") {
            ok = bitT->TextToMonitorAddress(c.text, addr, bit, false);
            d = bitT->TextToOpcode(c.text, vals);
        } else if (t == "contact") {
            ok = contact->TextToMonitorAddress(c.text, addr, bit, false);
            d = contact->TextToOpcode(c.text, vals);
        } else if (t == "value") {
            ok = value->TextToMonitorAddress(c.text, addr, bit, false);
            d = value->TextToOpcode(c.text, vals);
        } else if (t == "coil") {
            ok = coil->TextToMonitorAddress(c.text, addr, bit, false);
            d = coil->TextToOpcode(c.text, vals);
        } else {
            ok = port->TextToMonitorAddress(c.text, addr, bit);
            d = port->TextToOpcode(c.text, vals);
        }
        EXPECT_EQ(d ? d->Code : -1, c.code);
        EXPECT_EQ(ok, c.address.has_value());
        if (c.address && ok) {
            EXPECT_EQ(addr, *c.address);
            EXPECT_EQ(bit, c.bit);
        }
    }
    // The refuse-A flag turns away the direct A kind only.
    std::uint16_t a = 0;
    std::int32_t b = 0;
    EXPECT_FALSE(contact->TextToMonitorAddress("A000", a, b, true));
    EXPECT_FALSE(value->TextToMonitorAddress("A00W", a, b, true));
    EXPECT_TRUE(value->TextToMonitorAddress("a00W", a, b, true));
    EXPECT_FALSE(coil->TextToMonitorAddress("A000", a, b, true));
    EXPECT_TRUE(coil->TextToMonitorAddress("R000", a, b, true));

    // The way back halves the offset: 0x3102 is 2 bytes past 0x3100, so word 1, and 0x3400 reads
    // as 40 because the EX_TC kind begins at first digit 4. Kinds with several header letters show
    // one sign for the set: Z, $ or ?.
    EXPECT_EQ(value->MonitorAddressToText(0x3102), "R01W");
    EXPECT_EQ(value->MonitorAddressToText(0x0010), "D008");
    EXPECT_EQ(value->MonitorAddressToText(0x3000), "Z00W");
    EXPECT_EQ(value->MonitorAddressToText(0x3190), "$10W");
    EXPECT_EQ(value->MonitorAddressToText(0x3400), "$40W");
    EXPECT_EQ(value->MonitorAddressToText(0x3600), "?00W");
    EXPECT_EQ(value->MonitorAddressToText(0x31C4), "L02W");
    EXPECT_EQ(value->MonitorAddressToText(0x31FE), ""); // A17W breaks the A rule
    EXPECT_EQ(value->MonitorAddressToText(0x3440), ""); // no value row covers the bit views
    EXPECT_EQ(value->MonitorAddressToText(0x7000), "");
    // Upper case merges d into D, so this form no longer tells the indirect kind from the direct
    // one.
    EXPECT_EQ(value->NormalizeTextUpper("d1a"), "D01A");
}

TEST(OperandTables, OrderSensitiveDetection)
{
    auto contact = Defaults<CContactDetectTable>();
    auto coil = Defaults<CCoilDetectTable>();
    const std::uint16_t space1[] = {0x0FFE};
    const std::uint16_t space2[] = {0xFFFF};
    EXPECT_EQ(contact->DetectByOpcode(space1)->Code, CONTACT_CODE_SPACE1);
    EXPECT_EQ(contact->DetectByOpcode(space2)->Code, CONTACT_CODE_SPACE2);
    const std::uint16_t twoWordE[] = {0x0FF9, 0x1400};
    EXPECT_EQ(contact->DetectByOpcode(twoWordE)->Code, CONTACT_CODE_E);
    const std::uint16_t prefixOnly[] = {0x0FF9};
    EXPECT_EQ(contact->DetectByOpcode(prefixOnly)->Code, CONTACT_CODE_A); // no second word: not a two-word kind
    const std::uint16_t tCoil[] = {0x3000};
    EXPECT_EQ(coil->DetectByOpcode(tCoil)->Code, COIL_CODE_T);
    const std::uint16_t cr[] = {0x3400};
    EXPECT_EQ(coil->DetectByOpcode(cr)->Code, COIL_CODE_CR);
    const std::uint16_t end[] = {0xFFFF};
    EXPECT_EQ(coil->DetectByOpcode(end)->Code, COIL_CODE_PEND);
    auto value = Defaults<CValueArgumentTable>();
    // Both twins match the same word; the access method passed in is what separates them.
    const std::uint16_t d170[] = {0x01E0};
    EXPECT_EQ(value->DetectByOpcode(d170, VALUE_ARG_INDIRECT)->Code, VALUE_ARG_CODE_d);
    EXPECT_EQ(value->DetectByOpcode(d170, VALUE_ARG_DIRECT)->Code, VALUE_ARG_CODE_D);
    const std::uint16_t none[] = {0x7000};
    EXPECT_EQ(value->DetectByOpcode(none, VALUE_ARG_DIRECT), nullptr);
}

namespace {

// Every valid location of a descriptor, as canonical location texts.
std::vector<std::string> Locations(TableKind kind, const COperandDescriptor& d)
{
    std::vector<std::string> out;
    // One empty text and not an empty list, so that the header alone is still tested once.
    if ((kind == TableKind::Coil && d.LocationAppend == COIL_LOCATION_NON) ||
        (kind == TableKind::Contact && d.LocationAppend == CONTACT_LOCATION_NON))
        return {""};
    if (kind == TableKind::Coil && d.LocationAppend == COIL_LOCATION_FUNCTION) {
        for (int n = 0; n <= d.Location[0].maxValue; ++n) {
            char b[16];
            std::snprintf(b, sizeof b, "%03d", n);
            out.push_back(b);
        }
        return out;
    }
    const bool suffix = kind == TableKind::Value && d.LocationAppend != VALUE_ARG_LOCATION_STRAIGHT;
    // For the extended kinds the first digit starts at 4, which keeps T400 clear of the kind that
    // shares the letter and ends at T37F.
    const bool ext = (kind == TableKind::Value) ? d.LocationAppend == VALUE_ARG_LOCATION_EX_TC
                                                : (kind != TableKind::Port && d.LocationAppend == 1);
    const bool aRule = d.strHeader == "A" || d.strHeader == "a";
    const int digits = suffix ? 2 : 3;
    const char* hex = "0123456789ABCDEF";
    // A std::function lets the lambda call itself by name. The first digit is handed down because
    // the A rule makes the second digit's limit depend on it.
    std::function<void(int, std::string, int)> walk = [&](int i, std::string s, int first) {
        if (i == digits) {
            if (suffix)
                for (char sfx : {'W', 'H', 'L'})
                    out.push_back(s + sfx);
            else
                out.push_back(s);
            return;
        }
        // The smaller limit wins, so an entry that was narrowed keeps its own; a negative limit
        // makes the loop below produce nothing.
        int hi = d.Location[i].maxValue;
        if (aRule && i == 1)
            hi = std::min(hi, first == 1 ? 6 : 7);
        for (int v = (i == 0 && ext) ? 4 : 0; v <= hi; ++v)
            walk(i + 1, s + hex[v], i == 0 ? v : first);
    };
    walk(0, "", 0);
    return out;
}

// Takes each entry's locations from text to digit values, on to instruction words and back. The
// ASSERT macros return from this function alone, so a failure ends this table while the caller
// goes on with the next. The count in checked adds up over the calls.
template <class T>
void RoundTrip(const T& table, TableKind kind, std::size_t& checked)
{
    for (std::int32_t i = 0; i < table.GetCount(); ++i) {
        const auto* d = table.GetAt(i);
        SCOPED_TRACE(d->Code);
        // Space entries and the partners of a coil group are never taken by text.
        bool byText = !((kind == TableKind::Contact || kind == TableKind::Coil) && d->HeaderDetect == 1);
        if constexpr (std::is_same_v<T, CCoilDetectTable>)
            byText = byText && d->PairCoilStatus != PAIR_COIL_STATUS_MIDDLE &&
                     d->PairCoilStatus != PAIR_COIL_STATUS_BOTTOM;
        // A header is either one whole text or a set of letters, each tried by itself. Function
        // coils have two spellings, FL and FE. For the other coils HeaderDetect 2 and 4 mean a
        // letter set; in the other tables a nonzero value does.
        std::vector<std::string> headers;
        if (kind == TableKind::Coil && d->HeaderDetect == COIL_HEADER_FUNCTION)
            headers = {"FL", "FE"};
        else if (d->HeaderDetect != 0 && !(kind == TableKind::Coil && d->HeaderDetect != 2 && d->HeaderDetect != 4))
            for (char h : d->strHeader)
                headers.push_back(std::string(1, h));
        else
            headers = {d->strHeader};
        for (const std::string& loc : Locations(kind, *d)) {
            for (const std::string& h : headers) {
                const std::string text = h + loc;
                LocationValues values;
                const auto* found = table.TextToOpcode(text, values);
                if (byText) {
                    ASSERT_NE(found, nullptr) << text;
                    ASSERT_EQ(found->Code, d->Code) << text;
                    EXPECT_EQ(table.NormalizeText(text), text);
                } else {
                    // A partner coil is never taken by text: encode its values directly.
                    EXPECT_TRUE(found == nullptr || found->Code != d->Code) << text;
                    ASSERT_TRUE(table.LocationToValues(i, loc, values)) << text;
                }
                OpcodeWords words = BuildOpcodeWords(kind, *d, values);
                // The instruction's own flags in the top bits never change the kind.
                if (kind == TableKind::Contact)
                    words[0] |= 0xF000;
                if (kind == TableKind::Coil)
                    words[0] |= 0xC000;
                const COperandDescriptor* back = nullptr;
                // The value table needs the access method to choose between twins, because their
                // words are the same. In the other instantiations this branch is discarded, so the
                // cast to CValueArgument isn't compiled there.
                if constexpr (std::is_same_v<T, CValueArgumentTable>)
                    back = table.DetectByOpcode(words, static_cast<const CValueArgument*>(d)->AccessMethod);
                else
                    back = table.DetectByOpcode(words);
                ASSERT_NE(back, nullptr) << text;
                ASSERT_EQ(back->Code, d->Code) << text;
                LocationValues decoded = ExtractLocationValues(kind, *back, words);
                ASSERT_EQ(decoded.size(), values.size()) << text;
                for (std::size_t k = 0; k < values.size(); ++k) {
                    // A digit with a negative width isn't compared, so its decoded value may
                    // differ from the one in the text.
                    if (d->Location[k].width >= 0) {
                        EXPECT_EQ(decoded[k], values[k]) << text << " digit " << k;
                    }
                }
                ++checked;
            }
        }
    }
}

} // namespace

TEST(OperandTables, RoundTripOverEveryBuiltInLocation)
{
    std::size_t checked = 0;
    RoundTrip(*Defaults<CContactDetectTable>(), TableKind::Contact, checked);
    RoundTrip(*Defaults<CBitArgumentTable>(), TableKind::Bit, checked);
    RoundTrip(*Defaults<CPortArgumentTable>(), TableKind::Port, checked);
    RoundTrip(*Defaults<CValueArgumentTable>(), TableKind::Value, checked);
    RoundTrip(*Defaults<CCoilDetectTable>(), TableKind::Coil, checked);
    EXPECT_GT(checked, 50000u);
}

TEST(OperandTables, MonitorAddressToTextAndBack)
{
    auto value = Defaults<CValueArgumentTable>();
    std::size_t texts = 0;
    // Steps of 2 because these texts name whole words, which start at even addresses. Addresses
    // without a text are skipped here and settled by the count at the end.
    for (std::uint32_t a = 0; a < 0x7000; a += 2) {
        std::string t = value->MonitorAddressToText(a);
        if (t.empty())
            continue;
        ++texts;
        // The shown letter stands for a letter set; any of its letters reads back.
        if (t[0] == 'Z')
            t[0] = 'X';
        else if (t[0] == '$')
            t[0] = 'T';
        else if (t[0] == '?')
            t[0] = 'I';
        std::uint16_t addr = 0;
        std::int32_t bit = 0;
        ASSERT_TRUE(value->TextToMonitorAddress(t, addr, bit, false)) << t;
        EXPECT_EQ(addr, a) << t;
        EXPECT_EQ(bit, -1) << t;
    }
    // D P V B M Q U words, XY R TC L S A(less 2 x 8 A-rule words) G H EX_TC E IO J K.
    const std::size_t registers = 2048 + 1024 + 1024 + 2048 + 3 * 2048;
    const std::size_t views = 128 + 64 + 32 + 8 + 8 + 15 + 128 + 128 + 32 + 64 + 128 + 128 + 128;
    EXPECT_EQ(texts, registers + views);
}

TEST(CoilTable, FunctionTextsKindNamesAndArgumentTypes)
{
    auto coil = Defaults<CCoilDetectTable>();
    struct F {
        const char* text;
        std::int32_t number;
    };
    for (const F& f : {F{"fl12", 12}, F{"FL012", 12}, F{"FE127", 127}, F{"FX5", -1}, F{"FL128", -1}, F{"FL", -1},
                       F{"FL99999999999999999999", -1}})
        EXPECT_EQ(coil->FunctionTextToNumber(f.text), f.number) << f.text;

    std::vector<CoilKindName> names;
    coil->GetKindNames(names);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0].name, "T Coil");
    EXPECT_EQ(names[1].name, "C Coil");
    EXPECT_EQ(names[2].name, "L Coil");
    EXPECT_EQ(names[3].name, "S Coil");
    EXPECT_EQ(names[4].name, "Function");
    EXPECT_EQ(names[4].code, COIL_CODE_FUNCTION);
    CCoilDetectTable bare; // no T, C, L, SD: only the always-present function
    names.clear();
    bare.GetKindNames(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(bare.FunctionTextToNumber("FL5"), 5);

    EXPECT_EQ(coil->GetArgumentTypeOfText("T005"), 1);
    EXPECT_EQ(coil->GetArgumentTypeOfText("S005"), 1);
    // -1 doesn't mean that the text was refused: FL005 is a valid coil. An unknown code gives the
    // same -1 below.
    EXPECT_EQ(coil->GetArgumentTypeOfText("FL005"), -1);
    EXPECT_EQ(coil->GetArgumentTypeOfText("X000"), 0);
    EXPECT_EQ(coil->GetArgumentTypeOfText("Q000"), -1);
    EXPECT_EQ(coil->GetArgumentType(COIL_CODE_SS), 1);
    EXPECT_EQ(coil->GetArgumentType(99), -1);
    EXPECT_EQ(CCoilDetectTable::GetModifierText(1), "E");
    EXPECT_EQ(CCoilDetectTable::GetModifierText(2), "");
    EXPECT_EQ(coil->FindIndexByText(" y010 "), 1);
    EXPECT_EQ(coil->FindIndexByText("n010"), 3);
    EXPECT_EQ(coil->FindIndexByText("R010"), -1);
    EXPECT_EQ(coil->FindIndexByText(""), -1);
}

TEST(OperandTables, ConfigurationRecordsNarrowOnly)
{
    CBitArgumentTable bits;
    // A record holds a name and then one limit per digit. A limit above the built-in 7 refuses the
    // whole record, so nothing is inserted.
    EXPECT_FALSE(bits.ParseLine({"R", "8"}));
    EXPECT_EQ(bits.GetCount(), 0);
    EXPECT_FALSE(bits.ParseLine({"Q"}));
    EXPECT_TRUE(bits.ParseLine({"R", "7"}));
    EXPECT_EQ(bits.GetAt(0)->Location, bits.MakeDefault(BIT_ARG_CODE_R)->Location);
    // Empty fields keep the built-in limits, the 7 narrows the third digit, and the surplus 99 is
    // ignored.
    EXPECT_TRUE(bits.ParseLine({"R", "", "", "7", "99"}));
    EXPECT_EQ(bits.NormalizeText("R177"), "R177");
    EXPECT_EQ(bits.NormalizeText("R178"), "");
    // The record starts again from the built-in row, so the third digit is back to F: R37F passes
    // although the record before stopped at 7.
    EXPECT_TRUE(bits.ParseLine({"R", "3"}));
    EXPECT_EQ(bits.NormalizeText("R37F"), "R37F");
    EXPECT_EQ(bits.NormalizeText("R47F"), ""); // the lowered limit holds in every operation
    std::uint16_t a = 0;
    std::int32_t b = 0;
    EXPECT_FALSE(bits.TextToMonitorAddress("R400", a, b, false));
    // A limit of -1 leaves the entry in the table but gives it no valid location.
    EXPECT_TRUE(bits.ParseLine({"XY", "-1"}));
    EXPECT_EQ(bits.NormalizeText("X000"), "");
    EXPECT_EQ(Order(bits), (std::vector<std::int32_t>{1, 0}));

    CCoilDetectTable coil;
    // Naming one coil of a group brings in its partners: C adds CR, and SD adds SS and SR. The CR
    // record then builds C afresh as well, so the order of such records decides which limits
    // remain.
    EXPECT_TRUE(coil.ParseLine({"C", "2"}));
    EXPECT_EQ(coil.FindByCode(COIL_CODE_C)->Location[0].maxValue, 2);
    ASSERT_NE(coil.FindByCode(COIL_CODE_CR), nullptr);
    EXPECT_TRUE(coil.ParseLine({"CR", "2"}));
    EXPECT_EQ(coil.FindByCode(COIL_CODE_C)->Location[0].maxValue, 3); // re-inserted from its row
    EXPECT_EQ(coil.FindByCode(COIL_CODE_CR)->Location[0].maxValue, 2);
    EXPECT_TRUE(coil.ParseLine({"SD"}));
    EXPECT_NE(coil.FindByCode(COIL_CODE_SS), nullptr);
    EXPECT_NE(coil.FindByCode(COIL_CODE_SR), nullptr);
    EXPECT_TRUE(coil.ParseLine({"FUNCTION", "99"}));
    EXPECT_EQ(coil.FunctionTextToNumber("FL100"), -1);
    EXPECT_EQ(coil.FunctionTextToNumber("FL99"), 99);
    EXPECT_TRUE(coil.ParseLine({"FUNCTION", "#10H"}));
    EXPECT_EQ(coil.FunctionTextToNumber("FL16"), 16);
}

TEST(OperandKinds, CoilCodesAndModuleTables)
{
    // Kinds without a coil code give 25, one past the last code, and codes outside 0 to 24 give
    // the kind 58.
    EXPECT_EQ(OperandKindToCoilCode(0), 20);
    EXPECT_EQ(OperandKindToCoilCode(54), 21);
    EXPECT_EQ(OperandKindToCoilCode(19), 25);
    EXPECT_EQ(OperandKindToCoilCode(55), 24);
    EXPECT_EQ(CoilCodeToOperandKind(20), 0);
    EXPECT_EQ(CoilCodeToOperandKind(25), 58);
    EXPECT_EQ(CoilCodeToOperandKind(24), 55);
    EXPECT_EQ(CoilCodeToOperandKind(-1), 58);
    for (std::int32_t code = 0; code < 25; ++code)
        EXPECT_EQ(OperandKindToCoilCode(CoilCodeToOperandKind(code)), code);

    const std::pair<std::uint8_t, std::int32_t> kinds[] = {{0, 0},   {4, 0},   {11, 0},  {15, 0},  {7, 11}, {16, 13},
                                                           {39, 36}, {40, 44}, {48, 37}, {52, 42}, {54, 41}, {64, 44},
                                                           {65, -1}, {255, -1}};
    for (auto [code, kind] : kinds)
        EXPECT_EQ(CompositionKindOfCode(code), kind) << int(code);
    // Entry 9 is 1 x 8 + 1. The table is shared, so the entry is set back to 0 afterwards.
    XyModuleTypeTable()[9] = 4;
    EXPECT_EQ(GetXyModuleType(1, 1), 4);
    XyModuleTypeTable()[9] = 0;
    EXPECT_EQ(GetIoModuleType(0, 8), 0);

    // The array holds stored codes while the calls use header indexes: 255 reads as 2 for unknown,
    // 0 as 0 and 4 as 1. A position beyond the array also reads as 2. Index 3 may replace an X but
    // not a Y.
    std::array<std::uint8_t, 4> xy{255, 255, 4, 0};
    EXPECT_EQ(GetXyHeaderIndex(xy, 0), 2);
    SetXyHeaderIndex(xy, 0, 0);
    EXPECT_EQ(GetXyHeaderIndex(xy, 0), 0);
    SetXyHeaderIndex(xy, 0, 3);
    EXPECT_EQ(GetXyHeaderIndex(xy, 0), 3);
    SetXyHeaderIndex(xy, 2, 3); // a Y stays
    EXPECT_EQ(GetXyHeaderIndex(xy, 2), 1);
    SetXyHeaderIndex(xy, 3, 0); // an X only fills an unknown
    SetXyHeaderIndex(xy, 1, 2);
    EXPECT_EQ(xy[1], 255);
    SetXyHeaderIndex(xy, 1, 1);
    EXPECT_EQ(GetXyHeaderIndex(xy, 1), 1);
    EXPECT_EQ(GetXyHeaderIndex(xy, 9), 2);

    // The pair 2, 5 lies under mask 0x30 of byte 9. Both bits set read as header index 1, the
    // lower one alone as 0 and none as 2, which means not set. Setting 2 changes nothing, so an
    // entry can't be cleared this way.
    std::array<std::uint8_t, 16> io{};
    SetIoHeaderIndex(io, 2, 5, 1);
    for (std::size_t i = 0; i < io.size(); ++i)
        EXPECT_EQ(io[i], i == 9 ? 0x30 : 0) << i;
    EXPECT_EQ(GetIoHeaderIndex(io, 2, 5), 1);
    SetIoHeaderIndex(io, 2, 5, 0);
    EXPECT_EQ(io[9], 0x10);
    EXPECT_EQ(GetIoHeaderIndex(io, 2, 5), 0);
    EXPECT_EQ(GetIoHeaderIndex(io, 2, 4), 2);
    SetIoHeaderIndex(io, 2, 5, 2);
    EXPECT_EQ(io[9], 0x10);
    SetIoHeaderIndex(io, 9, 0, 1); // outside the array: nothing
}

TEST(MemoryAreaTable, FieldsInOrder)
{
    // GetAt returns null past the last of the 18 areas, at index 18, and the sum loop relies on
    // that to end.
    CMemoryAreaTable t;
    ASSERT_NE(t.GetAt(17), nullptr);
    EXPECT_EQ(t.GetAt(17)->size, 304);
    EXPECT_EQ(t.GetAt(18), nullptr);
    std::int32_t sum = 0;
    for (std::int32_t i = 0; t.GetAt(i); ++i)
        sum += t.GetAt(i)->size;
    EXPECT_EQ(sum, 5376);
    EXPECT_EQ(t.GetAt(9)->kind, 2);
    EXPECT_EQ(t.GetAt(15)->size, 128);
    EXPECT_EQ(t.GetAt(1)->flag, 2);
}
