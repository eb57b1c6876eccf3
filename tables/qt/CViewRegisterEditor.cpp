/*
 * Draws a document's register image as a table, either one word per row with its sixteen bits as
 * lamps or kWordsPerRow words per row, and lets the user move, jump, edit, print and transfer.
 * Offline, edits go straight into the document's image and mark it modified. Online, they go out
 * as write requests, while a read cycle keeps refreshing the image for the rows in view. Replies
 * come back through target_ to OnMessage and OnPlcReply, which stores a piece and then sends the
 * next one or begins a new cycle. reading_ marks a running cycle and write_ a pending write, so
 * there is at most one of each. Call CancelRequestsAndWait before closing, since it stops the
 * cycle and waits for the requests to end.
 */
#include "tables/qt/CViewRegisterEditor.h"

#include "app/startup/AppSettings.h"
#include "app/link/FrameLink.h"
#include "app/link/RequestWait.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/qt/TableBarPictures.h"
#include "app/transfer/FrameTransferStrings.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "plcdef/OperandKind.h"
#include "platform/Prompt.h"
#include "tables/RegisterJump.h"
#include "tables/ChangeData.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/RegisterPrint.h"
#include "tables/qt/CDlgRegisterJump.h"
#include "tables/qt/CDlgSetPageRegister.h"
#include "tables/qt/RegisterPrinter.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kMsgStartMonitoring = 0x1402;
constexpr std::uint32_t kCommErrorText = 63200;
constexpr std::uint32_t kForceSetQuestion = 65240;
constexpr std::uint32_t kForceResetQuestion = 65241;
constexpr std::uint32_t kSetResetFailedStatus = 65428;
constexpr std::uint32_t kSetResetFailedBox = 65429;
constexpr std::uint32_t kSetResetDone = 65430;
constexpr std::uint32_t kChangeFailedStatus = 65245;
constexpr std::uint32_t kChangeFailedBox = 65246;
constexpr std::uint32_t kChangeDone = 65247;
// InstallToolBars puts buttons on these two bars; both lists reach the base view through
// OwnToolBars and OtherToolBars.
constexpr std::uint32_t kOwnToolBars[] = {139, 141};
constexpr std::uint32_t kOtherToolBars[] = {132, 133, 136, 137, 142, 144, 146, 147, 149,
                                            151, 152, 153, 154, 155, 156, 157};
} // namespace

// Messages sent to target_ arrive in OnMessage. No request is created yet, because that needs the
// main frame's port; showEvent does it on the first show.
CViewRegisterEditor::CViewRegisterEditor(CDocRegisterEditor& doc, QWidget* parent)
    : CWordTableView(parent), doc_(doc), target_([this](const platform::Message& m) { OnMessage(m); })
{
    RecalcLayout();
}

CViewRegisterEditor::~CViewRegisterEditor()
{
    // A request still running keeps itself alive; its reply finds no target.
    if (request_)
        (void)request_->Cancel();
    if (write_)
        (void)write_->Cancel();
}

// Returns true when the layout was rebuilt, which tells OnStartMonitoring to drop its cached read
// range and repaint. Without a main frame the controller kind counts as 0.
bool CViewRegisterEditor::RefreshExtent()
{
    std::int32_t kind = 0;
    if (auto* f = MainFrame())
        kind = f->GetPlcKind();
    if (VisibleExtent(doc_.IsOnline(), kind) == extent_)
        return false;
    // Another controller kind shows other areas: rows, scroll range and
    // cursor follow, and the next cycle reads only what is there now.
    RecalcLayout();
    return true;
}

// Each step uses the one before: the extent gives the row count, the row count the scroll bars,
// and the cursor is set again last, against the new table. kind_ must already hold the new display
// kind when this is called.
void CViewRegisterEditor::RecalcLayout()
{
    std::int32_t kind = 0;
    if (auto* f = MainFrame())
        kind = f->GetPlcKind();
    extent_ = VisibleExtent(doc_.IsOnline(), kind);
    totalRows_ = TotalRows(kind_, extent_);
    LayoutScrollBars((8 * 7 + 6) * cw_ - cw_ / 2);
    SetCursor(cursorColumn_, cursorRow_);
}

