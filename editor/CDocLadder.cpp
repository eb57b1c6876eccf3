/*
 * Holds one ladder program in memory and keeps its facade, image, undo list and views in step.
 * Bytes enter through OnOpenDocument or LoadProgramImage and leave through StoreBytes, with the
 * file kind choosing between facade and image when a file is loaded or stored. Edits go to the
 * facade first; when its result reports a change, Modified sets the flags, moves the stamps and
 * redraws the views. AttachProgram must run whenever another program becomes current, since the
 * facade, the image and program_ have to point at the same one. The alive table and the online
 * flag are shared by all documents.
 */
#include "editor/CDocLadder.h"

#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "ladder/CArchiveReader.h"
#include "ladder/CArchiveWriter.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace korveld::editor {

namespace {

std::vector<std::uint8_t>& AliveTable()
{
    // A local static is built on first use, so the table exists even for a document constructed
    // during static initialisation.
    static std::vector<std::uint8_t> table;
    return table;
}

bool& OnlineExists()
{
    static bool exists = false;
    return exists;
}

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Both separators: paths come from this system and from the controlling
// program's command line, which writes backslashes.
std::size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

} // namespace

CDocLadder::CDocLadder()
{
    // The callbacks capture this, which stays valid because the document can be neither copied nor
    // assigned and owns the undo list.
    undo_.attach = [this](ladder::CLadderProgram* p) { AttachProgram(p); };
    undo_.saveState = [this](CLadderDocUndoRecord& r) { SaveViewStates(r); };
    undo_.restoreState = [this](const CLadderDocUndoRecord& r) { RestoreUndoRecord(r); };
    // Sets program_ before the constructor ends; SetOnline, SetModifiedFlag and others dereference
    // it without a null check.
    AttachProgram(&undo_.CurrentProgram());
    SetProgramPath({});
    // Slots are appended and not reused: the third document created gets index 2 even if the first
    // is already closed.
    AliveTable().push_back(1);
    aliveIndex_ = static_cast<std::int32_t>(AliveTable().size() - 1);
}

CDocLadder::~CDocLadder()
{
    if (online_ != 0)
        OnlineExists() = false;
    // The slot is zeroed, not erased, so the indexes held for other documents keep their meaning.
    AliveTable()[static_cast<std::size_t>(aliveIndex_)] = 0;
}

bool CDocLadder::IsAlive(std::int32_t index)
{
    // The negative test comes first because -1 cast to size_t would become a huge index.
    return index >= 0 && static_cast<std::size_t>(index) < AliveTable().size() &&
           AliveTable()[static_cast<std::size_t>(index)] != 0;
}

std::size_t CDocLadder::AliveTableSize()
{
    return AliveTable().size();
}

bool CDocLadder::OnlineDocumentExists()
{
    return OnlineExists();
}

void CDocLadder::SetOnlineDocumentExists(bool flag)
{
    OnlineExists() = flag;
}

void CDocLadder::AttachProgram(ladder::CLadderProgram* program)
{
    // The stamps move on each attach, even of the same program, so a monitor rebuilds the lists it
    // made before.
    ProgramMayHaveChanged();
    program_ = program;
    // Every record of a task part is held to the room its whole program
    // leaves; the whole program, attached for the build, to the editor's.
    if (program)
        program->SetLineLimit(task_.Active() && program != task_.Whole() ? task_.PartLineLimit()
                                                                          : ladder::kMaxProgramLines);
    facade_.Attach(program);
    image_.Attach(program);
}

bool CDocLadder::OnNewDocument(const std::string& title)
{
    const LadderEditorGlobals& g = EditorGlobals();
    if (g.fileNewRunning && g.TaskSelected()) {
        platform::ShowMessage(str::kCannotCreateNew);
        return false;
    }
    facade_.NewProgram();
    new_ = 1;
    title_ = title;
    SetProgramPath(title);
    return true;
}

