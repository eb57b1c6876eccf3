/*
 * Shows the file registers as rows of bit lamps and values, and edits, prints and transfers them.
 * Offline, edits go straight into the document's image. Online they go out as write requests,
 * while a read cycle keeps refreshing the image: a start message sends the first piece, each good
 * reply is stored and sends the next, and the last one begins the cycle anew. Replies arrive
 * through target_ and OnMessage, and their tag tells reads from writes. reading_ marks a running
 * cycle, write_ a pending write, and closing_ bars further cycles.
 */
#include "tables/qt/CViewFileRegisterEditor.h"

#include "app/link/RequestWait.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "platform/Prompt.h"
#include "plcdef/PrintPageHeader.h"
#include "tables/FileRegisterPrint.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDlgFileRegisterJump.h"
#include "tables/qt/CDlgSetPageFileRegister.h"
#include "tables/qt/FileRegisterPrinter.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cstdio>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kMsgStartMonitoring = 0x1402;
constexpr std::uint8_t kMemoryAreaFileRegister = 4;
constexpr std::uint32_t kForceSetQuestion = 65240;
constexpr std::uint32_t kForceResetQuestion = 65241;
constexpr std::uint32_t kSetResetFailedStatus = 65428;
constexpr std::uint32_t kSetResetFailedBox = 65429;
constexpr std::uint32_t kSetResetDone = 65430;
constexpr std::uint32_t kChangeFailedStatus = 65245;
constexpr std::uint32_t kChangeFailedBox = 65246;
constexpr std::uint32_t kChangeDone = 65247;
constexpr std::uint32_t kToolBar = 146;
constexpr std::uint32_t kOwnToolBars[] = {kToolBar};
constexpr std::uint32_t kOtherToolBars[] = {132, 133, 136, 137, 139, 141, 142, 144, 147, 149,
                                            151, 152, 153, 154, 155, 156, 157};
} // namespace

CViewFileRegisterEditor::CViewFileRegisterEditor(CDocFileRegisterEditor& doc, QWidget* parent)
    : CWordTableView(parent), doc_(doc), target_([this](const platform::Message& m) { OnMessage(m); })
{
    const FileRegisterPrintRange& range = GetFileRegisterPrintRange();
    const BankRangeCheck banks = CheckBankRange(range.choice, range.from, range.to);
    // A stored range that fails the check leaves the member defaults, banks 0 to 255, in force.
    if (banks.ok)
        SetPrintBanks(banks.fromBank, banks.toBank);
    RecalcLayout();
}

void CViewFileRegisterEditor::SetPrintBanks(int fromBank, int toBank)
{
    // The lower bank is settled first because it is the floor for the upper one: a call with 10
    // and 5 gives 10 to 10, so the range holds at least one bank.
    printFrom_ = std::clamp(fromBank, 0, kFileRegisterBanks - 1);
    printTo_ = std::clamp(toBank, printFrom_, kFileRegisterBanks - 1);
}