// Two bytes make a word. In the bit display a row is one word, so byte address 32 is on row 16; in
// the word displays that word number is divided once more by kWordsPerRow.
int CViewRegisterEditor::RowOfByte(std::size_t address) const
{
    return static_cast<int>(kind_ == kKindBit ? address / 2 : address / 2 / kWordsPerRow);
}

// The reverse of RowOfByte: the first byte of a row and the number of bytes it shows. A negative
// row is treated as row 0.
std::pair<std::size_t, std::size_t> CViewRegisterEditor::RowBytes(int row) const
{
    const std::size_t n = kind_ == kKindBit ? 2 : 2 * kWordsPerRow;
    return {static_cast<std::size_t>(std::max(row, 0)) * n, n};
}

// A view onto the document's own image, not a copy, so it shows what StoreRead and the offline
// edits put there.
std::span<const std::uint8_t> CViewRegisterEditor::ShownImage() const
{
    const RegisterImage& img = doc_.Image();
    return {img.data(), img.size()};
}

std::span<const std::uint32_t> CViewRegisterEditor::OwnToolBars() const { return kOwnToolBars; }

std::span<const std::uint32_t> CViewRegisterEditor::OtherToolBars() const { return kOtherToolBars; }

void CViewRegisterEditor::StatusIdle()
{
    if (auto* f = MainFrame())
        f->SetStatusIdle();
}

// Changes the display kind while keeping the cursor on the same word. An unknown kind or the
// present one is ignored. kind_ has to change before RecalcLayout, because the row count depends
// on it, so the old kind and the word number are taken first.
void CViewRegisterEditor::SetKind(int kind)
{
    if (kind == kind_ || kind < kKindBit || kind > kKindUnsigned)
        return;
    const int old = kind_;
    if (kind == kKindBit) {
        const int word = cursorRow_ * kWordsPerRow + cursorColumn_;
        kind_ = kind;
        RecalcLayout();
        // In the bit display the row is the word number, and columns from 16 on are value cells
        // beside the lamps. Coming from hex the cursor lands on column 19, from a decimal display
        // on 18.
        SetCursor(old == kKindHex ? 19 : 18, word);
        ScrollToRow(cursorRow_);
        horizontalScrollBar()->setValue(0);
    } else if (old == kKindBit) {
        // The row is already the word number here; remainder and quotient by kWordsPerRow turn it
        // into column and row of the word grid.
        const int word = cursorRow_;
        kind_ = kind;
        RecalcLayout();
        SetCursor(word % kWordsPerRow, word / kWordsPerRow);
        ScrollToRow(cursorRow_);
        horizontalScrollBar()->setValue(0);
    } else {
        // The word displays share one grid, so rows, scroll position and cursor stay valid and a
        // repaint is enough.
        kind_ = kind;
    }
    viewport()->update();
}

// Online, the row text also depends on the module types found through the two callbacks. That is
// why OnMessage repaints when new module types arrive.
std::string CViewRegisterEditor::AddressText(std::uint32_t byteAddress) const
{
    if (!doc_.IsOnline())
        return FormatRowAddress(byteAddress);
    return FormatRowAddress(
        byteAddress, [](int r, int s) { return plcdef::GetXyModuleType(r, s); },
        [](int r, int s) { return plcdef::GetIoModuleType(r, s); });
}

