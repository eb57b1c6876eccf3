#include "project/CDocProjectManager.h"

#include "platform/CodePage.h"
#include "platform/FileIdentity.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "project/ProjectFile.h"
#include "project/ProjectStrings.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::project {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A project file's folder: its path without the text from the last "." of
// its file name on; empty when the file name has none.
std::string FolderOfProjectPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(0, dot);
}

// True when something has the name, a symbolic link (dangling or not)
// included; `link` tells whether it is one.
bool NameTaken(const std::string& path, bool* link = nullptr)
{
    struct stat st{};
    const bool taken = !path.empty() && ::lstat(path.c_str(), &st) == 0;
    if (link != nullptr)
        *link = taken && S_ISLNK(st.st_mode);
    return taken;
}

bool IsLink(const std::string& path)
{
    bool link = false;
    return NameTaken(path, &link) && link;
}

bool IsRealFolder(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Both paths name one existing file (through whatever links lie on the way).
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b)
        return NameTaken(a);
    struct stat sa{}, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string ParentOf(const std::string& path)
{
    std::string p = path;
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// A member of any size is copied in pieces, and never through a link at its
// name. Only where the user agreed to overwrite does the copy take the place
// of a file that is there.
bool CopyMember(const std::string& from, const std::string& to, bool overwrite)
{
    if (overwrite)
        return platform::CopyReplacingFile(from, to);
    if (NameTaken(to))
        return false;
    return platform::CopyToNewFile(from, to);
}

} // namespace

int KindOfExtension(const std::string& extension)
{
    static const char* const kExt[][2] = {{"KSQ", "KLD"}, {"KDT", ""}, {"KCM", ""}, {"KLK", ""}, {"RIO", ""},
                                          {"KTK", ""},    {"KFR", ""}, {"EIO", ""}, {"KAM", ""}};
    const std::string e = Upper(extension.starts_with(".") ? extension.substr(1) : extension);
    if (e.empty())
        return 10;
    for (int k = 0; k < 9; ++k)
        if (e == kExt[k][0] || e == kExt[k][1])
            return k + 1;
    return 10;
}

std::string CDocProjectManager::GetKindLabel(int kind)
{
    if (kind < 1 || kind > 9)
        return {};
    return Text(str::kKindLabelFirst + static_cast<std::uint32_t>(kind - 1));
}

int CDocProjectManager::GetFilterIndexOfKind(int kind)
{
    static constexpr int kIndex[] = {1, 4, 5, 6, 7, 8, 9, 10, 3};
    return kind >= 1 && kind <= 9 ? kIndex[kind - 1] : 11;
}

int CDocProjectManager::GetFilterIndexOfLabel(const std::string& label)
{
    for (int k = 1; k <= 9; ++k)
        if (label == GetKindLabel(k))
            return GetFilterIndexOfKind(k);
    return 11;
}

bool CDocProjectManager::OnNewDocument()
{
    new_ = true;
    members_.clear();
    return true;
}

bool CDocProjectManager::OnOpenDocument(const std::string& path)
{
    new_ = false;
    const auto bytes = platform::ReadWholeRegularFile(path, kLargestProjectFile);
    ProjectReadResult read;
    if (bytes)
        read = ReadProjectFile(*bytes);
    if (!read.ok) {
        if (!read.unusableName.empty())
            platform::ShowText(read.unusableName + Text(str::kUnusableName),
                               PromptButtons::Ok, PromptIcon::Error, str::kUnusableName);
        else
            platform::ShowText(path + "\n" + Text(str::kReadFailed), PromptButtons::Ok, PromptIcon::Error,
                               str::kReadFailed);
        return false;
    }
    members_.clear();
    for (auto& r : read.records) {
        auto m = std::make_unique<CDataProject>();
        m->SetKind(r.kind);
        m->SetFileName(std::move(r.fileName));
        m->SetComment(std::move(r.comment));
        members_.push_back(std::move(m));
    }
    pathName_ = path;
    SetPathsFromDocument();
    // The members of an opened project lie in its kind folders.
    for (auto& m : members_) {
        m->SetFolder(KindFolder(m->GetKind()));
        m->SetCopied(true);
    }
    RecountFolderMarks();
    return true;
}

void CDocProjectManager::SetPathsFromDocument()
{
    projectPath_ = pathName_;
    projectFolder_ = FolderOfProjectPath(projectPath_);
}

std::string CDocProjectManager::GetProjectName() const
{
    const std::size_t slash = projectPath_.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = projectPath_.rfind('.');
    if (dot == std::string::npos || dot < start)
        return projectPath_.substr(start);
    return projectPath_.substr(start, dot - start);
}

