/*
 * Keeps operand descriptors in built-in row order and translates between operand texts, code words
 * and descriptors. Text searches try each descriptor in turn: a first-character mask, then the
 * header, then the location. Searches by code words or by code use an index that is built on
 * demand and dropped by Insert and RemoveAt. items_, firstChars_ and quickDetect_ are parallel, so
 * each change must touch all three at the same position. The first match wins, which makes the row
 * order part of the result.
 */
#include "plcdef/COperandTable.h"

#include "plcdef/BuiltInOperandRows.h"
#include "plcdef/NumberText.h"
#include "plcdef/OperandRules.h"

#include <algorithm>
#include <mutex>

namespace korveld::plcdef {

// All records must agree, so a descriptor without records matches any words. A record that points
// past the given words is a mismatch. With mask 0xF000 and value 0x2000, the word 0x2345 matches,
// because 0x2345 & 0xF000 is 0x2000.
bool COperandDescriptor::MatchesOpcode(std::span<const std::uint16_t> words) const
{
    for (const COpecodeDetect& d : ptraryOpecodeDetect) {
        if (d.wordIndex >= words.size())
            return false;
        if ((words[d.wordIndex] & d.mask) != d.value)
            return false;
    }
    return true;
}

// The cast relies on a table of kind Value holding nothing but CValueArgument descriptors. The
// result is a copy taken at insertion, so later changes to a descriptor's access method or first
// record would not show up in it.
COperandTable::QuickDetect COperandTable::QuickDetectOf(const COperandDescriptor& d) const
{
    QuickDetect q;
    if (spec_.kind == TableKind::Value)
        q.accessMethod = static_cast<const CValueArgument&>(d).AccessMethod;
    if (!d.ptraryOpecodeDetect.empty()) {
        q.hasRecord = true;
        q.record = d.ptraryOpecodeDetect.front();
    }
    return q;
}

// spec_ is a reference, so the spec must outlive the table. A code without a built-in row yields
// null, which Insert ignores.
COperandTable::COperandTable(const TableSpec& spec) : spec_(spec)
{
    for (std::int32_t code : spec_.alwaysPresent)
        Insert(MakeDefaultBase(code));
}

// Accepting -1 lets the text searches pass a "none" result straight in and get null back.
const COperandDescriptor* COperandTable::At(std::int32_t i) const
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return items_[static_cast<std::size_t>(i)].get();
}

void COperandTable::LoadDefaults()
{
    // The loop runs by code, but Insert places each descriptor by its row, so the table still ends
    // up in row order.
    for (std::int32_t code = 0; code < spec_.codeCount; ++code)
        if (auto d = MakeDefaultBase(code))
            Insert(std::move(d));
}

// The code count means "not found"; ParseLine rejects any result that is not below it.
std::int32_t COperandTable::CodeFromName(std::string_view name) const
{
    name = rules::TrimBlanks(name);
    for (const OperandRow& r : spec_.rows)
        if (r.name == name)
            return r.code;
    return spec_.codeCount;
}

// The position doubles as the sort key in Insert. An absent code gets the row count, which sorts
// behind all real rows.
std::int32_t COperandTable::FindBuiltInRow(std::int32_t code) const
{
    for (std::size_t i = 0; i < spec_.rows.size(); ++i)
        if (spec_.rows[i].code == code)
            return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(spec_.rows.size());
}

std::unique_ptr<COperandDescriptor> COperandTable::MakeDefaultBase(std::int32_t code) const
{
    const std::int32_t row = FindBuiltInRow(code);
    if (row >= static_cast<std::int32_t>(spec_.rows.size()))
        return nullptr;
    return rules::MakeDescriptor(spec_.kind, spec_.rows[static_cast<std::size_t>(row)]);
}

