/*
 * Loads, saves and exports register data, and lets a document trade its own image for the global
 * one when it goes online. Loading and encoding work through image_, so they do not depend on who
 * owns the storage. SaveTo does the writing and resets the flags; OnFileSaveAs adopts the new path
 * only after it succeeds. AskSaveModified turns the user's answer into a SaveAnswer on which
 * closing, transfer and export act.
 */
#include "tables/qt/CDocRegisterEditor.h"

#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "res/StringTable.h"
#include "tables/RegisterDataFile.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "tables/qt/TableFileExport.h"
#include "tables/qt/TableFileNames.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QMdiSubWindow>
#include <vector>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kOldFormatQuestion = 65410;
constexpr std::uint32_t kSaveChangeQuestion = 65421;
constexpr std::uint32_t kSaveFailed = 65422;
constexpr std::uint32_t kReadFailed = 65423;
constexpr std::uint32_t kMsgStartMonitoring = 0x1402;
} // namespace

// image_ borrows what own_ holds, which works because own_ is declared before image_ and so is
// built first.
CDocRegisterEditor::CDocRegisterEditor() : own_(std::make_unique<RegisterImage>()), image_(own_.get()) {}

CDocRegisterEditor::~CDocRegisterEditor()
{
    // The online entry must not outlive this document; the comparison leaves another document's
    // registration in place.
    if (app::Online().registerDoc == this)
        app::Online().registerDoc = nullptr;
}

std::function<std::optional<std::string>(const std::string&)>& CDocRegisterEditor::SaveAsDialog()
{
    // One hook shared by all register documents, returned by reference so a caller can set it; it
    // stays set until it is emptied again.
    static std::function<std::optional<std::string>(const std::string&)> dialog;
    return dialog;
}

bool CDocRegisterEditor::OnOpenDocument(const std::string& path)
{
    // The user names the file: a FIFO or a folder must not block or reach a reader.
    const auto read = platform::ReadRegularFile(path, kRegisterImageSize);
    if (!read) {
        platform::ShowMessage(kReadFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    const std::vector<std::uint8_t>& bytes = *read;
    (void)LoadRegisterData(*image_, bytes);
    new_ = false;
    modified_ = false;
    SetPathName(path, true);
    return true;
}

QWidget* CDocRegisterEditor::CreateView(QWidget* parent)
{
    auto* v = new CViewRegisterEditor(*this, parent);
    view_ = v;
    return v;
}

app::ICancelableView* CDocRegisterEditor::CancelableView() { return view_.data(); }

bool CDocRegisterEditor::IsDosFile() const { return IsDosRegisterFile(Path()); }

void CDocRegisterEditor::SetOnline(bool keepData)
{
    // A repeated call without keepData changes nothing and does not restart monitoring; one with
    // keepData goes on to StartMonitoring even when already online.
    if (online_ && !keepData)
        return;
    online_ = true;
    if (!keepData) {
        // image_ moves to the global image before own_ is freed, so it is not left pointing at a
        // destroyed image. The offline contents are dropped here.
        image_ = &GlobalRegisterImage();
        own_.reset();
    }
    StartMonitoring();
}

void CDocRegisterEditor::StartMonitoring()
{
    // Without a view there is no target to post to, so going online before CreateView leaves
    // monitoring to a later call.
    if (!view_)
        return;
    (void)platform::PostMessage(view_->Target(), kMsgStartMonitoring, 0, 0);
    view_->RequestModuleTypes();
}

bool CDocRegisterEditor::IsReadIdle() const { return view_ && view_->IsReadIdle(); }

bool CDocRegisterEditor::SaveTo(const std::string& path)
{
    if (RefusesSaveOutOfProject(path))
        return false;
    const std::vector<std::uint8_t> bytes = EncodeRegisterData(*image_);
    if (!platform::WriteFileReplacing(path, bytes)) {
        platform::ShowMessage(kSaveFailed, platform::PromptButtons::Ok, platform::PromptIcon::Error);
        return false;
    }
    new_ = false;
    modified_ = false;
    return true;
}

bool CDocRegisterEditor::OnFileSave()
{
    if (online_)
        return false;
    // Save does not write an old-format file back; like a document with no path, it goes to Save
    // As.
    if (Path().empty() || IsDosFile())
        return OnFileSaveAs();
    return RecordSave(SaveTo(Path()));
}

bool CDocRegisterEditor::OnFileSaveAs()
{
    if (online_)
        return false;
    // A new document has no name to propose.
    std::string proposed = ProposedRegisterSaveName(Path());
    std::optional<std::string> chosen;
    if (SaveAsDialog()) {
        chosen = SaveAsDialog()(proposed);
    } else {
        chosen = ChooseSaveFile(view_ ? view_->window() : nullptr, Path(), proposed,
                                QString::fromStdString(std::string(res::LoadString(61985))) + " (*.kdt)");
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

bool CDocRegisterEditor::OnFileExportToMemoryCard()
{
    if (online_)
        return false;
    // An old-format file counts like a new one in the second argument here, while DoSaveModified
    // passes new_ alone. Path() is read only afterwards, because a Save As during the questions
    // changes it.
    if (!SaveBeforeUse(modified_, IsDosFile() || new_, [this] { return AskSaveModified(); }))
        return false;
    return ExportFileToMemoryCard(Path());
}

bool CDocRegisterEditor::DoSaveModified()
{
    return SaveBeforeUse(modified_, new_, [this] { return AskSaveModified(); });
}

SaveAnswer CDocRegisterEditor::AskSaveModified()
{
    // An online document reports Saved even with modified_ set, so it closes without a question.
    if (!modified_ || online_)
        return SaveAnswer::Saved;
    if (IsDosFile()) {
        const int answer = AskSaveOldFormat(*this, kOldFormatQuestion, platform::kIdCancel);
        if (answer == platform::kIdYes)
            return OnFileSaveAs() ? SaveAnswer::Saved : SaveAnswer::Stop;
        return answer == platform::kIdNo ? SaveAnswer::AsItIs : SaveAnswer::Stop;
    }
    const int answer = AskSaveChanges(*this, kSaveChangeQuestion, platform::kIdCancel);
    if (answer == platform::kIdYes)
        return OnFileSave() ? SaveAnswer::Saved : SaveAnswer::Stop;
    return answer == platform::kIdNo ? SaveAnswer::NotSaved : SaveAnswer::Stop;
}

} // namespace korveld::tables::qt
