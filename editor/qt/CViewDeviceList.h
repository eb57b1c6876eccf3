#pragma once
// The device list window's view: one register kind of the usage tables in
// the word, byte or relay layout, in a grid that fills the window; the frame
// fits the grid's columns; printing.

#include <QWidget>

#include <string>

class QPagedPaintDevice;

namespace korveld::platform {
class CGridCtrl;
}

namespace korveld::editor::qt {

class CDocDeviceList;

class CViewDeviceList final : public QWidget {
    Q_OBJECT
public:
    CViewDeviceList(CDocDeviceList& doc, QWidget* parent);

    void FillGrid();
    // Fits the child frame's width to the grid's columns.
    void AdjustFrameSize();

    // View > Word register / Byte register / Relay address.
    void SetLayout(int layout);
    [[nodiscard]] bool CanSetLayout(int layout) const;
    // View > Specify register > kind: nothing when the configuration lacks it.
    void SetKind(int kind);
    [[nodiscard]] int Layout() const { return layout_; }
    [[nodiscard]] int Kind() const { return kind_; }
    [[nodiscard]] int DataRows() const { return dataRows_; }
    // Update handler of Update circuit info: shows the refusal once while it stays.
    [[nodiscard]] bool NoteUpdateState();
    void OnUpdateCircuitInfo();

    void OnPrint();
    void OnPrintPreview();
    void OnSetPage();
    int PrintTo(QPagedPaintDevice& device);
    [[nodiscard]] std::string PrintTitle() const;

    [[nodiscard]] platform::CGridCtrl* Grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetStatus(const std::string& text);

    CDocDeviceList& doc_;
    platform::CGridCtrl* grid_ = nullptr;
    int layout_ = 2;
    int kind_ = 7;
    int dataRows_ = 0;
    bool refusalShown_ = false;
    bool activationHooked_ = false;
    bool initialUpdateDone_ = false;
};

} // namespace korveld::editor::qt