void CViewFileRegisterEditor::OnFilePrint()
{
    // The image pointer starts out null and is filled by one of the two branches below before the
    // job reaches the printer.
    FileRegisterPrintJob job{nullptr, doc_.Title(), printFrom_, printTo_};
    if (doc_.IsOnline()) {
        auto* f = MainFrame();
        if (f == nullptr)
            return;
        const FileRegisterPrintRange& range = GetFileRegisterPrintRange();
        app::CFrameTransferHost& host = f->TransferHost();
        comm::CDlgTransferWindow dlg(f, host);
        // Choice 0 stands for the whole range and ignores the stored texts, which may hold an
        // earlier entry.
        dlg.Model().SetFileRegisterPrintRange(range.choice == 0 ? "0" : range.from,
                                              range.choice == 0 ? "255" : range.to);
        const int code = host.runTransferDialog ? host.runTransferDialog(dlg) : dlg.RunModal();
        // Code 2 leaves without a message; other nonzero codes, and a read that came back too
        // short, are reported as failures below.
        if (code == 2)
            return;
        const auto read = dlg.Model().GetFileRegisterImage();
        // The length test guards copy_n, which takes kFileRegisterBytes from the reply regardless
        // of its size.
        if (code != 0 || read.size() < kFileRegisterBytes) {
            f->SetStatusText(0, 64716);
            platform::ShowMessage(64780, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            return;
        }
        // The banks read for printing go into an image of their own, so the document's image keeps
        // what the view is showing.
        auto image = std::make_shared<FileRegisterImage>();
        std::copy_n(read.begin(), kFileRegisterBytes, image->begin());
        job.image = image;
    } else {
        job.image = std::make_shared<FileRegisterImage>(doc_.Image());
    }
    if (!platform::RunPrintDialog(this))
        return;
    (void)PrintFileRegisters(platform::ApplicationPrinter(), job);
}

void CViewFileRegisterEditor::OnFilePrintPreview()
{
    // The preview repaints as often as it likes; it shows what was there
    // when it opened.
    const FileRegisterPrintJob job{std::make_shared<FileRegisterImage>(doc_.Image()), doc_.Title(), printFrom_,
                                   printTo_};
    // The lambda holds job by reference, so it may be called only while this method is still
    // running.
    platform::RunPrintPreview(this, [&job](QPrinter& p) { (void)PrintFileRegisters(p, job); });
}

void CViewFileRegisterEditor::OnFileSetPage()
{
    CDlgSetPageFileRegister dlg(plcdef::GetPrintSettings(), GetFileRegisterPrintRange(), this);
    const int code = dlg.Run();
    // Accepted and the preview code both store the settings; any other result leaves the page, the
    // range and the view's banks as they were.
    if (code != QDialog::Accepted && code != kSetPageFileRegisterPreview)
        return;
    plcdef::GetPrintSettings() = dlg.Page();
    GetFileRegisterPrintRange() = dlg.Range();
    // Set before the preview below, which builds its job from printFrom_ and printTo_.
    SetPrintBanks(dlg.Banks().fromBank, dlg.Banks().toBank);
    if (code == kSetPageFileRegisterPreview)
        OnFilePrintPreview();
}

void CViewFileRegisterEditor::OnEditJump()
{
    char bank[8];
    // The dialog opens on the cursor's own place: the bank as three digits, such as 007 for bank
    // 7, and the last two characters of the row's label as the address.
    std::snprintf(bank, sizeof bank, "%03d", cursorRow_ / kWordsPerBank);
    const std::string label = FormatFileRegisterLabel(cursorRow_);
    CDlgFileRegisterJump dlg(bank, label.substr(label.size() - 2), this);
    if (dlg.Run() != QDialog::Accepted)
        return;
    // The cursor moves first, since the scrolling then takes its target from cursorRow_.
    SetCursor(0, dlg.Row());
    ScrollToRow(cursorRow_);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

CViewFileRegisterEditor::~CViewFileRegisterEditor()
{
    // A request still running keeps itself alive; its reply finds no target.
    if (request_)
        (void)request_->Cancel();
    if (write_)
        (void)write_->Cancel();
}

bool CViewFileRegisterEditor::CanTransfer() const { return OnlineCheck(); }

bool CViewFileRegisterEditor::OnlineCheck() const
{
    auto* f = MainFrame();
    return f != nullptr && f->IsCommandEnabled(2, 1, 0);
}

void CViewFileRegisterEditor::RecalcLayout() { LayoutScrollBars(64 * cw_ - cw_ / 2); }

std::span<const std::uint8_t> CViewFileRegisterEditor::ShownImage() const
{
    const FileRegisterImage& img = doc_.Image();
    return {img.data(), img.size()};
}

std::span<const std::uint32_t> CViewFileRegisterEditor::OwnToolBars() const { return kOwnToolBars; }

std::span<const std::uint32_t> CViewFileRegisterEditor::OtherToolBars() const { return kOtherToolBars; }

void CViewFileRegisterEditor::StatusIdle()
{
    if (auto* f = MainFrame())
        f->SetStatusIdle();
}

void CViewFileRegisterEditor::PaintTable(QPainter& p, int x0, int first, int from, int end, bool header)
{
    const FileRegisterImage& img = doc_.Image();
    if (header)
        DrawHeader(p, x0, 0, FileRegisterHeaderText());
    for (int row = from; row < end && row < kFileRegisterWords; ++row) {
        // The + 1 keeps the top line free for the header, so the first shown row is drawn one line
        // height down.
        const int y = (row - first + 1) * lineHeight_;
        const auto addr = static_cast<std::size_t>(row) * 2;
        const std::uint8_t high = img[addr];
        const std::uint8_t low = img[addr + 1];
        DrawText(p, x0 + cw_, y, FileRegisterRowLabel(row, row == first));
        // The high byte is stored first: bytes 0x12 and 0x34 make the word 0x1234. The cursor
        // column is passed for the cursor's row alone; -1 means no lamp is marked.
        DrawLamps(p, x0 + 8 * cw_, y, static_cast<std::uint16_t>((high << 8) | low),
                  row == cursorRow_ ? cursorColumn_ : -1, false);
        DrawText(p, x0 + 40 * cw_, y, FileRegisterRowValues(high, low));
        // The lamp columns get their cursor from DrawLamps; the value columns get theirs by
        // inverting the cell after its text is drawn.
        if (row == cursorRow_ && cursorColumn_ >= kColumnDcH) {
            const CellSpan s = FileRegisterColumnSpan(cursorColumn_, cw_);
            Invert(p, x0 + s.left, y, s.right - s.left);
        }
    }
}

void CViewFileRegisterEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

void CViewFileRegisterEditor::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!firstUpdate_)
        return;
    // Show events repeat, while the request, the connection and the toolbar must be set up once.
    firstUpdate_ = false;
    ShrinkFrame(66);
    RecalcLayout();
    SetCursor(0, 0);
    if (auto* f = MainFrame()) {
        request_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagFileRegisterRead, counter_);
        // With this as the context object, Qt drops the connection when the view is destroyed.
        connect(f->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            OnActivateView(w != nullptr && w->widget() == this);
        });
        InstallToolBar();
        if (doc_.IsOnline() && !reading_)
            doc_.SetOnline(true);
        OnActivateView(true);
    }
}

