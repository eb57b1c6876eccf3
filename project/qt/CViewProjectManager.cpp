/*
 * Shows the selected project member or folder as labelled rows, scrolls over them and opens the
 * comment for editing. Painting does the central work: it reads the document afresh, lays out the
 * rows and leaves behind the character width, line height, comment box and scroll ranges that the
 * mouse, wheel and key handlers use until the next paint. Rows and box are in content coordinates,
 * so a mouse position has the scroll offsets added before it is tested. The pane registers with
 * the project on construction; after Detach the destructor, painting, mouse and key handlers leave
 * the project alone.
 */
#include "project/qt/CViewProjectManager.h"

#include "platform/CodePage.h"
#include "app/startup/AppSettings.h"
#include "platform/qt/ScrollBarWheel.h"
#include "project/CDocProjectManager.h"
#include "project/ProjectFile.h"
#include "project/ProjectStrings.h"
#include "project/qt/CProjectDocument.h"
#include "project/qt/ProjectCommands.h"
#include "app/qt/CMfrmKorveld.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace korveld::project::qt {

namespace {

// Names, paths and the file texts are the platform's own; only the comment
// is code-page text.
QString Shown(const std::string& text) { return QString::fromStdString(text); }
QString ShownComment(const std::string& bytes)
{
    // No more than the comment's dialog takes, which is all a project holds.
    QString t = QString::fromStdString(platform::ToUtf8(platform::LeadingCharacters(bytes, kMaxMemberCommentChars)));
    // CR LF becomes LF because paintEvent splits at LF alone and a CR would stay at the line's
    // end: "A\r\nB" gives the lines "A" and "B".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

int Widest(const QStringList& lines, const QFontMetrics& fm)
{
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return width;
}

QString Label(std::uint32_t id) { return QString::fromStdString(std::string(res::LoadString(id))); }

QFont PaneFont()
{
    const app::AppSettings& s = app::Settings();
    QFont f(QString::fromStdString(s.FontName));
    f.setStyleHint(QFont::TypeWriter);
    // QFont takes only pixel sizes above 0, so a stored height of 0 or less becomes 1.
    f.setPixelSize(std::max(1, s.FontHeightProject));
    return f;
}

} // namespace

CViewProjectManager::CViewProjectManager(CProjectDocument& doc, QWidget* parent)
    : QAbstractScrollArea(parent), owner_(doc)
{
    setObjectName(QStringLiteral("projectPane"));
    // Without tracking, Qt sends move events only while a button is held, and the status text
    // could not follow the pointer.
    viewport()->setMouseTracking(true);
    platform::ScrollBarWheel::RouteToViewport(this);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    owner_.Project().AddView(this);
}

CViewProjectManager::~CViewProjectManager()
{
    // Matches the AddView in the constructor. After Detach the project may be gone, so it must not
    // be reached through owner_.
    if (attached_)
        owner_.Project().RemoveView(this);
}

// Hint and member are ignored: any change repaints the whole pane, and paintEvent reads the
// document again.
void CViewProjectManager::OnProjectUpdate(int, const CDataProject*) { viewport()->update(); }

void CViewProjectManager::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (initialUpdateDone_)
        return;
    // Set before the call is queued, so a second showing cannot queue another. The call is bound
    // to this pane, and Qt drops it if the pane is destroyed first.
    initialUpdateDone_ = true;
    // The frame has its size only once it is shown and laid out.
    QMetaObject::invokeMethod(this, [this] { OnInitialUpdate(); }, Qt::QueuedConnection);
}

void CViewProjectManager::OnInitialUpdate()
{
    constexpr int kTotalWidth = 300;
    constexpr int kTotalHeight = 768;
    constexpr int kStep = 2;
    // A viewport 200 wide gets a range of 0 to 100; one of 300 or more gets 0 to 0. paintEvent
    // later replaces these ranges and steps with measured ones.
    horizontalScrollBar()->setRange(0, std::max(0, kTotalWidth - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, kTotalHeight - viewport()->height()));
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setPageStep(kStep);
        bar->setSingleStep(kStep);
    }
    QWidget* frame = parentWidget();
    // The pane may sit several widgets deep in its MDI frame; outside one the climb ends at null
    // and nothing is resized.
    while (frame != nullptr && qobject_cast<QMdiSubWindow*>(frame) == nullptr)
        frame = frame->parentWidget();
    if (frame == nullptr || frame->isMaximized())
        return;
    // Shrunk only: a pane smaller than the sizes keeps its frame.
    const int dx = std::max(0, viewport()->width() - kTotalWidth);
    // A viewport of 500 by 700 gives dx 200 and dy 0, so only the width of the frame shrinks.
    const int dy = std::max(0, viewport()->height() - kTotalHeight);
    if (dx > 0 || dy > 0)
        frame->resize(frame->width() - dx, frame->height() - dy);
}

