#pragma once
// The register data document: an image of its own (offline, read from and
// saved to .kdt / .dat files) or, online, the global register image that its
// views' read cycles fill. At most one online document exists; the main frame
// restarts its read cycle through OnlineDocuments.

#include "app/TableEditorServices.h"
#include "app/qt/CDocument.h"
#include "tables/RegisterImage.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korveld::tables::qt {

class CViewRegisterEditor;

class CDocRegisterEditor final : public app::CDocument, public app::IOnlineRegisterDocument {
public:
    CDocRegisterEditor();
    ~CDocRegisterEditor() override;

    bool OnNewDocument() override { return true; }
    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    app::ICancelableView* CancelableView() override;
    bool CanCloseFrame() override { return SaveModified(); }

    // Online document.
    void SetOnline(bool keepData) override;
    void StartMonitoring() override;
    [[nodiscard]] bool IsReadIdle() const override;
    [[nodiscard]] bool IsOnline() const { return online_; }
    [[nodiscard]] bool IsNew() const { return new_; }
    [[nodiscard]] bool IsDosFile() const;

    [[nodiscard]] RegisterImage& Image() { return *image_; }
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified) { modified_ = modified; }

    // File commands. Each answers whether the document was saved.
    bool OnFileSave();
    bool OnFileSaveAs();
    // File > Export to memory card: saved first when it must be.
    bool OnFileExportToMemoryCard();
    // The save questions; No to the old-format question lets the old file
    // go as it is (Export), the edits still marked.
    SaveAnswer AskSaveModified();
    // The save questions before closing; false keeps the window open.
    bool SaveModified() { return AskSaveModified() != SaveAnswer::Stop; }
    // File > Transfer's save first: true when the file on disk may go.
    bool DoSaveModified();
    // Writes the file atomically; false leaves the old file whole.
    bool SaveTo(const std::string& path);

    [[nodiscard]] CViewRegisterEditor* View() const { return view_.data(); }

    // The Save As dialog: the chosen path for the proposed name, nullopt on
    // Cancel. Tests script it; empty runs the file dialog.
    static std::function<std::optional<std::string>(const std::string& proposed)>& SaveAsDialog();

private:
    bool online_ = false;
    bool new_ = true;
    bool modified_ = false;
    std::unique_ptr<RegisterImage> own_;
    RegisterImage* image_ = nullptr;
    QPointer<CViewRegisterEditor> view_;
};

} // namespace korveld::tables::qt