// Scans from the back for the first descriptor whose row is not behind the new one. With rows 0, 2
// and 5 present, row 3 passes 5, stops at 2 and goes in at index 2; a second row 2 would replace
// the present one.
void COperandTable::Insert(std::unique_ptr<COperandDescriptor> descriptor)
{
    if (!descriptor)
        return;
    // The index stores positions and would point at the wrong descriptors after the change.
    DropIndex();
    const std::int32_t pos = FindBuiltInRow(descriptor->Code);
    for (std::size_t i = items_.size(); i-- > 0;) {
        const std::int32_t p = FindBuiltInRow(items_[i]->Code);
        if (p == pos) {
            // The mask and the quick record are read from the descriptor, so they must be set
            // before it is moved into items_.
            firstChars_[i] = rules::FirstCharMask(spec_.kind, *descriptor);
            quickDetect_[i] = QuickDetectOf(*descriptor);
            items_[i] = std::move(descriptor);
            return;
        }
        if (p < pos) {
            firstChars_.insert(firstChars_.begin() + static_cast<std::ptrdiff_t>(i + 1),
                               rules::FirstCharMask(spec_.kind, *descriptor));
            quickDetect_.insert(quickDetect_.begin() + static_cast<std::ptrdiff_t>(i + 1), QuickDetectOf(*descriptor));
            items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(descriptor));
            return;
        }
    }
    // Reached when the table is empty or all present descriptors belong to later rows.
    firstChars_.insert(firstChars_.begin(), rules::FirstCharMask(spec_.kind, *descriptor));
    quickDetect_.insert(quickDetect_.begin(), QuickDetectOf(*descriptor));
    items_.insert(items_.begin(), std::move(descriptor));
}

void COperandTable::RemoveAt(std::int32_t i)
{
    if (i < 0 || i >= GetCount())
        return;
    DropIndex();
    items_.erase(items_.begin() + i);
    firstChars_.erase(firstChars_.begin() + i);
    quickDetect_.erase(quickDetect_.begin() + i);
}

// Works on a fresh built-in descriptor, so limits from an earlier line for the same code are
// replaced, not narrowed further.
bool COperandTable::ParseLine(const std::vector<std::string>& fields)
{
    if (fields.empty())
        return false;
    const std::int32_t code = CodeFromName(fields[0]);
    if (code >= spec_.codeCount)
        return false;
    auto d = MakeDefaultBase(code);
    if (!d)
        return false;
    // Fields 2 to 4 narrow digits 1 to 3. Further fields have no digit to
    // limit and are not applied.
    for (std::size_t k = 1; k <= kLocationCount && k < fields.size(); ++k) {
        std::string_view f = rules::TrimBlanks(fields[k]);
        if (f.empty())
            continue;
        LocationRecord& rec = d->Location[k - 1];
        // A negative limit marks a digit that takes no narrowing; its field is passed over without
        // an error.
        if (rec.maxValue < 0)
            continue;
        const std::int32_t v = ParseNumberText(f);
        // With a built-in limit of 9, the text "7" sets 7 and "12" rejects the line. The
        // descriptor is still local here, so digits already narrowed are discarded with it.
        if (v > rec.maxValue)
            return false; // a file may only narrow the built-in limits
        rec.maxValue = v;
    }
    // Insert moves the pointer, not the object, so this reference stays valid for the hook below.
    const COperandDescriptor& inserted = *d;
    Insert(std::move(d));
    AfterLineInserted(inserted);
    return true;
}

std::string COperandTable::MatchHeader(std::int32_t i, std::string_view text) const
{
    const COperandDescriptor* d = At(i);
    if (!d)
        return {};
    rules::HeaderMatch m;
    if (!rules::MatchHeader(spec_.kind, *d, text, m))
        return {};
    return m.Text();
}

bool COperandTable::CheckLocation(std::int32_t i, std::string& location) const
{
    const COperandDescriptor* d = At(i);
    if (!d)
        return false;
    rules::ParsedLocation p;
    if (!rules::ParseLocation(spec_.kind, *d, location, p))
        return false;
    // The caller's text is overwritten only after a successful parse. The length is passed along
    // because only that part of the buffer belongs to the result.
    location.assign(p.canonical.data(), p.canonicalLength);
    return true;
}

bool COperandTable::LocationToValues(std::int32_t i, std::string_view location, LocationValues& values) const
{
    const COperandDescriptor* d = At(i);
    if (!d)
        return false;
    rules::ParsedLocation p;
    if (!rules::ParseLocation(spec_.kind, *d, location, p))
        return false;
    // Only the first count entries of the fixed buffer were filled by the parse.
    values.assign(p.values.begin(), p.values.begin() + p.count);
    return true;
}

