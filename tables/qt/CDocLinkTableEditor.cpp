/*
 * Holds a link table and moves it between window, file and controller as an image of 16-bit words.
 * Each save first runs PrepareWordImage, which checks the table and keeps the image in prepared_;
 * WriteFile then takes that buffer and frees it, so it must not be called without a preparation.
 * For a controller write the image stays in place while a message is posted. Edits go through the
 * methods near the end, which mark the document and repaint only when the table accepted the
 * change.
 */
#include "tables/qt/CDocLinkTableEditor.h"

#include "app/online/OnlineHost.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/TextUtil.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/TableFileExport.h"
#include "tables/qt/TableFileNames.h"
#include "tables/qt/TableSaveQuestion.h"

#include <algorithm>

namespace korveld::tables::qt {
namespace {

using platform::PromptButtons;
using platform::PromptIcon;

} // namespace

// A table exists from the start and is only ever replaced by another, so the methods here use
// table_ without a null check.
CDocLinkTableEditor::CDocLinkTableEditor() : table_(std::make_unique<CLinkTable>(0)) {}

CDocLinkTableEditor::~CDocLinkTableEditor()
{
    auto& online = app::Online();
    if (online.linkTableDoc == this)
        online.linkTableDoc = nullptr;
}

bool CDocLinkTableEditor::IsDosForm() const
{
    // The form follows from the path alone, so it ends as soon as Save as has set a path with
    // another extension.
    const std::string& p = Path();
    return HasExtension(p, ".LNK");
}

bool CDocLinkTableEditor::OnOpenDocument(const std::string& path)
{
    // Never more than the table's own size is read.
    const auto words = CLinkTable::ReadFileWords(path, selector_);
    if (!words) {
        (void)platform::ShowMessage(str::kCannotOpenFile);
        return false;
    }
    // The file is read into a separate table that replaces the current one only when the read
    // returns 4, the value for success. Until then the open table, its path and its flags stay as
    // they were.
    auto table = std::make_unique<CLinkTable>(selector_);
    const std::uint16_t* p = words->data();
    std::size_t remaining = words->size();
    // A damaged file would open empty, and a Save would then overwrite it.
    if (table->ReadWordImage(p, remaining) != 4) {
        (void)platform::ShowMessage(str::kLinkFileDamaged, PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    table_ = std::move(table);
    isNew_ = false;
    SetPath(path);
    SetTitle(FileNameOf(path));
    if (view_)
        view_->ResetLayout();
    return true;
}

QWidget* CDocLinkTableEditor::CreateView(QWidget* parent)
{
    auto* view = new CViewLinkTableEditor(*this, parent);
    SetView(view);
    return view;
}

void CDocLinkTableEditor::SetView(CViewLinkTableEditor* view) { view_ = view; }

void CDocLinkTableEditor::UpdateAllViews()
{
    if (view_)
        view_->update();
}

void CDocLinkTableEditor::SetOnline(int selector)
{
    selector_ = selector;
    // This discards the current table, so LoadWordImage has to come after SetOnline. Only selector
    // 1 registers the document with the online host; the destructor's comparison covers the other
    // selectors.
    table_ = std::make_unique<CLinkTable>(selector);
    if (selector == 1)
        app::Online().linkTableDoc = this;
    if (view_)
        view_->ResetLayout();
}

bool CDocLinkTableEditor::LoadWordImage(const std::uint16_t* words, std::size_t sizeBytes)
{
    isNew_ = false;
    // The size is given in bytes and halved to words, and an odd last byte is dropped: 101 bytes
    // give 50 words. The table's capacity caps the count, and a null pointer counts as zero words.
    const std::size_t count = std::min(sizeBytes / 2, table_->CapacityWords());
    const std::uint16_t* p = words;
    std::size_t remaining = words == nullptr ? 0 : count;
    // Unlike OnOpenDocument, this reads straight into the live table, so the view is reset
    // whatever the result.
    const int result = table_->ReadWordImage(p, remaining);
    if (view_)
        view_->ResetLayout();
    return result == 4;
}

std::vector<std::uint16_t> CDocLinkTableEditor::GetWordImage()
{
    if (!prepared_)
        return {};
    // Only the used words are copied: with room for 1000 and 40 written, 40 come back. The buffer
    // itself stays until FreeWordImage.
    return std::vector<std::uint16_t>(prepared_->begin(),
                                      prepared_->begin() + static_cast<std::ptrdiff_t>(preparedUsed_));
}

void CDocLinkTableEditor::FreeWordImage()
{
    prepared_.reset();
    preparedUsed_ = 0;
}

int CDocLinkTableEditor::PrepareWordImage(bool zeroFill, LinkCell& errorCell)
{
    // Zero fill or not, the buffer is value-initialised: nothing of an
    // earlier image can leak into a write.
    (void)zeroFill;
    prepared_.emplace(table_->CapacityWords(), 0);
    std::size_t used = 0;
    // A result other than 0 names the fault and errorCell its place. The buffer is then dropped,
    // so that GetWordImage cannot hand out an incomplete image.
    const int r = table_->WriteWordImage(prepared_->data(), errorCell, prepared_->size(), used);
    if (r != 0) {
        FreeWordImage();
        return r;
    }
    preparedUsed_ = used;
    return 0;
}

void CDocLinkTableEditor::PlaceCursor(LinkCell cell)
{
    if (view_) {
        // The cursor moves first, because the scrolling that follows has to bring its new cell
        // into view.
        view_->MoveCursor(cell.column, cell.line);
        view_->EnsureCursorVisible();
    }
    UpdateAllViews();
}

void CDocLinkTableEditor::ShowConversionError(int code, LinkCell cell)
{
    // Code 1 means too much data and 3 a fault in the source; other codes get the text for the
    // destination. AskSaveModified sorts them the same way.
    const std::uint32_t id = code == 1 ? str::kLinkDataTooLarge : code == 3 ? str::kLinkInputSource : str::kLinkInputDest;
    (void)platform::ShowMessage(id);
    PlaceCursor(cell);
}

bool CDocLinkTableEditor::WriteFile(const std::string& path)
{
    if (RefusesSaveOutOfProject(path))
        return false;
    // The words are copied and the buffer freed before the write, so trying again after a failure
    // needs a new PrepareWordImage. The flags fall only when the write succeeded.
    const std::vector<std::uint16_t> words = GetWordImage();
    FreeWordImage();
    if (!CLinkTable::WriteFileWords(path, words, selector_)) {
        (void)platform::ShowMessage(str::kSaveFailed, PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    isNew_ = false;
    modified_ = false;
    return true;
}

bool CDocLinkTableEditor::OnFileSave()
{
    if (IsOnline() || IsDosForm())
        return false; // disabled there
    if (isNew_ || Path().empty())
        return OnFileSaveAs();
    LinkCell cell;
    if (int r = PrepareWordImage(true, cell); r != 0) {
        ShowConversionError(r, cell);
        return false;
    }
    return RecordSave(WriteFile(Path()));
}

bool CDocLinkTableEditor::OnFileSaveAs()
{
    // The check comes before the dialog, so a table that cannot be saved is reported before the
    // user has to choose a name.
    LinkCell cell;
    if (int r = PrepareWordImage(true, cell); r != 0) {
        ShowConversionError(r, cell);
        return false;
    }
    std::string proposed;
    if (isNew_ && !IsOnline())
        proposed = UnsavedDocumentName(*this, 144) + ".klk";
    else if (IsOnline())
        proposed = std::string(res::LoadString(str::kLinkDefaultName)) + ".klk";
    else
        proposed = Path();
    proposed = FileNameOf(proposed);
    // The old form is read but not proposed for writing: TABLE.LNK loses its last four characters
    // and becomes TABLE.klk.
    if (HasExtension(proposed, ".LNK"))
        proposed = proposed.substr(0, proposed.size() - 4) + ".klk";
    std::optional<std::string> chosen;
    if (chooseSaveFile) {
        chosen = chooseSaveFile(proposed);
    } else {
        const auto filter = res::LoadString(str::kLinkFilter);
        chosen = ChooseSaveFile(view_ ? view_->window() : nullptr, Path(), proposed,
                                QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()))
                                    .section(QLatin1Char('|'), 0, 0));
    }
    if (!chosen) {
        // Cancel must drop the image prepared above, since WriteFile, which otherwise frees it,
        // does not run.
        FreeWordImage();
        return false;
    }
    if (!WriteFile(*chosen))
        return false;
    // Path and title change only after the write, so a failed one leaves the window under its old
    // name.
    SetPathName(*chosen, true);
    if (IsOnline())
        SetTitle(plcdef::MakeShortNameUtf8(FileNameOf(*chosen), 16, 0) +
                 std::string(res::LoadString(str::kOnlineSuffix)));
    else
        SetTitle(FileNameOf(*chosen));
    if (view_ && view_->window())
        view_->RefreshTitle();
    return true;
}

SaveAnswer CDocLinkTableEditor::AskSaveModified()
{
    if (!modified_)
        return SaveAnswer::Saved;
    // The old form comes before the check below, because Yes leads to OnFileSaveAs, which prepares
    // and checks the table itself.
    if (IsDosForm()) {
        const int a = AskSaveOldFormat(*this, str::kLinkOldFormat);
        if (a == platform::kIdYes)
            return OnFileSaveAs() ? SaveAnswer::Saved : SaveAnswer::Stop;
        return a == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
    }
    LinkCell cell;
    if (int r = PrepareWordImage(true, cell); r != 0) {
        const std::uint32_t id = r == 1 ? str::kLinkCloseTooLarge : r == 3 ? str::kLinkCloseNoSource : str::kLinkCloseNoDest;
        // A table that fails its check cannot be saved, so the question is turned round: Yes gives
        // up the edits, and the other answer keeps the window open with the cursor on the cell at
        // fault.
        if (platform::ShowMessage(id, PromptButtons::YesNo, PromptIcon::Question) == platform::kIdYes)
            return SaveAnswer::NotSaved;
        PlaceCursor(cell);
        return SaveAnswer::Stop;
    }
    if (IsOnline()) {
        const int a = platform::ShowMessage(str::kWriteToPlc, PromptButtons::YesNoCancel, PromptIcon::Question,
                                            platform::kIdCancel);
        if (a == platform::kIdYes) {
            // The window stays marked: the frame closes it without a question
            // once the controller took the table, and a refused write leaves
            // the edits for the next close to ask about.
            if (postToMainFrame)
                postToMainFrame(kMsgWriteToPlc, kDataKindLink, 1);
            return SaveAnswer::Stop;
        }
        // Only No and Cancel free the image. After Yes it stays prepared for the write that the
        // posted message asks for.
        FreeWordImage();
        return a == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
    }
    const int a = AskSaveChanges(*this, str::kSaveChange);
    if (a == platform::kIdYes) {
        // OnFileSaveAs prepares an image of its own, so this one is dropped first. With a known
        // path, WriteFile uses the image prepared above.
        if (isNew_ || Path().empty()) {
            FreeWordImage();
            return OnFileSaveAs() ? SaveAnswer::Saved : SaveAnswer::Stop;
        }
        return WriteFile(Path()) ? SaveAnswer::Saved : SaveAnswer::Stop;
    }
    FreeWordImage();
    return a == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
}

bool CDocLinkTableEditor::PrepareTransfer(bool& toPlc, std::string& path)
{
    // An online table answers at once with toPlc false and an empty path, and no question is
    // asked.
    toPlc = !IsOnline();
    path.clear();
    if (IsOnline())
        return true;
    if (!SaveBeforeUse(modified_, isNew_, [this] { return AskSaveModified(); })) {
        FreeWordImage();
        return false;
    }
    path = Path();
    return true;
}

bool CDocLinkTableEditor::OnFileExportToMemoryCard()
{
    if (IsOnline())
        return false;
    // A table in the old form is passed like a new one that has no file yet, even when it has no
    // edits.
    if (!SaveBeforeUse(modified_, IsDosForm() || isNew_, [this] { return AskSaveModified(); }))
        return false;
    return ExportFileToMemoryCard(Path());
}

void CDocLinkTableEditor::WriteToPlc()
{
    if (!IsOnline())
        return;
    LinkCell cell;
    // A table that fails its check never reaches the controller: the cursor
    // goes to the cell at fault, without a box (Save says why in one).
    if (PrepareWordImage(false, cell) != 0) {
        PlaceCursor(cell);
        return;
    }
    // The posted message carries no table data, so the image prepared above has to remain in
    // prepared_ after this method returns.
    if (platform::ShowMessage(str::kWriteToPlc, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) ==
        platform::kIdYes) {
        if (postToMainFrame)
            postToMainFrame(kMsgWriteToPlc, kDataKindLink, 0);
    }
}

void CDocLinkTableEditor::Reload()
{
    if (platform::ShowMessage(str::kReload, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) !=
        platform::kIdYes)
        return;
    if (postToMainFrame)
        postToMainFrame(kMsgReadFromPlc, kDataKindLink, 0);
    // The mark is cleared before closeWindow so that closing does not ask about edits the user has
    // just given up.
    modified_ = false;
    if (closeWindow)
        closeWindow();
}

int CDocLinkTableEditor::SetEntryTexts(LinkCell cell, const std::string& plc, const std::string& address,
                                       int& failingHalf)
{
    // The table answers 0 when it took both texts. Any other code goes back to the caller with
    // failingHalf, and the document is neither marked nor repainted.
    const int r = table_->SetEntryTexts(cell, plc, address, failingHalf);
    if (r == 0) {
        modified_ = true;
        UpdateAllViews();
    }
    return r;
}

int CDocLinkTableEditor::SetPlcNumber(LinkCell cell, std::int32_t value)
{
    const int r = table_->SetPlcNumber(cell, value);
    if (r == 0) {
        modified_ = true;
        UpdateAllViews();
    }
    return r;
}

int CDocLinkTableEditor::SetAddress(LinkCell cell, const std::string& address)
{
    const int r = table_->SetAddress(cell, address);
    if (r == 0) {
        modified_ = true;
        UpdateAllViews();
    }
    return r;
}

bool CDocLinkTableEditor::ClearEntry(LinkCell cell)
{
    // The clear and insert calls report success as true, whereas the setters above report it as 0,
    // so the test is the other way round.
    const bool r = table_->ClearEntry(cell);
    if (r) {
        modified_ = true;
        UpdateAllViews();
    }
    return r;
}

bool CDocLinkTableEditor::ClearLine(std::int32_t line)
{
    const bool r = table_->ClearLine(line);
    if (r) {
        modified_ = true;
        UpdateAllViews();
    }
    return r;
}

bool CDocLinkTableEditor::InsertLine(std::int32_t line)
{
    const bool r = table_->InsertLine(line);
    if (r) {
        modified_ = true;
        UpdateAllViews();
    }
    return r;
}

bool CDocLinkTableEditor::FindAddress(const std::string& text, LinkCell& cell, bool forward) const
{
    // The search runs on the converted word address alone, so texts that differ only in their bit
    // find the same cells. Text that does not convert gives false and leaves cell untouched.
    std::uint16_t word = 0;
    std::int32_t bit = -1;
    if (!plcdef::PlcConfigList().ValueTextToMonitorAddress(text, word, bit, false, selector_))
        return false;
    return table_->FindAddress(word, cell, forward);
}

} // namespace korveld::tables::qt