void CViewFileRegisterEditor::keyPressEvent(QKeyEvent* event)
{
    StatusIdle();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    // Editing keys have the first say, then the Ctrl letters, then navigation; what none of them
    // takes goes to the scroll area.
    if (EditingKey(event->key(), shift))
        return;
    switch (event->key()) {
    case Qt::Key_G:
        if (ctrl && !shift) {
            OnEditJump();
            return;
        }
        break;
    case Qt::Key_P:
        if (ctrl && !shift) {
            OnFilePrint();
            return;
        }
        break;
    case Qt::Key_T:
        if (ctrl && !shift) {
            // Ctrl+T is used up even when the link does not allow a transfer, so it does not fall
            // through to navigation.
            if (OnlineCheck())
                OnFileTransfer();
            return;
        }
        break;
    default: break;
    }
    if (!NavigationKey(event->key(), ctrl))
        QAbstractScrollArea::keyPressEvent(event);
}

void CViewFileRegisterEditor::InstallToolBar()
{
    auto* f = MainFrame();
    if (f == nullptr)
        return;
    QToolBar* bar = f->GetToolBar(kToolBar);
    // The bar belongs to the frame and is shared by the windows of this kind, so one that already
    // has buttons is left alone; a second filling would double them.
    if (bar == nullptr || !bar->actions().isEmpty() || bar == f->GetToolBar(0))
        return;
    // The bar's buttons run the menu's commands, with their enabling, on the
    // active file register window.
    // Save, Transfer, Print, Print preview, Jump, Set, Reset, Set/Reset,
    // Change data.
    for (std::uint32_t command : {57603u, 32899u, 57607u, 57609u, 32894u, 32895u, 32896u, 32897u, 32898u})
        (void)f->AddCommandButton(bar, command);
}

// Returns the state of the bit under the cursor, or -1 on a column that is not a bit. For the word
// 0x0005 and bit 2 it gives (5 >> 2) & 1 = 1.
int CViewFileRegisterEditor::GetCursorBit() const
{
    const int bit = FileRegisterBitOfColumn(cursorColumn_);
    if (bit < 0)
        return -1;
    const FileRegisterImage& img = doc_.Image();
    const auto word = static_cast<std::uint16_t>((img[2 * cursorRow_] << 8) | img[2 * cursorRow_ + 1]);
    return (word >> bit) & 1;
}