namespace {

// A matching header alone does not settle the search: when the rest of the text fails as a
// location, later descriptors still get their turn. m and p are reused between attempts and mean
// something only when an index is returned.
std::int32_t FindAccepting(TableKind kind, const std::vector<std::unique_ptr<COperandDescriptor>>& items,
                           const std::vector<std::array<std::uint64_t, 4>>& first, std::string_view text,
                           rules::HeaderMatch& m, rules::ParsedLocation& p)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!rules::MayMatch(first[i], text))
            continue;
        const COperandDescriptor& d = *items[i];
        if (!rules::MatchHeader(kind, d, text, m))
            continue;
        if (rules::ParseLocation(kind, d, text.substr(m.length), p))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

} // namespace

// Either output may be null when the caller does not need it, and both stay untouched when nothing
// accepts the text. The canonical text is the matched header followed by the canonical location.
std::int32_t COperandTable::AcceptingIndex(std::string_view text, LocationValues* values,
                                           std::string* canonical) const
{
    rules::HeaderMatch m;
    rules::ParsedLocation p;
    const std::int32_t i = FindAccepting(spec_.kind, items_, firstChars_, text, m, p);
    if (i < 0)
        return -1;
    if (values)
        values->assign(p.values.begin(), p.values.begin() + p.count);
    if (canonical) {
        *canonical = m.Text();
        canonical->append(p.canonical.data(), p.canonicalLength);
    }
    return i;
}

std::string COperandTable::NormalizeText(std::string_view text) const
{
    std::string out;
    if (AcceptingIndex(text, nullptr, &out) < 0)
        return {};
    return out;
}

const COperandDescriptor* COperandTable::TextToOpcodeBase(std::string_view text, LocationValues& values) const
{
    return At(AcceptingIndex(text, &values, nullptr));
}

bool COperandTable::TextToMonitorAddressBase(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                             bool refuseA) const
{
    rules::HeaderMatch m;
    rules::ParsedLocation p;
    const COperandDescriptor* d = At(FindAccepting(spec_.kind, items_, firstChars_, text, m, p));
    if (!d || p.count == 0)
        return false;
    // The refusal needs both the caller's flag and a table that names such a code; a refuseACode
    // of -1 switches it off.
    if (refuseA && spec_.refuseACode >= 0 && d->Code == spec_.refuseACode)
        return false;
    if (!d->fMonitor)
        return false;
    return rules::MonitorAddressOf(spec_.kind, *d, std::span<const std::uint16_t>(p.values.data(), p.count),
                                   address, bit);
}

// The published pointer is cleared before the index it points to is freed. Relaxed order is enough
// because the table must not change while another thread detects.
void COperandTable::DropIndex()
{
    detectIndex_->ready.store(nullptr, std::memory_order_relaxed);
    detectIndex_->made.reset();
}

