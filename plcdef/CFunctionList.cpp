/*
 * Holds the function instruction definitions of one configuration and answers lookups by number
 * and by class. A definition starts as a copy of a built-in row or, for a number without one, as a
 * blank record; ParseLine then lays the fields of a file line over it. Accepted definitions go
 * through Push, which appends them and records the position of the first one per number in
 * firstByNumber_. FindByNumber reads that index and falls back to empty_, so its callers get a
 * usable reference even for an unknown number. Removal shifts positions, so the index is rebuilt
 * after it.
 */
#include "plcdef/CFunctionList.h"

#include "platform/Globals.h"
#include "plcdef/BuiltInFunctions.h"
#include "plcdef/NumberText.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace korveld::plcdef {

namespace {

// Copies the texts into strings of their own and the lists into the definition's own containers,
// so that ParseLine can change the result without touching the built-in row.
CFunctionDef FromBuiltIn(const BuiltInFunction& row)
{
    CFunctionDef def;
    def.nNo = row.nNo;
    def.strMnemonic = std::string(row.strMnemonic);
    def.SoftHard = row.SoftHard;
    def.nClass = row.nClass;
    def.nArgSize = row.nArgSize;
    def.strInner = std::string(row.strInner);
    for (const BuiltInFunctionArg& a : row.args) {
        def.ptraryArgument.push_back(CFunctionArg{.strName = std::string(a.strName),
                                                  .bKindMask = a.bKindMask,
                                                  .NumberKind = a.NumberKind,
                                                  .wLower = a.wLower,
                                                  .wUpper = a.wUpper,
                                                  .nUse = a.nUse});
    }
    def.waryArgInter.assign(row.inter.begin(), row.inter.end());
    return def;
}

struct Keyword {
    std::string_view name;
    std::int32_t value;
};

constexpr Keyword kSoftHardKeywords[] = {{"SOFT", COIL_SOFT}, {"HARD", COIL_HARD}};

constexpr Keyword kClassKeywords[] = {
    {"LABEL", kClassLabel},           {"JUMP", kClassJump},           {"LOOP", kClassLoop},
    {"TASK_LABEL", kClassTaskLabel},  {"TASK_START", kClassTaskStart}, {"TASK_STOP", kClassTaskStop},
    {"TASK_PAUSE", kClassTaskPause},  {"TASK_RESET", kClassTaskReset}, {"TASK_END", kClassTaskEnd},
    {"NON_LEVEL", kClassNonLevel},    {"SUB_LABEL", kClassSubLabel},   {"SUB_CALL", kClassSubCall},
    {"SUB_END", kClassSubEnd},        {"NON", kClassNon},
};

constexpr Keyword kNumberKindKeywords[] = {{"SIGNED", SIGNED_NUM}, {"UNSIGNED", UNSIGNED_NUM}};

// Kind 20 (the second shift symbol of SRA) has no keyword of its own: the files
// of existing models only ever name SHIFT_LEFT for 19. "SUBTRACATION" is the
// keyword as the model files write it.
constexpr Keyword kInterKeywords[] = {
    {"MOVE_RIGHT", kInterMoveRight},   {"MOVE_LEFT", kInterMoveLeft},
    {"EXCHANGE", kInterExchange},      {"COMPARE", kInterCompare},
    {"SHIFT_RIGHT", kInterShiftRight}, {"SHIFT_LEFT", kInterShiftLeft},
    {"ADDITION", kInterAddition},      {"DIVISION", kInterDivision},
    {"SQR", kInterSqr},                {"MULTIPLICATION", kInterMultiplication},
    {"OR", kInterOr},                  {"XOR", kInterXor},
    {"AND", kInterAnd},                {"SUBTRACATION", kInterSubtraction},
    {"SPACE", kInterSpace},
};

// The comparison is exact and case sensitive, so "soft" does not match "SOFT". No match gives
// nullopt rather than a reserved number, which leaves the whole integer range free for keyword
// values.
template <std::size_t N>
std::optional<std::int32_t> MatchKeyword(const Keyword (&table)[N], std::string_view text)
{
    for (const Keyword& k : table) {
        if (k.name == text)
            return k.value;
    }
    return std::nullopt;
}

// Field numbers of a FUNCTION record, counted from 1 as the model files do.
constexpr std::size_t kFieldNumber = 1;
// ParseLine adds 1 to the position in its span to get these numbers: fields[1] is field 2, the
// mnemonic.
constexpr std::size_t kFieldMnemonic = 2;
constexpr std::size_t kFieldSoftHard = 3;
constexpr std::size_t kFieldClass = 4;
constexpr std::size_t kFieldArgSize = 5;
constexpr std::size_t kFieldArgName = 6;
constexpr std::size_t kFieldArgMask = 7;
constexpr std::size_t kFieldArgNumberKind = 8;
constexpr std::size_t kFieldArgLower = 9;
constexpr std::size_t kFieldArgUpper = 10;
// Fields 11 to 20 stand where arguments 2 and 3 would; they are not read.
constexpr std::size_t kLastRequiredField = 15;
// Also the last field ParseLine looks at; anything after it on the line is ignored.
constexpr std::size_t kFieldInter = 21;

// A built-in definition that has arguments gets its first record changed in place; otherwise the
// first argument field to arrive creates the record, and the later ones find it there.
CFunctionArg& FirstArgument(CFunctionDef& def)
{
    if (def.ptraryArgument.empty()) {
        // A file line says nothing of how the instruction uses the argument;
        // counting it as read keeps it in the device usage marks.
        CFunctionArg arg;
        arg.NumberKind = UNSIGNED_NUM;
        arg.nUse = kUseRead;
        def.ptraryArgument.push_back(arg);
    }
    return def.ptraryArgument.front();
}

// Applies one non-empty field; false for an unknown keyword.
bool ApplyField(CFunctionDef& def, std::size_t field, const std::string& text)
{
    switch (field) {
    case kFieldMnemonic:
        def.strMnemonic = GetQuotedText(text);
        return true;
    case kFieldSoftHard:
        if (auto v = MatchKeyword(kSoftHardKeywords, text)) {
            def.SoftHard = *v;
            return true;
        }
        return false;
    case kFieldClass:
        if (auto v = MatchKeyword(kClassKeywords, text)) {
            def.nClass = *v;
            return true;
        }
        return false;
    case kFieldArgSize:
        // Stored as written for now; ParseLine limits it once the argument records are known.
        def.nArgSize = ParseNumberText(text);
        return true;
    case kFieldArgName:
        FirstArgument(def).strName = GetQuotedText(text);
        return true;
    case kFieldArgMask:
        FirstArgument(def).bKindMask = static_cast<std::uint8_t>(ParseNumberText(text));
        return true;
    case kFieldArgNumberKind:
        if (auto v = MatchKeyword(kNumberKindKeywords, text)) {
            FirstArgument(def).NumberKind = *v;
            return true;
        }
        return false;
    case kFieldArgLower:
        FirstArgument(def).wLower = static_cast<std::uint16_t>(ParseNumberText(text));
        return true;
    case kFieldArgUpper:
        FirstArgument(def).wUpper = static_cast<std::uint16_t>(ParseNumberText(text));
        return true;
    case kFieldInter:
        if (auto v = MatchKeyword(kInterKeywords, text)) {
            // Only the first entry is replaced, so a built-in definition with several entries
            // keeps the others.
            if (def.waryArgInter.empty())
                def.waryArgInter.push_back(static_cast<std::uint16_t>(*v));
            else
                def.waryArgInter.front() = static_cast<std::uint16_t>(*v);
            return true;
        }
        return false;
    // Fields without a case are accepted unread. For a new definition, fields 11 to 15 must still
    // be non-empty, because ParseLine tests that before calling here.
    default:
        return true;
    }
}

} // namespace

