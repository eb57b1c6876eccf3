/*
 * Edits a list of device comments held in one flat vector of strings, reads it from two file
 * formats and writes it in one. Opening picks the reader by the path's ending, but Store gives
 * .kcm bytes whatever was opened, so a .cmt document is saved through Save As. A save runs in a
 * fixed order: the first view sorts the list, the optional checks look for incomplete or clashing
 * entries, the host may refuse the path, and then the bytes are written. The path and the modified
 * flag change only after a read or write has succeeded, so a failed step leaves them describing
 * the earlier state.
 */
#include "tables/CDocCommentEditor.h"

#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "res/StringTable.h"
#include "tables/CommentFiles.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace korveld::tables {

namespace {

// String-table ids (res/strings/editor.inc, comm.inc).
constexpr std::uint32_t kReadFailed = 65201;
constexpr std::uint32_t kOldFormatQuestion = 65410;
constexpr std::uint32_t kSaveFailed = 65422;
constexpr std::uint32_t kSpecifyAddress = 65630;
constexpr std::uint32_t kInputComment = 65631;
constexpr std::uint32_t kCommentExists = 65632;
constexpr std::uint32_t kFilterComment = 65633;
constexpr std::uint32_t kIllegalAddress = 63329;

bool EndsWithCmt(const std::string& path)
{
    // The length test comes first because size() is unsigned: for a shorter path, size() - 4 would
    // wrap to a huge offset and substr would throw.
    if (path.size() < 4)
        return false;
    std::string last = path.substr(path.size() - 4);
    // toupper is undefined for negative values, which plain char can hold for non-ASCII bytes,
    // hence the cast through unsigned char.
    for (char& c : last)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return last == ".CMT";
}

std::string Replace1(std::uint32_t id, const std::string& argument)
{
    std::string text(res::LoadString(id));
    // Only the first "%1" is filled in, and a text without one comes back unchanged. The argument
    // is not scanned again, so a path containing "%1" stays as it is.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

} // namespace

bool CDocCommentEditor::OnNewDocument()
{
    straryComment.clear();
    wRowCount = 0;
    modified_ = false;
    return true;
}

bool CDocCommentEditor::Load(std::span<const std::uint8_t> bytes, bool cmt)
{
    // The reader's result stays in a local until it is known to be good; moving it straight into
    // the list would lose the old entries on a broken file.
    auto texts = cmt ? ReadCmt(bytes) : ReadKcm(bytes);
    if (!texts)
        return false;
    straryComment = std::move(*texts);
    return true;
}

std::vector<std::uint8_t> CDocCommentEditor::Store() const
{
    return WriteKcm(straryComment);
}

bool CDocCommentEditor::OnOpenDocument(const std::string& path)
{
    // A folder or a FIFO named like a comment file, or a file larger than a
    // comment file can be, is refused before a byte is read.
    const auto bytes = platform::ReadWholeRegularFile(path, EndsWithCmt(path) ? kLargestCmtFile : kLargestKcmFile);
    if (!bytes || !Load(*bytes, EndsWithCmt(path))) {
        platform::ShowMessage(kReadFailed);
        return false;
    }
    pathName_ = path;
    modified_ = false;
    return true;
}

void CDocCommentEditor::RemoveView(ICommentEditorView* view)
{
    // Drops each occurrence of the pointer and does nothing when it is not registered. The list
    // does not own its views, so a view has to be removed before it is destroyed.
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CDocCommentEditor::UpdateAllViews()
{
    for (ICommentEditorView* v : views_)
        v->Update();
}

bool CDocCommentEditor::IsOldFormatPath() const
{
    return EndsWithCmt(pathName_);
}

int CDocCommentEditor::FindCommentWithoutAddress() const
{
    // An entry with both halves empty is passed over: it counts as deleted, not as incomplete.
    for (std::size_t k = 0; k < EntryCount(); ++k)
        if (straryComment[2 * k].empty() && !straryComment[2 * k + 1].empty())
            return static_cast<int>(k);
    return -1;
}

int CDocCommentEditor::FindAddressWithoutComment() const
{
    for (std::size_t k = 0; k < EntryCount(); ++k)
        if (!straryComment[2 * k].empty() && straryComment[2 * k + 1].empty())
            return static_cast<int>(k);
    return -1;
}

// Goes through the entries once and marks each address as seen, so the second user of an address
// is the one reported. Bit devices, texts ending in W and all other texts are marked separately,
// so the same number in two of these groups is no clash.
int CDocCommentEditor::FindDuplicateAddress(plcdef::CDeviceAddress& result) const
{
    constexpr std::size_t kAddresses = 65536;
    std::vector<std::uint8_t> bits(kAddresses, 0);
    std::vector<bool> wordTexts(kAddresses, false);
    std::vector<bool> otherTexts(kAddresses, false);
    for (std::size_t k = 0; k < EntryCount(); ++k) {
        const std::string& text = straryComment[2 * k];
        // A deleted entry waits for the next sort; it names no device.
        if (text.empty() && straryComment[2 * k + 1].empty())
            continue;
        const plcdef::CDeviceAddress a = plcdef::ParseDeviceAddress(text, plcdef::kAnyAccess, true, true);
        if (!a.IsValid()) {
            result = a;
            return static_cast<int>(k);
        }
        // The tables are indexed by the address, so one beyond them is left out of the comparison
        // instead of being marked.
        if (a.address >= kAddresses)
            continue;
        bool clash = false;
        if (a.bit != plcdef::kNoDeviceBit) {
            if (a.bit > 7)
                continue;
            // One byte per address holds its eight bits. Bit 3 gives mask 0x08: the first entry
            // sets it, and a second entry for the same address and bit finds it set and clashes.
            const auto mask = static_cast<std::uint8_t>(1u << a.bit);
            clash = (bits[a.address] & mask) != 0;
            bits[a.address] = static_cast<std::uint8_t>(bits[a.address] | mask);
        } else {
            std::vector<bool>& set = (!text.empty() && (text.back() == 'W' || text.back() == 'w')) ? wordTexts : otherTexts;
            clash = set[a.address];
            set[a.address] = true;
        }
        if (clash) {
            result = a;
            return static_cast<int>(k);
        }
    }
    return -1;
}

// Entry k sits in grid row k + 1 because row 0 is the header, so entry 0 selects row 1. The cell
// is moved before the message is shown, and without a view the message still appears.
void CDocCommentEditor::FailCheck(int entry, int column, const std::string& text, std::uint32_t id)
{
    if (!views_.empty())
        views_.front()->SetCurrentCell(entry + 1, column);
    platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::None, id);
}

bool CDocCommentEditor::OnSaveDocument(const std::string& path)
{
    // Sorting has to come before the checks: it drops the deleted entries and puts the list in
    // grid order, so the index a check returns matches the row FailCheck selects. Without a view
    // the list is checked and written in its present order.
    if (!views_.empty())
        views_.front()->Sort();
    if (host.checkComment && host.checkComment()) {
        // This check runs before the duplicate search, so a comment with an empty address is
        // reported as a missing address and does not reach the address parser.
        if (const int k = FindCommentWithoutAddress(); k >= 0) {
            FailCheck(k, 0, std::string(res::LoadString(kSpecifyAddress)), kSpecifyAddress);
            return false;
        }
        if (const int k = FindAddressWithoutComment(); k >= 0) {
            FailCheck(k, 1, std::string(res::LoadString(kInputComment)), kInputComment);
            return false;
        }
        plcdef::CDeviceAddress clash;
        if (const int k = FindDuplicateAddress(clash); k >= 0) {
            // A text the parser refuses names no device to clash with.
            if (!clash.IsValid())
                FailCheck(k, 0, std::string(res::LoadString(kIllegalAddress)), kIllegalAddress);
            else
                FailCheck(k, 0, Replace1(kCommentExists, clash.text), kCommentExists);
            return false;
        }
    }
    if (host.refuseSave && host.refuseSave(path))
        return false;
    // A host with no writer set counts as a failed write. The modified flag then stays set, so
    // closing the window asks again.
    if (!host.writeFile || !host.writeFile(path, Store())) {
        platform::ShowMessage(kSaveFailed, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return false;
    }
    modified_ = false;
    return true;
}

int CDocCommentEditor::OnFileSaveAs()
{
    // Both kinds of slash end the folder part, so "work\line1.CMT" gives "line1.CMT", and the step
    // below offers it as "line1.kcm".
    const std::size_t sep = pathName_.find_last_of("/\\");
    std::string name = sep == std::string::npos ? pathName_ : pathName_.substr(sep + 1);
    if (EndsWithCmt(name))
        name.replace(name.size() - 4, 4, ".kcm");
    std::optional<std::string> chosen;
    if (host.chooseSaveFile)
        chosen = host.chooseSaveFile(name, std::string(res::LoadString(kFilterComment)));
    if (!chosen)
        return 0;
    if (!OnSaveDocument(*chosen))
        return 0;
    // The new path is taken over only once the file is written; after a cancelled dialog or a
    // failed save the document keeps its old name.
    pathName_ = *chosen;
    if (host.addToRecentFiles)
        host.addToRecentFiles(*chosen);
    return 1;
}

// Yes lets the document close only if the save went through, No lets it close unsaved, and any
// other answer keeps it open. A failed check or write therefore also stops the close.
bool CDocCommentEditor::SaveModified()
{
    if (!modified_)
        return true;
    if (!IsOldFormatPath()) {
        // The framework's question, naming the file or, for a new document, its window.
        const std::string name = pathName_.empty() && host.windowName ? host.windowName() : pathName_;
        const int answer = platform::ShowText(name + " " + std::string(res::LoadString(65421)),
                                              platform::PromptButtons::YesNoCancel, platform::PromptIcon::None, 65421);
        // A document without a path has nowhere to be written yet, so Yes leads to the save
        // dialog.
        if (answer == platform::kIdYes)
            return pathName_.empty() ? OnFileSaveAs() == 1 : OnSaveDocument(pathName_);
        return answer == platform::kIdNo;
    }
    const int answer = platform::ShowText(Replace1(kOldFormatQuestion, pathName_), platform::PromptButtons::YesNoCancel,
                                          platform::PromptIcon::None, kOldFormatQuestion);
    if (answer == platform::kIdYes)
        return OnFileSaveAs() == 1;
    // No lets the window go unsaved, its edits still marked: another
    // window's question may yet call the close off.
    return answer == platform::kIdNo;
}

bool CDocCommentEditor::OnUpdateFileSave() const
{
    // Saving in place would put .kcm bytes under a .cmt name, and the next open would hand them to
    // the wrong reader.
    return !IsOldFormatPath();
}

} // namespace korveld::tables