bool CViewFileRegisterEditor::CanSetReset() const
{
    // Columns 0 to 15 are the bits. An offline document needs no link, so the connection is asked
    // about for an online one alone.
    return cursorColumn_ < 16 && (!doc_.IsOnline() || OnlineCheck());
}

bool CViewFileRegisterEditor::CanChangeData() const
{
    return cursorColumn_ >= kColumnDcH && (!doc_.IsOnline() || OnlineCheck());
}

// Sets the cursor's bit to value. Offline it changes the image at once; online it sends a request
// and leaves the image alone, so the new state appears when the read cycle brings it back.
void CViewFileRegisterEditor::SetOrReset(int value)
{
    if (cursorColumn_ >= 16)
        return;
    if (!IsCursorVisible())
        ScrollToCursor(false);
    const BitPlace at = FileRegisterBitPlace(cursorColumn_, cursorRow_);
    if (!doc_.IsOnline()) {
        std::uint8_t& byte = doc_.Image()[at.address];
        const auto mask = static_cast<std::uint8_t>(1u << at.bit);
        // A bit that already has the wanted state ends here, which keeps an unchanged document
        // from being marked modified.
        if (((byte & mask) != 0) == (value != 0))
            return;
        // With byte 0x10 and bit 3 the mask is 0x08: setting gives 0x18, and resetting 0x18 gives
        // 0x10 again.
        byte = value != 0 ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
        doc_.SetModifiedFlag(true);
        viewport()->update();
        return;
    }
    auto* f = MainFrame();
    // One write at a time: write_ stays set until OnWriteReply takes it, and a further set or
    // reset in between is dropped.
    if (write_ || f == nullptr)
        return;
    // The question is asked only when the setting is 1, and anything but Yes sends nothing.
    if (app::Settings().CheckForceSetReset == 1 &&
        platform::ShowMessage(value != 0 ? kForceSetQuestion : kForceResetQuestion, platform::PromptButtons::YesNo,
                              platform::PromptIcon::Question, platform::kIdNo) != platform::kIdYes)
        return;
    write_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagFileRegisterSetBit, counter_);
    write_->SetBit(static_cast<std::uint16_t>(at.address), at.bit, value, kMemoryAreaFileRegister);
}

void CViewFileRegisterEditor::OnEditSetReset()
{
    // A result of -1, the cursor being on a value column, matches neither branch and does nothing.
    const int bit = GetCursorBit();
    if (bit == 0)
        OnEditSet();
    else if (bit == 1)
        OnEditReset();
}

void CViewFileRegisterEditor::OnEditChangeData()
{
    if (cursorColumn_ < kColumnDcH)
        return;
    if (!IsCursorVisible())
        ScrollToCursor(false);
    // The cell is fixed before the dialog runs, so the value shown, the addresses and the bytes
    // written all belong to the same word.
    const int column = cursorColumn_;
    const int word = cursorRow_;
    const FileRegisterImage& img = doc_.Image();
    const std::uint8_t high = img[2 * word];
    const std::uint8_t low = img[2 * word + 1];
    CDlgChangeData dlg(column, column == kColumnDcL ? low : high, static_cast<std::uint16_t>((high << 8) | low), this);
    // A QPointer turns null if the frame is destroyed, which the callback checks before each
    // status text.
    QPointer<app::CMfrmKorveld> frame(MainFrame());
    dlg.statusText = [frame](std::uint32_t id) {
        if (frame)
            frame->SetStatusText(0, id);
    };
    if (dlg.Run() != QDialog::Accepted)
        return;
    std::uint16_t addresses[2];
    std::uint8_t values[2];
    std::size_t n = 1;
    // Two bytes to a word, high byte first. Word 3 has base 6: the high byte is at 6 and the low
    // one at 7, and a whole-word value of 0x1234 writes 0x12 to 6 and 0x34 to 7 with n = 2.
    const auto base = static_cast<std::uint16_t>(2 * word);
    if (column == kColumnDcH) {
        addresses[0] = base;
        values[0] = dlg.ByteValue();
    } else if (column == kColumnDcL) {
        addresses[0] = static_cast<std::uint16_t>(base + 1);
        values[0] = dlg.ByteValue();
    } else {
        addresses[0] = base;
        values[0] = static_cast<std::uint8_t>(dlg.WordValue() >> 8);
        addresses[1] = static_cast<std::uint16_t>(base + 1);
        values[1] = static_cast<std::uint8_t>(dlg.WordValue() & 0xFF);
        n = 2;
    }
    if (!doc_.IsOnline()) {
        for (std::size_t i = 0; i < n; ++i)
            doc_.Image()[addresses[i]] = values[i];
        doc_.SetModifiedFlag(true);
        viewport()->update();
        return;
    }
    auto* f = MainFrame();
    if (write_ || f == nullptr)
        return;
    write_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagFileRegisterWrite, counter_);
    write_->WriteByteList(addresses, values, n, kMemoryAreaFileRegister);
}