// Paints the rows from "from" up to but not including "end", where "first" is the row at the top
// of the window. Rows beyond the visible extent are left out, which also keeps the image index
// within the extent.
void CViewRegisterEditor::PaintTable(QPainter& p, int x0, int first, int from, int end, bool header)
{
    const RegisterImage& img = doc_.Image();
    const auto lineY = [&](int row) { return (row - first + 1) * lineHeight_; };
    if (kind_ == kKindBit) {
        if (header)
            DrawHeader(p, x0, 0, BitHeaderText());
        const int words = extent_ / 2;
        int row = from;
        for (; row < end && row < words; ++row) {
            const int y = lineY(row);
            const auto addr = static_cast<std::uint32_t>(row * 2);
            const std::string at = AddressText(addr);
            const bool reserved = at == "Res.";
            DrawText(p, x0 + cw_, y, at);
            // The high byte is at the even address: bytes 0x12 and 0x34 make the word 0x1234.
            // Every place that reads or writes a word here keeps to this order.
            const auto word = static_cast<std::uint16_t>((img[addr] << 8) | img[addr + 1]);
            // DrawLamps gets the cursor column on the cursor row and -1 on the others. A cursor on
            // a value cell, column 16 or higher, is inverted separately below.
            DrawLamps(p, x0 + 5 * cw_, y, word, row == cursorRow_ ? cursorColumn_ : -1, reserved);
            DrawText(p, x0 + 37 * cw_, y, BitRowValues(img[addr], img[addr + 1], reserved));
            if (row == cursorRow_ && cursorColumn_ >= 16) {
                const CellSpan s = ColumnSpan(kind_, cursorColumn_, cw_);
                Invert(p, x0 + s.left, y, s.right - s.left);
            }
        }
        return;
    }
    if (header)
        DrawText(p, x0, 0, WordHeaderText());
    const int rows = extent_ / 2 / kWordsPerRow;
    for (int row = from; row < end && row < rows; ++row) {
        const int y = lineY(row);
        const auto addr = static_cast<std::uint32_t>(row * kWordsPerRow * 2);
        const std::string at = AddressText(addr);
        DrawText(p, x0 + cw_, y, at);
        int x = x0 + (kind_ == kKindHex ? 5 : 6) * cw_;
        for (int j = 0; j < kWordsPerRow; ++j) {
            const std::uint32_t a = addr + static_cast<std::uint32_t>(j) * 2;
            const auto value = static_cast<std::uint16_t>((img[a] << 8) | img[a + 1]);
            // On the row whose address text is "A10 " just the last word is starred, on a reserved
            // row all of them. The comparison includes the trailing blank.
            const bool starred = at == "Res." || (at == "A10 " && j == kWordsPerRow - 1);
            const std::string cell = WordCellText(kind_, value, starred);
            DrawText(p, x, y, cell);
            if (row == cursorRow_ && j == cursorColumn_) {
                // The inverted part covers the digits and not the padding: four for hex, six for
                // signed (as in -32768) and five for unsigned (as in 65535).
                if (kind_ == kKindHex)
                    Invert(p, x + 2 * cw_, y, 4 * cw_);
                else if (kind_ == kKindSigned)
                    Invert(p, x, y, 6 * cw_);
                else
                    Invert(p, x + cw_, y, 5 * cw_);
            }
            // The next cell begins where this text ends, so the columns line up only while
            // WordCellText gives texts of equal length within a display kind.
            x += static_cast<int>(cell.size()) * cw_;
        }
    }
}

void CViewRegisterEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

// The setup that needs the main frame runs once, on the first show; later shows return early.
void CViewRegisterEditor::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!firstUpdate_)
        return;
    firstUpdate_ = false;
    // To the width of the word views.
    ShrinkFrame(8 * 7 + 8);
    RecalcLayout();
    if (auto* f = MainFrame()) {
        // This request object is kept and used again for each piece of each read cycle. It shares
        // counter_ with the write requests, which CancelRequestsAndWait relies on.
        request_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagRegisterRead, counter_);
        connect(f->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            OnActivateView(w != nullptr && w->widget() == this);
        });
        InstallToolBars();
        if (doc_.IsOnline() && !reading_)
            doc_.SetOnline(true);
        // An activation that happened before the connection above was made is not delivered to it,
        // so the first one is run by hand.
        OnActivateView(true);
    }
}

