#include "app/qt/CDlgPleaseWait.h"

#include "res/StringTable.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace korveld::app {

CDlgPleaseWait::CDlgPleaseWait() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PleaseWait"));
    // The notice stays up until the program has gone; it must not keep the
    // program alive once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* l = new QLabel(QString::fromUtf8(res::LoadString(64101).data()), this);
    l->setObjectName(QStringLiteral("PleaseWaitText"));
    l->setMargin(16);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(l);
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
    show();
    raise();
    // Shown while the UI thread is busy closing: paint it now.
    repaint();
}

QString CDlgPleaseWait::Text() const { return findChild<QLabel*>(QStringLiteral("PleaseWaitText"))->text(); }

} // namespace korveld::app
