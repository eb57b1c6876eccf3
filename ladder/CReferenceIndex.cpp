/*
 * Answers where a text is used as a contact or in an output box without walking the program for
 * each question. Build walks it once and gathers elements of equal text, code and entry mode into
 * groups whose uses lie side by side. Candidates picks groups for a text, MatchingUses has the
 * program's own matching confirm them, and the public answers are formed from their uses; a text
 * that cannot be looked up goes to the program's search instead. Answers are cached and groups
 * point at rows, cells and boxes, so the program must stay unchanged while the index is in use.
 */
#include "ladder/CReferenceIndex.h"

#include "ladder/CLadderProgram.h"
#include "ladder/OperandTextSupport.h"
#include "ladder/SplitSearchPattern.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace korveld::ladder {

namespace {

// Makes the look-up key from the whole length and what follows the first h characters: with h = 1,
// both X12 and Y12 give "3:12". The limit on h keeps append from throwing when the text is
// shorter.
std::string TailKey(const std::string& upper, std::size_t h)
{
    std::string key = std::to_string(upper.size());
    key += ':';
    key.append(upper, std::min(h, upper.size()));
    return key;
}

// The groups of one side while the index is built: a flat open table of
// the keys' hashes and group numbers, the keys themselves one after the
// other in one text, so that a look-up touches two small arrays and not a
// node somewhere in memory (the walk over a big program keeps the caches
// full of rows).
class GroupTable {
public:
    // The group of the key, made (as number `next`) when it is new; `made`
    // tells which.
    std::uint32_t Find(std::string_view key, std::uint32_t next, bool& made)
    {
        // At least half the slots stay empty, which guarantees that the probe loop below ends. The
        // first call finds no slots at all and makes 1,024; the table next doubles once 512 keys
        // are in it.
        if (2 * (keys_.size() + 1) > slots_.size())
            Grow();
        const std::size_t h = std::hash<std::string_view>{}(key);
        // The tag is the upper half of a 64-bit hash while the slot comes from the low bits, so
        // keys that crowd into one slot still mostly differ in their tags.
        const auto tag = static_cast<std::uint32_t>(h >> 32);
        // The mask works because the size is a power of two: 1,024, then doubled each time.
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            // An empty slot proves the key is new, since nothing is ever removed. The number
            // `next` must equal the count of keys so far, because a group's number is also its
            // index in keys_.
            if (s.group == 0) {
                s = {tag, next + 1};
                keys_.push_back({static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(key.size()), h});
                text_.append(key);
                made = true;
                return next;
            }
            // The tag only spares reading the text for most foreign keys; the full comparison
            // decides, as different keys can share a tag.
            if (s.tag == tag) {
                const Key& k = keys_[s.group - 1];
                if (std::string_view(text_).substr(k.at, k.length) == key) {
                    made = false;
                    return s.group - 1;
                }
            }
        }
    }

private:
    // The group number is stored one higher so that a zeroed slot means empty and group 0 can
    // still be told from it.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t group = 0; // + 1; 0 empty
    };
    // The key's place is kept as an offset and not as a pointer, because text_ may move when it
    // grows. The hash is kept so that growing needs no rehashing.
    struct Key {
        std::uint32_t at;
        std::uint32_t length;
        std::size_t hash;
    };
    // Places all keys again, since a larger mask changes their slots. The keys are known to
    // differ, so the first empty slot is taken without comparing texts.
    void Grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t g = 0; g < keys_.size(); ++g) {
            std::size_t i = keys_[g].hash & mask;
            while (slots_[i].group != 0)
                i = (i + 1) & mask;
            slots_[i] = {static_cast<std::uint32_t>(keys_[g].hash >> 32), g + 1};
        }
    }

    std::vector<Slot> slots_;
    std::vector<Key> keys_;
    std::string text_;
};

// The search tells the kinds of a timer or counter apart only by number.
bool TimerCounterCoil(std::uint32_t code)
{
    switch (code) {
    case plcdef::COIL_CODE_T:
    case plcdef::COIL_CODE_C:
    case plcdef::COIL_CODE_CR:
    case plcdef::COIL_CODE_EX_T:
    case plcdef::COIL_CODE_EX_C:
    case plcdef::COIL_CODE_EX_CR: return true;
    default: return false;
    }
}

} // namespace

CReferenceIndex::CReferenceIndex(const CLadderProgram& program) : program_(program) { Build(program); }

