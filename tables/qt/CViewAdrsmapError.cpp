/*
 * Lists the messages of the address map check and leads from a message back to its map row.
 * ShowErrors copies the lines into the document and then into the list in the same order, so a
 * list index is also a message index; OnDoubleClick relies on this to take the row number from the
 * line and hand it to the map's editor view. Showing the window or focusing its list calls for
 * editor bar 0.
 */
#include "tables/qt/CViewAdrsmapError.h"

#include "platform/CodePage.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CDocAdrsmapError.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/LinkTableWindows.h"

#include <QEvent>
#include <QFontDatabase>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <cstdlib>

namespace korveld::tables::qt {
namespace {

// The form's size: the list that fills it.
constexpr QSize kFormSize(480, 240);

} // namespace

CViewAdrsmapError::CViewAdrsmapError(CDocAdrsmapError& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("list1584"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    setFocusProxy(list_);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnDoubleClick(); });
    list_->installEventFilter(this);
    resize(kFormSize);
}

bool CViewAdrsmapError::eventFilter(QObject* watched, QEvent* e)
{
    // No editor bar belongs to this window: every one goes when it is worked in.
    if (watched == list_ && e->type() == QEvent::FocusIn)
        ShowEditorToolBar(this, 0);
    return QWidget::eventFilter(watched, e);
}

void CViewAdrsmapError::ShowErrors(const CDocAdrsmapEditor& map)
{
    doc_.Messages() = map.Messages();
    list_->clear();
    for (const std::string& line : doc_.Messages())
        list_->addItem(QString::fromStdString(platform::ToUtf8(line)));
}

void CViewAdrsmapError::OnDoubleClick()
{
    const int index = list_->currentRow();
    const auto& lines = doc_.Messages();
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    // Every line opens with its map row in six digits.
    const int row = std::atoi(lines[static_cast<std::size_t>(index)].substr(0, 6).c_str());
    // Either the map document or its view may be null; the double click then does nothing.
    CDocAdrsmapEditor* map = doc_.Map();
    if (CViewAdrsmapEditor* editor = map == nullptr ? nullptr : map->View())
        editor->SelectRow(row);
}

void CViewAdrsmapError::ShrinkFrameToForm()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub == nullptr || sub->isMaximized())
        return;
    // Only the excess over the form is taken off: a client area of 600 by 200 exceeds 480 by 240
    // by 120 and 0, so the frame loses 120 in width and keeps its height.
    const QSize client = size();
    sub->resize(sub->size() - (client - client.boundedTo(kFormSize)));
}

void CViewAdrsmapError::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ShowEditorToolBar(this, 0);
}

} // namespace korveld::tables::qt