// The order decides who gets a key: editing keys first, then Ctrl+P and Ctrl+G, then navigation,
// then the letter jumps, and the scroll area last. Ctrl+Shift+P and Ctrl+Shift+G are not print and
// jump and go on to the later steps.
void CViewRegisterEditor::keyPressEvent(QKeyEvent* event)
{
    StatusIdle();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    if (EditingKey(event->key(), shift))
        return;
    switch (event->key()) {
    case Qt::Key_P:
        if (ctrl && !shift) {
            OnFilePrint();
            return;
        }
        break;
    case Qt::Key_G:
        if (ctrl && !shift) {
            OnEditJumpSpecifyAddress();
            return;
        }
        break;
    default: break;
    }
    if (NavigationKey(event->key(), ctrl))
        return;
    // The second key of a jump (Shift+Y, Shift+C, Shift+O, Ctrl+Shift+C);
    // the first ones are the menu's.
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        if (auto jump = AreaJumpOfKey(static_cast<char>('A' + (event->key() - Qt::Key_A)), shift, ctrl)) {
            JumpToWord(jump->firstWord);
            return;
        }
    QAbstractScrollArea::keyPressEvent(event);
}

bool CViewRegisterEditor::CanTransfer() const { return OnlineCheck() && !doc_.IsDosFile(); }

// Without a main frame the answer is no, so the commands that depend on it are disabled as well.
bool CViewRegisterEditor::OnlineCheck() const
{
    auto* f = MainFrame();
    return f != nullptr && f->IsCommandEnabled(0, 1, 0);
}

bool CViewRegisterEditor::IsCursorWordProtected() const
{
    return IsProtectedWord(CursorWordAddress(kind_, cursorColumn_, cursorRow_));
}

// The state of the bit under the cursor, 0 or 1, or -1 when the cursor is not on a lamp. Column 0
// is the highest bit: column 3 shifts the word by 12 and so gives bit 12.
int CViewRegisterEditor::GetCursorBit() const
{
    if (kind_ != kKindBit || cursorColumn_ >= 16)
        return -1;
    const RegisterImage& img = doc_.Image();
    const std::uint32_t a = CursorWordAddress(kind_, cursorColumn_, cursorRow_);
    const auto word = static_cast<std::uint16_t>((img[a] << 8) | img[a + 1]);
    return (word >> (15 - cursorColumn_)) & 1;
}

// Together with CanChangeData this splits the table: lamps (bit display, columns 0 to 15) can be
// set and reset, all other cells take typed values. Protected words allow neither, and online the
// connection must permit it too.
bool CViewRegisterEditor::CanSetReset() const
{
    if (IsCursorWordProtected() || kind_ != kKindBit || cursorColumn_ >= 16)
        return false;
    return !doc_.IsOnline() || OnlineCheck();
}

bool CViewRegisterEditor::CanChangeData() const
{
    if (IsCursorWordProtected() || (kind_ == kKindBit && cursorColumn_ < 16))
        return false;
    return !doc_.IsOnline() || OnlineCheck();
}

