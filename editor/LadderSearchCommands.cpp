/*
 * Runs search and replace of the ladder view against one state shared by the whole run. A command
 * clears the selection, lets a dialog fill a data struct, copies that into the state, refuses a
 * constant too large for a word, and then has the document look for hits. A hit moves the cursor,
 * a miss shows a message. SearchAgain repeats from the stored terms without a dialog. Replacing
 * runs between BeginUndoStep and EndUndoStep.
 */
#include "editor/LadderSearchCommands.h"

#include "editor/CDocLadder.h"
#include "editor/CLadderViewCore.h"
#include "editor/EditorStrings.h"
#include "editor/FormatString1.h"
#include "ladder/COperand.h"
#include "ladder/LadderContext.h"
#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

namespace korveld::editor {

namespace {

constexpr int kWhereContacts = 4;
constexpr int kWhereCoils = 2;
constexpr int kWhereArguments = 1;

// Any nonzero switch counts as on. Contacts and arguments without coils give 4 | 1 = 5; all three
// off give 0.
int Mask(int contacts, int coils, int arguments)
{
    return (contacts != 0 ? kWhereContacts : 0) | (coils != 0 ? kWhereCoils : 0) |
           (arguments != 0 ? kWhereArguments : 0);
}

// Drops leading blanks only. A text of blanks alone becomes empty, which GetCursorItemText treats
// as no operand.
std::string LeftTrimmed(const std::string& s)
{
    const auto p = s.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : s.substr(p);
}

} // namespace

LadderSearchState& SearchState()
{
    static LadderSearchState state;
    return state;
}

// Only the space separates terms, and runs of spaces yield no empty ones: "  X10  Y20" gives X10
// and Y20.
std::vector<std::string> SplitSearchTerms(const std::string& text)
{
    std::vector<std::string> terms;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t blank = text.find(' ', i);
        terms.push_back(text.substr(i, blank == std::string::npos ? std::string::npos : blank - i));
        i = blank == std::string::npos ? text.size() : blank + 1;
    }
    return terms;
}

LadderSearchCommands::LadderSearchCommands(CDocLadder& doc, CLadderViewCore& core, ILadderViewHost& host,
                                           ILadderDocView& view, ILadderSearchDialogs& dialogs, int runMode)
    : doc_(doc), core_(core), host_(host), view_(view), dialogs_(dialogs), runMode_(runMode)
{
}

bool LadderSearchCommands::CanReplace() const
{
    return !doc_.IsMonitoring();
}

std::string LadderSearchCommands::GetCursorItemText() const
{
    const int column = core_.CursorColumn();
    const int line = core_.CursorLine();
    std::string text;
    if (line >= 0 && line < doc_.GetLineCount()) {
        ladder::CAddressTokenList list;
        doc_.GetAddressTexts(column, line, list, core_.Radix());
        // Columns up to 11 share text 0, and 12 to 14 take texts 1 to 3. From 15 on the index is
        // 99, which the size test below turns away for any shorter list.
        const std::size_t index = column <= 11 ? 0 : (column <= 14 ? static_cast<std::size_t>(column - 11) : 99);
        if (index < list.size() && list[index])
            text = LeftTrimmed(list[index]->Text());
    }
    return text.empty() ? SearchState().searchText : text;
}

void LadderSearchCommands::MoveTo(int column, int line)
{
    view_.SetCursor(column, line);
    view_.EnsureCursorVisible();
    host_.Invalidate();
}

// Works on a copy of the cursor position, so a miss leaves the cursor where it was.
bool LadderSearchCommands::SearchNext(bool down, bool start)
{
    const LadderSearchState& s = SearchState();
    ladder::LadderPosition at{core_.CursorColumn(), core_.CursorLine()};
    const bool hex = core_.Radix() == 1;
    int found = 0;
    // A single term is looked for under the three switches. Several terms go to FindAll, which
    // gets no mask, so the switches have no say there. Without terms, found stays 0.
    if (s.terms.size() == 1)
        found = doc_.Find(at, s.terms[0], Mask(s.searchContacts, s.searchCoils, s.searchArguments), down, start, hex);
    else if (!s.terms.empty())
        found = doc_.FindAll(at, s.terms, down, start, hex);
    if (found == 0)
        return false;
    MoveTo(at.column, at.line);
    return true;
}

