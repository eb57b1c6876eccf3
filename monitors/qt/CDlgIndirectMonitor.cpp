/*
 * Shows one indirectly addressed register in a dialog that does not block the frame. The core does
 * the work and hands back texts through the callbacks set in the constructor. Polled texts are
 * parked and painted together by a timer, at most about once in 16 ms, so fast replies do not
 * repaint the labels one by one. Both ways of closing go through StopAndEnd, which ends the
 * requests before the dialog goes; the destructor does the waiting if neither ran.
 */
#include "monitors/qt/CDlgIndirectMonitor.h"

#include "app/qt/CMfrmKorveld.h"
#include "monitors/MonitorStrings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

namespace korveld::monitors::qt {

CDlgIndirectMonitor::CDlgIndirectMonitor(app::CMfrmKorveld& frame)
    : QDialog(&frame), host_(frame), core_(host_), edit_(new QLineEdit(this)), dec_(new QRadioButton(Text(str::kDec), this)),
      hex_(new QRadioButton(Text(str::kHex), this)), set_(new QLabel(this)), indirect_(new QLabel(this)),
      data_(new QLabel(this)), setButton_(new QPushButton(Text(str::kSet), this)),
      closeButton_(new QPushButton(Text(str::kClose), this)), resume_(new QTimer(this)), flush_(new QTimer(this))
{
    // Single shot, so the timer runs only while a text is waiting to be painted.
    flush_->setSingleShot(true);
    connect(flush_, &QTimer::timeout, this, &CDlgIndirectMonitor::FlushPolled);
    // Needed before the first poll: ShowPolled reads the elapsed time even when nothing has been
    // painted yet.
    sinceFlush_.start();
    setObjectName(QStringLiteral("Dialog214"));
    setWindowTitle(Text(str::kIndirectTitle));
    // Qt deletes the dialog when it closes, so it must be created with new and no plain pointer to
    // it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    edit_->setObjectName(QStringLiteral("Edit1281"));
    dec_->setObjectName(QStringLiteral("Radio1282"));
    hex_->setObjectName(QStringLiteral("Radio1283"));
    set_->setObjectName(QStringLiteral("Static1284"));
    indirect_->setObjectName(QStringLiteral("Static1285"));
    data_->setObjectName(QStringLiteral("Static1286"));
    setButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setObjectName(QStringLiteral("Button2"));
    dec_->setChecked(true);
    setButton_->setDefault(true);
    for (QLabel* l : {set_, indirect_, data_}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(90);
    }
    auto* g = new QGridLayout(this);
    auto* label = new QLabel(Text(str::kRegisterLabel), this);
    label->setBuddy(edit_);
    g->addWidget(label, 0, 0);
    g->addWidget(edit_, 0, 1);
    g->addWidget(dec_, 0, 2);
    g->addWidget(hex_, 0, 3);
    g->addWidget(new QLabel(Text(str::kSetRegister), this), 1, 0);
    g->addWidget(new QLabel(Text(str::kIndirectRegister), this), 1, 1);
    g->addWidget(new QLabel(Text(str::kData), this), 1, 2);
    g->addWidget(set_, 2, 0);
    g->addWidget(indirect_, 2, 1);
    g->addWidget(data_, 2, 2);
    g->addWidget(setButton_, 3, 2);
    g->addWidget(closeButton_, 3, 3);
    // This text is painted at once, the next two go through ShowPolled. All four callbacks capture
    // this, so none may run once the dialog is gone.
    core_.showSetRegister = [this](const std::string& t) { set_->setText(QString::fromStdString(t)); };
    core_.showIndirectRegister = [this](const std::string& t) { ShowPolled(pendingIndirect_, t); };
    core_.showData = [this](const std::string& t) { ShowPolled(pendingData_, t); };
    core_.isHex = [this] { return hex_->isChecked(); };
    connect(setButton_, &QPushButton::clicked, this, &CDlgIndirectMonitor::OnSet);
    connect(closeButton_, &QPushButton::clicked, this, &CDlgIndirectMonitor::reject);
    // A poll paused by a lost link looks for the connection again at this pace.
    connect(resume_, &QTimer::timeout, this, [this] { core_.Tick(); });
    resume_->start(500);
    // StopAndEnd takes this back; the destructor leaves the count alone.
    ++frame.IndirectMonitorCount();
}

// The frame may be going itself: only the requests are waited for here.
CDlgIndirectMonitor::~CDlgIndirectMonitor()
{
    if (!ended_)
        core_.StopAndWait();
}

void CDlgIndirectMonitor::ShowPolled(std::optional<QString>& pending, const std::string& text)
{
    // A newer text replaces one not yet painted, so only the latest poll is shown.
    pending = QString::fromStdString(text);
    // A running timer is not started anew, or a steady stream of replies could put off painting
    // for ever. Painted 5 ms ago, it waits 11 ms; painted 40 ms ago, it waits 0 and fires when the
    // event loop next runs.
    if (!flush_->isActive())
        flush_->start(std::max<int>(0, 16 - static_cast<int>(sinceFlush_.elapsed())));
}

void CDlgIndirectMonitor::FlushPolled()
{
    // Both at once, so that a register and its data never show apart.
    if (pendingIndirect_)
        indirect_->setText(*pendingIndirect_);
    if (pendingData_)
        data_->setText(*pendingData_);
    // An empty optional means nothing new, so a label whose text did not arrive is left as it is
    // next time.
    pendingIndirect_.reset();
    pendingData_.reset();
    sinceFlush_.restart();
}

void CDlgIndirectMonitor::OnSet()
{
    (void)core_.Set(edit_->text().toStdString());
    // The focus returns whatever Set gave back, so the next register can be typed straight away.
    edit_->setFocus();
}

void CDlgIndirectMonitor::StopAndEnd()
{
    // QDialog::closeEvent calls reject on a visible dialog, so one close can come here twice;
    // without this test the frame's count would drop by two.
    if (ended_)
        return;
    ended_ = true;
    // The timer stops and the buttons go grey before the wait, so that neither a tick nor a click
    // starts new work while the last requests finish.
    resume_->stop();
    setButton_->setEnabled(false);
    closeButton_->setEnabled(false);
    core_.StopAndWait();
    --host_.Frame().IndirectMonitorCount();
}

void CDlgIndirectMonitor::closeEvent(QCloseEvent* e)
{
    StopAndEnd();
    QDialog::closeEvent(e);
}

void CDlgIndirectMonitor::reject()
{
    StopAndEnd();
    QDialog::reject();
}

} // namespace korveld::monitors::qt
