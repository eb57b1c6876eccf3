#include "ladder/CReferenceIndex.h"

#include "ladder/CLadderProgram.h"
#include "ladder/OperandTextSupport.h"
#include "ladder/SplitSearchPattern.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>

namespace korveld::ladder {

namespace {

std::string TailKey(const std::string& upper, std::size_t h)
{
    std::string key = std::to_string(upper.size());
    key += ':';
    key.append(upper, std::min(h, upper.size()));
    return key;
}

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

CReferenceIndex::CReferenceIndex(const CLadderProgram& program) : program_(program)
{
    // Sized first: grown step by step, the lists of a big program are copied
    // over and over into memory the system must first hand out.
    std::size_t contacts = 0;
    std::size_t boxes = 0;
    for (std::int32_t c = 0; c < program.GetCircuitCount(); ++c) {
        const CLadderCircuit& circuit = *program.GetCircuit(c);
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            const CLadderRow& row = *circuit.GetRow(r);
            for (std::size_t k = 0; k < row.GetCellCount(); ++k)
                contacts += row.GetCell(k)->IsContact() ? 1 : 0;
            ++boxes;
        }
    }
    contacts_.elements.reserve(contacts);
    boxes_.elements.reserve(boxes);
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
                Element e{{k, line}, c, operandtext::UpperCase(cell->OperandText()), &row, cell, nullptr,
                          cell->Kind() == CContactCell::kClosedContact};
                contacts_.byText[e.upper].push_back(static_cast<std::uint32_t>(contacts_.elements.size()));
                contacts_.elements.push_back(std::move(e));
            }
            const COutputBox* box = row.Box();
            if (box == nullptr || box->IsEmpty() || box->Mnemonic().empty())
                continue;
            Element e{{n, line}, c, operandtext::UpperCase(box->Mnemonic()), &row, nullptr, box, false};
            boxes_.byText[e.upper].push_back(static_cast<std::uint32_t>(boxes_.elements.size()));
            boxes_.elements.push_back(std::move(e));
        }
    }
}

const CReferenceIndex::KeyMap& CReferenceIndex::TailMap(const Side& side, std::size_t h) const
{
    auto found = side.byTail.find(h);
    if (found != side.byTail.end())
        return found->second;
    KeyMap& map = side.byTail[h];
    for (std::uint32_t i = 0; i < side.elements.size(); ++i)
        if (side.elements[i].upper.size() > h)
            map[TailKey(side.elements[i].upper, h)].push_back(i);
    return map;
}

bool CReferenceIndex::Candidates(const std::string& text, Target target, std::vector<std::uint32_t>& out) const
{
    const std::vector<std::string> tokens = SplitSearchPattern(text);
    if (tokens.size() != 1 || tokens[0].find_first_of("*?") != std::string::npos)
        return false;
    const Side& side = target == kContacts ? contacts_ : boxes_;
    const std::string upper = operandtext::UpperCase(tokens[0]);
    // Elements kept as typed, and texts of no known kind, match the text itself.
    if (auto found = side.byText.find(upper); found != side.byText.end())
        out = found->second;
    // Devices match by kind and by the part after the kind letters.
    const plcdef::CPlcConfigList& list = plcdef::PlcConfigList();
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
            if (canonical.size() <= h)
                return false;
            const KeyMap& tails = TailMap(side, h);
            if (auto found = tails.find(TailKey(canonical, h)); found != tails.end()) {
                for (std::uint32_t i : found->second) {
                    const Element& e = side.elements[i];
                    bool kind = false;
                    if (e.cell != nullptr) {
                        const std::uint32_t code = e.cell->ContactCode();
                        kind = d->HeaderDetect == plcdef::CONTACT_HEADER_TC
                                   ? code == plcdef::CONTACT_CODE_TC || code == plcdef::CONTACT_CODE_EX_TC
                                   : code == static_cast<std::uint32_t>(d->Code);
                        kind = kind && !e.cell->EnteredAsText();
                    } else {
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
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

void CReferenceIndex::FindHits(const std::string& text, Target target, bool onePerCircuit,
                               std::vector<LadderPosition>& hits) const
{
    // The hits depend on the text alone, and most devices come back often.
    std::string key = text;
    key += static_cast<char>('0' + target + (onePerCircuit ? 8 : 0));
    if (auto found = found_.find(key); found != found_.end()) {
        hits.insert(hits.end(), found->second.begin(), found->second.end());
        return;
    }
    const std::size_t first = hits.size();
    FindHitsUncached(text, target, onePerCircuit, hits);
    found_.emplace(std::move(key), std::vector<LadderPosition>(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end()));
}

void CReferenceIndex::FindHitsUncached(const std::string& text, Target target, bool onePerCircuit,
                                       std::vector<LadderPosition>& hits) const
{
    const int kinds = target;
    std::vector<std::uint32_t> candidates;
    if (!Candidates(text, target, candidates)) {
        // The search over the whole program.
        LadderPosition position{0, 0};
        bool include = true;
        while (program_.Find(position, text, kinds, true, include, false) != 0) {
            hits.push_back(position);
            include = false;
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
    // Each candidate is confirmed by the search's own matching.
    const Side& side = target == kContacts ? contacts_ : boxes_;
    std::vector<CLadderProgram::RowElement> matched;
    matched.reserve(candidates.size());
    for (std::uint32_t i : candidates)
        matched.push_back({side.elements[i].position, side.elements[i].row, i});
    program_.KeepMatches(text, kinds, false, matched);
    std::int32_t lastCircuit = -1;
    for (const CLadderProgram::RowElement& at : matched) {
        if (onePerCircuit) {
            const std::int32_t c = side.elements[at.tag].circuit;
            if (c == lastCircuit)
                continue;
            lastCircuit = c;
        }
        hits.push_back(at.position);
    }
}

const std::vector<std::string>& CReferenceIndex::ContactReferenceTexts(const std::string& text) const
{
    if (auto found = referenceTexts_.find(text); found != referenceTexts_.end())
        return found->second;
    std::vector<std::string> texts;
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
    std::vector<std::uint32_t> candidates;
    if (Candidates(text, kContacts, candidates)) {
        // The confirmed candidates keep their order and what the index knows of them.
        std::vector<CLadderProgram::RowElement> matched;
        matched.reserve(candidates.size());
        for (std::uint32_t i : candidates)
            matched.push_back({contacts_.elements[i].position, contacts_.elements[i].row, i});
        program_.KeepMatches(text, kContacts, false, matched);
        for (const CLadderProgram::RowElement& at : matched) {
            const Element& e = contacts_.elements[at.tag];
            add(e.circuit, e.closed);
        }
    } else {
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

} // namespace korveld::ladder
