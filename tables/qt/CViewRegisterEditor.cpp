#include "tables/qt/CViewRegisterEditor.h"

#include "app/startup/AppSettings.h"
#include "app/link/RequestWait.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "app/qt/CMfrmKorveld.h"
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

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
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
constexpr std::uint32_t kOtherToolBars[] = {132, 133, 136, 137, 142, 144, 146, 147, 149,
                                            151, 152, 153, 154, 155, 156, 157};
} // namespace

CViewRegisterEditor::CViewRegisterEditor(CDocRegisterEditor& doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), target_([this](const platform::Message& m) { OnMessage(m); })
{
    setFocusPolicy(Qt::StrongFocus);
    QFont font(QString::fromStdString(app::Settings().FontName));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(8, app::Settings().FontHeightRegister));
    setFont(font);
    viewport()->setFont(font);
    const QFontMetrics fm(font);
    cw_ = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    lineHeight_ = std::max(1, fm.height());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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

app::CMfrmKorveld* CViewRegisterEditor::MainFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w))
            return f;
    return nullptr;
}

bool CViewRegisterEditor::IsConnected() const
{
    auto* f = MainFrame();
    if (f == nullptr)
        return false;
    auto port = f->GetPlcPort();
    return port && port->IsConnected();
}

int CViewRegisterEditor::FirstRow() const { return verticalScrollBar()->value(); }

void CViewRegisterEditor::RecalcLayout()
{
    std::int32_t kind = 0;
    if (auto* f = MainFrame())
        kind = f->GetPlcKind();
    extent_ = VisibleExtent(doc_.IsOnline(), kind);
    totalRows_ = TotalRows(kind_, extent_);
    rowsPerPage_ = viewport()->height() / lineHeight_ - 1;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, totalRows_ - std::max(rowsPerPage_, 1)));
    v->setPageStep(std::max(rowsPerPage_, 1));
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    const int width = (8 * 7 + 6) * cw_ - cw_ / 2;
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(cw_);
    SetCursor(cursorColumn_, cursorRow_);
}

void CViewRegisterEditor::SetCursor(int column, int row)
{
    cursorColumn_ = std::clamp(column, 0, LastColumn(kind_));
    cursorRow_ = totalRows_ > 0 ? std::clamp(row, 0, totalRows_ - 1) : 0;
}

void CViewRegisterEditor::SetKind(int kind)
{
    if (kind == kind_ || kind < kKindBit || kind > kKindUnsigned)
        return;
    const int old = kind_;
    if (kind == kKindBit) {
        const int word = cursorRow_ * kWordsPerRow + cursorColumn_;
        kind_ = kind;
        RecalcLayout();
        SetCursor(old == kKindHex ? 19 : 18, word);
        ScrollToRow(cursorRow_);
        horizontalScrollBar()->setValue(0);
    } else if (old == kKindBit) {
        const int word = cursorRow_;
        kind_ = kind;
        RecalcLayout();
        SetCursor(word % kWordsPerRow, word / kWordsPerRow);
        ScrollToRow(cursorRow_);
        horizontalScrollBar()->setValue(0);
    } else {
        kind_ = kind;
    }
    viewport()->update();
}

void CViewRegisterEditor::ScrollToRow(int row) { verticalScrollBar()->setValue(row); }

bool CViewRegisterEditor::IsCursorVisible() const
{
    const int first = FirstRow();
    if (cursorRow_ < first || cursorRow_ >= first + rowsPerPage_)
        return false;
    const CellSpan s = ColumnSpan(kind_, cursorColumn_, cw_);
    const int hx = horizontalScrollBar()->value();
    return s.left >= hx && s.right <= hx + viewport()->width();
}

void CViewRegisterEditor::ScrollToCursor(bool fullyLeft)
{
    const int first = FirstRow();
    if (cursorRow_ < first)
        ScrollToRow(cursorRow_);
    else if (cursorRow_ >= first + rowsPerPage_)
        ScrollToRow(std::max(0, cursorRow_ + 1 - rowsPerPage_));
    QScrollBar* h = horizontalScrollBar();
    if (fullyLeft) {
        h->setValue(0);
        return;
    }
    const CellSpan s = ColumnSpan(kind_, cursorColumn_, cw_);
    const int extra = kind_ == kKindBit ? 0 : 10;
    if (s.left < h->value())
        h->setValue(s.left + extra);
    else if (s.right > h->value() + viewport()->width())
        h->setValue(s.right - viewport()->width() + extra);
}

