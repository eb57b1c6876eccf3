#pragma once
// What the project document asks of its windows.

#include <string>

namespace korveld::project {

class CDataProject;

class IProjectView {
public:
    virtual ~IProjectView() = default;
    // A member was added (hint = its index, member set), or the document's
    // texts changed (member null: redraw).
    virtual void OnProjectUpdate(int hint, const CDataProject* member) = 0;
    // Back to an empty tree with only the root.
    virtual void ResetTree() {}
    virtual void SetRootLabel(const std::string& text) {}
};

} // namespace korveld::project