std::string CDocProjectManager::KindFolder(int kind) const
{
    return projectFolder_ + "/" + GetKindLabel(kind) + "/";
}

bool CDocProjectManager::HasFolderFor(int kind) const
{
    return kind >= 1 && kind <= 9 && folderPresent_[static_cast<std::size_t>(kind)];
}

void CDocProjectManager::RecountFolderMarks()
{
    folderPresent_.fill(false);
    for (const auto& m : members_)
        if (m->GetKind() >= 1 && m->GetKind() <= 9)
            folderPresent_[static_cast<std::size_t>(m->GetKind())] = true;
}

void CDocProjectManager::SetModifiedFlag(bool on)
{
    modified_ = on;
    if (modifiedChanged)
        modifiedChanged(on);
}

void CDocProjectManager::RemoveView(IProjectView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CDocProjectManager::UpdateAllViews(IProjectView* sender, int hint, const CDataProject* member)
{
    for (IProjectView* v : std::vector<IProjectView*>(views_))
        if (v != sender)
            v->OnProjectUpdate(hint, member);
}

void CDocProjectManager::Announce(std::size_t index)
{
    const CDataProject* m = members_[index].get();
    if (m->GetKind() >= 1 && m->GetKind() <= 9)
        folderPresent_[static_cast<std::size_t>(m->GetKind())] = true;
    UpdateAllViews(nullptr, static_cast<int>(index), m);
}

void CDocProjectManager::RebuildViews()
{
    for (IProjectView* v : std::vector<IProjectView*>(views_))
        v->ResetTree();
    folderPresent_.fill(false);
    for (std::size_t i = 0; i < members_.size(); ++i)
        Announce(i);
}

void CDocProjectManager::OnEditAddToProject()
{
    const auto kept = fileProps_;
    for (;;) {
        if (!chooseFile)
            return;
        const auto chosen = chooseFile(addFilterIndex_);
        if (!chosen)
            return;
        if (AddChosenFile(*chosen) != AddResult::Unsupported)
            return;
        fileProps_ = kept;
    }
}

CDocProjectManager::AddResult CDocProjectManager::AddChosenFile(const std::string& fullPath)
{
    const std::size_t slash = fullPath.rfind('/');
    const std::string name = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (fileChecks_) {
        fileProps_[kPropName] = name;
        fileProps_[kPropPath] = folder;
        fileProps_[kPropSize] = CDataProject::GetSizeText(fullPath);
        fileProps_[kPropCreated] = CDataProject::GetCreatedTimeText(fullPath);
        fileProps_[kPropWritten] = CDataProject::GetWrittenTimeText(fullPath);
    }
    const int kind = KindOfExtension(ext);
    if (kind == 10) {
        platform::ShowMessage(str::kCannotRegister);
        return AddResult::Unsupported;
    }
    // The project file keeps the name in the code page: say which character
    // it cannot hold.
    if (!platform::FromUtf8(name)) {
        (void)platform::TypedTextToCodePage(name);
        return AddResult::Unusable;
    }
    if (!IsUsableMemberName(name)) {
        platform::ShowText(name + Text(str::kUnusableName), PromptButtons::Ok,
                           PromptIcon::Error, str::kUnusableName);
        return AddResult::Unusable;
    }
    for (const auto& m : members_)
        if (m->GetFileName() == name) {
            platform::ShowText(fullPath + "\n\n" + Text(str::kFileAlreadyExists), PromptButtons::Ok,
                               PromptIcon::None, str::kFileAlreadyExists);
            return AddResult::Duplicate;
        }
    // A project of one member more could not be opened again.
    if (members_.size() >= kMaxProjectMembers) {
        platform::ShowMessage(str::kCannotRegister);
        return AddResult::Unusable;
    }
    auto rec = std::make_unique<CDataProject>();
    rec->SetKind(kind);
    rec->SetFileName(name);
    rec->SetFolder(folder);
    changed_ = true;
    members_.push_back(std::move(rec));
    Announce(members_.size() - 1);
    SetModifiedFlag(true);
    return AddResult::Added;
}

void CDocProjectManager::OnEditComment()
{
    const std::string name = fileProps_[kPropName];
    SelectFile(name, false);
    if (!editComment)
        return;
    const std::string old = fileProps_[kPropComment];
    const auto edited = editComment(name, old);
    if (!edited)
        return;
    if (*edited != old)
        SetModifiedFlag(true);
    fileProps_[kPropComment] = *edited;
    for (auto& m : members_)
        if (m->GetFileName() == name)
            m->SetComment(*edited);
    UpdateAllViews(nullptr);
}

void CDocProjectManager::RemoveFile(const std::string& name)
{
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const auto& m) { return m->GetFileName() == name; });
    if (it == members_.end())
        return;
    if ((*it)->GetCopied())
        removed_.push_back((*it)->Path());
    members_.erase(it);
    RecountFolderMarks();
}

