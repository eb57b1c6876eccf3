/*
 * Shows the sixteen entries of the document's table as pairs of radio buttons and writes a click
 * straight back into the document. Refresh sets the buttons from the table; in the other direction
 * a click stores the button's id through SetEntry and marks the document modified. refreshing_
 * keeps the first direction from setting off the second. Ctrl keys are claimed in event and then
 * carried out in keyPressEvent as menu commands.
 */
#include "tables/qt/CViewExtendedIO.h"

#include "app/qt/CMfrmKorveld.h"
#include "platform/qt/KeyModifiers.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/TableWindowFrames.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <algorithm>
#include <string>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CViewExtendedIO::CViewExtendedIO(CDocExtendedIO& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 16; ++i) {
        auto* box = new QGroupBox(this);
        auto* row = new QHBoxLayout(box);
        row->addWidget(new QLabel(QString::number(i, 16).toUpper(), box));
        xy_[static_cast<std::size_t>(i)] = new QRadioButton(T(str::kEioXy), box);
        io_[static_cast<std::size_t>(i)] = new QRadioButton(T(str::kEioIo), box);
        auto* group = new QButtonGroup(box);
        group->addButton(xy_[static_cast<std::size_t>(i)], 0);
        // The ids double as entry values, 0 for X/Y and 1 for I/O, so the click handler can hand
        // its id unchanged to SetEntry.
        group->addButton(io_[static_cast<std::size_t>(i)], 1);
        row->addWidget(xy_[static_cast<std::size_t>(i)]);
        row->addWidget(io_[static_cast<std::size_t>(i)]);
        connect(group, &QButtonGroup::idClicked, this, [this, i](int id) {
            if (!refreshing_) {
                doc_.SetEntry(static_cast<std::size_t>(i), id);
                doc_.SetModified(true);
            }
        });
        // Fills downwards first: entry 3 lands in row 3, column 0, and entry 11 in row 11 % 8 = 3,
        // column 11 / 8 = 1.
        grid->addWidget(box, i % 8, i / 8);
    }
    Refresh();
    WatchToolBarFocus(this, 156);
}

void CViewExtendedIO::InitialUpdate()
{
    Refresh();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub != nullptr && isVisible() && !sub->isMaximized()) {
        const QSize form = sizeHint().expandedTo(minimumSizeHint());
        // The frame can shrink here but not grow: a view 500 wide around a form of 300 takes 200
        // off the frame, while a form wider than the view gives w = width() and a difference of 0.
        const int w = std::min(form.width(), width()), h = std::min(form.height(), height());
        sub->resize(sub->width() - (width() - w), sub->height() - (height() - h));
    }
    if (doc_.Table().Entry(0) == 1) {
        io_[0]->setFocus();
        // The focus on a radio button is no change of the user's.
        doc_.SetModified(false);
    }
}

void CViewExtendedIO::Refresh()
{
    refreshing_ = true;
    // An entry with a value other than 1 shows as X/Y.
    for (std::size_t i = 0; i < 16; ++i)
        (doc_.Table().Entry(i) == 1 ? io_[i] : xy_[i])->setChecked(true);
    refreshing_ = false;
}

void CViewExtendedIO::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!initialised_) {
        // Show events come again whenever the window reappears; the flag keeps the shrinking and
        // the focus change to the first one.
        initialised_ = true;
        InitialUpdate();
    }
    FollowWindowActivation(this, 156);
    ShowEditorToolBar(this, 156);
}

void CViewExtendedIO::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The form itself takes no keys: the focus it is given goes on to its
    // first control, entry 0's chosen button.
    if (QApplication::focusWidget() == this)
        (doc_.Table().Entry(0) == 1 ? io_[0] : xy_[0])->setFocus(e->reason());
    ShowEditorToolBar(this, 156);
}

bool CViewExtendedIO::event(QEvent* e)
{
    // Ctrl+W, Ctrl+R and Ctrl+S are this window's Write to PLC, Reload and
    // Save, never the window system's close or any other shortcut. With
    // Shift as well they are the menu's RUN and STOP.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (platform::OnlyCtrl(*k) &&
            (k->key() == Qt::Key_W || k->key() == Qt::Key_R || k->key() == Qt::Key_S || k->key() == Qt::Key_T)) {
            // Accepting the override makes Qt deliver the combination as an ordinary key press, so
            // a key listed here also needs its case in keyPressEvent.
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void CViewExtendedIO::keyPressEvent(QKeyEvent* e)
{
    if (platform::OnlyCtrl(*e)) {
        // As their menu items, greyed or not.
        switch (e->key()) {
        case Qt::Key_W: (void)RunMenuCommand(this, 33023u); return;
        case Qt::Key_R: (void)RunMenuCommand(this, 33024u); return;
        case Qt::Key_S: (void)RunMenuCommand(this, res::cmd::kFileSave); return;
        case Qt::Key_T: (void)RunMenuCommand(this, res::cmd::kFileTransferEio); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(e);
}

} // namespace korveld::tables::qt
