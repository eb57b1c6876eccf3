/*
 * Edits a file register image through image_, which points at the document's own buffer or, after
 * SetOnline(false), at the global one. Offline, both save commands end in SaveTo; online, save and
 * export refuse and the closing question is skipped. Other code must use image_ and not own_,
 * which is empty after the switch. new_ falls only once a file was read or written.
 */
#include "tables/qt/CDocFileRegisterEditor.h"

#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "tables/qt/TableFileExport.h"
#include "tables/qt/TableFileNames.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QMdiSubWindow>
#include <vector>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kSaveChangeQuestion = 65421;
constexpr std::uint32_t kSaveFailed = 65422;
constexpr std::uint32_t kReadFailed = 65423;
constexpr std::uint32_t kMsgStartMonitoring = 0x1402;
} // namespace

// own_ is declared before image_ in the class, so the buffer exists when image_ takes its address.
// Swapping the two members would break this.
CDocFileRegisterEditor::CDocFileRegisterEditor() : own_(std::make_unique<FileRegisterImage>()), image_(own_.get())
{
    own_->fill(0);
}

CDocFileRegisterEditor::~CDocFileRegisterEditor()
{
    if (app::Online().fileRegisterDoc == this)
        app::Online().fileRegisterDoc = nullptr;
}

std::function<std::optional<std::string>(const std::string&)>& CDocFileRegisterEditor::SaveAsDialog()
{
    // One function serves all documents of this class, so a dialog set here stays in force until
    // it is replaced.
    static std::function<std::optional<std::string>(const std::string&)> dialog;
    return dialog;
}

bool CDocFileRegisterEditor::OnOpenDocument(const std::string& path)
{
    // The user names the file: a FIFO or a folder must not block or reach a reader.
    const auto read = platform::ReadRegularFile(path, kFileRegisterBytes);
    // A failed read returns before the image, the path or the flags are touched.
    if (!read) {
        platform::ShowMessage(kReadFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    const std::vector<std::uint8_t>& bytes = *read;
    (void)LoadFileRegisterData(*image_, bytes);
    new_ = false;
    modified_ = false;
    SetPathName(path, true);
    return true;
}

QWidget* CDocFileRegisterEditor::CreateView(QWidget* parent)
{
    auto* v = new CViewFileRegisterEditor(*this, parent);
    view_ = v;
    return v;
}

app::ICancelableView* CDocFileRegisterEditor::CancelableView() { return view_.data(); }

void CDocFileRegisterEditor::SetOnline(bool keepData)
{
    // A repeated call without keepData does nothing on an online document. With keepData the
    // current image stays and only the monitoring is started again.
    if (online_ && !keepData)
        return;
    online_ = true;
    if (!keepData) {
        // image_ moves to the global buffer before own_ is freed, so it is not left pointing at
        // released memory.
        image_ = &GlobalFileRegisterImage();
        own_.reset();
    }
    StartMonitoring();
}

void CDocFileRegisterEditor::StartMonitoring()
{
    // The message needs the view's target, so a call made before CreateView starts nothing.
    if (view_)
        (void)platform::PostMessage(view_->Target(), kMsgStartMonitoring, 0, 0);
}

bool CDocFileRegisterEditor::IsReadIdle() const { return view_ && view_->IsReadIdle(); }

bool CDocFileRegisterEditor::SaveTo(const std::string& path)
{
    if (RefusesSaveOutOfProject(path))
        return false;
    const std::vector<std::uint8_t> bytes = EncodeFileRegisterData(*image_);
    if (!platform::WriteFileReplacing(path, bytes)) {
        platform::ShowMessage(kSaveFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    // The flags fall only after the file was written. The path is left to the caller: OnFileSaveAs
    // sets it once this method has returned true.
    new_ = false;
    modified_ = false;
    return true;
}

bool CDocFileRegisterEditor::OnFileSave()
{
    if (online_)
        return false;
    if (Path().empty())
        return OnFileSaveAs();
    return RecordSave(SaveTo(Path()));
}

bool CDocFileRegisterEditor::OnFileSaveAs()
{
    if (online_)
        return false;
    const std::string proposed = FileNameOf(Path().empty() ? UnsavedDocumentName(*this, 146) + ".kfr" : Path());
    std::optional<std::string> chosen;
    if (SaveAsDialog()) {
        chosen = SaveAsDialog()(proposed);
    } else {
        chosen = ChooseSaveFile(view_ ? view_->window() : nullptr, Path(), proposed, platform::UiText(66775));
    }
    if (!chosen || chosen->empty())
        return false;
    // A failed save keeps the old path and the modified flag.
    if (!SaveTo(*chosen))
        return false;
    SetPathName(*chosen, true);
    SetTitle(FileNameOf(*chosen));
    if (view_)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(view_->parentWidget()))
            sub->setWindowTitle(QString::fromStdString(Title()));
    return true;
}

bool CDocFileRegisterEditor::OnFileExportToMemoryCard()
{
    if (online_)
        return false;
    if (!SaveBeforeUse(modified_, new_, [this] { return AskSaveModified(); }))
        return false;
    return ExportFileToMemoryCard(Path());
}

bool CDocFileRegisterEditor::SaveBeforeTransfer()
{
    return SaveBeforeUse(modified_, new_, [this] { return AskSaveModified(); });
}

SaveAnswer CDocFileRegisterEditor::AskSaveModified()
{
    if (!modified_ || online_)
        return SaveAnswer::Saved;
    const int answer = AskSaveChanges(*this, kSaveChangeQuestion, platform::kIdCancel);
    // For a document without a path, Yes leads through OnFileSave to the Save As dialog.
    // Cancelling there also gives Stop, so the window stays open with its edits.
    if (answer == platform::kIdYes)
        return OnFileSave() ? SaveAnswer::Saved : SaveAnswer::Stop;
    return answer == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
}

} // namespace korveld::tables::qt
