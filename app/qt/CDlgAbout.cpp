/*
 * Lays out the program icon, the version and the controller's identification in a small grid with
 * an OK button. The version label starts with the short text, and the context menu swaps it for
 * the longer form through ShowRevision. The controller label holds a stock text until the caller
 * passes the real one to SetControllerText.
 */
#include "app/qt/CDlgAbout.h"

#include "app/qt/ProgramIcon.h"
#include "app/startup/VersionText.h"
#include "platform/CodePage.h"
#include "res/StringTable.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace korveld::app {

namespace {
QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
} // namespace

CDlgAbout::CDlgAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(Text(64102));
    auto* g = new QGridLayout(this);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("ProgramIcon"));
    icon_->setPixmap(ProgramIcon().pixmap(32, 32));
    // The icon spans both text rows, which leaves row 2 to the button.
    g->addWidget(icon_, 0, 0, 2, 1, Qt::AlignTop);
    g->addWidget(new QLabel(Text(64103), this), 0, 1);
    version_ = new QLabel(QString::fromStdString(GetVersionText(false)), this);
    version_->setObjectName(QStringLiteral("VersionText"));
    g->addWidget(version_, 0, 2);
    g->addWidget(new QLabel(Text(64104), this), 1, 1);
    controller_ = new QLabel(Text(62481), this);
    controller_->setObjectName(QStringLiteral("ControllerText"));
    g->addWidget(controller_, 1, 2);
    auto* ok = new QPushButton(Text(64105), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    g->addWidget(ok, 2, 2, Qt::AlignRight);
}

// The cut to 16 counts code-page bytes, so it has to come before the conversion, after which a
// character may take several bytes. Shorter text passes whole.
void CDlgAbout::SetControllerText(const std::string& text)
{
    // The controller's identification is code-page text.
    controller_->setText(QString::fromStdString(platform::ToUtf8(text.substr(0, 16))));
}

QString CDlgAbout::ControllerText() const { return controller_->text(); }
QString CDlgAbout::VersionText() const { return version_->text(); }

// Nothing switches back to the short text while the dialog lives.
void CDlgAbout::ShowRevision() { version_->setText(QString::fromStdString(GetVersionText(true))); }

void CDlgAbout::contextMenuEvent(QContextMenuEvent* event)
{
    // The window manager owns the system menu here; the revision item sits in
    // the dialog's own context menu instead.
    if (Text(62650).isEmpty())
        return;
    // exec() blocks until the menu closes, so a local menu is enough. It returns null when
    // dismissed, which never equals the added action.
    QMenu m(this);
    QAction* rev = m.addAction(Text(62650));
    if (m.exec(event->globalPos()) == rev)
        ShowRevision();
}

} // namespace korveld::app
