#pragma once
// The file register view: the bit table of the 32,768 file-register words
// with their lamps and values, a cursor on one cell, scrolling, editing
// (offline into the document's image, online through write requests), and
// for the online document a read cycle of the visible rows driven by its
// replies.

#include "app/TableEditorServices.h"
#include "comm/CPlcRequest.h"
#include "comm/CommErrorEpisode.h"
#include "platform/Messages.h"
#include "tables/FileRegisterLayout.h"

#include <QAbstractScrollArea>
#include <memory>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocFileRegisterEditor;

inline constexpr std::int32_t kTagFileRegisterRead = 41;
inline constexpr std::int32_t kTagFileRegisterSetBit = 72;
inline constexpr std::int32_t kTagFileRegisterWrite = 73;

class CViewFileRegisterEditor final : public QAbstractScrollArea, public app::ICancelableView {
    Q_OBJECT
public:
    CViewFileRegisterEditor(CDocFileRegisterEditor& doc, QWidget* parent);
    ~CViewFileRegisterEditor() override;

    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    [[nodiscard]] CDocFileRegisterEditor& Doc() const { return doc_; }

    void SetCursor(int column, int row);
    [[nodiscard]] int CursorColumn() const { return cursorColumn_; }
    [[nodiscard]] int CursorRow() const { return cursorRow_; }
    [[nodiscard]] int FirstRow() const;
    [[nodiscard]] int RowsPerPage() const { return rowsPerPage_; }
    [[nodiscard]] int CharWidth() const { return cw_; }
    [[nodiscard]] int LineHeight() const { return lineHeight_; }
    void ScrollToRow(int row);
    void ScrollToCursor(bool fullyLeft);
    [[nodiscard]] bool IsCursorVisible() const;
    void RecalcLayout();
    void OnActivateView(bool activate);

    // Read cycle.
    void OnStartMonitoring();
    [[nodiscard]] bool IsReadIdle() const { return !reading_; }
    void CancelRequestsAndWait() override;
    [[nodiscard]] int ReadsSent() const { return readsSent_; }

    // Editing (Set, Reset, Set/Reset, Change data) and their enabling.
    void OnEditSet() { SetOrReset(1); }
    void OnEditReset() { SetOrReset(0); }
    void OnEditSetReset();
    void OnEditChangeData();
    [[nodiscard]] bool CanSetReset() const;
    [[nodiscard]] bool CanChangeData() const;
    [[nodiscard]] bool HasWriteRequest() const { return write_ != nullptr; }
    // File > Transfer: online PLC -> WIN, offline WIN -> PLC of the saved file.
    void OnFileTransfer();

    // Printing over the view's bank range; an online print reads the banks
    // through the Transfer dialog first, a preview shows the live image.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFileSetPage();
    void SetPrintBanks(int fromBank, int toBank);
    // Edit > Jump (Ctrl+G): a bank and an address; that row on top.
    void OnEditJump();
    [[nodiscard]] int PrintFromBank() const { return printFrom_; }
    [[nodiscard]] int PrintToBank() const { return printTo_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnMessage(const platform::Message& m);
    void OnPlcReply(int result, std::int32_t tag);
    void StoreReadReply(int result);
    void OnWriteReply(int result, std::int32_t tag);
    void SendPiece();
    void SetOrReset(int value);
    [[nodiscard]] bool OnlineCheck() const;
    [[nodiscard]] app::CMfrmKorveld* MainFrame() const;
    [[nodiscard]] bool IsConnected() const;
    [[nodiscard]] int GetCursorBit() const;
    void InstallToolBar();
    // A click at the point: the cursor moves there; false when the point is
    // on no column or on the header line.
    bool MoveCursorTo(QPoint at);

    CDocFileRegisterEditor& doc_;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    int cw_ = 10;
    int lineHeight_ = 22;
    int rowsPerPage_ = 0;
    WheelAccumulator wheel_;
    bool firstUpdate_ = true;

    std::shared_ptr<comm::CPlcRequest> request_;
    std::shared_ptr<comm::CPlcRequest> write_;
    comm::InFlightCounter counter_ = std::make_shared<std::atomic<int>>(0);
    bool reading_ = false;
    bool closing_ = false;
    bool errorState_ = false;
    comm::CommErrorEpisode readEpisode_; // one box per run of failed reads
    bool shownErrorState_ = false;
    struct RangeCache {
        int x = -1, first = -1, rows = -1;
    } cache_;
    FileRegisterRange range_;
    FileRegisterRange piece_;
    std::uint32_t remaining_ = 0;
    bool cycleChanged_ = false;
    int readsSent_ = 0;
    int printFrom_ = 0;
    int printTo_ = 255;

    platform::MessageTarget target_;
};

} // namespace korveld::tables::qt