void CReferenceIndex::Build(const CLadderProgram& program)
{
    // One walk over the program in its order; the elements go into a flat
    // list with their group, then each group's uses are put together by
    // counting, so that no list grows element by element.
    struct Pending {
        std::uint32_t signature;
        Use use;
    };
    std::vector<Pending> pendingContacts;
    std::vector<Pending> pendingBoxes;
    // Room for what a line usually holds, without a walk of its own over the
    // program to count it.
    const auto lines = static_cast<std::size_t>(std::max(program.GetLineCount(), 0));
    pendingContacts.reserve(lines * 4);
    pendingBoxes.reserve(lines);
    // The value -1 marks a line without a usable output box.
    boxOfLine_.assign(lines, -1);
    GroupTable contactGroups;
    GroupTable boxGroups;
    std::string key;
    // The group of an element: its text exactly, its kind code and whether
    // it was entered as text.
    const auto groupOf = [&key](GroupTable& groups, Side& side, const std::string& text, std::uint32_t code,
                                bool asText, const auto& make) {
        // After the text come a zero byte, the four raw bytes of the code and one flag character,
        // so "X0" makes a key of 8 bytes. The ending has a fixed length, so two different elements
        // cannot give the same key. The text goes in unchanged: "x0" and "X0" are separate groups
        // that meet later under their common upper-case text.
        key.assign(text);
        key.push_back('\0');
        key.append(reinterpret_cast<const char*>(&code), sizeof code);
        key.push_back(asText ? '1' : '0');
        bool made = false;
        const std::uint32_t id = groups.Find(key, static_cast<std::uint32_t>(side.signatures.size()), made);
        // Only the first element of a group makes a signature, and it is appended at once, which
        // keeps the group's number equal to its index in the list.
        if (made)
            side.signatures.push_back(make());
        return id;
    };
    // Lines are counted through the whole program and do not restart with a circuit; the position
    // of a use relies on this.
    std::int32_t line = 0;
    for (std::int32_t c = 0; c < program.GetCircuitCount(); ++c) {
        const CLadderCircuit& circuit = *program.GetCircuit(c);
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r, ++line) {
            const CLadderRow& row = *circuit.GetRow(r);
            const auto n = static_cast<std::int32_t>(row.GetCellCount());
            for (std::int32_t k = 0; k < n; ++k) {
                const CContactCell* cell = row.GetCell(static_cast<std::size_t>(k));
                if (!cell->IsContact() || cell->OperandText().empty())
                    continue;
                const std::uint32_t id =
                    groupOf(contactGroups, contacts_, cell->OperandText(), cell->ContactCode(), cell->EnteredAsText(),
                            [&] {
                                // The pointers lead to the group's first element, which later
                                // stands for the whole group when a match is confirmed.
                                Signature s;
                                s.upper = operandtext::UpperCase(cell->OperandText());
                                s.row = &row;
                                s.column = k;
                                s.cell = cell;
                                return s;
                            });
                // The closed flag goes with the use because Kind() is not part of the group's key.
                pendingContacts.push_back({id, {{k, line}, c, cell->Kind() == CContactCell::kClosedContact}});
            }
            const COutputBox* box = row.Box();
            if (box == nullptr || box->IsEmpty() || box->Mnemonic().empty())
                continue;
            const std::uint32_t id =
                groupOf(boxGroups, boxes_, box->Mnemonic(), box->CoilCode(), box->EnteredAsText(), [&] {
                    Signature s;
                    s.upper = operandtext::UpperCase(box->Mnemonic());
                    s.row = &row;
                    // A box takes the column after the last cell: in a row with cells 0 to 9 it is
                    // column 10.
                    s.column = n;
                    s.box = box;
                    return s;
                });
            pendingBoxes.push_back({id, {{n, line}, c, false}});
            if (static_cast<std::size_t>(line) < boxOfLine_.size())
                boxOfLine_[static_cast<std::size_t>(line)] = static_cast<std::int32_t>(id);
        }
    }
    for (auto [side, pending] : {std::pair{&contacts_, &pendingContacts}, std::pair{&boxes_, &pendingBoxes}}) {
        for (const Pending& p : *pending)
            ++side->signatures[p.signature].useCount;
        // Turns the counts into start places: counts of 3, 1 and 2 give starts 0, 3 and 4. Each
        // count is then set back to 0 and serves as the fill position below, ending at its old
        // value.
        std::uint32_t at = 0;
        for (Signature& s : side->signatures) {
            s.firstUse = at;
            at += s.useCount;
            s.useCount = 0;
        }
        side->uses.resize(pending->size());
        // Taking the pending uses in walk order leaves each group's uses in program order, which
        // the once-per-circuit tests further down depend on.
        for (const Pending& p : *pending) {
            Signature& s = side->signatures[p.signature];
            side->uses[s.firstUse + s.useCount++] = p.use;
        }
        side->byText.reserve(side->signatures.size());
        if (side == &boxes_)
            textsOfBox_.assign(side->signatures.size(), nullptr);
        // Several groups can share one upper-case text, so each entry is a list of group numbers.
        for (std::uint32_t i = 0; i < side->signatures.size(); ++i)
            side->byText[side->signatures[i].upper].push_back(i);
    }
}