// Built once under a lock and then read without one. The acquire load pairs with the release store
// at the end, so a thread that sees the pointer also sees the finished index. The mutex is shared
// by all tables and matters only while an index is being made.
const COperandTable::DetectIndex& COperandTable::Index() const
{
    if (const DetectIndex* ready = detectIndex_->ready.load(std::memory_order_acquire))
        return *ready;
    static std::mutex making;
    std::lock_guard<std::mutex> guard(making);
    // Another thread may have finished the index while this one waited for the lock.
    if (const DetectIndex* ready = detectIndex_->ready.load(std::memory_order_acquire))
        return *ready;
    auto index = std::make_unique<DetectIndex>();
    constexpr std::uint16_t kGroupBits = 0x0FF0;
    for (int g = 0; g < kDetectGroups; ++g) {
        index->begin[static_cast<std::size_t>(g)] = static_cast<std::uint32_t>(index->items.size());
        const auto bits = static_cast<std::uint16_t>(g << 4);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const auto& records = items_[i]->ptraryOpecodeDetect;
            const bool refused = std::any_of(records.begin(), records.end(), [&](const COpecodeDetect& r) {
                // Only mask bits inside 4 to 11 can rule out a whole group. Mask 0xFF00 with value
                // 0x2100 leaves 0x0F00 and 0x0100 to compare, so groups 0x10 to 0x1F keep the
                // descriptor; the top four bits are left to the full match.
                const auto m = static_cast<std::uint16_t>(r.mask & kGroupBits);
                return r.wordIndex == 0 && (bits & m) != (r.value & m);
            });
            if (!refused)
                index->items.push_back(static_cast<std::uint32_t>(i));
        }
    }
    // The extra end entry lets the last group be read as begin[group] to begin[group + 1] like the
    // others.
    index->begin[kDetectGroups] = static_cast<std::uint32_t>(index->items.size());
    // Bounds the size of byCode, which needs one entry per code up to the highest. Codes outside
    // the limit are found by the scan in FindByCodeBase.
    constexpr std::int32_t kCodeLimit = 0x10000;
    std::int32_t codes = 0;
    for (const auto& d : items_)
        if (d->Code >= 0 && d->Code < kCodeLimit)
            codes = std::max(codes, d->Code + 1);
    index->byCode.assign(static_cast<std::size_t>(codes), -1);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::int32_t code = items_[i]->Code;
        if (code >= 0 && code < codes && index->byCode[static_cast<std::size_t>(code)] < 0)
            index->byCode[static_cast<std::size_t>(code)] = static_cast<std::int32_t>(i);
    }
    const DetectIndex* made = index.get();
    detectIndex_->made = std::move(index);
    // Published last, once the holder owns a complete index.
    detectIndex_->ready.store(made, std::memory_order_release);
    return *made;
}

// accessMethod counts only in a value table. The quick record is a cheap refusal; MatchesOpcode
// still checks all records before a descriptor is accepted.
const COperandDescriptor* COperandTable::DetectByOpcodeBase(std::span<const std::uint16_t> words,
                                                            std::int32_t accessMethod) const
{
    const bool byAccess = spec_.kind == TableKind::Value;
    const auto matches = [&](std::size_t i) {
        const QuickDetect& q = quickDetect_[i];
        if (byAccess && q.accessMethod != accessMethod)
            return false;
        if (q.hasRecord && (q.record.wordIndex >= words.size() || (words[q.record.wordIndex] & q.record.mask) != q.record.value))
            return false;
        return items_[i]->MatchesOpcode(words);
    };
    // Without a first word there is no group to choose. Only descriptors without detect records
    // can match here.
    if (words.empty()) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (matches(i))
                return items_[i].get();
        return nullptr;
    }
    const DetectIndex& index = Index();
    // Bits 4 to 11 choose the group: 0x2134 gives 0x13. Positions inside a group ascend, so the
    // first match is the one a scan of the whole table would find.
    const std::size_t group = (words[0] >> 4) & 0xFF;
    for (std::uint32_t k = index.begin[group]; k < index.begin[group + 1]; ++k)
        if (matches(index.items[k]))
            return items_[index.items[k]].get();
    return nullptr;
}

const COperandDescriptor* COperandTable::FindByCodeBase(std::int32_t code) const
{
    // The monitor passes ask per device on every reply.
    const DetectIndex& index = Index();
    // Inside byCode the answer is final, and -1 means the table lacks the code. Negative or larger
    // codes go to the scan below.
    if (code >= 0 && static_cast<std::size_t>(code) < index.byCode.size()) {
        const std::int32_t i = index.byCode[static_cast<std::size_t>(code)];
        return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
    }
    for (const auto& d : items_)
        if (d->Code == code)
            return d.get();
    return nullptr;
}

// Can return a descriptor for a text that AcceptingIndex refuses, since a matching header is
// enough here.
const COperandDescriptor* COperandTable::FindByTextBase(std::string_view text) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        rules::HeaderMatch m;
        if (rules::MayMatch(firstChars_[i], text) && rules::MatchHeader(spec_.kind, *items_[i], text, m))
            return items_[i].get();
    }
    return nullptr;
}

} // namespace korveld::plcdef