bool CDocLadder::OnOpenDocument(const std::string& path)
{
    const std::size_t sep = LastSeparator(path);
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder: in "/jobs.v2/main" the dot is at 5 and
    // the separator at 8, so the file has no extension and is refused.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return false;
    const std::string ext = Upper(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (ext == "KSQ") {
        fileKind_ = kFileKsq;
        buildOk_ = 1;
    } else if (ext == "KLD") {
        if (EditorGlobals().TaskSelected()) {
            platform::ShowMessage(str::kKldCannotOpen);
            return false;
        }
        fileKind_ = kFileKld;
    } else if (ext == "SEQ") {
        fileKind_ = kFileSeq;
        buildOk_ = 1;
    } else {
        return false;
    }

    // A folder or a FIFO named like a program, or a file larger than a
    // program can be, is refused before a byte is read.
    const std::optional<std::vector<std::uint8_t>> bytes = platform::ReadWholeRegularFile(
        path, fileKind_ == kFileKld ? kLargestEditorProgramFile : ladder::kLargestProgramFile);
    bool ok = bytes.has_value();
    if (ok) {
        // The image gets the path for every file kind, since IsDosProgramPath and GetImagePathName
        // read it from there.
        image_.SetPathName(path);
        ok = LoadBytes(*bytes);
    }
    if (!ok) {
        if (host.setStatusText)
            host.setStatusText(0, str::kReadFailedStatus);
        platform::ShowMessage(str::kReadFailed);
        return false;
    }
    // The task is looked up in the program just loaded, so this has to follow LoadBytes.
    if (EditorGlobals().TaskSelected() && !LocateTask()) {
        platform::ShowMessage(str::kTaskNotFound);
        return false;
    }
    // The document takes the new name only after every check has passed; a refused file leaves the
    // old path and title.
    SetPathName(path);
    return true;
}

// The caller sets fileKind_ first, as it decides how the bytes are read. Only a result of 1 counts
// as loaded; other codes become false.
bool CDocLadder::LoadBytes(std::span<const std::uint8_t> bytes)
{
    ladder::CArchiveReader archive(bytes);
    int result = 0;
    if (fileKind_ == kFileKld) {
        result = facade_.SerializeLoad(archive);
        commentsChanged_ = 0;
    } else {
        result = image_.LoadFromArchive(archive);
    }
    new_ = 0;
    return result == 1;
}

std::vector<std::uint8_t> CDocLadder::StoreBytes()
{
    ladder::CArchiveWriter archive;
    if (fileKind_ == kFileKld) {
        facade_.SerializeStore(archive);
        SetCommentsChanged(false);
    } else {
        image_.StoreToArchive(archive);
    }
    new_ = 0;
    return archive.TakeBytes();
}

void CDocLadder::OnCloseDocument()
{
    if (!views_.empty())
        views_.front()->CancelRequestsAndWait();
}

void CDocLadder::SetPathName(const std::string& path)
{
    // "/jobs/main.kld" gives the title "main.kld", the file title "main" and the program path
    // "/jobs/main.ksq".
    pathName_ = path;
    const std::size_t sep = LastSeparator(path);
    title_ = sep == std::string::npos ? path : path.substr(sep + 1);
    SetProgramPath(path);
    if (saveHost.namesChanged)
        saveHost.namesChanged();
}

void CDocLadder::AddView(ILadderDocView* view)
{
    views_.push_back(view);
}

void CDocLadder::RemoveView(ILadderDocView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CDocLadder::UpdateAllViews()
{
    // The stamps move before the views redraw, so a view that compares them while redrawing
    // already sees the change.
    ProgramMayHaveChanged();
    for (ILadderDocView* v : views_)
        v->Redraw();
}

void CDocLadder::SetProgramPath(const std::string& path)
{
    const std::size_t sep = LastSeparator(path);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    // Only the last extension is cut: "pump.v2.kld" becomes "pump.v2". An empty path ends up as
    // ".ksq" with no folder.
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name.resize(dot);
    fileTitle_ = name;
    folder_ = sep == std::string::npos ? std::string() : path.substr(0, sep);
    programPath_ = folder_.empty() ? fileTitle_ + ".ksq" : folder_ + "/" + fileTitle_ + ".ksq";
}

void CDocLadder::SetOnline(bool flag)
{
    online_ = flag ? 1 : 0;
    program_->SetOnline(online_);
}

void CDocLadder::SetMonitorMode(int flag)
{
    // The mode is stored before the messages are posted, so a view handling one finds IsMonitoring
    // up to date.
    monitor_ = flag != 0 ? 1 : 0;
    for (ILadderDocView* v : views_)
        platform::PostMessage(v->MessageTarget(), kMsgMonitorMode, static_cast<std::uint64_t>(flag), 1);
    UpdateAllViews();
}

void CDocLadder::SetCommentsChanged(bool flag)
{
    commentsChanged_ = flag ? 1 : 0;
    UpdateAllViews();
}

void CDocLadder::SetModifiedFlag(bool flag)
{
    ProgramMayHaveChanged();
    if (flag)
        crossReferenceMade_ = 0;
    // This does not depend on flag: clearing the modified flag of a program with comments also
    // sets commentsChanged_. A caller that wants both clear calls SetCommentsChanged(false)
    // afterwards.
    if (program_->GetCommentCount() > 0)
        commentsChanged_ = 1;
    modified_ = flag;
}

bool CDocLadder::IsInsertMode()
{
    return EditorGlobals().insertMode == 1;
}

bool CDocLadder::IsDosProgramPath() const
{
    const std::string& p = image_.GetPathName();
    return p.size() >= 4 && Upper(p.substr(p.size() - 4)) == ".SEQ";
}

int CDocLadder::LoadProgramImage(std::span<const std::uint8_t> bytes)
{
    const int status = image_.LoadFromMemory(bytes);
    // Only a good load is searched for the task. A load status other than 1 is returned unchanged,
    // so 9 is added here for a missing task.
    if (status == 1 && EditorGlobals().TaskSelected())
        return LocateTask() ? 1 : 9;
    return status;
}

int CDocLadder::CheckProgram(std::uint32_t maximumWords)
{
    return image_.CheckProgram(maximumWords);
}

void CDocLadder::OnAbsoluteAddressMode()
{
    addressMode_ = 0;
    UpdateAllViews();
}

void CDocLadder::OnLogicalAddressMode()
{
    addressMode_ = 1;
    // The map is asked for only until one has been chosen; cancelling still leaves the logical
    // mode on.
    if (addressMapSet_ == 0)
        OnSpecifyAddressMap();
    UpdateAllViews();
}

void CDocLadder::OnSpecifyAddressMap()
{
    if (!host.chooseAddressMapFile)
        return;
    if (auto path = host.chooseAddressMapFile(addressMapPath_)) {
        addressMapPath_ = *path;
        addressMapSet_ = 1;
    }
}

void CDocLadder::OnMonitorMode()
{
    // An online program with edits differs from the one in the controller, so monitoring does not
    // start here; the program is built and its write requested instead. Answering No or a failed
    // build leaves the mode as it was.
    if (online_ != 0 && modified_) {
        if (platform::ShowMessage(str::kWriteToPlcQuestion, platform::PromptButtons::YesNo,
                                  platform::PromptIcon::Question, platform::kIdNo) != platform::kIdYes)
            return;
        Renumber();
        if (Build() == 0)
            return;
        // The image is handed over before the write message is posted, so the main frame has it
        // when the message arrives.
        if (host.setProgramImage)
            host.setProgramImage(image_.GetBuffer());
        if (host.postToMainFrame)
            host.postToMainFrame(kMsgWriteToPlc, 1, 2);
        return;
    }
    if (!views_.empty())
        views_.front()->ClearSelection();
    SetMonitorMode(1);
}

void CDocLadder::OnEditMode()
{
    SetMonitorMode(0);
}

void CDocLadder::OnReload()
{
    if (platform::ShowMessage(str::kReloadQuestion, platform::PromptButtons::YesNo, platform::PromptIcon::None,
                              platform::kIdNo) != platform::kIdYes)
        return;
    if (host.postToMainFrame)
        host.postToMainFrame(kMsgReadFromPlc, 1, 0);
    // Closing comes last, so no member is touched after the window side has closed the document.
    if (host.closeDocument)
        host.closeDocument();
}

void CDocLadder::Modified()
{
    SetModifiedFlag(true);
    UpdateAllViews();
}

ladder::LadderDrawResult CDocLadder::Draw(ladder::CLadderCanvas& canvas, ladder::LadderDrawArgs args)
{
    // args is a copy; its monitor and address mode are overwritten, so whatever the caller put
    // there has no effect.
    args.monitor = monitor_;
    args.addressMode = addressMode_;
    return facade_.Draw(canvas, args);
}

int CDocLadder::Replace(std::int32_t col, std::int32_t line, const std::string& text, bool hex)
{
    const int r = facade_.Replace(col, line, text, hex, addressMode_);
    if (r == 0)
        Modified();
    return r;
}

int CDocLadder::SetCellKind(std::int32_t col, std::int32_t line, int kind)
{
    const int r = facade_.SetCellKind(col, line, kind);
    // The facade's success codes differ by operation: 0 or 5 here, 0 for Replace and SetAddressAt,
    // 1 for the inserts of cells and columns, and any nonzero value for PasteLines.
    if (r == 0 || r == 5)
        Modified();
    return r;
}

int CDocLadder::InsertCells(std::int32_t col, std::int32_t line, std::int32_t count, bool flag)
{
    const int r = facade_.InsertCells(col, line, count, flag);
    if (r == 1)
        Modified();
    return r;
}

int CDocLadder::InsertColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool flag)
{
    const int r = facade_.InsertColumn(col, line, count, flag);
    if (r == 1)
        Modified();
    return r;
}

void CDocLadder::InsertLines(std::int32_t line, std::int32_t count, bool flag)
{
    facade_.InsertLines(line, count, flag);
    // The facade call's result is not examined here, so the document is marked modified even if no
    // line changed.
    Modified();
}

void CDocLadder::DeleteLines(std::int32_t line, std::int32_t count)
{
    facade_.DeleteLines(line, count);
    Modified();
}

void CDocLadder::DeleteCells(std::int32_t col, std::int32_t line, std::int32_t count, bool flag)
{
    facade_.DeleteCells(col, line, count, flag);
    Modified();
}

void CDocLadder::DeleteColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool flag)
{
    facade_.DeleteColumn(col, line, count, flag);
    Modified();
}

void CDocLadder::DeleteCircuits(std::int32_t index, std::int32_t count)
{
    facade_.DeleteCircuits(index, count);
    Modified();
}

int CDocLadder::PasteLines(std::int32_t line)
{
    const int r = facade_.PasteLines(line);
    if (r != 0)
        Modified();
    return r;
}

int CDocLadder::SetAddressAt(std::int32_t col, std::int32_t line, const ladder::CAddressTokenList& texts, int& out)
{
    const int r = facade_.SetAddressAt(col, line, texts, out, addressMode_);
    if (r == 0)
        Modified();
    return r;
}

void CDocLadder::Renumber()
{
    facade_.Renumber();
    // Redraws and moves the stamps but leaves the modified flag alone, so renumbering by itself
    // does not cause a save question.
    UpdateAllViews();
}

void CDocLadder::MakeCrossReference(ladder::IStatusText* status)
{
    facade_.MakeCrossReference(status);
    // Stays set until SetModifiedFlag(true) clears it, as an edit makes the references out of
    // date.
    crossReferenceMade_ = 1;
}

} // namespace korveld::editor