bool LadderSearchCommands::RefuseTooLargeConstant(const std::string& text, int arguments)
{
    // A number beyond a word is refused as its entry refuses it: no constant
    // holds it, and its low 16 bits would find one that does not.
    std::uint16_t value = 0;
    // The arguments switch is tested first, so with it off no text is refused. In decimal, 65536
    // is one beyond a word and its low 16 bits are 0, so it could pass for the constant 0.
    if (arguments == 0 || ladder::COperand::ReadConstantText(text, core_.Radix() == 1, value) != 2)
        return false;
    host_.SetStatusText(str::kConstantTooLarge);
    platform::ShowMessage(str::kConstantTooLarge);
    return true;
}

void LadderSearchCommands::NotFound()
{
    host_.SetStatusText(str::kCannotFind);
    platform::ShowMessage(str::kCannotFind, platform::PromptButtons::Ok, platform::PromptIcon::Information);
}

void LadderSearchCommands::OnEditSearch()
{
    core_.ClearSelection();
    host_.Invalidate();
    LadderSearchState& s = SearchState();
    SearchDialogData data;
    data.text = GetCursorItemText();
    data.contacts = s.searchContacts;
    data.coils = s.searchCoils;
    // Run mode 2 has the compact dialog. The full one changes the state only on OK.
    if (runMode_ != 2) {
        data.arguments = s.searchArguments;
        data.down = s.searchDown;
        if (!dialogs_.RunSearch(data))
            return;
        s.searchText = data.text;
        s.searchContacts = data.contacts;
        s.searchCoils = data.coils;
        s.searchArguments = data.arguments;
        s.searchDown = data.down;
        s.terms = data.terms;
    } else {
        const bool ok = dialogs_.RunSearchCompact(data);
        // Stored before ok is tested, because this dialog hands back its text and both switches
        // even on cancel; the terms wait for OK.
        s.searchText = data.text;
        s.searchContacts = data.contacts;
        s.searchCoils = data.coils;
        if (!ok)
            return;
        // The compact dialog has no arguments switch and no direction.
        s.searchArguments = 0;
        s.searchDown = 1;
        s.terms = data.terms;
    }
    // Must follow the storing above, since the check reads the terms and the arguments switch from
    // the state. After the compact dialog that switch is 0, so nothing is refused.
    if (SearchTooLarge())
        return;
    if (!SearchNext(s.searchDown != 0, false))
        NotFound();
}

bool LadderSearchCommands::SearchTooLarge()
{
    const LadderSearchState& s = SearchState();
    // Only a lone term is checked, as several terms are searched without the arguments switch.
    return s.terms.size() == 1 && RefuseTooLargeConstant(s.terms[0], s.searchArguments);
}

void LadderSearchCommands::SearchAgain(bool down)
{
    core_.ClearSelection();
    host_.Invalidate();
    if (SearchState().searchText.empty())
        return;
    if (SearchTooLarge())
        return;
    if (!SearchNext(down, false))
        NotFound();
}

// Column and line are both the starting point and the result. They change only on a hit, so after
// a miss the caller still holds its former position.
bool LadderSearchCommands::FindReplaceTarget(int& column, int& line, bool down, bool start) const
{
    const LadderSearchState& s = SearchState();
    ladder::LadderPosition at{column, line};
    if (doc_.Find(at, s.replaceText, Mask(s.replaceContacts, s.replaceCoils, s.replaceArguments), down, start,
                  core_.Radix() == 1) == 0)
        return false;
    column = at.column;
    line = at.line;
    return true;
}

int LadderSearchCommands::AskReplace()
{
    const LadderSearchState& s = SearchState();
    host_.SetStatusText(str::kReplaceAddressStatus);
    // Reads as the question followed by, for example, [X10]  -> [X20].
    const std::string text = std::string(res::LoadString(str::kReplaceAddressQuestion)) + "[" +
                             platform::ToUtf8(s.replaceText) + "]  -> [" + platform::ToUtf8(s.replacementText) + "]";
    const int answer = platform::ShowText(text, platform::PromptButtons::YesNoCancel, platform::PromptIcon::Question,
                                          str::kReplaceAddressQuestion);
    host_.SetStatusIdle();
    return answer;
}

