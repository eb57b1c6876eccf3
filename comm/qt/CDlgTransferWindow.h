#pragma once
// Dialog "Transfer" on screen: the widgets around CDlgTransfer. Runs modally
// and ends with the finish code (2 when cancelled before a transfer); while a
// transfer runs the dialog is hidden behind its progress window.

#include "comm/CDlgTransfer.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korveld::comm {

class CDlgTransferProgress;

class CDlgTransferWindow final : public QDialog, public ITransferWindow {
    Q_OBJECT
public:
    using Chooser = std::function<QString(bool save, const QString& filter)>;

    // notice: the controlling program's 0x140C, handed to the progress window.
    CDlgTransferWindow(QWidget* parent, ITransferFrame& frame, std::function<void(int)> notice = {});
    ~CDlgTransferWindow() override;

    // The presets (SetTransferFile, the reading modes) go to the model before RunModal.
    [[nodiscard]] CDlgTransfer& Model() { return *model_; }
    void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // Where Reference opens while the dialog names no file (a file named
    // opens its own folder).
    void SetStartFolder(const QString& folder) { startFolder_ = folder; }
    // A driven run with /PX: /PY: /CX: /CY: all 0 or more: the progress window is centred there.
    void SetProgressCentre(int px, int py, int cx, int cy) { centre_ = {px, py, cx, cy}; }
    int RunModal();
    // Set up the controls as the dialog opens (RunModal does it; tests call it to look).
    void InitDialog();

    void OnTransfer();
    void OnReference();
    void OnDirectionChange(int index);
    void OnAreaChange(int index);

    [[nodiscard]] QComboBox* DirectionCombo() const { return direction_; }
    [[nodiscard]] QComboBox* AreaCombo() const { return area_; }
    [[nodiscard]] QComboBox* TypeCombo() const { return type_; }
    [[nodiscard]] QLineEdit* FileEdit() const { return file_; }
    [[nodiscard]] QLineEdit* RangeEdit(int i) const { return range_[i]; }
    [[nodiscard]] QLabel* SizeCaptionLabel() const { return size_; }
    [[nodiscard]] QPushButton* OkButton() const { return ok_; }
    [[nodiscard]] CDlgTransferProgress* Progress() const { return progress_; }

    // ITransferWindow
    void StartProgressWindow(const std::string& direction, const std::string& area, const std::string& file) override;
    void StartProgress(int range) override;
    void SetProgress(int kind, std::uint32_t position, std::uint32_t total, std::uint32_t extra) override;
    void CloseProgress() override;
    void EndDialog(int code) override;
    void AfterPause(int ms, std::function<void()> then) override;
    void FocusEdit(comm::RangeEdit edit) override;
    void EnableControls(bool enable) override;

protected:
    void reject() override;

private:
    void ShowRangeFields(RangeFields fields);
    void UpdateSizeCaption();
    void FillDirections();

    ITransferFrame& frame_;
    std::function<void(int)> notice_;
    std::unique_ptr<CDlgTransfer> model_;
    Chooser chooser_;
    QString startFolder_;
    std::vector<TransferArea> areas_;
    QComboBox* direction_;
    QComboBox* area_;
    QComboBox* type_;
    QLabel* fileLabel_;
    QLineEdit* file_;
    QPushButton* reference_;
    QLabel* addressLabel_;
    QLabel* bankLabel_;
    QLabel* fromLabel_;
    QLabel* toLabel_;
    QLabel* destFromLabel_;
    QLabel* destToLabel_;
    QLabel* arrow_;
    QLineEdit* range_[4];
    QLabel* typeLabel_;
    QLabel* size_;
    QPushButton* ok_;
    QPushButton* cancel_;
    CDlgTransferProgress* progress_ = nullptr;
    bool ending_ = false;
    std::optional<int> ended_;
    std::optional<std::array<int, 4>> centre_;
};

} // namespace korveld::comm
