// Saving the ladder document: Save, Save As, the questions on closing, the
// offer of the editor form, and the write of the online program.
#include "editor/CDocLadder.h"

#include "editor/BuildSaveStrings.h"
#include "editor/EditorStrings.h"
#include "editor/FormatString1.h"
#include "editor/LadderCloseDecision.h"
#include "editor/LadderEditorGlobals.h"
#include "platform/SafeFileWrite.h"
#include "ladder/CArchiveWriter.h"
#include "ladder/ProgramTextLimits.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <cctype>

namespace korveld::editor {

namespace {

constexpr int kSaved = 1;
constexpr int kCancelled = 2;
constexpr int kSaveFailed = 3;
constexpr int kAnsweredNo = 7;

std::string UpperExtension(const std::string& path)
{
    const std::size_t sep = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

std::string Text(std::uint32_t id)
{
    return std::string(res::LoadString(id));
}

// What the document's own reader takes of a file of its kind: no larger than
// a file of that kind can be, and an editor program of no more device
// comments than its loader makes (Edit > Comment adds one past them).
bool ReaderTakes(std::int32_t kind, std::size_t bytes, std::int32_t comments)
{
    if (kind != kFileKld)
        return bytes <= ladder::kLargestProgramFile;
    return bytes <= kLargestEditorProgramFile && static_cast<std::size_t>(comments) <= ladder::kMaxDeviceComments;
}

} // namespace

void CDocLadder::SetPathNameOnly(const std::string& path)
{
    pathName_ = path;
    SetProgramPath(path);
}

void CDocLadder::RestoreOnlineBinding()
{
    SetPathNameOnly(programPath_);
    title_ = onlineTitle_;
    fileSave_ = 0;
    if (saveHost.namesChanged)
        saveHost.namesChanged();
}

bool CDocLadder::OnSaveDocument(const std::string& path)
{
    if (online_ != 0 && fileSave_ == 0) {
        if (host.setProgramImage)
            host.setProgramImage(image_.GetBuffer());
        return true;
    }
    if (saveHost.refuseSave && saveHost.refuseSave(path))
        return false;
    ladder::CArchiveWriter archive;
    if (fileKind_ == kFileKld)
        facade_.SerializeStore(archive);
    else
        image_.StoreToArchive(archive);
    const std::vector<std::uint8_t> bytes = archive.TakeBytes();
    // A file its own reader would refuse is not written: it would be lost
    // on opening. The save fails as a failed write does.
    if (!ReaderTakes(fileKind_, bytes.size(), GetCommentCount()) ||
        !platform::WriteFileReplacing(path, bytes)) {
        // The old file is whole; say so, and keep the edits marked.
        platform::ShowMessage(str::kSaveFailed, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        SetModifiedFlag(true);
        return false;
    }
    if (fileKind_ == kFileKld)
        SetCommentsChanged(false);
    else
        image_.SetPathName(path);
    new_ = 0;
    SetPathName(path);
    if (saveHost.addToRecentFiles)
        saveHost.addToRecentFiles(path);
    SetModifiedFlag(false);
    return true;
}

int CDocLadder::AskConvertOldFormat()
{
    const int answer = platform::ShowText(FormatString1(str::kOldFormatQuestion, pathName_),
                                          platform::PromptButtons::YesNoCancel, platform::PromptIcon::None,
                                          str::kOldFormatQuestion);
    if (answer == platform::kIdYes)
        return OnFileSaveAs();
    if (answer == platform::kIdNo)
        return kAnsweredNo;
    return kCancelled;
}

int CDocLadder::OnFileSave()
{
    fileSave_ = 1;
    if (online_ != 0 || new_ != 0)
        return OnFileSaveAs();
    if (fileKind_ == kFileSeq && EditorGlobals().enableSeqSave == 0)
        return AskConvertOldFormat();
    // The editor form is stored as it is, without a build: a program that
    // does not build yet can always be kept as an editor program.
    if (fileKind_ == kFileKld)
        return OnSaveDocument(pathName_) ? kSaved : kSaveFailed;
    return SaveProgram(pathName_);
}

int CDocLadder::SaveProgram(const std::string& path)
{
    Renumber();
    const bool built = Build() != 0;
    if (!built && EditorGlobals().TaskSelected())
        return kCancelled;
    bool saveFailed = false;
    if (built && !OnSaveDocument(path))
        saveFailed = true;
    const int offer = OfferEditorProgramSave(saveFailed);
    // The image is written. What the offer was to keep besides (device
    // comments, logical addresses) is not: a Cancel there, or an editor
    // program that could not be written, stops what the save was for.
    if (built && !saveFailed)
        return offer == kCancelled || offer == kSaveFailed ? offer : kSaved;
    // The program kept as an editor program is saved: a close may go on. A
    // caller that needs the program image looks at the kind it is bound to.
    if (offer == kSaved)
        return kSaved;
    // Nothing was written. The caller must not go on as if it had been: a
    // close would lose the edits, a transfer would send the old file.
    return offer == kSaveFailed ? kSaveFailed : kCancelled;
}

int CDocLadder::OfferEditorProgramSave(bool saveFailed)
{
    std::uint32_t question = 0;
    if (buildOk_ == 0)
        question = str::kIllegalCircuitKldQuestion;
    else if (saveFailed || addressMode_ == 1)
        question = str::kSaveAsKldQuestion;
    else if ((fileKind_ == kFileKsq || fileKind_ == kFileSeq) && commentsChanged_ != 0 &&
             !EditorGlobals().TaskSelected())
        question = str::kCommentKldQuestion;

    int result = kAnsweredNo;
    if (question != 0) {
        const int answer = platform::ShowMessage(question, platform::PromptButtons::YesNoCancel);
        if (answer == platform::kIdYes) {
            std::optional<std::string> chosen;
            if (saveHost.chooseSaveFile)
                chosen = saveHost.chooseSaveFile({fileTitle_ + ".kld", Text(str::kFilterKld), "*.*", {}});
            if (chosen) {
                const std::int32_t previousKind = fileKind_;
                fileSave_ = 1;
                fileKind_ = kFileKld;
                result = OnSaveDocument(*chosen) ? kSaved : kSaveFailed;
                if (online_ != 0) {
                    RestoreOnlineBinding();
                    fileKind_ = kFileKsq;
                } else if (result == kSaveFailed) {
                    fileKind_ = previousKind;
                }
            } else {
                result = kCancelled;
            }
        } else {
            result = answer == platform::kIdNo ? kAnsweredNo : kCancelled;
        }
        // What the image does not hold (device comments, the signal names
        // of the logical address mode) is in no file yet: it stays marked.
        if (result == kAnsweredNo || result == kCancelled)
            if (program_->GetCommentCount() > 0 || addressMode_ == 1)
                SetModifiedFlag(true);
    }

    if (online_ != 0) {
        if (result != kCancelled && buildOk_ == 1 && fileSave_ == 0 && inSaveAs_ == 0) {
            if (host.postToMainFrame)
                host.postToMainFrame(kMsgWriteToPlc, 1, closeState_);
        } else {
            SetModifiedFlag(true);
            if (saveHost.freeProgramImage)
                saveHost.freeProgramImage();
        }
    }
    return result;
}

int CDocLadder::OnFileSaveAs()
{
    const bool task = EditorGlobals().TaskSelected();
    SaveFileRequest req;
    req.defaultExt = "*.*";
    req.fileTitle = fileTitle_;
    if (transferSave_ != 0) {
        req.fileName = fileTitle_ + ".ksq";
        req.filter = Text(str::kFilterTransferKsq);
    } else if (fileKind_ == kFileSeq && EditorGlobals().enableSeqSave != 0) {
        req.fileName = fileTitle_ + ".seq";
        req.filter = Text(task ? str::kFilterSeq : str::kFilterSeqWithKld);
    } else {
        req.fileName = fileTitle_ + ".ksq";
        req.filter = Text(task ? str::kFilterKsq : str::kFilterKsqWithKld);
    }

    inSaveAs_ = 1;
    std::optional<std::string> chosen;
    if (saveHost.chooseSaveFile)
        chosen = saveHost.chooseSaveFile(req);
    inSaveAs_ = 0;
    if (!chosen) {
        transferSave_ = 0;
        return kCancelled;
    }
    const std::string ext = UpperExtension(*chosen);
    if (transferSave_ != 0 && ext != "KSQ") {
        platform::ShowMessage(str::kOnlyKsqToSend, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        transferSave_ = 0;
        return kCancelled;
    }

    fileSave_ = 1;
    const std::int32_t previousKind = fileKind_;
    const std::string previousPath = pathName_;
    SetProgramPath(*chosen);
    int result = kCancelled;
    if (ext == "KSQ") {
        fileKind_ = kFileKsq;
        result = SaveProgram(*chosen);
    } else if (ext == "SEQ") {
        fileKind_ = kFileSeq;
        result = SaveProgram(*chosen);
    } else {
        fileKind_ = kFileKld;
        result = OnSaveDocument(*chosen) ? kSaved : kSaveFailed;
    }
    // Nothing was written to the chosen file: unless the editor-program
    // offer saved the program elsewhere (and bound the document to it), the
    // document stays bound to the file it had.
    if (result != kSaved && pathName_ == previousPath) {
        fileKind_ = previousKind;
        SetProgramPath(previousPath.empty() ? title_ : previousPath);
    }
    if (online_ != 0)
        RestoreOnlineBinding();
    transferSave_ = 0;
    return result;
}

int CDocLadder::AskSaveChanges()
{
    const std::string name = (pathName_.empty() || fileKind_ == kFileKld) ? fileTitle_ : pathName_;
    const std::string text = name + " " + Text(str::kSaveChangeQuestion);
    const int answer = platform::ShowText(text, platform::PromptButtons::YesNoCancel, platform::PromptIcon::None,
                                          str::kSaveChangeQuestion);
    if (answer == platform::kIdYes) {
        const int r = OnFileSave();
        return r == 6 ? kSaved : r;
    }
    if (answer == platform::kIdNo)
        return kAnsweredNo;
    return kCancelled;
}

bool CDocLadder::CanCloseFrame()
{
    closeState_ = 1;
    return SaveModified();
}

bool CDocLadder::SaveModified()
{
    return OutcomeOf(RunSaveQuestions()) != CloseOutcome::KeepOpen;
}

int CDocLadder::RunSaveQuestions()
{
    if (saveHost.activateFrame)
        saveHost.activateFrame();
    CloseInputs in;
    in.modified = modified_;
    in.online = online_ != 0;
    in.fileKind = fileKind_;
    in.transferSave = transferSave_ != 0;
    in.enableSeqSave = EditorGlobals().enableSeqSave != 0;
    // Each save clears the mark of what it wrote; the mark the editor-program
    // offer set again (device comments the image does not hold) stays, so
    // that a close another window calls off leaves them marked.
    switch (DecideCloseStep(in)) {
    case CloseStep::Close:
        return kSaved;
    case CloseStep::AskWriteToPlc: {
        if (closeState_ != 0)
            closeState_ = 1;
        const int answer = platform::ShowMessage(str::kWriteToPlcQuestion, platform::PromptButtons::YesNoCancel,
                                                 platform::PromptIcon::Question, platform::kIdCancel);
        if (answer == platform::kIdYes) {
            // The main frame writes and then acts on the close state.
            fileSave_ = 0;
            (void)SaveProgram({});
            return kCancelled;
        }
        return answer == platform::kIdNo ? kAnsweredNo : kCancelled;
    }
    case CloseStep::AskSaveChanges:
        return AskSaveChanges();
    case CloseStep::SaveAs:
        return OnFileSaveAs();
    case CloseStep::AskOldFormat:
        return AskConvertOldFormat();
    }
    return kCancelled;
}

void CDocLadder::OnWriteToPlc()
{
    const bool remembered = modified_;
    modified_ = true;
    closeState_ = 0;
    fileSave_ = 0;
    (void)SaveModified();
    modified_ = remembered;
}

} // namespace korveld::editor
