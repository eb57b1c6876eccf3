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
#include "tables/qt/CWordTableView.h"

#include <algorithm>
#include <memory>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::tables::qt {

class CDocFileRegisterEditor;

inline constexpr std::int32_t kTagFileRegisterRead = 41;
inline constexpr std::int32_t kTagFileRegisterSetBit = 72;
inline constexpr std::int32_t kTagFileRegisterWrite = 73;

class CViewFileRegisterEditor final : public CWordTableView, public app::ICancelableView {
    Q_OBJECT
public:
    CViewFileRegisterEditor(CDocFileRegisterEditor& doc, QWidget* parent);
    ~CViewFileRegisterEditor() override;

    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }
    [[nodiscard]] CDocFileRegisterEditor& Doc() const { return doc_; }

    void RecalcLayout();

    // Read cycle.
    void OnStartMonitoring();
    [[nodiscard]] bool IsReadIdle() const { return !reading_; }
    void CancelRequestsAndWait() override;
    // Reads sent and read cycles begun since the view was made (tests).
    [[nodiscard]] int ReadsSent() const { return readsSent_; }
    [[nodiscard]] int CyclesBegun() const { return cyclesBegun_; }
    // Times the read cycle stopped short of its next read (a failed reply,
    // the link gone, no frame), and replies of set/reset and change data handled.
    [[nodiscard]] int CyclesStopped() const { return cyclesStopped_; }
    [[nodiscard]] int WriteRepliesDone() const { return writeReplies_; }

    // Editing (Set, Reset, Set/Reset, Change data) and their enabling.
    void OnEditSet() override { SetOrReset(1); }
    void OnEditReset() override { SetOrReset(0); }
    void OnEditSetReset() override;
    void OnEditChangeData() override;
    [[nodiscard]] bool CanSetReset() const override;
    [[nodiscard]] bool CanChangeData() const override;
    [[nodiscard]] bool HasWriteRequest() const { return write_ != nullptr; }
    // File > Transfer: online PLC -> WIN, offline WIN -> PLC of the saved file.
    void OnFileTransfer() override;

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
    [[nodiscard]] int RowCount() const override { return kFileRegisterWords; }
    [[nodiscard]] int LastColumn() const override { return kFileRegisterColumns - 1; }
    [[nodiscard]] CellSpan CellOf(int column) const override { return FileRegisterColumnSpan(column, cw_); }
    [[nodiscard]] int HitTest(int x) const override { return FileRegisterHitTest(x, cw_); }
    [[nodiscard]] int RowOfByte(std::size_t address) const override { return static_cast<int>(address / 2); }
    [[nodiscard]] std::pair<std::size_t, std::size_t> RowBytes(int row) const override
    {
        return {static_cast<std::size_t>(std::max(row, 0)) * 2, 2};
    }
    [[nodiscard]] std::span<const std::uint8_t> ShownImage() const override;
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
    void StoreReadReply(int result);
    void OnWriteReply(int result, std::int32_t tag);
    void SendPiece();
    void SetOrReset(int value);
    [[nodiscard]] bool OnlineCheck() const;
    [[nodiscard]] int GetCursorBit() const;
    void InstallToolBar();

    CDocFileRegisterEditor& doc_;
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
    int readsSent_ = 0;
    int cyclesBegun_ = 0;
    int cyclesStopped_ = 0;
    int writeReplies_ = 0;
    int printFrom_ = 0;
    int printTo_ = 255;

    platform::MessageTarget target_;
};

} // namespace korveld::tables::qt