namespace {

// The message of a refused replacement, 0 for a result that counts as done.
std::uint32_t RefusalText(int result, std::uint32_t& status)
{
    // Message and status text differ only for result 1.
    switch (result) {
    case 1: status = str::kReplaceFailedStatus; return str::kReplaceFailed;
    case 2: status = str::kReplaceEndCoil; return str::kReplaceEndCoil;
    case 3: status = str::kReplaceApplication; return str::kReplaceApplication;
    case 5: status = str::kConstantTooLarge; return str::kConstantTooLarge;
    default: status = 0; return 0;
    }
}

} // namespace

void LadderSearchCommands::ReplaceOne()
{
    const LadderSearchState& s = SearchState();
    int column = core_.CursorColumn();
    int line = core_.CursorLine();
    // Starts at the cursor and follows the direction switch, unlike ReplaceAll.
    if (!FindReplaceTarget(column, line, s.replaceDown != 0, true)) {
        NotFound();
        doc_.CancelUndoStep();
        return;
    }
    if (s.checkBeforeReplace != 0) {
        MoveTo(column, line);
        if (AskReplace() != platform::kIdYes)
            return;
    }
    const int result = doc_.Replace(column, line, s.replacementText, core_.Radix() == 1);
    MoveTo(column, line);
    std::uint32_t status = 0;
    if (const std::uint32_t text = RefusalText(result, status); text != 0) {
        platform::ShowMessage(text);
        host_.SetStatusText(status);
        doc_.CancelUndoStep();
    }
}

void LadderSearchCommands::ReplaceAll()
{
    const LadderSearchState& s = SearchState();
    int column = 0;
    int line = 0;
    int count = 0;
    int lastColumn = 0;
    int lastLine = 0;
    bool found = FindReplaceTarget(column, line, true, true);
    while (found) {
        bool skip = false;
        if (s.checkBeforeReplace != 0) {
            MoveTo(column, line);
            const int answer = AskReplace();
            // Cancel ends the run but keeps the replacements already made; No passes over this hit
            // alone.
            if (answer == platform::kIdCancel)
                break;
            skip = answer != platform::kIdYes;
        }
        if (!skip) {
            const int result = doc_.Replace(column, line, s.replacementText, core_.Radix() == 1);
            std::uint32_t status = 0;
            if (const std::uint32_t text = RefusalText(result, status); text != 0) {
                host_.SetStatusText(status);
                MoveTo(column, line);
                // OK goes on to the next hit, Cancel stops here. The refused hit is not counted
                // either way.
                if (platform::ShowMessage(text, platform::PromptButtons::OkCancel) != platform::kIdOk)
                    break;
                host_.SetStatusIdle();
            } else {
                ++count;
                // Kept apart because column and line move on to the next hit, while the cursor is
                // to end at the last replacement.
                lastColumn = column;
                lastLine = line;
            }
        }
        found = FindReplaceTarget(column, line, true, false);
    }
    // Without a single replacement there is nothing to undo, so the step opened by OnEditReplace
    // is cancelled.
    if (count >= 1)
        MoveTo(lastColumn, lastLine);
    else
        doc_.CancelUndoStep();
    const std::string text = FormatString1(str::kReplacedCount, std::to_string(count));
    host_.SetStatusString(text);
    platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::Information, str::kReplacedCount);
}

void LadderSearchCommands::OnEditReplace()
{
    core_.ClearSelection();
    host_.Invalidate();
    LadderSearchState& s = SearchState();
    ReplaceDialogData data;
    data.replaceText = s.replaceText;
    data.replacementText = s.replacementText;
    data.contacts = s.replaceContacts;
    data.coils = s.replaceCoils;
    data.arguments = s.replaceArguments;
    data.down = s.replaceDown;
    data.check = s.checkBeforeReplace;
    const int end = dialogs_.RunReplace(data);
    // Any other way of closing leaves the remembered replace state as it was.
    if (end != platform::kIdOk && end != ILadderSearchDialogs::kReplaceAll)
        return;
    s.replaceText = data.replaceText;
    s.replacementText = data.replacementText;
    s.replaceContacts = data.contacts;
    s.replaceCoils = data.coils;
    s.replaceArguments = data.arguments;
    s.replaceDown = data.down;
    s.checkBeforeReplace = data.check;
    if (RefuseTooLargeConstant(s.replaceText, s.replaceArguments))
        return;
    // Opened after the refusal above, so that no return lies between it and EndUndoStep, which
    // needs the value returned here.
    const int step = doc_.BeginUndoStep();
    if (end == platform::kIdOk)
        ReplaceOne();
    else
        ReplaceAll();
    doc_.EndUndoStep(step);
}

} // namespace korveld::editor
