/*
 * Keeps the sixteen entries either as a file document or as a copy of the controller's table, with
 * online_ choosing the route for save, close and transfer. Offline edits reach disk through
 * SaveToChosen. Online, HandOverBytes passes the entries out first and a posted message then asks
 * for the write, which leaves the modified mark set. AskSaveModified is the common gate for
 * closing, transfer and export.
 */
#include "tables/qt/CDocExtendedIO.h"

#include "app/online/OnlineHost.h"
#include "plcdef/TextUtil.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/TableFileExport.h"
#include "tables/qt/TableFileNames.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QMdiSubWindow>

namespace korveld::tables::qt {

using platform::PromptButtons;
using platform::PromptIcon;

CDocExtendedIO::~CDocExtendedIO()
{
    // The shared pointer is cleared only when it names this document, so closing a file window
    // leaves a registered online window reachable.
    auto& online = app::Online();
    if (online.extendedIoDoc == this)
        online.extendedIoDoc = nullptr;
}

bool CDocExtendedIO::OnOpenDocument(const std::string& path)
{
    if (!table_.Load(path)) {
        (void)platform::ShowMessage(str::kCannotOpenFile);
        return false;
    }
    SetPath(path);
    SetTitle(FileNameOf(path));
    if (view_)
        view_->Refresh();
    return true;
}

QWidget* CDocExtendedIO::CreateView(QWidget* parent)
{
    auto* v = new CViewExtendedIO(*this, parent);
    view_ = v;
    return v;
}

void CDocExtendedIO::SetOnlineData(const std::uint8_t (&bytes)[16])
{
    table_.SetFromBytes(bytes);
    SetTitle(std::string(res::LoadString(str::kEioOnlineTitle)));
    online_ = true;
    app::Online().extendedIoDoc = this;
    // The entries have just come from the controller, so earlier edits no longer count as unsaved.
    modified_ = false;
    if (view_)
        view_->InitialUpdate();
}

void CDocExtendedIO::SetEntry(std::size_t i, int value)
{
    // Setting the value already held leaves the mark alone, so confirming an unchanged entry
    // brings no save question later.
    if (table_.Entry(i) == value)
        return;
    table_.SetEntry(i, value);
    modified_ = true;
}

bool CDocExtendedIO::OnFileSave()
{
    if (online_)
        return false;
    return SaveToChosen(false);
}

bool CDocExtendedIO::OnFileSaveAs() { return SaveToChosen(true); }

bool CDocExtendedIO::SaveToChosen(bool alwaysAsk)
{
    // Path, title and mark change only after the write succeeded. Cancel, a refused path or a
    // failed write therefore leaves the document as it was.
    std::string path = Path();
    if (path.empty() || alwaysAsk) {
        std::optional<std::string> chosen;
        const std::string proposed = path.empty() ? UnsavedDocumentName(*this, 156) + ".eio" : FileNameOf(path);
        if (chooseSaveFile) {
            chosen = chooseSaveFile(proposed);
        } else {
            const auto filter = res::LoadString(str::kEioFilter);
            chosen = ChooseSaveFile(view_ ? view_->window() : nullptr, path, proposed,
                                    QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())));
        }
        if (!chosen)
            return false;
        path = *chosen;
    }
    if (RefusesSaveOutOfProject(path))
        return false;
    if (!table_.Save(path)) {
        (void)platform::ShowMessage(str::kSaveFailed, PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    SetPathName(path, true);
    const std::string name = FileNameOf(path);
    // The online window stays the controller's: only its title names the file.
    SetTitle(online_ ? plcdef::MakeShortNameUtf8(name, 16, 0) + std::string(res::LoadString(str::kOnlineSuffix)) : name);
    if (view_)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(view_->parentWidget()))
            sub->setWindowTitle(QString::fromStdString(Title()));
    modified_ = false;
    return true;
}

bool CDocExtendedIO::PrepareTransfer(bool& toPlc, std::string& path)
{
    toPlc = !online_;
    path.clear();
    if (online_)
        return true;
    // A set without a path is marked for the length of the question, so even an untouched one is
    // offered for saving. With a new, unedited set and the answer No, modified_ goes from false to
    // true and back to false, and the returned path is empty.
    const bool before = modified_;
    if (Path().empty())
        modified_ = true;
    const SaveAnswer answer = AskSaveModified();
    // Only a save clears the mark: the edits of a set sent unsaved stay marked.
    if (modified_)
        modified_ = before;
    if (answer == SaveAnswer::Stop)
        return false;
    path = Path();
    return true;
}

bool CDocExtendedIO::OnFileExportToMemoryCard()
{
    if (online_)
        return false;
    if (!SaveBeforeUse(modified_, Path().empty(), [this] { return AskSaveModified(); }))
        return false;
    return ExportFileToMemoryCard(Path());
}

SaveAnswer CDocExtendedIO::AskSaveModified()
{
    if (!modified_)
        return SaveAnswer::Saved;
    if (!online_) {
        const int a = AskSaveChanges(*this, str::kSaveChange);
        if (a == platform::kIdYes)
            return OnFileSave() ? SaveAnswer::Saved : SaveAnswer::Stop;
        return a == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
    }
    const int a =
        platform::ShowMessage(str::kWriteToPlc, PromptButtons::YesNoCancel, PromptIcon::None, platform::kIdCancel);
    if (a == platform::kIdYes) {
        // The entries go out before the message, so they are in place when it is handled. The last
        // message argument is 1 on this closing route and 0 in WriteToPlc.
        HandOverBytes();
        // The window stays marked: the frame closes it without a question
        // once the controller took the entries, and a refused write leaves
        // them for the next close to ask about.
        if (postToMainFrame)
            postToMainFrame(0x1409, kDataKindExtendedIo, 1);
        return SaveAnswer::Stop;
    }
    return a == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
}

void CDocExtendedIO::HandOverBytes()
{
    // The span refers to this local array, so a receiver that needs the bytes later must copy them
    // before it returns.
    std::uint8_t bytes[16];
    table_.GetBytes(bytes);
    if (setExtendedIoData)
        setExtendedIoData(std::span<const std::uint8_t>(bytes, 16));
}

void CDocExtendedIO::WriteToPlc()
{
    if (!online_)
        return;
    if (platform::ShowMessage(str::kWriteToPlc, PromptButtons::YesNo, PromptIcon::None, platform::kIdNo) !=
        platform::kIdYes)
        return;
    HandOverBytes();
    // The mark goes when the controller has taken the entries.
    if (postToMainFrame)
        postToMainFrame(0x1409, kDataKindExtendedIo, 0);
}

void CDocExtendedIO::Reload()
{
    if (!online_)
        return;
    if (platform::ShowMessage(str::kReload, PromptButtons::YesNo, PromptIcon::None, platform::kIdNo) !=
        platform::kIdYes)
        return;
    if (postToMainFrame)
        postToMainFrame(0x1408, kDataKindExtendedIo, 0);
    // The edits are given up, and the mark must fall before closeWindow, or closing would ask
    // about them. Nothing touches the document after that call.
    modified_ = false;
    if (closeWindow)
        closeWindow();
}

} // namespace korveld::tables::qt