void CDocProjectManager::ClearFileProperties()
{
    for (auto& t : fileProps_)
        t.clear();
    UpdateAllViews(nullptr);
}

bool CDocProjectManager::AskRemoveMissing(const std::string& path)
{
    // The member's comment goes with it: only on a plain Yes.
    return platform::ShowText(path + Text(str::kCannotFindDelete), PromptButtons::YesNo, PromptIcon::Question,
                              str::kCannotFindDelete, platform::kIdNo) == platform::kIdYes;
}

int CDocProjectManager::CheckSelectedFileExists(const std::string& name)
{
    if (!fileChecks_)
        return 0;
    for (auto it = members_.begin(); it != members_.end(); ++it) {
        const CDataProject& m = **it;
        if (m.GetFileName() != name)
            continue;
        const std::string expected = m.GetCopied() ? KindFolder(m.GetKind()) + m.GetFileName() : m.Path();
        if (FileExists(expected))
            continue;
        if (!AskRemoveMissing(expected))
            return 0;
        members_.erase(it);
        RecountFolderMarks();
        return 1;
    }
    return 0;
}

void CDocProjectManager::SelectFile(const std::string& name, bool report)
{
    for (const auto& m : members_) {
        if (m->GetFileName() != name)
            continue;
        fileProps_[kPropName] = m->GetFileName();
        fileProps_[kPropPath] = m->GetFolder();
        fileProps_[kPropComment] = m->GetComment();
        if (fileChecks_) {
            // What lies behind a link out of the project is no file of ours.
            if (const std::string link = MemberLink(*m); !link.empty()) {
                fileProps_[kPropSize].clear();
                fileProps_[kPropCreated].clear();
                fileProps_[kPropWritten].clear();
                if (report)
                    ShowLinkMessage(link);
                continue;
            }
            const std::string path = m->Path();
            fileProps_[kPropSize] = CDataProject::GetSizeText(path);
            fileProps_[kPropCreated] = CDataProject::GetCreatedTimeText(path);
            fileProps_[kPropWritten] = CDataProject::GetWrittenTimeText(path);
        }
    }
}

void CDocProjectManager::SelectFolder(const std::string& label)
{
    folderProps_[0] = label;
    if (!new_ && FileExists(projectFolder_ + "/" + label))
        folderProps_[1] = projectFolder_ + "/";
    else
        folderProps_[1] = Text(str::kFolderNotMade);
}

void CDocProjectManager::SelectRoot(const std::string& text)
{
    folderProps_[0] = text;
    if (!new_ && FileExists(projectFolder_))
        folderProps_[1] = projectFolder_.substr(0, projectFolder_.rfind('/') + 1);
    else
        folderProps_[1] = Text(str::kFolderNotMade);
}

bool CDocProjectManager::OnUpdateFileExportToMemoryCard()
{
    static const char* const kExt[6] = {"KSQ", "KDT", "RIO", "KLK", "EIO", "KFR"};
    std::array<std::string, 6> best;
    exportSlots_.fill(-1);
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const std::string name = Upper(members_[i]->GetFileName());
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string ext = name.substr(dot + 1);
        for (std::size_t s = 0; s < 6; ++s)
            if (ext == kExt[s] && (exportSlots_[s] == -1 || name < best[s])) {
                exportSlots_[s] = static_cast<int>(i);
                best[s] = name;
            }
    }
    return std::any_of(exportSlots_.begin(), exportSlots_.end(), [](int s) { return s != -1; });
}

void CDocProjectManager::OnFileExportToMemoryCard()
{
    std::vector<std::string> paths;
    std::vector<std::string> told;
    for (int s : exportSlots_) {
        if (s < 0 || static_cast<std::size_t>(s) >= members_.size())
            continue;
        const CDataProject& m = *members_[static_cast<std::size_t>(s)];
        // A member behind a link out of the project is not ours to copy; a
        // link that several members lie behind is told of once.
        if (const std::string link = MemberLink(m); !link.empty()) {
            if (std::find(told.begin(), told.end(), link) == told.end()) {
                told.push_back(link);
                ShowLinkMessage(link);
            }
            continue;
        }
        paths.push_back(m.Path());
    }
    if (!paths.empty() && exportFiles)
        (void)exportFiles(paths);
}