void CViewFileRegisterEditor::OnFileTransfer()
{
    auto* f = MainFrame();
    if (f == nullptr)
        return;
    // An online document reads from the PLC and passes an empty path. An offline one sends its
    // file, so it must be saved first, and a save that does not go through ends the transfer.
    comm::TransferDirection direction = comm::kPlcToWin;
    std::string path;
    if (!doc_.IsOnline()) {
        if (!doc_.SaveBeforeTransfer())
            return;
        direction = comm::kWinToPlc;
        path = doc_.Path();
    }
    app::CFrameTransferHost& host = f->TransferHost();
    comm::CDlgTransferWindow dlg(f, host);
    dlg.Model().SetTransferFile(direction, comm::kAreaFileRegister, path);
    const int code = host.runTransferDialog ? host.runTransferDialog(dlg) : dlg.RunModal();
    if (code != 2)
        f->ReportTransferResult(code);
}

void CViewFileRegisterEditor::OnMessage(const platform::Message& m)
{
    // A finished request carries its result in wParam and its tag in lParam.
    if (m.msg == kMsgStartMonitoring)
        OnStartMonitoring();
    else if (m.msg == comm::kMsgRequestDone)
        OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
}

void CViewFileRegisterEditor::OnStartMonitoring()
{
    // With the link gone the cycle ends here, and a later start message can begin it again.
    // closing_ is not cleared in this class, so after CancelRequestsAndWait no cycle starts.
    if (closing_ || !IsConnected()) {
        reading_ = false;
        ++cyclesStopped_;
        return;
    }
    // A start message that arrives during a cycle is ignored; otherwise two cycles would share
    // piece_ and remaining_.
    if (reading_)
        return;
    reading_ = true;
    ++cyclesBegun_;
    const int x = -horizontalScrollBar()->value();
    // The range is worked out again only after scrolling or resizing. The initial -1 values cannot
    // match a real row count, so the first cycle computes it.
    if (cache_.x != x || cache_.first != FirstRow() || cache_.rows != rowsPerPage_) {
        cache_ = {x, FirstRow(), rowsPerPage_};
        range_ = ComputeFileRegisterReadRange(FirstRow(), rowsPerPage_);
    }
    // A window too tall for one reply reads its range in pieces that fit.
    piece_ = SplitFileRegisterRange(range_).front();
    // What is left after the first piece; StoreReadReply counts it down to 0, which ends the
    // cycle.
    remaining_ = range_.length - piece_.length;
    SendPiece();
}

void CViewFileRegisterEditor::SendPiece()
{
    auto* f = MainFrame();
    if (f == nullptr) {
        // Without this the view would look busy for good, and later start messages would be turned
        // away.
        reading_ = false;
        ++cyclesStopped_;
        return;
    }
    if (!request_)
        request_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagFileRegisterRead, counter_);
    // The request object is reused for all reads, so it is given the frame's present port before
    // each one.
    request_->SetPort(f->GetPlcPort());
    ++readsSent_;
    request_->ReadMemory(static_cast<std::uint16_t>(piece_.start), static_cast<std::uint16_t>(piece_.length),
                         kMemoryAreaFileRegister);
}