void CViewProjectManager::paintEvent(QPaintEvent*)
{
    if (!attached_)
        return;
    QPainter p(viewport());
    p.setFont(PaneFont());
    const QFontMetrics fm(p.font());
    const int w = fm.averageCharWidth();
    const int h = fm.height();
    charWidth_ = w;
    lineHeight_ = h;
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // From here on all drawing is in content coordinates, and commentBox_ is stored in them too.
    p.translate(-scroll);

    const CDocProjectManager& d = owner_.Project();
    const bool file = d.GetSelectedLevel() == 2;
    std::vector<std::pair<QString, QString>> rows;
    if (file) {
        const auto f = d.GetFileProperties();
        // Label order: name, path, size, new time, write time, comment.
        const int valueOf[6] = {0, 1, 3, 4, 5, 2};
        // The comment goes last, as row 5, because its box runs on below it; the tests for i == 5
        // further down depend on this place. Row 2 takes f[3], the size.
        for (int i = 0; i < 6; ++i)
            rows.emplace_back(Label(str::kPaneFileLabelFirst + static_cast<std::uint32_t>(i)),
                              valueOf[i] == CDocProjectManager::kPropComment ? ShownComment(f[valueOf[i]])
                                                                             : Shown(f[valueOf[i]]));
    } else {
        const auto f = d.GetFolderProperties();
        rows.emplace_back(Label(str::kPaneFolderName), Shown(f[0]));
        rows.emplace_back(Label(str::kPaneFileLabelFirst + 1), Shown(f[1]));
    }
    // The first label alone sets the column for all rows: 10 characters at w = 8 give (10 + 3) * 8
    // = 104.
    valueColumn_ = (static_cast<int>(rows[0].first.size()) + 3) * w;
    int bottom = 0;
    int widest = 0;
    int top = h;
    int commentTop = 0;
    int commentRight = 0;
    // One blank line goes above each row: with h = 16 and one-line values the tops are 16, 48 and
    // 80.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            top = bottom + h;
        p.drawText(QPoint(w, top + fm.ascent()), rows[i].first);
        // The comment of many lines is measured once, not at every key that
        // scrolls the pane, and only the lines in the window are drawn.
        QStringList split;
        const QStringList* lines = &split;
        int width = 0;
        if (file && i == 5) {
            // Text and font are both compared, since the same text has another width in a new
            // font.
            if (rows[i].second != measuredText_ || p.font() != measuredFont_) {
                measuredText_ = rows[i].second;
                measuredFont_ = p.font();
                measuredLines_ = measuredText_.split(QLatin1Char('\n'));
                measuredWidth_ = Widest(measuredLines_, fm);
            }
            lines = &measuredLines_;
            width = measuredWidth_;
        } else {
            // An empty value still splits into one empty line, so its row keeps the height of a
            // line.
            split = rows[i].second.split(QLatin1Char('\n'));
            width = Widest(split, fm);
        }
        const int count = static_cast<int>(lines->size());
        const int first = std::clamp((scroll.y() - top) / h, 0, count);
        const int last = std::clamp((scroll.y() + viewport()->height() - top) / h + 1, 0, count);
        for (int l = first; l < last; ++l)
            p.drawText(QPoint(valueColumn_, top + l * h + fm.ascent()), (*lines)[l]);
        // Counts the lines that were not drawn as well, so the scroll range does not change with
        // the scroll position.
        const int valueHeight = count * h;
        bottom = top + valueHeight;
        const int right = valueColumn_ + width;
        if (file && i == 5) {
            commentTop = top;
            commentRight = right;
        }
        widest = std::max(widest, right);
    }
    // Cleared first, so that a folder leaves no old box to click on.
    commentBox_ = QRect();
    if (file) {
        const int clientW = viewport()->width();
        const int clientH = viewport()->height();
        const int left = valueColumn_ - 3;
        const int boxTop = commentTop - 3;
        int boxBottom = 0;
        // The box ends one line above the window's bottom, or 3 pixels below the text when that
        // reaches lower. With clientH 400 and h 16, text ending at 300 gives 384 and text ending
        // at 390 gives 393; in the second case bottom grows too, so the frame can be scrolled into
        // view.
        if (clientH - h < bottom) {
            boxBottom = bottom + 3;
            bottom += 3;
        } else {
            boxBottom = clientH - h;
        }
        int right = 0;
        // The right edge follows the window while the content fits; otherwise it lies 3 pixels
        // past the widest row, and widest grows by the same 3 for the scroll range. With w = 8,
        // clientW 500 and widest 400, it is 476 when another row is the widest and 479 when the
        // comment is.
        if (commentRight < widest) {
            if (clientW >= widest + 3 * w)
                right = clientW - 3 * w;
            else
                right = (widest += 3);
        } else if (widest + 3 * w + 3 <= clientW) {
            right = clientW - 3 * w + 3;
        } else {
            right = (widest += 3);
        }
        commentBox_ = QRect(QPoint(left, boxTop), QPoint(right, boxBottom));
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(commentBox_);
    }
    const int totalW = widest + 3 * w;
    const int totalH = bottom + h;
    // Set last, because the totals are known only after the rows are laid out. A total height of
    // 640 in a viewport of 400 gives a maximum of 240.
    horizontalScrollBar()->setRange(0, std::max(0, totalW - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, totalH - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(w);
    verticalScrollBar()->setSingleStep(h);
}

void CViewProjectManager::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!attached_)
        return;
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    // A click at y 50 in a pane scrolled down by 100 is at content y 150.
    const QPoint at = event->position().toPoint() +
                      QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (owner_.Project().GetSelectedLevel() == 2 && commentBox_.isValid() && commentBox_.contains(at))
        owner_.Project().EditComment();
}