CFunctionList::CFunctionList()
{
    empty_.nNo = -1;
    empty_.strMnemonic = "***";
    empty_.SoftHard = COIL_SOFT;
    empty_.nClass = kClassNon;
    // The count is 0 although three records follow, so a caller that loops up to nArgSize visits
    // none of them, while one that reads the first records directly still finds something there.
    empty_.nArgSize = 0;
    empty_.strInner = "***** dummy ***** ";
    for (const char* name : {"*****", "dummy", "*****"}) {
        CFunctionArg arg;
        arg.strName = name;
        arg.NumberKind = UNSIGNED_NUM;
        empty_.ptraryArgument.push_back(arg);
    }
    empty_.waryArgInter = {kInterSpace, kInterSpace};
}

// Appends without clearing the list. A number already present keeps its earlier definition in
// FindByNumber.
void CFunctionList::LoadDefaults()
{
    for (const BuiltInFunction& row : kBuiltInFunctions)
        Push(std::make_unique<CFunctionDef>(FromBuiltIn(row)));
}

std::size_t CFunctionList::BuiltInRowCount()
{
    return kBuiltInFunctions.size();
}

// The row count serves as the "not found" value, so a result must be compared with it before it is
// used as an index, as MakeDefinition does.
std::size_t CFunctionList::FindBuiltInRow(std::int32_t number)
{
    for (std::size_t i = 0; i < kBuiltInFunctions.size(); ++i) {
        if (kBuiltInFunctions[i].nNo == number)
            return i;
    }
    return kBuiltInFunctions.size();
}