void CViewFileRegisterEditor::OnPlcReply(int result, std::int32_t tag)
{
    if (tag == kTagFileRegisterRead)
        StoreReadReply(result);
    else if (tag == kTagFileRegisterSetBit || tag == kTagFileRegisterWrite)
        OnWriteReply(result, tag);
}

void CViewFileRegisterEditor::StoreReadReply(int result)
{
    auto* f = MainFrame();
    if (result != comm::kResultDone) {
        errorState_ = true;
        reading_ = false;
        ++cyclesStopped_;
        // Failed() stands first in the test so that it hears of every failed read, even while
        // closing or without a frame, when no box may be shown.
        if (readEpisode_.Failed() && !closing_ && f != nullptr)
            f->Link().ShowCommError();
        return;
    }
    comm::State().errorBoxShown = 0;
    readEpisode_.Succeeded();
    if (errorState_ != shownErrorState_) {
        shownErrorState_ = errorState_;
        if (f != nullptr)
            f->SetStatusIdle();
    }
    errorState_ = false;
    // A good reply may still arrive after CancelRequestsAndWait has cleared reading_; it is
    // dropped here and leaves the image as it was.
    if (!reading_)
        return;
    if (piece_.length > 0 && request_) {
        // Only what arrived, and never past the image; only the rows that
        // changed are drawn again, at the screen's rate.
        FileRegisterImage& img = doc_.Image();
        // Takes the smaller of what was asked for and what arrived: a piece of 100 bytes answered
        // with 60 stores 60.
        StoreRead(img.data(), img.size(), piece_.start, request_->GetReplyData(),
                  std::min<std::size_t>(piece_.length, request_->GetReplyLength()));
    }
    if (remaining_ == 0) {
        // reading_ must be cleared before the call, or OnStartMonitoring would take the cycle as
        // still running and return, and reading would end.
        reading_ = false;
        OnStartMonitoring();
        return;
    }
    if (!IsConnected()) {
        reading_ = false;
        ++cyclesStopped_;
        return;
    }
    // Moves on behind the piece just stored. If kRegisterReadPiece were 100 and 130 bytes
    // remained, the next piece would be 100 with 30 left, and the one after it 30 with 0 left.
    piece_.start += piece_.length;
    piece_.length = std::min<std::uint32_t>(remaining_, kRegisterReadPiece);
    remaining_ -= piece_.length;
    SendPiece();
}

void CViewFileRegisterEditor::OnWriteReply(int result, std::int32_t tag)
{
    auto* f = MainFrame();
    const bool setBit = tag == kTagFileRegisterSetBit;
    // Taking the request out of write_ frees the slot before a message box can open; left in place
    // it would block all later edits.
    std::shared_ptr<comm::CPlcRequest> done = std::move(write_);
    if (result == comm::kResultDone) {
        comm::State().errorBoxShown = 0;
        // A reply without its status byte counts as refused.
        const bool refused = !done || done->GetReplyLength() < 1 || done->GetReplyData()[0] != 0;
        if (refused) {
            if (f != nullptr)
                f->SetStatusText(0, setBit ? kSetResetFailedStatus : kChangeFailedStatus);
            platform::ShowMessage(setBit ? kSetResetFailedBox : kChangeFailedBox, platform::PromptButtons::Ok,
                                  platform::PromptIcon::Warning);
        } else {
            if (f != nullptr)
                f->SetStatusText(0, setBit ? kSetResetDone : kChangeDone);
            viewport()->update();
        }
    } else if (!closing_ && f != nullptr) {
        // The request itself failed, unlike a refusal, where the PLC answered. During closing
        // nothing is shown.
        f->Link().ShowCommError();
    }
    ++writeReplies_;
}

void CViewFileRegisterEditor::CancelRequestsAndWait()
{
    reading_ = false;
    // Set before the requests are cancelled, so that replies handled during the wait show no
    // communication error and start no new cycle. The wait uses counter_, which the read and write
    // requests share.
    closing_ = true;
    if (request_)
        (void)request_->Cancel();
    if (write_)
        (void)write_->Cancel();
    (void)app::WaitForRequests(*counter_, app::ShellEvent());
    if (auto* f = MainFrame())
        f->SetStatusIdle();
}

} // namespace korveld::tables::qt
