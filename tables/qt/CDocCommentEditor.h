#pragma once
// The comment document as a window of the shell: the comment list and its
// files (tables/CDocCommentEditor) in a child frame with the comment editor
// view. A .kcm opens and saves; a .cmt opens and is saved only as a new .kcm.

#include "app/qt/CDocument.h"
#include "tables/CDocCommentEditor.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <string>

namespace korveld::tables::qt {

class CViewCommentEditor;

class CDocCommentEditor final : public app::CDocument {
public:
    CDocCommentEditor();
    ~CDocCommentEditor() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    bool CanCloseFrame() override { return model_.SaveModified(); }

    [[nodiscard]] tables::CDocCommentEditor& Model() { return model_; }
    [[nodiscard]] const tables::CDocCommentEditor& Model() const { return model_; }
    [[nodiscard]] CViewCommentEditor* View() const { return view_.data(); }
    void SetView(CViewCommentEditor* view) { view_ = view; }

    // File > Save (a new document asks for its name); true when written.
    bool OnFileSave();
    // File > Save as: true when written under the chosen name.
    bool OnFileSaveAs();
    [[nodiscard]] bool OnUpdateFileSave() const { return model_.OnUpdateFileSave(); }

    // The save dialog: the proposed file name in, the chosen path out (none: Cancel).
    std::function<std::optional<std::string>(const std::string& proposed)> chooseSaveFile;

private:
    void TookPath(const std::string& path);

    tables::CDocCommentEditor model_;
    QPointer<CViewCommentEditor> view_;
};

} // namespace korveld::tables::qt