// Sets the bit under the cursor for a nonzero value and clears it for 0. It checks the cell
// itself, so a call on a protected word or off the lamps does nothing beyond scrolling the cursor
// into view.
void CViewRegisterEditor::SetOrReset(int value)
{
    if (!IsCursorVisible())
        ScrollToCursor(false);
    if (IsCursorWordProtected() || kind_ != kKindBit || cursorColumn_ >= 16)
        return;
    const std::uint32_t word = CursorWordAddress(kind_, cursorColumn_, cursorRow_);
    // The bit is addressed by byte and bit within the byte. Column 2 is bit 5 of the high byte at
    // the word's address; column 10 is bit 5 (15 - 10) of the low byte, one address further.
    const std::uint32_t address = cursorColumn_ < 8 ? word : word + 1;
    const int bit = cursorColumn_ < 8 ? 7 - cursorColumn_ : 15 - cursorColumn_;
    if (!doc_.IsOnline()) {
        std::uint8_t& byte = doc_.Image()[address];
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        // A bit that already has the wanted state must not mark the document as modified.
        if (((byte & mask) != 0) == (value != 0))
            return;
        byte = value != 0 ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
        doc_.SetModifiedFlag(true);
        viewport()->update();
        return;
    }
    auto* f = MainFrame();
    // One write at a time: write_ stays set until OnWriteReply takes it, and a command given
    // meanwhile is dropped.
    if (write_ || f == nullptr)
        return;
    if (app::Settings().CheckForceSetReset == 1 &&
        platform::ShowMessage(value != 0 ? kForceSetQuestion : kForceResetQuestion, platform::PromptButtons::YesNo,
                              platform::PromptIcon::Question, platform::kIdNo) != platform::kIdYes)
        return;
    // The image is not touched here; online, the new state shows once the read cycle has fetched
    // it.
    write_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagRegisterSetBit, counter_);
    write_->SetBit(static_cast<std::uint16_t>(address), bit, value, 0);
}

// Toggles the bit under the cursor. Off the lamps GetCursorBit gives -1 and neither branch runs.
void CViewRegisterEditor::OnEditSetReset()
{
    const int bit = GetCursorBit();
    if (bit == 0)
        OnEditSet();
    else if (bit == 1)
        OnEditReset();
}

// Asks for a new value for the cell under the cursor and stores it byte by byte, offline in the
// image and online with a write request. Lamps are refused, since SetOrReset handles them.
void CViewRegisterEditor::OnEditChangeData()
{
    if (!IsCursorVisible())
        ScrollToCursor(false);
    if (IsCursorWordProtected() || (kind_ == kKindBit && cursorColumn_ < 16))
        return;
    const std::uint32_t word = CursorWordAddress(kind_, cursorColumn_, cursorRow_);
    const RegisterImage& img = doc_.Image();
    const std::uint8_t high = img[word];
    const std::uint8_t low = img[word + 1];
    int mode = kChangeWordDecimal;
    // In the bit display the cursor column itself is the dialog mode, so the value columns and the
    // kChange constants have to keep the same numbers.
    if (kind_ == kKindBit)
        mode = cursorColumn_;
    else if (kind_ == kKindHex)
        mode = kChangeWordHex;
    CDlgChangeData dlg(mode, mode == kChangeByteLow ? low : high, static_cast<std::uint16_t>((high << 8) | low), this);
    // The dialog runs its own event loop, during which the frame may be destroyed; the guarded
    // pointer then becomes null and the status text is skipped.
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
    const bool byteMode = kind_ == kKindBit && (mode == kChangeByteHigh || mode == kChangeByteLow);
    if (byteMode) {
        addresses[0] = static_cast<std::uint16_t>(mode == kChangeByteHigh ? word : word + 1);
        values[0] = dlg.ByteValue();
    } else {
        // A word goes out as two single bytes, the high one first: 0x1234 for the word at 0x40
        // puts 0x12 at 0x40 and 0x34 at 0x41. A byte cell writes just its own address and leaves
        // the other half alone.
        addresses[0] = static_cast<std::uint16_t>(word);
        values[0] = static_cast<std::uint8_t>(dlg.WordValue() >> 8);
        addresses[1] = static_cast<std::uint16_t>(word + 1);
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
    write_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagRegisterWrite, counter_);
    write_->WriteByteList(addresses, values, n, 0);
}

// Ends a write begun by SetOrReset or OnEditChangeData; the tag chooses between the two sets of
// messages. A finished request can still have been refused by the controller, which shows in the
// first reply byte.
void CViewRegisterEditor::OnWriteReply(int result, std::int32_t tag)
{
    auto* f = MainFrame();
    const bool setBit = tag == kTagRegisterSetBit;
    // Taking the request out of write_ first allows the next write, while "done" keeps the reply
    // data alive until the end of this method.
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
        f->Link().ShowCommError();
    }
    ++writeReplies_;
}

