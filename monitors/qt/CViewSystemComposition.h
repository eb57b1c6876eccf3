#pragma once
// The system composition view: 16 racks of 8 slots, each slot with the
// picture of the module the controller reports there, 1, 2 or 4 racks a row.

#include "monitors/CompositionLayout.h"
#include "platform/Messages.h"

#include <QAbstractScrollArea>
#include <array>
#include <cstdint>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::monitors::qt {

class CDocSystemComposition;

class CViewSystemComposition final : public QAbstractScrollArea {
    Q_OBJECT
public:
    CViewSystemComposition(CDocSystemComposition& doc, QWidget* parent);
    ~CViewSystemComposition() override;

    // View > Update latest info: block 0 asked for again, the status word copied.
    void OnUpdateLatestInfo();
    void Invalidate();
    void OnCompositionArrived(int ok);

    [[nodiscard]] int CellWidth() const { return cellWidth_; }
    [[nodiscard]] int CellHeight() const { return cellHeight_; }
    [[nodiscard]] int CharWidth() const { return cw_; }
    [[nodiscard]] int TextHeight() const { return ch_; }
    // Scroll size in pixels for the current column style.
    [[nodiscard]] QSize ContentSize() const;
    // Where slot `slot` of rack `rack` has its frame, in content pixels.
    [[nodiscard]] QPoint SlotOrigin(int rack, int slot) const;
    [[nodiscard]] const CompositionCells& Cells() const { return cells_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    // Paints the whole content at the origin (tests, the bench).
    void Render(QPainter& p, QPoint scroll);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] app::CMfrmKorveld* MainFrame() const;
    void UpdateScrollSizes();
    void OnActivateView(bool active);

    CDocSystemComposition& doc_;
    int cw_ = 8;
    int ch_ = 16;
    int cellWidth_ = 220;
    int cellHeight_ = 210;
    std::uint16_t compositionWord_ = 0;
    CompositionCells cells_{};
    bool firstUpdate_ = true;
    platform::MessageTarget target_;
};

} // namespace korveld::monitors::qt
