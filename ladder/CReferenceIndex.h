#pragma once
// Where a device text is used, for the cross reference and the reference
// lists of the text listing. Those ask the program's forward search for the
// contacts or output instructions of one text after another; asked for
// every contact and instruction of a big program, a search over the whole
// program each time is far too slow. The index files every contact and
// instruction once under the keys a device text can match by, so only the
// elements filed under the text's keys are looked at, and each of them is
// confirmed by the search itself (started there), so the hits are exactly
// the search's. Texts with wildcards, or too short to give a key, are
// searched over the whole program as before. The index describes the
// program as it was when made.

#include "ladder/LadderContext.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace korveld::ladder {

class CLadderProgram;
class CLadderRow;
class CContactCell;
class COutputBox;

class CReferenceIndex {
public:
    enum Target : int { kContacts = 4, kInstructions = 2 };

    explicit CReferenceIndex(const CLadderProgram& program);

    // Every hit of a forward search for the text among the target's
    // elements, from column 0 of line 0, in program order. With
    // `onePerCircuit` the search goes on at the next circuit after a hit.
    void FindHits(const std::string& text, Target target, bool onePerCircuit,
                  std::vector<LadderPosition>& hits) const;

    // The reference texts of an instruction with this text: the label of
    // each circuit whose contacts use it, "/" before it for a normally closed
    // contact, a circuit again only when other contacts came between. They
    // depend on the text alone, so each text is worked out once.
    [[nodiscard]] const std::vector<std::string>& ContactReferenceTexts(const std::string& text) const;

private:
    struct Element {
        LadderPosition position;
        std::int32_t circuit = 0;
        std::string upper;
        const CLadderRow* row = nullptr;
        const CContactCell* cell = nullptr;
        const COutputBox* box = nullptr;
        // A normally closed contact (the reference lists mark it).
        bool closed = false;
    };
    using Bucket = std::vector<std::uint32_t>;
    using KeyMap = std::unordered_map<std::string, Bucket>;
    struct Side {
        std::vector<Element> elements;
        KeyMap byText;
        // Per header length H: by text length and the text after H characters.
        mutable std::map<std::size_t, KeyMap> byTail;
    };

    void FindHitsUncached(const std::string& text, Target target, bool onePerCircuit,
                          std::vector<LadderPosition>& hits) const;
    [[nodiscard]] const KeyMap& TailMap(const Side& side, std::size_t h) const;
    // The candidates of the text in program order; false when the text needs
    // the search over the whole program.
    bool Candidates(const std::string& text, Target target, std::vector<std::uint32_t>& out) const;

    const CLadderProgram& program_;
    Side contacts_;
    Side boxes_;
    mutable std::unordered_map<std::string, std::vector<LadderPosition>> found_;
    mutable std::unordered_map<std::string, std::vector<std::string>> referenceTexts_;
};

} // namespace korveld::ladder