std::string CViewRegisterEditor::AddressText(std::uint32_t byteAddress) const
{
    if (!doc_.IsOnline())
        return FormatRowAddress(byteAddress);
    return FormatRowAddress(
        byteAddress, [](int r, int s) { return plcdef::GetXyModuleType(r, s); },
        [](int r, int s) { return plcdef::GetIoModuleType(r, s); });
}

void CViewRegisterEditor::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    const int ascent = fm.ascent();
    const int x0 = -horizontalScrollBar()->value();
    const int first = FirstRow();
    const int end = first + rowsPerPage_ + 1;
    const RegisterImage& img = doc_.Image();
    auto text = [&](int x, int y, const std::string& s) { p.drawText(x, y + ascent, QString::fromStdString(s)); };
    auto invert = [&](int x, int y, int w) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(x, y, w, lineHeight_, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    int y = 0;
    if (kind_ == kKindBit) {
        const std::string head = BitHeaderText();
        text(x0, y, head);
        const int hx = x0 + static_cast<int>(head.size()) * cw_;
        text(hx + cw_ / 2, y, "HEX");
        y += lineHeight_;
        int row = first;
        const int words = extent_ / 2;
        for (; row < end && row < words; ++row, y += lineHeight_) {
            const auto addr = static_cast<std::uint32_t>(row * 2);
            const std::string at = AddressText(addr);
            const bool reserved = at == "Res.";
            text(x0 + cw_, y, at);
            for (int c = 0; c < 16; ++c) {
                const int cx = x0 + 5 * cw_ + 2 * cw_ * c;
                const int bit = GetBit(c);
                const std::uint16_t word = static_cast<std::uint16_t>((img[addr] << 8) | img[addr + 1]);
                if (row == cursorRow_ && c == cursorColumn_) {
                    QPolygon tri;
                    tri << QPoint(cx + 1, y + lineHeight_ / 4) << QPoint(cx + cw_ - 1, y + lineHeight_ / 2)
                        << QPoint(cx + 1, y + 3 * lineHeight_ / 4);
                    p.setBrush(Qt::black);
                    p.drawPolygon(tri);
                }
                const QRect box(cx + cw_, y + lineHeight_ / 4, cw_ - 2, lineHeight_ / 2);
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                if (reserved) {
                    p.drawLine(box.topLeft(), box.bottomRight());
                    p.drawLine(box.topRight(), box.bottomLeft());
                } else if ((word >> bit) & 1) {
                    p.fillRect(box, Qt::black);
                }
            }
            text(x0 + 37 * cw_, y, BitRowValues(img[addr], img[addr + 1], reserved));
            if (row == cursorRow_ && cursorColumn_ >= 16) {
                const CellSpan s = ColumnSpan(kind_, cursorColumn_, cw_);
                invert(x0 + s.left, y, s.right - s.left);
            }
        }
        if (row >= words)
            text(x0, y, std::string(8 + 8 * 8, ' '));
        return;
    }
    text(x0, y, WordHeaderText());
    y += lineHeight_;
    const int rows = extent_ / 2 / kWordsPerRow;
    int row = first;
    for (; row < end && row < rows; ++row, y += lineHeight_) {
        const auto addr = static_cast<std::uint32_t>(row * kWordsPerRow * 2);
        const std::string at = AddressText(addr);
        text(x0 + cw_, y, at);
        int x = x0 + (kind_ == kKindHex ? 5 : 6) * cw_;
        for (int j = 0; j < kWordsPerRow; ++j) {
            const std::uint32_t a = addr + static_cast<std::uint32_t>(j) * 2;
            const auto value = static_cast<std::uint16_t>((img[a] << 8) | img[a + 1]);
            const bool starred = at == "Res." || (at == "A10 " && j == kWordsPerRow - 1);
            const std::string cell = WordCellText(kind_, value, starred);
            text(x, y, cell);
            if (row == cursorRow_ && j == cursorColumn_) {
                if (kind_ == kKindHex)
                    invert(x + 2 * cw_, y, 4 * cw_);
                else if (kind_ == kKindSigned)
                    invert(x, y, 6 * cw_);
                else
                    invert(x + cw_, y, 5 * cw_);
            }
            x += static_cast<int>(cell.size()) * cw_;
        }
    }
    if (row >= rows)
        text(x0, y, std::string(8 + 8 * 8, ' '));
}

void CViewRegisterEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

void CViewRegisterEditor::scrollContentsBy(int, int) { viewport()->update(); }

void CViewRegisterEditor::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!firstUpdate_)
        return;
    firstUpdate_ = false;
    // The frame only shrinks: to the width of the word views and at most
    // 1200 pixels of rows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub != nullptr && !sub->isMaximized()) {
        const QSize client = viewport()->size();
        const int w = std::min((8 * 7 + 8) * cw_, client.width());
        const int h = std::min(1200, client.height());
        sub->resize(sub->width() - (client.width() - w), sub->height() - (client.height() - h));
    }
    RecalcLayout();
    if (auto* f = MainFrame()) {
        request_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagRegisterRead, counter_);
        connect(f->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            OnActivateView(w != nullptr && w->widget() == this);
        });
        InstallToolBars();
        if (doc_.IsOnline() && !reading_)
            doc_.SetOnline(true);
        OnActivateView(true);
    }
}

void CViewRegisterEditor::keyPressEvent(QKeyEvent* event)
{
    if (auto* f = MainFrame())
        f->SetStatusIdle();
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool wasVisible = IsCursorVisible();
    int col = cursorColumn_;
    int row = cursorRow_;
    bool fullyLeft = false;
    switch (event->key()) {
    case Qt::Key_PageUp:
        SetCursor(col, row - rowsPerPage_);
        if (wasVisible)
            ScrollToRow(FirstRow() - rowsPerPage_);
        else
            ScrollToCursor(false);
        viewport()->update();
        return;
    case Qt::Key_PageDown:
        SetCursor(col, row + rowsPerPage_);
        if (wasVisible)
            ScrollToRow(FirstRow() + rowsPerPage_);
        else
            ScrollToCursor(false);
        viewport()->update();
        return;
    case Qt::Key_End:
        col = LastColumn(kind_);
        if (ctrl)
            row = totalRows_ - 1;
        break;
    case Qt::Key_Home:
        col = 0;
        if (ctrl)
            row = 0;
        fullyLeft = true;
        break;
    case Qt::Key_Left:
        if (col == 0)
            fullyLeft = true;
        col -= ctrl ? 2 : 1;
        break;
    case Qt::Key_Right: col += ctrl ? 2 : 1; break;
    case Qt::Key_Up: row -= ctrl ? 4 : 1; break;
    case Qt::Key_Down: row += ctrl ? 4 : 1; break;
    // The accelerators of the register editor's editing commands.
    case Qt::Key_Insert:
        if ((event->modifiers() & Qt::ShiftModifier) && CanSetReset())
            OnEditSet();
        return;
    case Qt::Key_Delete:
        if ((event->modifiers() & Qt::ShiftModifier) && CanSetReset())
            OnEditReset();
        return;
    case Qt::Key_Space:
        if (CanSetReset())
            OnEditSetReset();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CanChangeData())
            OnEditChangeData();
        return;
    case Qt::Key_P:
        if (ctrl && !(event->modifiers() & Qt::ShiftModifier)) {
            OnFilePrint();
            return;
        }
        [[fallthrough]];
    case Qt::Key_G:
        if (ctrl && !(event->modifiers() & Qt::ShiftModifier)) {
            OnEditJumpSpecifyAddress();
            return;
        }
        [[fallthrough]];
    default:
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            if (auto jump = AreaJumpOfKey(static_cast<char>('A' + (event->key() - Qt::Key_A)),
                                          (event->modifiers() & Qt::ShiftModifier) != 0, ctrl)) {
                JumpToWord(jump->firstWord);
                return;
            }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    SetCursor(col, row);
    if (fullyLeft) {
        if (!(IsCursorVisible() && horizontalScrollBar()->value() == 0))
            ScrollToCursor(true);
    } else if (!IsCursorVisible()) {
        ScrollToCursor(false);
    }
    viewport()->update();
}

bool CViewRegisterEditor::MoveCursorTo(QPoint at)
{
    if (auto* f = MainFrame())
        f->SetStatusIdle();
    const int column = HitTestColumn(kind_, at.x() + horizontalScrollBar()->value(), cw_);
    if (column < 0 || at.y() <= lineHeight_)
        return false;
    SetCursor(column, (at.y() - lineHeight_) / lineHeight_ + FirstRow());
    if (!IsCursorVisible())
        ScrollToCursor(false);
    viewport()->update();
    return true;
}

void CViewRegisterEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    (void)MoveCursorTo(event->position().toPoint());
}

void CViewRegisterEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !MoveCursorTo(event->position().toPoint()))
        return;
    if (IsCursorWordProtected() || (doc_.IsOnline() && !OnlineCheck()))
        return;
    if (kind_ == kKindBit && cursorColumn_ < 16)
        OnEditSetReset();
    else
        OnEditChangeData();
}

void CViewRegisterEditor::contextMenuEvent(QContextMenuEvent* event)
{
    (void)MoveCursorTo(event->pos());
    const bool check = OnlineCheck();
    const bool editable = (!doc_.IsOnline() || check) && !IsCursorWordProtected();
    const bool bitColumn = kind_ == kKindBit && cursorColumn_ < 16;
    QMenu menu(this);
    QAction* set = menu.addAction(QStringLiteral("&Set\tShift+Ins"), this, [this] { OnEditSet(); });
    QAction* reset = menu.addAction(QStringLiteral("&Reset\tShift+Del"), this, [this] { OnEditReset(); });
    QAction* toggle = menu.addAction(QStringLiteral("Set/Reset\tSpace"), this, [this] { OnEditSetReset(); });
    menu.addSeparator();
    QAction* change = menu.addAction(QStringLiteral("&Change data...\tEnter"), this, [this] { OnEditChangeData(); });
    menu.addSeparator();
    QAction* transfer = menu.addAction(QStringLiteral("&Transfer...\tCtrl+T"), this, [this] { OnFileTransfer(); });
    for (QAction* a : {set, reset, toggle})
        a->setEnabled(editable && bitColumn);
    change->setEnabled(editable && !bitColumn);
    transfer->setEnabled(check && !doc_.IsDosFile());
    menu.exec(event->globalPos() + QPoint(15, 10));
}

bool CViewRegisterEditor::OnlineCheck() const
{
    auto* f = MainFrame();
    return f != nullptr && f->IsCommandEnabled(0, 1, 0);
}

bool CViewRegisterEditor::IsCursorWordProtected() const
{
    return IsProtectedWord(CursorWordAddress(kind_, cursorColumn_, cursorRow_));
}

int CViewRegisterEditor::GetCursorBit() const
{
    if (kind_ != kKindBit || cursorColumn_ >= 16)
        return -1;
    const RegisterImage& img = doc_.Image();
    const std::uint32_t a = CursorWordAddress(kind_, cursorColumn_, cursorRow_);
    const auto word = static_cast<std::uint16_t>((img[a] << 8) | img[a + 1]);
    return (word >> (15 - cursorColumn_)) & 1;
}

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

void CViewRegisterEditor::SetOrReset(int value)
{
    if (!IsCursorVisible())
        ScrollToCursor(false);
    if (IsCursorWordProtected() || kind_ != kKindBit || cursorColumn_ >= 16)
        return;
    const std::uint32_t word = CursorWordAddress(kind_, cursorColumn_, cursorRow_);
    const std::uint32_t address = cursorColumn_ < 8 ? word : word + 1;
    const int bit = cursorColumn_ < 8 ? 7 - cursorColumn_ : 15 - cursorColumn_;
    if (!doc_.IsOnline()) {
        std::uint8_t& byte = doc_.Image()[address];
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        if (((byte & mask) != 0) == (value != 0))
            return;
        byte = value != 0 ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
        doc_.SetModifiedFlag(true);
        viewport()->update();
        return;
    }
    auto* f = MainFrame();
    if (write_ || f == nullptr)
        return;
    if (app::Settings().CheckForceSetReset == 1 &&
        platform::ShowMessage(value != 0 ? kForceSetQuestion : kForceResetQuestion, platform::PromptButtons::YesNo,
                              platform::PromptIcon::Question, platform::kIdNo) != platform::kIdYes)
        return;
    write_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagRegisterSetBit, counter_);
    write_->SetBit(static_cast<std::uint16_t>(address), bit, value, 0);
}

