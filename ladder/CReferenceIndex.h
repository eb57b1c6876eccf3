#pragma once
// Where a device text is used, for the cross reference and the reference
// lists of the text listing. Those ask the program's forward search for the
// contacts or output instructions of one text after another; asked for
// every contact and instruction of a big program, a search over the whole
// program each time is far too slow. The index files every contact and
// instruction once, grouped with the elements the search cannot tell apart,
// under the keys a device text can match by, so only the groups filed under
// the text's keys are looked at, and each group is confirmed by the search
// itself (on its first element), so the hits are exactly the search's.
// Texts with wildcards, or too short to give a key, are searched over the
// whole program as before. The index describes the program as it was when
// made; its cost grows with the program's size and no faster.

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

    // The circuits of those hits, one hit a circuit: ascending, each once.
    // They depend on the text alone, so each text is worked out once.
    [[nodiscard]] const std::vector<std::uint16_t>& CircuitsOf(const std::string& text, Target target) const;

    // The reference texts of an instruction with this text: the label of
    // each circuit whose contacts use it, "/" before it for a normally closed
    // contact, a circuit again only when other contacts came between. They
    // depend on the text alone, so each text is worked out once.
    [[nodiscard]] const std::vector<std::string>& ContactReferenceTexts(const std::string& text) const;
    // The same for the instruction of that line, whose text it is: looked up
    // by the line, without hashing the text (a listing asks for every line).
    [[nodiscard]] const std::vector<std::string>& ContactReferenceTextsOfLine(std::int32_t line,
                                                                            const std::string& text) const;

private:
    // One element of the program, in the order the search meets them.
    struct Use {
        LadderPosition position;
        std::int32_t circuit = 0;
        // A normally closed contact (the reference lists mark it).
        bool closed = false;
    };
    // Elements the search cannot tell apart: the same text, kind code and
    // entry form. Whether one matches a search text is worked out on the
    // first of them only; on a big program most devices come back many
    // times, and each look at an element is a look at its row somewhere in
    // the program's memory.
    struct Signature {
        std::string upper;
        const CLadderRow* row = nullptr; // of the first use
        std::int32_t column = 0;
        const CContactCell* cell = nullptr;
        const COutputBox* box = nullptr;
        std::uint32_t firstUse = 0; // its uses, uses[firstUse, firstUse + useCount), in program order
        std::uint32_t useCount = 0;
    };
    using Bucket = std::vector<std::uint32_t>; // signatures
    using KeyMap = std::unordered_map<std::string, Bucket>;
    struct Side {
        std::vector<Signature> signatures;
        std::vector<Use> uses;
        KeyMap byText;
        // Per header length H: by text length and the text after H characters.
        mutable std::map<std::size_t, KeyMap> byTail;
    };

    void Build(const CLadderProgram& program);
    // The uses the search finds among the target's elements, in program
    // order; false when the text needs the search over the whole program.
    bool MatchingUses(const std::string& text, Target target, std::vector<const Use*>& out) const;
    void FindHitsUncached(const std::string& text, Target target, bool onePerCircuit,
                          std::vector<LadderPosition>& hits) const;
    [[nodiscard]] const KeyMap& TailMap(const Side& side, std::size_t h) const;
    // The signatures the text may match; false when the text needs the
    // search over the whole program.
    bool Candidates(const std::string& text, Target target, std::vector<std::uint32_t>& out) const;

    const CLadderProgram& program_;
    Side contacts_;
    Side boxes_;
    mutable std::unordered_map<std::string, std::vector<LadderPosition>> found_;
    mutable std::unordered_map<std::string, std::vector<std::uint16_t>> circuits_[2];
    mutable std::unordered_map<std::string, std::vector<std::string>> referenceTexts_;
    // Per line, the group of its instruction (-1: none indexed), and per
    // group of instructions its reference texts once worked out.
    std::vector<std::int32_t> boxOfLine_;
    mutable std::vector<const std::vector<std::string>*> textsOfBox_;
};

} // namespace korveld::ladder