bool CDocProjectManager::OnSaveDocument(const std::string& path)
{
    // The new place is taken only once the project file is written there: a
    // failed save keeps the project where it was.
    const bool moved = !new_ && path != projectPath_;
    const bool toNewPlace = new_ || moved;
    reportedLinks_.clear();

    bool removedAny = false;
    for (auto it = members_.begin(); it != members_.end();) {
        const std::string p = (*it)->Path();
        if (!FileExists(p) && AskRemoveMissing(p)) {
            it = members_.erase(it);
            removedAny = true;
        } else {
            ++it;
        }
    }
    if (removedAny) {
        RecountFolderMarks();
        // Built again as at opening, with the file checks off: each node the
        // build selects on its way would ask again about a missing member the
        // user kept, and tell again of a link. The selection is shown once
        // the tree stands.
        const bool checks = fileChecks_;
        fileChecks_ = false;
        RebuildViews();
        fileChecks_ = checks;
        RefreshSelection();
    }

    std::vector<ProjectRecord> records;
    records.reserve(members_.size());
    for (const auto& m : members_)
        records.push_back({m->GetKind(), m->GetFileName(), m->GetComment()});
    const std::vector<std::uint8_t> bytes = WriteProjectFile(records);
    // A file its own reader would refuse is not written: the project could
    // not be opened again.
    if (bytes.size() > kLargestProjectFile || !platform::WriteFileReplacing(path, bytes)) {
        platform::ShowText(path + "\n" + Text(str::kSaveFailed), PromptButtons::Ok, PromptIcon::Warning,
                           str::kSaveFailed);
        return false;
    }
    if (moved)
        for (auto& m : members_)
            m->SetCopied(false);
    if (toNewPlace)
        folderPrompt_ = true;
    new_ = false;
    projectPath_ = path;
    projectFolder_ = FolderOfProjectPath(path);
    pathName_ = path;
    for (IProjectView* v : std::vector<IProjectView*>(views_))
        v->SetRootLabel(GetProjectName());
    DoFolderWork();
    // Removals come after the copies: a member added back from its own kind
    // folder points at the very file the list names.
    DeleteRemovedFiles();
    RemoveUnusedKindFolders();
    // The project file names every member in its kind folder: until each
    // one lies there, the project is not saved whole.
    SetModifiedFlag(std::any_of(members_.begin(), members_.end(), [](const auto& m) { return !m->GetCopied(); }));
    RefreshSelection();
    return true;
}

std::string CDocProjectManager::LinkOnTheWay(const std::string& folder) const
{
    // The project folder itself, the kind folder below it, in that order.
    const std::string kind = ParentOf(folder + "x");
    const std::string project = ParentOf(kind);
    for (const std::string& p : {project, kind})
        if (!p.empty() && IsLink(p))
            return p;
    return {};
}

void CDocProjectManager::ReportLink(const std::string& path)
{
    // One box per link and save: the copies and the removals may both meet it.
    if (std::find(reportedLinks_.begin(), reportedLinks_.end(), path) != reportedLinks_.end())
        return;
    reportedLinks_.push_back(path);
    ShowLinkMessage(path);
}

void CDocProjectManager::ShowLinkMessage(const std::string& link) const
{
    platform::ShowText(link + Text(str::kLinkOutOfProject), PromptButtons::Ok, PromptIcon::Warning,
                       str::kLinkOutOfProject);
}

std::string CDocProjectManager::MemberLink(const CDataProject& member) const
{
    if (projectFolder_.empty())
        return {};
    return platform::LinkOnTheWayBelow(projectFolder_, member.Path());
}

bool CDocProjectManager::RefuseMemberBehindLink(const std::string& name)
{
    for (const auto& m : members_)
        if (m->GetFileName() == name) {
            const std::string link = MemberLink(*m);
            if (link.empty())
                return false;
            ShowLinkMessage(link);
            return true;
        }
    return false;
}

void CDocProjectManager::RefreshSelection()
{
    if (selectedLevel_ == 2) {
        const std::string name = fileProps_[kPropName];
        for (auto& t : fileProps_)
            t.clear();
        // Quietly: the save has said what it had to.
        SelectFile(name, false);
    } else if (selectedLevel_ == 1) {
        SelectFolder(folderProps_[0]);
    } else if (selectedLevel_ == 0) {
        SelectRoot(GetProjectName());
    }
    UpdateAllViews(nullptr);
}

