#pragma once
// The comment document: an ordered list of device comments, kept flat as the
// comment views use it (element 2k the device text of entry k, element
// 2k + 1 its comment), read from .kcm and .cmt files and saved as .kcm after
// its checks. The window side (views, file dialog)
// plugs in through the view interface and the host; files are written through
// the safe writer unless a host puts its own in place.

#include "platform/SafeFileWrite.h"
#include "plcdef/DeviceAddress.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::tables {

// A view of the comment document, as the document sees it.
class ICommentEditorView {
public:
    virtual ~ICommentEditorView() = default;
    // View > Sort: afterwards the list holds the non-empty entries in grid order.
    virtual void Sort() = 0;
    // The grid's current cell (row 0 is the header row).
    virtual void SetCurrentCell(int row, int column) = 0;
    virtual void Update() {}
};

struct CommentDocHost {
    // The save dialog: the chosen path, or none when cancelled.
    std::function<std::optional<std::string>(const std::string& fileName, const std::string& filter)> chooseSaveFile;
    // The setting CheckComment.
    std::function<bool()> checkComment;
    // Writes the whole file through a temporary file renamed over the target.
    std::function<bool(const std::string& path, std::span<const std::uint8_t> bytes)> writeFile =
        [](const std::string& path, std::span<const std::uint8_t> bytes) {
            return platform::WriteFileReplacing(path, bytes);
        };
    std::function<void(const std::string& path)> addToRecentFiles;
    // True when the path may not be written (the user has been told why).
    std::function<bool(const std::string& path)> refuseSave;
    // The name of the document's window, which its save question names
    // while the document has no file.
    std::function<std::string()> windowName;
};

class CDocCommentEditor {
public:
    std::vector<std::string> straryComment;
    std::uint16_t wRowCount = 0;
    CommentDocHost host;

    bool OnNewDocument();
    // .cmt by its name (any case), .kcm otherwise. A file that cannot be
    // read, or a .kcm whose lengths run past its end, is reported and
    // nothing is opened.
    bool OnOpenDocument(const std::string& path);
    // Loading as Serialize does: .cmt records or .kcm strings; false (and
    // the list unchanged) for a broken .kcm.
    bool Load(std::span<const std::uint8_t> bytes, bool cmt);
    [[nodiscard]] std::vector<std::uint8_t> Store() const;

    // Sort, the checks when CheckComment is on, then the write; false when
    // a check stopped it or the write failed (the file on disk untouched).
    bool OnSaveDocument(const std::string& path);
    // True when the document may close.
    bool SaveModified();
    // 1 saved, 0 cancelled or failed.
    int OnFileSaveAs();
    // File > Save: not for an old-format (.cmt) document.
    [[nodiscard]] bool OnUpdateFileSave() const;

    // Entry index, or -1.
    [[nodiscard]] int FindCommentWithoutAddress() const;
    [[nodiscard]] int FindAddressWithoutComment() const;
    // The later entry of the first clash, or -1. On a clash the result holds
    // the later entry's parse; it is not valid when its device text does not
    // parse at all.
    [[nodiscard]] int FindDuplicateAddress(plcdef::CDeviceAddress& result) const;

    [[nodiscard]] std::size_t EntryCount() const { return straryComment.size() / 2; }
    [[nodiscard]] const std::string& GetPathName() const { return pathName_; }
    void SetPathName(const std::string& path) { pathName_ = path; }
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool flag = true) { modified_ = flag; }
    void AddView(ICommentEditorView* view) { views_.push_back(view); }
    void RemoveView(ICommentEditorView* view);
    void UpdateAllViews();

private:
    [[nodiscard]] bool IsOldFormatPath() const;
    // The check's message with the first view's current cell on the entry.
    void FailCheck(int entry, int column, const std::string& text, std::uint32_t id);

    std::string pathName_;
    bool modified_ = false;
    std::vector<ICommentEditorView*> views_;
};

} // namespace korveld::tables