// Builds the tail map for a header length on its first request and keeps it, as only a few lengths
// are likely to occur. Texts of h characters or fewer have no tail and are left out.
const CReferenceIndex::KeyMap& CReferenceIndex::TailMap(const Side& side, std::size_t h) const
{
    auto found = side.byTail.find(h);
    if (found != side.byTail.end())
        return found->second;
    KeyMap& map = side.byTail[h];
    for (std::uint32_t i = 0; i < side.signatures.size(); ++i)
        if (side.signatures[i].upper.size() > h)
            map[TailKey(side.signatures[i].upper, h)].push_back(i);
    return map;
}

// Collects the numbers of groups that may match. False means the text cannot be answered from the
// index and needs the full search, and `out` must then be ignored; true with an empty list means
// that no group fits.
bool CReferenceIndex::Candidates(const std::string& text, Target target, std::vector<std::uint32_t>& out) const
{
    const std::vector<std::string> tokens = SplitSearchPattern(text);
    // Several tokens or a wildcard cannot be turned into one exact key.
    if (tokens.size() != 1 || tokens[0].find_first_of("*?") != std::string::npos)
        return false;
    const Side& side = target == kContacts ? contacts_ : boxes_;
    const std::string upper = operandtext::UpperCase(tokens[0]);
    // Elements kept as typed, and texts of no known kind, match the text itself.
    if (auto found = side.byText.find(upper); found != side.byText.end())
        out = found->second;
    // Devices match by kind and by the part after the kind letters.
    const plcdef::CPlcConfigList& list = plcdef::PlcConfigList();
    // The same selector must serve the kind look-up and the normalizing, or the header length and
    // the text could belong to different device tables.
    const std::int32_t selector = program_.GetOnline() != 0 ? 1 : 0;
    const plcdef::COperandDescriptor* d = nullptr;
    if (target == kContacts)
        d = list.FindContactKindByText(tokens[0], selector);
    else
        d = list.FindCoilKindByText(tokens[0], selector);
    if (d != nullptr) {
        const std::string canonical = operandtext::UpperCase(list.NormalizeOperandText(text, selector));
        if (!canonical.empty()) {
            // The search compares what follows the kind letters: one letter
            // of a letter set (X of XYZn), else the whole header.
            const bool letterSet = target == kContacts ? d->HeaderDetect == plcdef::CONTACT_HEADER_XY ||
                                                             d->HeaderDetect == plcdef::CONTACT_HEADER_TC ||
                                                             d->HeaderDetect == plcdef::CONTACT_HEADER_IO
                                                       : d->HeaderDetect == plcdef::COIL_HEADER_XY ||
                                                             d->HeaderDetect == plcdef::COIL_HEADER_TC ||
                                                             d->HeaderDetect == plcdef::COIL_HEADER_IO;
            const std::size_t h = letterSet ? 1 : std::max<std::size_t>(1, d->strHeader.size());
            // With nothing after the kind letters there is no tail to look up. Groups found by
            // text may already be in `out` here, but the caller drops them on false.
            if (canonical.size() <= h)
                return false;
            const KeyMap& tails = TailMap(side, h);
            // The tail ignores the letters before it, so a look-up for X12 also brings up Y12; the
            // kind test below sorts such groups out.
            if (auto found = tails.find(TailKey(canonical, h)); found != tails.end()) {
                for (std::uint32_t i : found->second) {
                    const Signature& e = side.signatures[i];
                    bool kind = false;
                    if (e.cell != nullptr) {
                        const std::uint32_t code = e.cell->ContactCode();
                        // For the timer and counter header either of two codes will do; any other
                        // contact must have exactly the descriptor's code.
                        kind = d->HeaderDetect == plcdef::CONTACT_HEADER_TC
                                   ? code == plcdef::CONTACT_CODE_TC || code == plcdef::CONTACT_CODE_EX_TC
                                   : code == static_cast<std::uint32_t>(d->Code);
                        // An element entered as text can match only by its text, which the first
                        // look-up has already covered.
                        kind = kind && !e.cell->EnteredAsText();
                    } else {
                        // The cast holds because a signature without a cell comes from the box
                        // side, and for that side the descriptor was found among the coil kinds.
                        const auto& coil = static_cast<const plcdef::CCoilDetect&>(*d);
                        kind = coil.HeaderDetect == plcdef::COIL_HEADER_TC ? TimerCounterCoil(e.box->CoilCode())
                                                                          : e.box->HoldsInstructionOf(coil);
                        kind = kind && !e.box->EnteredAsText();
                    }
                    if (kind)
                        out.push_back(i);
                }
            }
        }
    }
    // A group can be found both by its text and by its tail, and unique removes only neighbours,
    // hence the sort. It also puts the groups in order of first appearance.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// Gives the uses of all confirmed groups in program order, or false when the text needs the full
// search. The list should be empty on entry, because with several groups it is sorted as a whole.
bool CReferenceIndex::MatchingUses(const std::string& text, Target target, std::vector<const Use*>& out) const
{
    std::vector<std::uint32_t> candidates;
    if (!Candidates(text, target, candidates))
        return false;
    // Each group is confirmed by the search's own matching, on its first use.
    const Side& side = target == kContacts ? contacts_ : boxes_;
    std::vector<CLadderProgram::RowElement> matched;
    matched.reserve(candidates.size());
    for (std::uint32_t i : candidates) {
        const Signature& s = side.signatures[i];
        // The first use always exists, since a group is made together with one. The group number
        // travels along as the tag, so the entries left after matching can be traced back to their
        // groups.
        matched.push_back({{s.column, side.uses[s.firstUse].position.line}, s.row, i});
    }
    program_.KeepMatches(text, target, false, matched);
    for (const CLadderProgram::RowElement& at : matched) {
        const Signature& s = side.signatures[at.tag];
        for (std::uint32_t u = 0; u < s.useCount; ++u)
            out.push_back(&side.uses[s.firstUse + u]);
    }
    // Several groups: their uses in program order again.
    if (matched.size() > 1)
        std::sort(out.begin(), out.end(), [](const Use* a, const Use* b) {
            return a->position.line != b->position.line ? a->position.line < b->position.line
                                                        : a->position.column < b->position.column;
        });
    return true;
}

void CReferenceIndex::FindHits(const std::string& text, Target target, bool onePerCircuit,
                               std::vector<LadderPosition>& hits) const
{
    // The hits depend on the text alone, and most devices come back often.
    std::string key = text;
    // One closing character keeps answers for different targets apart, and the added 8 separates
    // the one-per-circuit lists, provided the target values stay below 8.
    key += static_cast<char>('0' + target + (onePerCircuit ? 8 : 0));
    if (auto found = found_.find(key); found != found_.end()) {
        hits.insert(hits.end(), found->second.begin(), found->second.end());
        return;
    }
    // The caller's list may already hold positions, so only those added from here on go into the
    // cache.
    const std::size_t first = hits.size();
    FindHitsUncached(text, target, onePerCircuit, hits);
    found_.emplace(std::move(key), std::vector<LadderPosition>(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end()));
}

void CReferenceIndex::FindHitsUncached(const std::string& text, Target target, bool onePerCircuit,
                                       std::vector<LadderPosition>& hits) const
{
    std::vector<const Use*> uses;
    if (!MatchingUses(text, target, uses)) {
        // The search over the whole program.
        LadderPosition position{0, 0};
        // The start position itself may be a hit at first; after a hit it must be excluded, or the
        // search would return the same place again.
        bool include = true;
        while (program_.Find(position, text, target, true, include, false) != 0) {
            hits.push_back(position);
            include = false;
            // One hit settles the circuit, so the search moves on: after a hit in circuit 2 it
            // starts at the first line of circuit 3, where that line may again be a hit itself.
            if (onePerCircuit) {
                const std::int32_t next = program_.GetCircuitOfLine(position.line) + 1;
                if (next >= program_.GetCircuitCount())
                    break;
                position = {0, program_.GetFirstLineOfCircuit(next)};
                include = true;
            }
        }
        return;
    }
    // Uses come in program order, so those of one circuit are adjacent and remembering the last
    // circuit is enough.
    std::int32_t lastCircuit = -1;
    for (const Use* u : uses) {
        if (onePerCircuit) {
            if (u->circuit == lastCircuit)
                continue;
            lastCircuit = u->circuit;
        }
        hits.push_back(u->position);
    }
}

// Lists each circuit with a match once, in program order: uses in circuits 0, 0, 2, 2 and 5 give
// 0, 2, 5. The full-search branch asks for one hit per circuit and so needs no test for repeats.
const std::vector<std::uint16_t>& CReferenceIndex::CircuitsOf(const std::string& text, Target target) const
{
    auto& cache = circuits_[target == kContacts ? 0 : 1];
    if (auto found = cache.find(text); found != cache.end())
        return found->second;
    std::vector<std::uint16_t> list;
    std::vector<const Use*> uses;
    if (MatchingUses(text, target, uses)) {
        for (const Use* u : uses)
            if (list.empty() || list.back() != static_cast<std::uint16_t>(u->circuit))
                list.push_back(static_cast<std::uint16_t>(u->circuit));
    } else {
        std::vector<LadderPosition> hits;
        FindHits(text, target, true, hits);
        list.reserve(hits.size());
        for (const LadderPosition& h : hits)
            list.push_back(static_cast<std::uint16_t>(program_.GetCircuitOfLine(h.line)));
    }
    return cache.emplace(text, std::move(list)).first->second;
}

// Gives the labels of the circuits that use the text as a contact, with a slash before the label
// for closed contacts. A circuit appears at most once in each form.
const std::vector<std::string>& CReferenceIndex::ContactReferenceTexts(const std::string& text) const
{
    if (auto found = referenceTexts_.find(text); found != referenceTexts_.end())
        return found->second;
    std::vector<std::string> texts;
    // The two forms are tracked separately, so open, closed and open uses in a circuit labelled 5
    // give "5" and "/5", and the third adds nothing.
    std::int32_t lastPlain = -1;
    std::int32_t lastClosed = -1;
    const auto add = [&](std::int32_t c, bool closed) {
        std::int32_t& last = closed ? lastClosed : lastPlain;
        if (last == c)
            return;
        last = c;
        const std::string& label = program_.GetCircuit(c)->Label();
        if (closed) {
            std::string text;
            text.reserve(label.size() + 1);
            text += '/';
            text += label;
            texts.push_back(std::move(text));
        } else {
            texts.push_back(label);
        }
    };
    std::vector<const Use*> uses;
    if (MatchingUses(text, kContacts, uses)) {
        for (const Use* u : uses)
            add(u->circuit, u->closed);
    } else {
        // All hits are needed here, not one per circuit, because a circuit's first hit would hide
        // a later contact of the other form.
        std::vector<LadderPosition> hits;
        FindHits(text, kContacts, false, hits);
        for (const LadderPosition& hit : hits) {
            const CContactCell* cell = program_.GetRowAtLine(hit.line)->GetCell(static_cast<std::size_t>(hit.column));
            // Kind codes 1 and 3: a normally closed contact, joined upwards or not.
            add(program_.GetCircuitOfLine(hit.line), cell != nullptr && cell->Kind() == CContactCell::kClosedContact);
        }
    }
    return referenceTexts_.emplace(text, std::move(texts)).first->second;
}

const std::vector<std::string>& CReferenceIndex::ContactReferenceTextsOfLine(std::int32_t line,
                                                                            const std::string& text) const
{
    // A line outside the index or without a usable box has no group, so the text is looked up
    // directly.
    if (line < 0 || static_cast<std::size_t>(line) >= boxOfLine_.size() || boxOfLine_[static_cast<std::size_t>(line)] < 0)
        return ContactReferenceTexts(text);
    const auto group = static_cast<std::size_t>(boxOfLine_[static_cast<std::size_t>(line)]);
    // The group's text is the instruction's own; another text goes the long way.
    const COutputBox* box = boxes_.signatures[group].box;
    if (box == nullptr || box->Mnemonic() != text)
        return ContactReferenceTexts(text);
    // The pointer leads into referenceTexts_, so the entries of that cache must keep their place
    // while it grows. It saves looking up the text again for each line with the same instruction.
    if (textsOfBox_[group] == nullptr)
        textsOfBox_[group] = &ContactReferenceTexts(text);
    return *textsOfBox_[group];
}

} // namespace korveld::ladder
