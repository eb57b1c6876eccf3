#pragma once
// Edit > Search, Search next, Search previous and Replace of the ladder
// view: the search and replace state remembered for the whole run (shared by
// every ladder window), the splitting of a search text into terms, and the
// commands themselves, which ask their dialogs through an interface.

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::editor {

class CDocLadder;
class CLadderViewCore;
class ILadderViewHost;
class ILadderDocView;

struct LadderSearchState {
    std::string searchText;
    std::vector<std::string> terms;
    int searchContacts = 1;
    int searchCoils = 1;
    int searchArguments = 1;
    int searchDown = 1;
    std::string replaceText;
    std::string replacementText;
    int replaceContacts = 1;
    int replaceCoils = 1;
    int replaceArguments = 1;
    int replaceDown = 1;
    int checkBeforeReplace = 0;
};

// The run's one search state (not stored).
LadderSearchState& SearchState();

// The text trimmed and cut at blanks into terms; empty when only blanks.
[[nodiscard]] std::vector<std::string> SplitSearchTerms(const std::string& text);

struct SearchDialogData {
    std::string text;
    int contacts = 1;
    int coils = 1;
    int arguments = 1;
    int down = 1;
    std::vector<std::string> terms;
};

struct ReplaceDialogData {
    std::string replaceText;
    std::string replacementText;
    int contacts = 1;
    int coils = 1;
    int arguments = 1;
    int down = 1;
    int check = 0;
};

class ILadderSearchDialogs {
public:
    static constexpr int kReplaceAll = 1635;
    virtual ~ILadderSearchDialogs() = default;
    // Dialog 220: true on OK (the data then holds the switches and terms).
    virtual bool RunSearch(SearchDialogData& data) = 0;
    // Dialog 420: true on OK; the text and the two switches are taken back
    // whatever way it closes.
    virtual bool RunSearchCompact(SearchDialogData& data) = 0;
    // Dialog 221: 1 (Replace), kReplaceAll, or 2 (Cancel).
    virtual int RunReplace(ReplaceDialogData& data) = 0;
};

class LadderSearchCommands {
public:
    LadderSearchCommands(CDocLadder& doc, CLadderViewCore& core, ILadderViewHost& host, ILadderDocView& view,
                         ILadderSearchDialogs& dialogs, int runMode);

    void OnEditSearch();
    void OnEditSearchNext() { SearchAgain(true); }
    void OnEditSearchPrevious() { SearchAgain(false); }
    void OnEditReplace();
    [[nodiscard]] static bool CanSearchAgain() { return !SearchState().searchText.empty(); }
    [[nodiscard]] bool CanReplace() const;

    // The operand text at the cursor, or the search text when there is none.
    [[nodiscard]] std::string GetCursorItemText() const;
    // Moves the cursor to the next hit of the remembered terms; false when none.
    bool SearchNext(bool down, bool start);

private:
    void SearchAgain(bool down);
    // "Constant is too large." for a text that reads as a number beyond a
    // word, when arguments are searched; true when refused so.
    bool RefuseTooLargeConstant(const std::string& text, int arguments);
    bool SearchTooLarge();
    void NotFound();
    bool FindReplaceTarget(int& column, int& line, bool down, bool start) const;
    void MoveTo(int column, int line);
    // Yes, No or Cancel to replacing the hit.
    int AskReplace();
    void ReplaceOne();
    void ReplaceAll();

    CDocLadder& doc_;
    CLadderViewCore& core_;
    ILadderViewHost& host_;
    ILadderDocView& view_;
    ILadderSearchDialogs& dialogs_;
    int runMode_;
};

} // namespace korveld::editor
