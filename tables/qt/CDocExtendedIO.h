#pragma once
// The extended I/O table set's document: the sixteen entries in a file
// window (.eio) or in the online window the main frame opens after reading
// the controller's table.

#include "app/TableEditorServices.h"
#include "app/qt/CDocument.h"
#include "tables/CExtendedIoTable.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace korveld::tables::qt {

class CViewExtendedIO;

class CDocExtendedIO final : public app::CDocument, public app::IExtendedIoDocument {
public:
    static constexpr int kDataKindExtendedIo = 5;

    CDocExtendedIO() = default;
    ~CDocExtendedIO() override;

    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    bool CanCloseFrame() override { return SaveModified(); }

    // IExtendedIoDocument.
    void SetOnlineData(const std::uint8_t (&bytes)[16]) override;
    bool WriteTableFile(const std::string& path, const std::uint8_t (&bytes)[16]) override
    {
        return CExtendedIoTable::WriteTableFile(path, bytes);
    }
    bool ReadTableFile(const std::string& path, std::uint8_t (&bytes)[16]) override
    {
        return CExtendedIoTable::ReadTableFile(path, bytes);
    }
    [[nodiscard]] bool CompareTableFile(const std::string& path, const std::uint8_t (&bytes)[16]) override
    {
        return CExtendedIoTable::CompareTableFile(path, bytes);
    }

    [[nodiscard]] CExtendedIoTable& Table() { return table_; }
    [[nodiscard]] bool IsOnline() const { return online_; }
    [[nodiscard]] bool IsModified() const { return modified_; }
    void SetModified(bool modified) override { modified_ = modified; }
    void SetEntry(std::size_t i, int value);

    // File > Save (offline): false, with a message, when the file was not written.
    bool OnFileSave();
    // The closing question.
    SaveAnswer AskSaveModified();
    // The closing question before closing; false keeps the window open.
    bool SaveModified() { return AskSaveModified() != SaveAnswer::Stop; }
    // File > Export to memory card (offline): saved first when it must be.
    bool OnFileExportToMemoryCard();
    // The Transfer dialog's presets; an offline set runs its closing
    // question first and goes with its path, as it is on disk (empty for a
    // new set) where the user did not save: false where the answer was Cancel
    // or the save failed.
    bool PrepareTransfer(bool& toPlc, std::string& path);
    // File > Save as: an online set keeps its window online under the file's name.
    bool OnFileSaveAs();
    void WriteToPlc();
    void Reload();

    void SetView(CViewExtendedIO* view) { view_ = view; }
    [[nodiscard]] CViewExtendedIO* View() const { return view_.data(); }

    std::function<std::optional<std::string>(const std::string& proposed)> chooseSaveFile;
    std::function<void(std::uint32_t msg, std::uint64_t w, std::int64_t l)> postToMainFrame;
    std::function<void(std::span<const std::uint8_t>)> setExtendedIoData;
    std::function<void()> closeWindow;

private:
    void HandOverBytes();
    bool SaveToChosen(bool alwaysAsk);

    bool online_ = false;
    bool modified_ = false;
    CExtendedIoTable table_;
    QPointer<CViewExtendedIO> view_;
};

} // namespace korveld::tables::qt
