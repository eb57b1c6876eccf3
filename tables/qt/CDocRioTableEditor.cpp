/*
 * Moves a 256-byte table between a file, the editor grid and the main frame. The grid holds the
 * edits, so UpdateTableFromView rebuilds table_ before a save; WriteFile writes table_ as it finds
 * it and must come after that step. The view's duplicate check can refuse the rebuild, which stops
 * a save and changes what AskSaveModified asks. An online document may be saved to a file, but
 * gets its online name, title and earlier modified flag back afterwards.
 */
#include "tables/qt/CDocRioTableEditor.h"

#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "res/StringTable.h"
#include "tables/RioTableStrings.h"
#include "tables/qt/CDlgDualAddressInfo.h"
#include "tables/qt/CViewRioTableEditor.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/TableFileExport.h"
#include "tables/qt/TableFileNames.h"
#include "tables/qt/TableSaveQuestion.h"

#include <algorithm>
#include <cstring>

namespace korveld::tables::qt {
namespace {

using platform::PromptButtons;
using platform::PromptIcon;

bool EndsWithSts(const std::string& s) { return HasExtension(s, ".STS"); }

} // namespace

CDocRioTableEditor::CDocRioTableEditor() = default;

CDocRioTableEditor::~CDocRioTableEditor()
{
    // Clears the online entry only when it is this document, so closing a file window leaves the
    // online window registered.
    auto& online = app::Online();
    if (online.rioTableDoc == this)
        online.rioTableDoc = nullptr;
}

bool CDocRioTableEditor::IsDosFile() const { return EndsWithSts(Path()); }

bool CDocRioTableEditor::OnOpenDocument(const std::string& path)
{
    // Only the table's 256 bytes are read; a shorter file leaves the rest zero.
    const auto bytes = platform::ReadRegularFile(path, kRioTableSize);
    if (!bytes) {
        (void)platform::ShowMessage(str::kRioCannotOpenFile);
        return false;
    }
    // table_ is not cleared first: the zeros after a short file come from its initial value. A
    // 100-byte file fills bytes 0 to 99 and leaves 100 to 255 as they were.
    std::copy(bytes->begin(), bytes->end(), table_.begin());
    isNew_ = false;
    SetPath(path);
    SetTitle(FileNameOf(path));
    return true;
}

QWidget* CDocRioTableEditor::CreateView(QWidget* parent)
{
    auto* view = new CViewRioTableEditor(*this, parent);
    SetView(view);
    return view;
}

void CDocRioTableEditor::SetOnline(bool online)
{
    online_ = online;
    if (online)
        app::Online().rioTableDoc = this;
}

void CDocRioTableEditor::GetTableFromGrid(std::uint8_t (&table)[256])
{
    // Works on a copy of the caller's bytes, so without a view the caller gets its table back
    // unchanged. table_ is not touched and duplicates are not checked here.
    RioTableBytes t{};
    std::memcpy(t.data(), table, t.size());
    if (view_)
        RioGridToTable(view_->Grid().Cells(), Selector(), t);
    std::memcpy(table, t.data(), t.size());
}

void CDocRioTableEditor::FillGridFromTable(const std::uint8_t (&table)[256])
{
    // table_ is set first and the grid filled from it, so the data is kept even when there is no
    // view. modified_ stays as it is.
    std::memcpy(table_.data(), table, table_.size());
    isNew_ = false;
    if (view_)
        view_->FillGridFromTable(table_);
}

bool CDocRioTableEditor::UpdateTableFromView()
{
    // With no grid to read, table_ counts as up to date.
    if (!view_)
        return true;
    if (!view_->CheckDuplicateAddresses()) {
        view_->ShowDualAddressInfo();
        return false;
    }
    // Cleared only after the duplicate check has passed, so a refused grid leaves the last table
    // intact. Starting from zero keeps bytes of an earlier rebuild out of the new one.
    table_.fill(0);
    RioGridToTable(view_->Grid().Cells(), Selector(), table_);
    return true;
}

bool CDocRioTableEditor::WriteFile(const std::string& path)
{
    if (RefusesSaveOutOfProject(path))
        return false;
    if (!platform::WriteFileReplacing(path, std::span<const std::uint8_t>(table_.data(), table_.size()))) {
        (void)platform::ShowMessage(str::kRioSaveFailed, PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    isNew_ = false;
    modified_ = false;
    return true;
}

bool CDocRioTableEditor::OnFileSave()
{
    if (IsOnline() || IsDosFile())
        return false; // disabled there
    if (!UpdateTableFromView())
        return false;
    if (isNew_ || Path().empty())
        return OnFileSaveAs();
    return RecordSave(WriteFile(Path()));
}

void CDocRioTableEditor::RestoreOnlineIdentity(bool modified)
{
    if (!IsOnline())
        return;
    SetPathName("Dummy.rio", false);
    SetTitle(std::string(res::LoadString(str::kRioOnlineTitle)));
    modified_ = modified;
    if (view_)
        view_->RefreshTitle();
}

bool CDocRioTableEditor::OnFileSaveAs()
{
    // Unlike OnFileSave, this also runs for the online window and for an old-format file.
    if (!UpdateTableFromView())
        return false;
    std::string proposed = Path().empty() ? UnsavedDocumentName(*this, 147) + ".rio" : Path();
    proposed = FileNameOf(proposed);
    // The last four characters are the old extension: PLANT.STS is proposed as PLANT.rio.
    if (EndsWithSts(proposed))
        proposed = proposed.substr(0, proposed.size() - 4) + ".rio";
    // Taken before WriteFile clears the flag, so that RestoreOnlineIdentity can put it back.
    const bool wasModified = modified_;
    std::optional<std::string> chosen;
    if (chooseSaveFile) {
        chosen = chooseSaveFile(proposed);
    } else {
        const auto filter = res::LoadString(str::kRioFilter);
        chosen = ChooseSaveFile(
            view_ ? view_->window() : nullptr, Path(), proposed,
            QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).section(QLatin1Char('|'), 0, 0));
    }
    bool saved = false;
    if (chosen && WriteFile(*chosen)) {
        saved = true;
        SetPathName(*chosen, true);
        SetTitle(FileNameOf(*chosen));
        if (view_)
            view_->RefreshTitle();
    }
    // The online window stays the controller's: its name and title come back
    // and its modified flag is what it was before the save.
    RestoreOnlineIdentity(wasModified);
    return saved;
}

SaveAnswer CDocRioTableEditor::AskSave()
{
    const int a = AskSaveChanges(*this, str::kRioSaveChange);
    if (a == platform::kIdYes) {
        // Can write directly rather than through OnFileSave, since AskSaveModified has already
        // rebuilt table_ from the grid.
        const bool saved = isNew_ || Path().empty() ? OnFileSaveAs() : WriteFile(Path());
        return saved ? SaveAnswer::Saved : SaveAnswer::Stop;
    }
    return a == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
}

bool CDocRioTableEditor::DoSaveModified(bool skipQuestion)
{
    // Passed through a member because the callback given to SaveBeforeUse takes no argument for
    // it.
    skipQuestion_ = skipQuestion;
    const bool goes = SaveBeforeUse(modified_, isNew_, [this] { return AskSaveModified(); });
    // Only this run goes without the question: a later close with
    // duplicated words still asks it.
    skipQuestion_ = false;
    return goes;
}

SaveAnswer CDocRioTableEditor::AskSaveModified()
{
    if (!modified_)
        return SaveAnswer::Saved;
    // The grid is checked before the save questions, because Save As would refuse duplicated words
    // anyway. With skipQuestion_ set the run stops at once; otherwise the user may go on and leave
    // the edits unsaved.
    if (!UpdateTableFromView()) {
        if (skipQuestion_) {
            skipQuestion_ = false;
            return SaveAnswer::Stop;
        }
        if (platform::ShowMessage(str::kRioCloseWithoutSaving, PromptButtons::YesNo, PromptIcon::Question,
                                  platform::kIdNo) == platform::kIdYes)
            return SaveAnswer::AsItIs;
        return SaveAnswer::Stop;
    }
    if (IsDosFile()) {
        const int a = AskSaveOldFormat(*this, str::kRioOldFormat);
        if (a == platform::kIdYes)
            return OnFileSaveAs() ? SaveAnswer::Saved : SaveAnswer::Stop;
        // An old-format file is never the online window's: nothing else to ask.
        return a == platform::kIdNo ? SaveAnswer::AsItIs : SaveAnswer::Stop;
    }
    if (IsOnline()) {
        const int a = platform::ShowMessage(str::kRioWriteToPlc, PromptButtons::YesNoCancel, PromptIcon::Question,
                                            platform::kIdCancel);
        if (a == platform::kIdYes) {
            // The window stays marked: the frame closes it without a question
            // once the controller took the table, and a refused write leaves
            // the edits for the next close to ask about.
            if (postToMainFrame)
                postToMainFrame(kMsgWriteToPlc, kDataKindRio, 1);
            return SaveAnswer::Stop;
        }
        return a == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
    }
    return AskSave();
}

bool CDocRioTableEditor::OnFileExportToMemoryCard()
{
    if (IsOnline())
        return false;
    // An old-format file counts like a new one here, while DoSaveModified passes isNew_ alone.
    if (!SaveBeforeUse(modified_, IsDosFile() || isNew_, [this] { return AskSaveModified(); }))
        return false;
    return ExportFileToMemoryCard(Path());
}

} // namespace korveld::tables::qt