void CDocProjectManager::DeleteRemovedFiles()
{
    // A copy that cannot be deleted now is kept for the next save; it holds
    // up none of the others.
    std::vector<std::string> left;
    for (const std::string& p : removed_) {
        // A member that uses the file again keeps it.
        const bool used = std::any_of(members_.begin(), members_.end(),
                                      [&](const auto& m) { return SameFile(m->Path(), p); });
        if (used)
            continue;
        // A received project may carry a link in a folder's place: what lies
        // behind it is no copy of ours.
        if (const std::string link = LinkOnTheWay(ParentOf(p) + "/"); !link.empty()) {
            ReportLink(link);
            continue;
        }
        if (::unlink(p.c_str()) != 0 && errno != ENOENT)
            left.push_back(p);
    }
    removed_ = std::move(left);
}

void CDocProjectManager::RemoveUnusedKindFolders()
{
    if (projectFolder_.empty() || !IsRealFolder(projectFolder_))
        return;
    for (int k = 1; k <= 9; ++k)
        if (!folderPresent_[static_cast<std::size_t>(k)]) {
            const std::string dir = projectFolder_ + "/" + GetKindLabel(k);
            if (IsRealFolder(dir))
                (void)::rmdir(dir.c_str());
        }
}

void CDocProjectManager::DoFolderWork()
{
    if (projectFolder_.empty())
        return;
    // The OK to "Overwrite?" lets the copies replace what the folder holds.
    bool overwrite = false;
    if (folderPrompt_) {
        int answer = 0;
        overwrite = FileExists(projectFolder_);
        if (overwrite)
            answer = platform::ShowText(projectFolder_ + Text(str::kFolderExistsOverwrite), PromptButtons::OkCancel,
                                        PromptIcon::Question, str::kFolderExistsOverwrite, platform::kIdCancel);
        else
            answer = platform::ShowText(Text(str::kFolderWord) + projectFolder_ + Text(str::kMakeNewFolder),
                                        PromptButtons::OkCancel, PromptIcon::Question, str::kMakeNewFolder);
        if (answer != platform::kIdOk)
            return;
    }
    // Nothing is made or written behind a link in the project folder's
    // place: it would lead out of the project.
    if (IsLink(projectFolder_)) {
        ReportLink(projectFolder_);
        return;
    }
    changed_ = false;
    if (!NameTaken(projectFolder_))
        (void)::mkdir(projectFolder_.c_str(), 0777);
    for (int k = 1; k <= 9; ++k)
        if (folderPresent_[static_cast<std::size_t>(k)]) {
            const std::string dir = projectFolder_ + "/" + GetKindLabel(k);
            if (!NameTaken(dir))
                (void)::mkdir(dir.c_str(), 0777);
        }
    // A member is pointed at its kind folder only once its copy is there, so
    // a failed copy leaves it at its source for the next save. No member
    // that cannot be copied holds up the others.
    for (auto& m : members_) {
        if (m->GetCopied())
            continue;
        const std::string target = KindFolder(m->GetKind());
        const std::string to = target + m->GetFileName();
        // Added back from its own kind folder: it is there already.
        if (!SameFile(m->Path(), to)) {
            std::string link = LinkOnTheWay(target);
            if (link.empty() && IsLink(to))
                link = to;
            if (!link.empty()) {
                ReportLink(link);
                changed_ = true;
                continue;
            }
            const bool usedByAnother = std::any_of(members_.begin(), members_.end(), [&](const auto& o) {
                return o.get() != m.get() && SameFile(o->Path(), to);
            });
            // A removed member's copy of the same name gives way to the new one.
            const auto listed = std::find(removed_.begin(), removed_.end(), to);
            if (listed != removed_.end() && !usedByAnother) {
                if (::unlink(to.c_str()) == 0 || errno == ENOENT)
                    removed_.erase(listed);
            }
            // A missing member the user kept stays at its source for a later
            // save; a file another member uses is never replaced.
            if (!FileExists(m->Path()) || !CopyMember(m->Path(), to, overwrite && !usedByAnother)) {
                platform::ShowText(m->Path() + Text(str::kCopyFailed), PromptButtons::Ok, PromptIcon::Warning,
                                   str::kCopyFailed);
                changed_ = true;
                continue;
            }
        }
        m->SetSourceFolder(m->GetFolder());
        m->SetFolder(target);
        m->SetCopied(true);
    }
    folderPrompt_ = false;
}

} // namespace korveld::project