void CViewRegisterEditor::OnEditSetReset()
{
    const int bit = GetCursorBit();
    if (bit == 0)
        OnEditSet();
    else if (bit == 1)
        OnEditReset();
}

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
    if (kind_ == kKindBit)
        mode = cursorColumn_;
    else if (kind_ == kKindHex)
        mode = kChangeWordHex;
    CDlgChangeData dlg(mode, mode == kChangeByteLow ? low : high, static_cast<std::uint16_t>((high << 8) | low), this);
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

void CViewRegisterEditor::OnWriteReply(int result, std::int32_t tag)
{
    auto* f = MainFrame();
    const bool setBit = tag == kTagRegisterSetBit;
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
}

void CViewRegisterEditor::wheelEvent(QWheelEvent* event)
{
    const int notches = wheel_.Add(event->angleDelta().y());
    if (notches != 0)
        ScrollToRow(FirstRow() - 2 * notches);
    viewport()->update();
    event->accept();
}

void CViewRegisterEditor::OnActivateView(bool activate)
{
    auto* f = MainFrame();
    if (!activate || f == nullptr)
        return;
    for (std::uint32_t id : kOtherToolBars)
        f->ShowToolBar(id, false);
    for (std::uint32_t id : {139u, 141u})
        if (f->ToolBarWanted(id) != 0 && !f->IsToolBarVisible(id))
            f->ShowToolBar(id, true);
}

void CViewRegisterEditor::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    auto* f = MainFrame();
    QWidget* to = QApplication::focusWidget();
    if (f == nullptr || to == nullptr)
        return;
    for (std::uint32_t id : {139u, 141u}) {
        QToolBar* bar = f->GetToolBar(id);
        if (bar != nullptr && (to == bar || bar->isAncestorOf(to))) {
            f->ShowToolBar(id, false);
            f->ToolBarWanted(id) = 0;
        }
    }
}

void CViewRegisterEditor::InstallToolBars()
{
    auto* f = MainFrame();
    if (f == nullptr)
        return;
    QToolBar* bar = f->GetToolBar(139);
    if (bar == nullptr || !bar->actions().isEmpty() || bar == f->GetToolBar(0))
        return;
    // The bar's buttons act on the active register window.
    const std::pair<const char*, int> kinds[] = {{"Bit", kKindBit},
                                                 {"Signed decimal", kKindSigned},
                                                 {"Unsigned decimal", kKindUnsigned},
                                                 {"Hexa", kKindHex}};
    QPointer<app::CMfrmKorveld> frame(f);
    auto active = [frame]() -> CViewRegisterEditor* {
        if (!frame)
            return nullptr;
        QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow();
        return sub ? qobject_cast<CViewRegisterEditor*>(sub->widget()) : nullptr;
    };
    if (QToolBar* jumps = f->GetToolBar(141); jumps != nullptr && jumps != bar && jumps->actions().isEmpty()) {
        jumps->addAction(QStringLiteral("Specify address"), jumps, [active] {
            if (auto* v = active())
                v->OnEditJumpSpecifyAddress();
        });
        for (const AreaJump& j : AreaJumps()) {
            QString name = j.ctrl ? QStringLiteral("Ex") : QString();
            name += QLatin1Char(j.key);
            if (j.secondKey != 0)
                name += QStringLiteral("/") + QLatin1Char(j.secondKey);
            jumps->addAction(name, jumps, [active, word = j.firstWord] {
                if (auto* v = active())
                    v->JumpToWord(word);
            });
        }
    }
    const std::pair<const char*, void (*)(CViewRegisterEditor&)> files[] = {
        {"Save", [](CViewRegisterEditor& v) { (void)v.Doc().OnFileSave(); }},
        {"Print", [](CViewRegisterEditor& v) { v.OnFilePrint(); }},
        {"Print preview", [](CViewRegisterEditor& v) { v.OnFilePrintPreview(); }},
    };
    for (const auto& [name, run] : files)
        bar->addAction(QString::fromLatin1(name), bar, [active, run = run] {
            if (auto* v = active())
                run(*v);
        });
    for (const auto& [name, kind] : kinds) {
        bar->addAction(QString::fromLatin1(name), bar, [frame, kind = kind] {
            if (!frame)
                return;
            if (QMdiSubWindow* sub = frame->MdiArea()->activeSubWindow())
                if (auto* v = qobject_cast<CViewRegisterEditor*>(sub->widget()))
                    v->SetKind(kind);
        });
    }
}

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
    const int code = host.runTransferDialog ? host.runTransferDialog(dlg) : dlg.RunModal();
    if (code == comm::kFinishCancelled)
        return false;
    if (code != comm::kFinishDone) {
        platform::ShowMessage(app::kIdsFileTransferStopped);
        return false;
    }
    const auto read = dlg.Model().GetRegisterImage();
    std::copy_n(read.begin(), std::min(read.size(), image.size()), image.begin());
    return true;
}

