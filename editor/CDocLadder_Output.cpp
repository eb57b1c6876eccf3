// The ladder document's file outputs: the Intel-hex image of its program
// file, the text listing, and the device comments exported to and imported
// from comment files.
#include "editor/CDocLadder.h"

#include "editor/FormatString1.h"
#include "editor/IntelHexImage.h"
#include "editor/OutputStrings.h"
#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "res/StringTable.h"
#include "ladder/ProgramTextLimits.h"
#include "tables/CommentFiles.h"

#include <cctype>
#include <iterator>

namespace korveld::editor {

// A comment file's texts are what a program's comments may be.
static_assert(tables::kMaxCommentChars == ladder::kMaxProgramTextChars);
static_assert(tables::kMaxCommentEntries == ladder::kMaxDeviceComments);

namespace {

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string UpperExtensionOf(const std::string& path)
{
    const std::size_t sep = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return {};
    return Upper(path.substr(dot + 1));
}

std::string Text(std::uint32_t id)
{
    return std::string(res::LoadString(id));
}

// The user names the file: a FIFO or a folder must not block or reach a
// reader, and a file larger than its kind can be is refused unread.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t largest)
{
    return platform::ReadWholeRegularFile(path, largest);
}

std::span<const std::uint8_t> BytesOf(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

std::string CDocLadder::OfferedName(const std::string& ext, std::initializer_list<const char*> replaced) const
{
    const std::string& path = pathName_.empty() ? title_ : pathName_;
    const std::size_t sep = path.find_last_of("/\\");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (name.size() >= 4) {
        const std::string last = Upper(name.substr(name.size() - 4));
        for (const char* r : replaced)
            if (last == r) {
                name.replace(name.size() - 4, 4, ext);
                break;
            }
    }
    return name;
}

int CDocLadder::OutputIntelHex()
{
    if (!host.chooseRomSize)
        return 0;
    const std::optional<int> romSize = host.chooseRomSize();
    if (!romSize)
        return 0;
    SaveFileRequest req;
    req.fileName = OfferedName(".rom", {".SEQ", ".KSQ"});
    req.filter = Text(str::kFilterRom);
    req.defaultExt = "*.*";
    std::optional<std::string> chosen;
    if (saveHost.chooseSaveFile)
        chosen = saveHost.chooseSaveFile(req);
    if (!chosen)
        return 1;
    const auto file = ReadWholeFile(pathName_, ladder::kLargestProgramFile);
    if (!file)
        return 0;
    // A file shorter than its header is no program image: its header fields
    // are not there to be filled in.
    const std::optional<std::string> text = MakeIntelHexText(*file, *romSize);
    if (!text) {
        platform::ShowMessage(str::kNotProgramImage, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return 0;
    }
    if (!platform::WriteFileReplacing(*chosen, BytesOf(*text))) {
        platform::ShowMessage(str::kIntelHexFailed, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return 0;
    }
    if (host.setStatusText)
        host.setStatusText(0, str::kStatusIdle);
    platform::ShowMessage(str::kIntelHexFinished, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    return 1;
}

int CDocLadder::OutputText(bool crossReference, bool hexadecimal)
{
    SaveFileRequest req;
    req.fileName = OfferedName(".txt", {".SEQ", ".KSQ", ".KLD"});
    req.filter = Text(str::kFilterText);
    req.defaultExt = "*.*";
    std::optional<std::string> chosen;
    if (saveHost.chooseSaveFile)
        chosen = saveHost.chooseSaveFile(req);
    if (!chosen)
        return 1;
    if (host.setStatusText)
        host.setStatusText(0, str::kSavingTextStatus);
    std::string text;
    facade_.OutputText(text, crossReference, hexadecimal);
    const bool written = platform::WriteFileReplacing(*chosen, std::string_view(text));
    if (host.setStatusText)
        host.setStatusText(0, str::kStatusIdle);
    if (!written) {
        platform::ShowMessage(str::kTextFailed, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return 0;
    }
    platform::ShowMessage(str::kTextFinished, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    return 1;
}

std::vector<std::string> CDocLadder::CommentPairs() const
{
    std::vector<std::string> texts;
    const std::int32_t n = facade_.GetCommentCount();
    texts.reserve(static_cast<std::size_t>(n) * 2);
    for (std::int32_t i = 0; i < n; ++i) {
        const ladder::CDeviceComment* c = facade_.GetCommentAt(i);
        texts.push_back(c->deviceText);
        texts.push_back(c->comment);
    }
    return texts;
}

// A later entry of the same device wins. The imported comments are the
// document's now, and marked so: a close asks before they go. An import that
// would take the program past the comments it holds leaves its comments as
// they were: its editor program could not be opened again.
bool CDocLadder::MergeComments(const std::vector<std::string>& texts)
{
    ladder::CDeviceCommentList& list = program_->DeviceComments();
    std::optional<ladder::CDeviceCommentList> before;
    if (static_cast<std::size_t>(list.GetCount()) + texts.size() / 2 > ladder::kMaxDeviceComments) {
        before.emplace();
        before->CopyFrom(list);
    }
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const std::int32_t at = FindComment(texts[i]);
        if (at >= 0)
            (void)list.SetCommentAt(at, texts[i + 1]);
        else
            (void)AddComment(texts[i], texts[i + 1]);
    }
    if (static_cast<std::size_t>(list.GetCount()) <= ladder::kMaxDeviceComments) {
        if (texts.size() >= 2)
            SetModifiedFlag(true);
        return true;
    }
    list.CopyFrom(*before);
    return false;
}

int CDocLadder::ExportCommentsKcm(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = tables::WriteKcm(CommentPairs());
    return platform::WriteFileReplacing(path, bytes) ? 1 : 0;
}

int CDocLadder::ExportCommentsCsv(const std::string& path)
{
    // Comments the form cannot give back as they are fail the export, and
    // the file there stays: its import would refuse them or take others.
    const auto bytes = tables::WriteCommentCsv(CommentPairs());
    return bytes && platform::WriteFileReplacing(path, *bytes) ? 1 : 0;
}

int CDocLadder::ImportCommentsKcm(const std::string& path)
{
    const auto bytes = ReadWholeFile(path, tables::kLargestKcmFile);
    if (!bytes)
        return 0;
    const auto texts = tables::ReadKcm(*bytes);
    // Strings come in pairs: a device text without its comment is a file cut short.
    if (!texts || texts->size() % 2 != 0)
        return 0;
    return MergeComments(*texts) ? 1 : 0;
}

int CDocLadder::ImportCommentsCsv(const std::string& path)
{
    const auto bytes = ReadWholeFile(path, tables::kLargestCommentCsvFile);
    if (!bytes)
        return 0;
    const auto texts = tables::ReadCommentCsv(*bytes);
    if (!texts)
        return 0;
    return MergeComments(*texts) ? 1 : 0;
}

int CDocLadder::ImportCommentsCmt(const std::string& path)
{
    const auto bytes = ReadWholeFile(path, tables::kLargestCmtFile);
    if (!bytes)
        return 0;
    const auto texts = tables::ReadCmt(*bytes);
    if (!texts)
        return 0;
    return MergeComments(*texts) ? 1 : 0;
}

void CDocLadder::OnCommentExport()
{
    SaveFileRequest req;
    req.fileName = fileTitle_;
    req.fileTitle = fileTitle_;
    req.filter = Text(str::kFilterCommentExport);
    req.defaultExt = "*.*";
    std::optional<std::string> chosen;
    if (saveHost.chooseSaveFile)
        chosen = saveHost.chooseSaveFile(req);
    if (!chosen)
        return;
    const std::string ext = UpperExtensionOf(*chosen);
    int done = 0;
    if (ext == "KCM")
        done = ExportCommentsKcm(*chosen);
    else if (ext == "CSV")
        done = ExportCommentsCsv(*chosen);
    if (done == 1)
        platform::ShowMessage(str::kCommentExportFinished, platform::PromptButtons::Ok,
                              platform::PromptIcon::Information);
    else
        platform::ShowMessage(str::kCommentExportFailed, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

void CDocLadder::OnCommentImport()
{
    OpenFileRequest req;
    req.title = Text(str::kImportCommentTitle);
    req.fileName = fileTitle_;
    req.filter = Text(str::kFilterCommentImport);
    req.defaultExt = "*.*";
    std::optional<std::string> chosen;
    if (saveHost.chooseOpenFile)
        chosen = saveHost.chooseOpenFile(req);
    if (!chosen) {
        UpdateAllViews();
        return;
    }
    const std::string ext = UpperExtensionOf(*chosen);
    int done = 0;
    if (ext == "KCM")
        done = ImportCommentsKcm(*chosen);
    else if (ext == "CSV")
        done = ImportCommentsCsv(*chosen);
    else if (ext == "CMT")
        done = ImportCommentsCmt(*chosen);
    if (done == 1)
        platform::ShowMessage(str::kCommentImportFinished, platform::PromptButtons::Ok,
                              platform::PromptIcon::Information);
    else
        platform::ShowMessage(str::kCommentImportFailed, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    UpdateAllViews();
}

} // namespace korveld::editor
