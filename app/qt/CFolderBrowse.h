#pragma once
// A folder chooser: Browse or BrowseFrom give 1 when a folder was chosen and
// 2 when the user cancelled; GetPath gives the chosen path or display name.

#include <functional>
#include <string>

class QWidget;

namespace korveld::app {

class CFolderBrowse {
public:
    // Shows the chooser: (owner, title, start folder) -> chosen folder, empty on cancel.
    using Chooser = std::function<std::string(QWidget*, const std::string&, const std::string&)>;

    CFolderBrowse(unsigned flags, const std::string& title, int rootFolderId = 0);
    int Browse();
    int BrowseFrom(const std::string& initialPath);
    [[nodiscard]] std::string GetPath(bool fullPath) const;

    // Tests replace the chooser.
    static void SetChooser(Chooser chooser);

private:
    unsigned flags_;
    std::string title_;
    int rootFolderId_;
    std::string initialPath_;
    std::string chosenPath_;
    std::string displayName_;
};

} // namespace korveld::app
