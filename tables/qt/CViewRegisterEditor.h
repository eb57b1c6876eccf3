#pragma once
// The register editor view: draws the document's register image in one of
// four display kinds (bit, hexadecimal, signed and unsigned decimal), keeps a
// cursor on one cell, scrolls, and for the online document reads the rows it
// shows from the controller again and again, each reply asking for the next
// piece.

#include "app/TableEditorServices.h"
#include "comm/CPlcRequest.h"
#include "comm/CommErrorEpisode.h"
#include "platform/Messages.h"
#include "tables/RegisterImage.h"
#include "tables/RegisterLayout.h"

#include <QAbstractScrollArea>
#include <memory>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocRegisterEditor;

inline constexpr std::int32_t kTagRegisterRead = 28;
inline constexpr std::int32_t kTagRegisterSetBit = 31;
inline constexpr std::int32_t kTagRegisterWrite = 32;

class CViewRegisterEditor final : public QAbstractScrollArea, public app::ICancelableView {
    Q_OBJECT
public:
    CViewRegisterEditor(CDocRegisterEditor& doc, QWidget* parent);
    ~CViewRegisterEditor() override;

    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    [[nodiscard]] CDocRegisterEditor& Doc() const { return doc_; }

    // Display kind (0 bit, 1 hexadecimal, 2 signed, 3 unsigned).
    [[nodiscard]] int Kind() const { return kind_; }
    void SetKind(int kind);
    void SetCursor(int column, int row);
    [[nodiscard]] int CursorColumn() const { return cursorColumn_; }
    [[nodiscard]] int CursorRow() const { return cursorRow_; }
    [[nodiscard]] int FirstRow() const;
    [[nodiscard]] int RowsPerPage() const { return rowsPerPage_; }
    [[nodiscard]] int TotalRowCount() const { return totalRows_; }
    [[nodiscard]] int CharWidth() const { return cw_; }
    [[nodiscard]] int LineHeight() const { return lineHeight_; }
    [[nodiscard]] std::uint16_t Extent() const { return extent_; }
    void ScrollToRow(int row);
    void ScrollToCursor(bool fullyLeft);
    [[nodiscard]] bool IsCursorVisible() const;

    // Read cycle.
    void OnStartMonitoring();
    [[nodiscard]] bool IsReadIdle() const { return !reading_; }
    void CancelRequestsAndWait() override;
    // Asks the main frame for the X/Y module types (the letters change at the next repaint).
    void RequestModuleTypes();
    // Piece reads sent since the view was made (tests).
    [[nodiscard]] int PiecesSent() const { return piecesSent_; }

    void RecalcLayout();
    void OnActivateView(bool activate);

    // Jumps: the first word of an area, and the address of the jump dialog.
    void JumpToWord(int firstWord);
    void OnEditJumpSpecifyAddress();

    // Printing: each job prints a copy of the image taken when it was asked for.
    // Online, File > Print first reads the print range afresh through the
    // Transfer dialog and prints what that read; the preview shows the live image.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFileSetPage();
    // File > Transfer: online PLC -> WIN, offline WIN -> PLC of the saved file.
    void OnFileTransfer();

    // Editing (Set, Reset, Set/Reset, Change data) and their enabling; the
    // protected words are refused on every path.
    void OnEditSet() { SetOrReset(1); }
    void OnEditReset() { SetOrReset(0); }
    void OnEditSetReset();
    void OnEditChangeData();
    [[nodiscard]] bool CanSetReset() const;
    [[nodiscard]] bool CanChangeData() const;
    [[nodiscard]] bool HasWriteRequest() const { return write_ != nullptr; }
    [[nodiscard]] bool IsCursorWordProtected() const;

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
    void SendPiece();
    void SetOrReset(int value);
    void OnWriteReply(int result, std::int32_t tag);
    [[nodiscard]] bool OnlineCheck() const;
    [[nodiscard]] int GetCursorBit() const;
    bool MoveCursorTo(QPoint at);
    [[nodiscard]] app::CMfrmKorveld* MainFrame() const;
    // The print range read from the controller into `image`; false (with the
    // stop message unless cancelled) when nothing is to be printed.
    bool ReadPrintRange(RegisterImage& image);
    [[nodiscard]] std::string AddressText(std::uint32_t byteAddress) const;
    [[nodiscard]] bool IsConnected() const;
    void InstallToolBars();

    CDocRegisterEditor& doc_;
    int kind_ = kKindBit;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    int cw_ = 10;
    int lineHeight_ = 22;
    int rowsPerPage_ = 0;
    int totalRows_ = 0;
    std::uint16_t extent_ = kRegisterExtentFull;
    WheelAccumulator wheel_;
    bool firstUpdate_ = true;

    // Read cycle state.
    std::shared_ptr<comm::CPlcRequest> request_;
    std::shared_ptr<comm::CPlcRequest> write_;
    comm::InFlightCounter counter_ = std::make_shared<std::atomic<int>>(0);
    bool reading_ = false;
    bool closing_ = false;
    bool errorState_ = false;
    comm::CommErrorEpisode readEpisode_; // one box per run of failed reads
    bool shownErrorState_ = false;
    struct RangeCache {
        int x = -1, first = -1, rows = -1, kind = -1;
    } cache_;
    ReadRange range_;
    std::uint16_t pieceStart_ = 0;
    std::uint16_t pieceLength_ = 0;
    std::uint16_t remaining_ = 0;
    int piecesSent_ = 0;

    platform::MessageTarget target_;
};

} // namespace korveld::tables::qt
