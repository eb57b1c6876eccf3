#pragma once
// The file register document: an image of its own (offline, read from and
// saved to .kfr files) or, online, the global file register image that its
// view's read cycle fills. At most one online document exists; the main
// frame restarts its read cycle through OnlineDocuments.

#include "app/TableEditorServices.h"
#include "app/qt/CDocument.h"
#include "tables/FileRegisterImage.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korveld::tables::qt {

class CViewFileRegisterEditor;

class CDocFileRegisterEditor final : public app::CDocument, public app::IOnlineRegisterDocument {
public:
    CDocFileRegisterEditor();
    ~CDocFileRegisterEditor() override;

    bool OnNewDocument() override { return true; }
    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    app::ICancelableView* CancelableView() override;
    bool CanCloseFrame() override { return SaveModified(); }

    void SetOnline(bool keepData) override;
    void StartMonitoring() override;
    [[nodiscard]] bool IsReadIdle() const override;
    [[nodiscard]] bool IsOnline() const { return online_; }
    [[nodiscard]] bool IsNew() const { return new_; }

    [[nodiscard]] FileRegisterImage& Image() { return *image_; }
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    // File commands. Each answers whether the document was saved.
    bool OnFileSave();
    bool OnFileSaveAs();
    bool OnFileExportToMemoryCard();
    // The save question.
    SaveAnswer AskSaveModified();
    // The save question before closing; false keeps the window open.
    bool SaveModified() { return AskSaveModified() != SaveAnswer::Stop; }
    // File > Transfer's save first: true when the file on disk may go.
    bool SaveBeforeTransfer();
    // Writes the file atomically; false leaves the old file whole and says so.
    bool SaveTo(const std::string& path);

    [[nodiscard]] CViewFileRegisterEditor* View() const { return view_.data(); }

    // The Save As dialog: the chosen path for the proposed name, nullopt on
    // Cancel. Tests script it; empty runs the file dialog.
    static std::function<std::optional<std::string>(const std::string& proposed)>& SaveAsDialog();

private:
    bool online_ = false;
    bool new_ = true;
    bool modified_ = false;
    std::unique_ptr<FileRegisterImage> own_;
    FileRegisterImage* image_ = nullptr;
    QPointer<CViewFileRegisterEditor> view_;
};

} // namespace korveld::tables::qt