std::unique_ptr<CFunctionDef> CFunctionList::MakeDefinition(std::int32_t number)
{
    const std::size_t row = FindBuiltInRow(number);
    if (row == kBuiltInFunctions.size())
        return nullptr;
    return std::make_unique<CFunctionDef>(FromBuiltIn(kBuiltInFunctions[row]));
}

const CFunctionDef& CFunctionList::FindByNumber(std::int32_t number) const
{
    // Tested at each lookup rather than at load, so a change of the setting takes effect at once.
    // The definition stays in the list and can still be reached through At and FindByClass.
    if (number == kUserFunctionNumber && platform::Globals().EnableUserFunction == 0)
        return empty_;
    const auto it = firstByNumber_.find(number);
    return it == firstByNumber_.end() ? empty_ : *defs_[it->second];
}

const CFunctionDef* CFunctionList::FindByClass(std::int32_t nClass) const
{
    for (const auto& def : defs_) {
        if (def->nClass == nClass)
            return def.get();
    }
    return nullptr;
}

// The definition is built apart from the list and appended only at the end, so a rejected line
// changes nothing. For a built-in number, the fields {number, "", "HARD"} keep the mnemonic and
// change only SoftHard.
bool CFunctionList::ParseLine(std::span<const std::string> fields)
{
    if (fields.empty() || fields[0].empty())
        return false;
    const std::int32_t number = ParseNumberText(fields[0]);
    std::unique_ptr<CFunctionDef> def = MakeDefinition(number);
    const bool builtIn = def != nullptr;
    if (!builtIn) {
        def = std::make_unique<CFunctionDef>();
        def->nNo = number;
    }

    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t field = i + kFieldNumber;
        if (field > kFieldInter)
            break;
        const std::string& text = fields[i];
        bool ok = true;
        if (!text.empty())
            ok = ApplyField(*def, field, text);
        else if (builtIn)
            continue; // an empty field keeps the built-in part
        else
            ok = false;
        if (ok)
            continue;
        // A new definition may stop early after its required fields.
        if (builtIn || field <= kLastRequiredField)
            return false;
        break;
    }
    // Catches a line that ran out of fields before the loop met an empty one. The size includes
    // the function number, so 15 texts are just enough.
    if (!builtIn && fields.size() < kLastRequiredField)
        return false;

    // A line can create fewer argument records than it claims arguments; the
    // count never reaches past the records, so no caller indexes beyond them.
    const auto records = static_cast<std::int32_t>(def->ptraryArgument.size());
    // With one record, a claimed count of 3 becomes 1; a negative count becomes 0.
    def->nArgSize = std::clamp(def->nArgSize, 0, records);

    Push(std::move(def));
    return true;
}

// A null pointer is dropped here because Push reads the number through it.
void CFunctionList::Add(std::unique_ptr<CFunctionDef> def)
{
    if (def)
        Push(std::move(def));
}

// The size before the append is the position the new definition will get, so the index entry must
// be made first. emplace leaves an existing entry alone, which keeps the first definition of a
// duplicate number. The definitions live on the heap, so references handed out earlier survive
// growth of the vector.
void CFunctionList::Push(std::unique_ptr<CFunctionDef> def)
{
    firstByNumber_.emplace(def->nNo, defs_.size());
    defs_.push_back(std::move(def));
}

// Runs from the front so that emplace again keeps the lowest position of each number.
void CFunctionList::Reindex()
{
    firstByNumber_.clear();
    for (std::size_t i = 0; i < defs_.size(); ++i)
        firstByNumber_.emplace(defs_[i]->nNo, i);
}

// Removing position 0 from the numbers 5, 7, 5 must leave 7 at 0 and 5 at 1: later positions shift
// and a former duplicate becomes the first. References to the removed definition end here.
void CFunctionList::RemoveAt(std::size_t i)
{
    if (i < defs_.size()) {
        defs_.erase(defs_.begin() + static_cast<std::ptrdiff_t>(i));
        Reindex();
    }
}

} // namespace korveld::plcdef