void CViewRegisterEditor::OnFilePrint()
{
    RegisterPrintJob job = MakePrintJob(kind_, doc_.Image(), doc_.Title(), doc_.IsOnline());
    if (doc_.IsOnline() && !ReadPrintRange(job.image))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    (void)PrintRegisters(printer, job);
}

void CViewRegisterEditor::OnFilePrintPreview()
{
    // The preview repaints as often as it likes; it shows what was there
    // when it opened.
    const RegisterPrintJob job = MakePrintJob(kind_, doc_.Image(), doc_.Title(), doc_.IsOnline());
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    QPrintPreviewDialog dlg(&printer, this);
    connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&job](QPrinter* p) { (void)PrintRegisters(*p, job); });
    dlg.exec();
}

void CViewRegisterEditor::OnFileTransfer()
{
    auto* f = MainFrame();
    if (f == nullptr)
        return;
    comm::TransferDirection direction = comm::kPlcToWin;
    std::string path;
    if (!doc_.IsOnline()) {
        if (doc_.IsNew())
            doc_.SetModifiedFlag(true);
        if (doc_.IsModified()) {
            (void)doc_.DoSaveModified();
            if (doc_.IsModified())
                return;
        }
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

void CViewRegisterEditor::RequestModuleTypes()
{
    if (auto* f = MainFrame(); f != nullptr && doc_.IsOnline())
        f->Link().ReadXyModuleTypes(target_.Id());
}

void CViewRegisterEditor::OnMessage(const platform::Message& m)
{
    if (m.msg == kMsgStartMonitoring)
        OnStartMonitoring();
    else if (m.msg == comm::kMsgRequestDone)
        OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
}

void CViewRegisterEditor::OnStartMonitoring()
{
    if (closing_ || !IsConnected()) {
        reading_ = false;
        return;
    }
    if (reading_)
        return;
    reading_ = true;
    const int x = -horizontalScrollBar()->value();
    if (cache_.x != x || cache_.first != FirstRow() || cache_.rows != rowsPerPage_ || cache_.kind != kind_) {
        cache_ = {x, FirstRow(), rowsPerPage_, kind_};
        range_ = ComputeReadRange(kind_, FirstRow(), rowsPerPage_, totalRows_, extent_);
    }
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
        return;
    }
    if (!request_)
        request_ = comm::CPlcRequest::Create(f->GetPlcPort(), target_.Id(), kTagRegisterRead, counter_);
    request_->SetPort(f->GetPlcPort());
    ++piecesSent_;
    request_->ReadMemory(pieceStart_, pieceLength_, 0);
}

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
        if (readEpisode_.Failed() && !closing_ && f != nullptr)
            f->Link().ShowCommError();
        return;
    }
    readEpisode_.Succeeded();
    if (errorState_ != shownErrorState_) {
        shownErrorState_ = errorState_;
        if (f != nullptr)
            f->SetStatusIdle();
    }
    errorState_ = false;
    if (pieceLength_ > 0 && reading_ && request_) {
        // Only what arrived, and never past the image.
        RegisterImage& img = doc_.Image();
        std::size_t n = std::min<std::size_t>(pieceLength_, request_->GetReplyLength());
        n = std::min(n, img.size() - std::min<std::size_t>(pieceStart_, img.size()));
        std::copy_n(request_->GetReplyData(), n, img.begin() + pieceStart_);
    }
    comm::State().errorBoxShown = 0;
    if (!reading_)
        return;
    if (remaining_ == 0) {
        viewport()->update();
        reading_ = false;
        OnStartMonitoring();
        return;
    }
    if (!IsConnected()) {
        reading_ = false;
        return;
    }
    pieceStart_ = static_cast<std::uint16_t>(pieceStart_ + kRegisterReadPiece);
    pieceLength_ = std::min<std::uint16_t>(remaining_, kRegisterReadPiece);
    remaining_ = static_cast<std::uint16_t>(remaining_ - pieceLength_);
    SendPiece();
}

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
