/*
 * Shows the progress of a modem call in a modal dialog. RunModal fills in the labels and blocks in
 * exec() while the call's code reports through ShowCalling, ShowConnected and End. Because
 * reject() is empty, Escape cannot finish the loop; only done() from Break or End does.
 */
#include "comm/qt/CDlgModemConnect.h"

#include "comm/CommStrings.h"
#include "platform/CodePage.h"
#include "res/StringTable.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>

namespace korveld::comm {

namespace {
QString Text(std::uint32_t id)
{
    auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
} // namespace

CDlgModemConnect::CDlgModemConnect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(kIdsModemDialogTitle));
    auto* grid = new QGridLayout(this);
    modem_ = new QLabel(this);
    number_ = new QLabel(this);
    progress_ = new QLabel(this);
    break_ = new QPushButton(Text(kIdsBreakButton), this);
    grid->addWidget(new QLabel(Text(kIdsModemLabel), this), 0, 0);
    grid->addWidget(modem_, 0, 1);
    grid->addWidget(new QLabel(Text(kIdsPhoneLabel), this), 1, 0);
    grid->addWidget(number_, 1, 1);
    grid->addWidget(progress_, 2, 0, 1, 2);
    grid->addWidget(break_, 3, 1, Qt::AlignRight);
    connect(break_, &QPushButton::clicked, this, [this] { done(1); });
}

int CDlgModemConnect::RunModal(const std::string& modemName, const std::string& number)
{
    // The device path is the system's own text; the number is digits only.
    modem_->setText(QString::fromStdString(modemName));
    number_->setText(QString::fromStdString(number));
    SetProgress(kIdsStartModemComm);
    // An earlier call may have left the button disabled.
    break_->setEnabled(true);
    // Set before exec(), since End can arrive while the loop runs, and cleared afterwards so that
    // a late End is ignored.
    shown_ = true;
    int code = exec();
    shown_ = false;
    return code;
}

void CDlgModemConnect::SetProgress(std::uint32_t stringId)
{
    progress_->setText(Text(stringId));
    // Paints at once instead of waiting for the event loop, which ShowConnected is about to block
    // for a second.
    progress_->repaint();
}

void CDlgModemConnect::ShowCalling() { SetProgress(kIdsCallingDots); }

void CDlgModemConnect::ShowConnected()
{
    SetProgress(kIdsConnectedLine);
    // The user gets a moment to read it before the window goes.
    QThread::msleep(1000);
}

void CDlgModemConnect::EnableBreak(bool on) { break_->setEnabled(on); }

void CDlgModemConnect::End(int code)
{
    if (shown_)
        done(code);
}

QString CDlgModemConnect::ProgressText() const { return progress_->text(); }

} // namespace korveld::comm
