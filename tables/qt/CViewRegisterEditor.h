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
#include "tables/qt/CWordTableView.h"

#include <memory>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocRegisterEditor;

inline constexpr std::int32_t kTagRegisterRead = 28;
inline constexpr std::int32_t kTagRegisterSetBit = 31;
inline constexpr std::int32_t kTagRegisterWrite = 32;

class CViewRegisterEditor final : public CWordTableView, public app::ICancelableView {
    Q_OBJECT
public:
    CViewRegisterEditor(CDocRegisterEditor& doc, QWidget* parent);
    ~CViewRegisterEditor() override;

    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    [[nodiscard]] CDocRegisterEditor& Doc() const { return doc_; }

    // Display kind (0 bit, 1 hexadecimal, 2 signed, 3 unsigned).
    [[nodiscard]] int Kind() const { return kind_; }
    void SetKind(int kind);
    [[nodiscard]] int TotalRowCount() const { return totalRows_; }
    [[nodiscard]] std::uint16_t Extent() const { return extent_; }

    // Read cycle.
    void OnStartMonitoring();
    [[nodiscard]] bool IsReadIdle() const { return !reading_; }
    void CancelRequestsAndWait() override;
    // Asks the main frame for the X/Y module types (the letters change at the next repaint).
    void RequestModuleTypes();
    // Piece reads sent and read cycles begun since the view was made (tests).
    [[nodiscard]] int PiecesSent() const { return piecesSent_; }
    [[nodiscard]] int CyclesBegun() const { return cyclesBegun_; }
    // Times the read cycle stopped short of its next read (a failed reply,
    // the link gone, no frame), and replies of set/reset and change data handled.
    [[nodiscard]] int CyclesStopped() const { return cyclesStopped_; }
    [[nodiscard]] int WriteRepliesDone() const { return writeReplies_; }

    void RecalcLayout();
    // Lays the rows out again when the connected controller's kind changed
    // the visible extent; true when it did.
    bool RefreshExtent();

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
    void OnFileTransfer() override;

    // Editing (Set, Reset, Set/Reset, Change data) and their enabling; the
    // protected words are refused on every path.
    void OnEditSet() override { SetOrReset(1); }
    void OnEditReset() override { SetOrReset(0); }
    void OnEditSetReset() override;
    void OnEditChangeData() override;
    [[nodiscard]] bool CanSetReset() const override;
    [[nodiscard]] bool CanChangeData() const override;
    [[nodiscard]] bool HasWriteRequest() const { return write_ != nullptr; }
    [[nodiscard]] bool IsCursorWordProtected() const;

protected:
    [[nodiscard]] int RowCount() const override { return totalRows_; }
    [[nodiscard]] int LastColumn() const override { return tables::LastColumn(kind_); }
    [[nodiscard]] CellSpan CellOf(int column) const override { return ColumnSpan(kind_, column, cw_); }
    [[nodiscard]] int HitTest(int x) const override { return HitTestColumn(kind_, x, cw_); }
    [[nodiscard]] int ScrollCorrection() const override { return kind_ == kKindBit ? 0 : 10; }
    [[nodiscard]] int RowOfByte(std::size_t address) const override;
    [[nodiscard]] std::pair<std::size_t, std::size_t> RowBytes(int row) const override;
    [[nodiscard]] std::span<const std::uint8_t> ShownImage() const override;
    void BeforePaint() override { (void)RefreshExtent(); }
    void PaintTable(QPainter& p, int x0, int first, int from, int end, bool header) override;
    void StatusIdle() override;
    [[nodiscard]] std::span<const std::uint32_t> OwnToolBars() const override;
    [[nodiscard]] std::span<const std::uint32_t> OtherToolBars() const override;

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    [[nodiscard]] bool CanTransfer() const override;
    void showEvent(QShowEvent* event) override;

private:
    void OnMessage(const platform::Message& m);
    void OnPlcReply(int result, std::int32_t tag);
    void SendPiece();
    void SetOrReset(int value);
    void OnWriteReply(int result, std::int32_t tag);
    [[nodiscard]] bool OnlineCheck() const;
    [[nodiscard]] int GetCursorBit() const;
    // The print range read from the controller into `image`; false (with the
    // stop message unless cancelled) when nothing is to be printed.
    bool ReadPrintRange(RegisterImage& image);
    [[nodiscard]] std::string AddressText(std::uint32_t byteAddress) const;
    void InstallToolBars();

    CDocRegisterEditor& doc_;
    int kind_ = kKindBit;
    int totalRows_ = 0;
    std::uint16_t extent_ = kRegisterExtentFull;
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
    int cyclesBegun_ = 0;
    int cyclesStopped_ = 0;
    int writeReplies_ = 0;

    platform::MessageTarget target_;
};

} // namespace korveld::tables::qt