// Adds the command buttons the first time a register window is shown. A bar that already has
// actions is left as it is, so a second window does not double the buttons.
void CViewRegisterEditor::InstallToolBars()
{
    auto* f = MainFrame();
    if (f == nullptr)
        return;
    QToolBar* bar = f->GetToolBar(139);
    if (bar == nullptr || !bar->actions().isEmpty() || bar == f->GetToolBar(0))
        return;
    // The buttons run the menu's commands, with their enabling, on the
    // active register window.
    // Save, Transfer, Print, Print preview, Bit, Signed decimal, Unsigned
    // decimal, Hexa, Set, Reset, Set/Reset, Change data.
    for (std::uint32_t command : {57603u, 32830u, 57607u, 57609u, 32982u, 32983u, 32984u, 32981u, 32828u, 32829u,
                                  32827u, 32826u})
        (void)f->AddCommandButton(bar, command);
    if (QToolBar* jumps = f->GetToolBar(141); jumps != nullptr && jumps != bar && jumps->actions().isEmpty()) {
        (void)f->AddCommandButton(jumps, 32825);
        for (const AreaJump& j : AreaJumps()) {
            // The button's picture is made from the jump's keys: a jump with key X and second key
            // Y would read X/Y, and one that needs Ctrl gets Ex in front.
            QString letters = j.ctrl ? QStringLiteral("Ex") : QString();
            letters += QLatin1Char(j.key);
            if (j.secondKey != 0)
                letters += QStringLiteral("/") + QLatin1Char(j.secondKey);
            (void)f->AddCommandButton(jumps, j.command, app::RegisterLetterPicture(letters));
        }
    }
}