void CViewProjectManager::mouseMoveEvent(QMouseEvent* event)
{
    if (!attached_)
        return;
    QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint() +
                      QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    app::CMfrmKorveld* f = FrameOf(this);
    if (f == nullptr || owner_.Project().GetSelectedLevel() != 2)
        return;
    if (commentBox_.isValid() && commentBox_.contains(at))
        f->SetStatusText(0, str::kCommentStatus);
    else
        f->SetStatusIdle();
}

void CViewProjectManager::focusInEvent(QFocusEvent* event)
{
    // While the pane counts as active, FileInTree refuses Delete from project and Start editor.
    // Losing the focus here does not clear the flag.
    owner_.SetPaneActive(true);
    QAbstractScrollArea::focusInEvent(event);
}

void CViewProjectManager::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (app::CMfrmKorveld* f = FrameOf(this)) {
        f->SetStatusIdle();
        // Passes on where the focus went; null, when no widget of the application has it, leaves
        // the tool bar as it is.
        OnProjectViewFocusLost(*f, QApplication::focusWidget());
    }
}

void CViewProjectManager::Scroll(int dx, int dy)
{
    // The scroll bar holds its value within the range, so a step past either end stops there.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    viewport()->update();
}

void CViewProjectManager::wheelEvent(QWheelEvent* event)
{
    // A tilt of the wheel sideways turns it by no vertical step: the pane
    // stays where it is.
    event->accept();
    const int turn = event->angleDelta().y();
    // The size of the turn does not count: an event moves the pane two lines, down for a negative
    // delta. With a line height of 16 that is 32 pixels.
    if (turn != 0)
        Scroll(0, turn < 0 ? 2 * lineHeight_ : -2 * lineHeight_);
}

void CViewProjectManager::keyPressEvent(QKeyEvent* event)
{
    if (!attached_)
        return;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    QScrollBar* hb = horizontalScrollBar();
    QScrollBar* vb = verticalScrollBar();
    // A key scrolled here is the pane's alone: the scroll area would move by
    // its own step once more.
    switch (event->key()) {
    case Qt::Key_PageUp: Scroll(0, -viewport()->height()); break;
    case Qt::Key_PageDown: Scroll(0, viewport()->height()); break;
    case Qt::Key_Home:
        hb->setValue(0);
        if (ctrl)
            vb->setValue(0);
        viewport()->update();
        break;
    case Qt::Key_End:
        hb->setValue(hb->maximum());
        if (ctrl)
            vb->setValue(vb->maximum());
        viewport()->update();
        break;
    case Qt::Key_Left: Scroll(-charWidth_, 0); break;
    case Qt::Key_Right: Scroll(charWidth_, 0); break;
    case Qt::Key_Up: Scroll(0, -lineHeight_); break;
    case Qt::Key_Down: Scroll(0, lineHeight_); break;
    case Qt::Key_E:
        // Without Ctrl, or with no file selected, the key goes on to the scroll area.
        if (ctrl && owner_.Project().GetSelectedLevel() == 2) {
            owner_.Project().OnEditComment();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace korveld::project::qt