// Puts the cursor on the target word with its row scrolled to and the table back at its left edge.
// AreaJumpTarget gets the row count because the same word sits on different rows in the bit and
// word displays.
void CViewRegisterEditor::JumpToWord(int firstWord)
{
    const JumpTarget t = AreaJumpTarget(kind_, firstWord, totalRows_);
    SetCursor(t.column, t.row);
    ScrollToRow(cursorRow_);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void CViewRegisterEditor::OnEditJumpSpecifyAddress()
{
    const std::uint32_t word = CursorWordAddress(kind_, cursorColumn_, cursorRow_);
    const std::string text = AddressText(word);
    CDlgRegisterJump dlg(text, 15 - cursorColumn_, JumpSuffixOfColumn(kind_, cursorColumn_), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const JumpTarget t = AddressJumpTarget(kind_, dlg.Address(), totalRows_);
    SetCursor(t.column, t.row);
    ScrollToRow(cursorRow_);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// Fetches the print range from the controller into the given image, because the read cycle covers
// just the rows in view. False means nothing should be printed: the range was invalid, the user
// cancelled (no message), or the transfer stopped.
bool CViewRegisterEditor::ReadPrintRange(RegisterImage& image)
{
    auto* f = MainFrame();
    if (f == nullptr)
        return false;
    const RegisterPrintRange& range = GetRegisterPrintRange();
    const RangeCheck c = CheckPrintRange(range.choice, range.from, range.to, kind_ != kKindBit);
    if (!c.ok) {
        platform::ShowMessage(c.message);
        return false;
    }
    app::CFrameTransferHost& host = f->TransferHost();
    comm::CDlgTransferWindow dlg(f, host);
    dlg.Model().SetRegisterPrintRange(c.start, c.end, range.choice == 0 ? std::string("D000") : range.from,
                                      range.choice == 0 ? std::string("UF7F") : range.to);
    // A host with its own runTransferDialog takes the place of the modal run; OnFileTransfer does
    // the same.
    const int code = host.runTransferDialog ? host.runTransferDialog(dlg) : dlg.RunModal();
    if (code == comm::kFinishCancelled)
        return false;
    if (code != comm::kFinishDone) {
        platform::ShowMessage(app::kIdsFileTransferStopped);
        return false;
    }
    const auto read = dlg.Model().GetRegisterImage();
    // The shorter of the two sizes limits the copy; image bytes beyond it keep what they had.
    std::copy_n(read.begin(), std::min(read.size(), image.size()), image.begin());
    return true;
}

// Online, the range is read before the print dialog opens, so a failed or cancelled read ends the
// command without asking for a printer.
void CViewRegisterEditor::OnFilePrint()
{
    RegisterPrintJob job = MakePrintJob(kind_, doc_.Image(), doc_.Title(), doc_.IsOnline());
    if (doc_.IsOnline() && !ReadPrintRange(job.image))
        return;
    if (!platform::RunPrintDialog(this))
        return;
    (void)PrintRegisters(platform::ApplicationPrinter(), job);
}

void CViewRegisterEditor::OnFilePrintPreview()
{
    // The preview repaints as often as it likes; it shows what was there
    // when it opened.
    const RegisterPrintJob job = MakePrintJob(kind_, doc_.Image(), doc_.Title(), doc_.IsOnline());
    // The job is captured by reference, so it has to outlive each repaint; this holds as long as
    // RunPrintPreview returns only after the preview has closed.
    platform::RunPrintPreview(this, [&job](QPrinter& p) { (void)PrintRegisters(p, job); });
}

// The direction follows the document: online the transfer goes from the controller to a file, with
// no path preset, offline from the document's file to the controller.
void CViewRegisterEditor::OnFileTransfer()
{
    auto* f = MainFrame();
    if (f == nullptr)
        return;
    comm::TransferDirection direction = comm::kPlcToWin;
    std::string path;
    if (!doc_.IsOnline()) {
        // The transfer is given the file's path, not the image, so unsaved edits must reach the
        // file first. If saving is refused, nothing is transferred.
        if (!doc_.DoSaveModified())
            return;
        direction = comm::kWinToPlc;
        path = doc_.Path();
    }
    app::CFrameTransferHost& host = f->TransferHost();
    comm::CDlgTransferWindow dlg(f, host);
    dlg.Model().SetTransferFile(direction, comm::kAreaNormal, path);
    const int code = host.runTransferDialog ? host.runTransferDialog(dlg) : dlg.RunModal();
    if (code != 2)
        f->ReportTransferResult(code);
}

void CViewRegisterEditor::OnFileSetPage()
{
    if (RunSetPageRegister(kind_ != kKindBit, this) == kSetPagePreview)
        OnFilePrintPreview();
}

// The reply comes to target_, where OnMessage repaints the address texts.
void CViewRegisterEditor::RequestModuleTypes()
{
    if (auto* f = MainFrame(); f != nullptr && doc_.IsOnline())
        f->Link().ReadXyModuleTypes(target_.Id());
}

// For a finished request wParam carries the result and lParam the tag given at creation, by which
// OnPlcReply tells reads from writes.
void CViewRegisterEditor::OnMessage(const platform::Message& m)
{
    if (m.msg == kMsgStartMonitoring)
        OnStartMonitoring();
    else if (m.msg == app::kMsgBlockRead)
        // New module types change the X/Y and I/O row letters, which no
        // read of the image would redraw.
        viewport()->update();
    else if (m.msg == comm::kMsgRequestDone)
        OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
}

// Begins one read cycle over the rows in view, or counts the cycle as stopped when the view is
// closing or not connected. A start message that arrives during a cycle is ignored, so two cycles
// never share the piece counters.
void CViewRegisterEditor::OnStartMonitoring()
{
    if (closing_ || !IsConnected()) {
        reading_ = false;
        ++cyclesStopped_;
        return;
    }
    if (reading_)
        return;
    reading_ = true;
    ++cyclesBegun_;
    if (RefreshExtent()) {
        // The cache key holds position, page size and kind but not the extent, so it is emptied to
        // have the range computed again.
        cache_ = {};
        viewport()->update();
    }
    const int x = -horizontalScrollBar()->value();
    if (cache_.x != x || cache_.first != FirstRow() || cache_.rows != rowsPerPage_ || cache_.kind != kind_) {
        cache_ = {x, FirstRow(), rowsPerPage_, kind_};
        range_ = ComputeReadRange(kind_, FirstRow(), rowsPerPage_, totalRows_, extent_);
    }
    // The range goes out in pieces of at most kRegisterReadPiece bytes, each sent after the reply
    // to the one before. A range of two and a half pieces is read as full, full and half, and
    // remaining_ is what is left after the current piece.
    pieceStart_ = range_.start;
    pieceLength_ = std::min<std::uint16_t>(range_.length, kRegisterReadPiece);
    remaining_ = static_cast<std::uint16_t>(range_.length - pieceLength_);
    SendPiece();
}

void CViewRegisterEditor::SendPiece()
{
    auto* f = MainFrame();
    if (f == nullptr) {
        reading_ = false;
        ++cyclesStopped_;
        return;
    }
    if (!request_)
        request_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagRegisterRead, counter_);
    // The port is taken from the frame again for each piece, so the request follows a change of
    // port.
    request_->SetPort(f->GetPlcPort());
    ++piecesSent_;
    request_->ReadMemory(pieceStart_, pieceLength_, 0);
}

// Write replies go to OnWriteReply; a read reply moves the cycle on. A failed read ends the cycle,
// and readEpisode_ decides whether this failure brings up the error box or just the status text.
void CViewRegisterEditor::OnPlcReply(int result, std::int32_t tag)
{
    if (tag == kTagRegisterSetBit || tag == kTagRegisterWrite) {
        OnWriteReply(result, tag);
        return;
    }
    if (tag != kTagRegisterRead)
        return;
    auto* f = MainFrame();
    if (result != comm::kResultDone) {
        errorState_ = true;
        if (f != nullptr && IsConnected())
            f->SetStatusText(0, kCommErrorText);
        reading_ = false;
        ++cyclesStopped_;
        if (readEpisode_.Failed() && !closing_ && f != nullptr)
            f->Link().ShowCommError();
        return;
    }
    readEpisode_.Succeeded();
    // errorState_ is cleared after this comparison, so the first good reply following a failure
    // still sees it set and puts the idle status back. The next good reply finds the two flags
    // different once more and does the same.
    if (errorState_ != shownErrorState_) {
        shownErrorState_ = errorState_;
        if (f != nullptr)
            f->SetStatusIdle();
    }
    errorState_ = false;
    if (pieceLength_ > 0 && reading_ && request_) {
        // Only what arrived, and never past the image; only the rows that
        // changed are drawn again, at the screen's rate.
        RegisterImage& img = doc_.Image();
        StoreRead(img.data(), img.size(), pieceStart_, request_->GetReplyData(),
                  std::min<std::size_t>(pieceLength_, request_->GetReplyLength()));
    }
    comm::State().errorBoxShown = 0;
    // The cycle may have been stopped while this reply was on its way; nothing more is sent then.
    if (!reading_)
        return;
    if (remaining_ == 0) {
        // The next cycle follows at once. reading_ must be cleared first, or OnStartMonitoring
        // would take the finished cycle for a running one and return.
        reading_ = false;
        OnStartMonitoring();
        return;
    }
    if (!IsConnected()) {
        reading_ = false;
        ++cyclesStopped_;
        return;
    }
    // The start moves by a full piece, because only the last piece can be shorter and none follows
    // it.
    pieceStart_ = static_cast<std::uint16_t>(pieceStart_ + kRegisterReadPiece);
    pieceLength_ = std::min<std::uint16_t>(remaining_, kRegisterReadPiece);
    remaining_ = static_cast<std::uint16_t>(remaining_ - pieceLength_);
    SendPiece();
}

// Stops everything before the view closes. The flags are set before cancelling, so replies that
// arrive during the wait neither send another piece nor open an error box. counter_ was given to
// each request created here, so the wait covers reads and writes alike.
void CViewRegisterEditor::CancelRequestsAndWait()
{
    reading_ = false;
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
