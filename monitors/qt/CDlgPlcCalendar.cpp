/*
 * Shows the controller's clock as the core reports it and sends the six typed date and time fields
 * back to be written. The constructor fills the fields from the computer's own clock and connects
 * the core's callbacks for the clock text, the focus and the end. The first show starts the core.
 * OK and New both hand the typed texts to the core's Write(), and leaving stops the core before
 * the dialog closes.
 */
#include "monitors/qt/CDlgPlcCalendar.h"

#include "app/qt/CMfrmKorveld.h"
#include "monitors/MonitorStrings.h"
#include "platform/qt/CTextLengthBound.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace korveld::monitors::qt {

namespace {
// In the order of the fields: year, month, day, hour, minute, second. The initial values and
// Typed() use the same order.
constexpr int kEditIds[6] = {1172, 1175, 1177, 1165, 1166, 1168};
constexpr std::uint32_t kOk = 66762;
constexpr std::uint32_t kCancel = 66763;
constexpr std::uint32_t kDateSeparator = 66764;
constexpr std::uint32_t kTimeSeparator = 66765;
} // namespace

CDlgPlcCalendar::CDlgPlcCalendar(app::CMfrmKorveld& frame)
    : QDialog(&frame), host_(frame), core_(host_), clock_(new QLabel(Text(str::kCalendarTemplate), this)),
      ok_(new QPushButton(Text(kOk), this)), cancel_(new QPushButton(Text(kCancel), this)),
      new_(new QPushButton(Text(str::kCalendarNew), this))
{
    setObjectName(QStringLiteral("Dialog215"));
    setWindowTitle(Text(str::kCalendarTitle));
    clock_->setObjectName(QStringLiteral("Static1170"));
    new_->setObjectName(QStringLiteral("Button1509"));
    const QDateTime now = QDateTime::currentDateTime();
    // The year has two digits at most, so 2031 gives 31 and 2005 gives 5 without a leading zero.
    // Seconds start at 0 whatever the time is.
    const int initial[6] = {now.date().year() % 100, now.date().month(), now.date().day(),
                            now.time().hour(), now.time().minute(), 0};
    for (std::size_t i = 0; i < 6; ++i) {
        edits_[i] = new QLineEdit(QString::number(initial[i]), this);
        edits_[i]->setObjectName(QStringLiteral("Edit%1").arg(kEditIds[i]));
        platform::CTextLengthBound::Apply(edits_[i], platform::CTextLengthBound::kCheckedEntryChars);
        edits_[i]->setMaximumWidth(44);
    }
    auto* g = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    g->addWidget(icon, 0, 0, 2, 1);
    g->addWidget(new QLabel(Text(str::kCalendarHeading), this), 0, 1);
    g->addWidget(clock_, 1, 1);
    auto* date = new QHBoxLayout;
    auto* time = new QHBoxLayout;
    // One pass fills both rows: fields 0 to 2 are the date and 3 to 5 the time, with a separator
    // after the first two of each.
    for (int i = 0; i < 3; ++i) {
        date->addWidget(edits_[static_cast<std::size_t>(i)]);
        if (i < 2)
            date->addWidget(new QLabel(Text(kDateSeparator), this));
        time->addWidget(edits_[static_cast<std::size_t>(i + 3)]);
        if (i < 2)
            time->addWidget(new QLabel(Text(kTimeSeparator), this));
    }
    g->addLayout(date, 2, 1);
    g->addLayout(time, 3, 1);
    g->addWidget(ok_, 0, 2);
    g->addWidget(cancel_, 1, 2);
    g->addWidget(new_, 2, 2);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CDlgPlcCalendar::accept);
    connect(cancel_, &QPushButton::clicked, this, &CDlgPlcCalendar::reject);
    // New passes false where OK passes true. When the write reports success, the focus moves to
    // Cancel.
    connect(new_, &QPushButton::clicked, this, [this] {
        if (core_.Write(Typed(), false))
            cancel_->setFocus();
    });
    core_.showClock = [this](const std::string& t) { clock_->setText(QString::fromStdString(t)); };
    core_.focusField = [this](int f) { edits_[static_cast<std::size_t>(f)]->setFocus(); };
    // Calls done() because accept() is overridden here to write the typed values and does not
    // close by itself.
    core_.end = [this](int code) { done(code == 1 ? Accepted : Rejected); };
}

CDlgPlcCalendar::~CDlgPlcCalendar()
{
    // Without this, a core ending during the wait could call done() on a dialog already being
    // destroyed.
    core_.end = nullptr;
    core_.StopAndWait();
}

// Returns the texts just as typed; nothing is converted or checked here.
CalendarTexts CDlgPlcCalendar::Typed() const
{
    CalendarTexts t;
    for (std::size_t i = 0; i < 6; ++i)
        t[i] = edits_[i]->text().toStdString();
    return t;
}

void CDlgPlcCalendar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The core is started once, however many times the dialog is shown.
    if (!started_) {
        started_ = true;
        core_.Start();
    }
}

void CDlgPlcCalendar::accept() { (void)core_.Write(Typed(), true); }

void CDlgPlcCalendar::reject()
{
    // Greyed first, so that no further write or cancel can be clicked while the core is being
    // stopped.
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    new_->setEnabled(false);
    core_.StopAndWait();
    QDialog::reject();
}

void CDlgPlcCalendar::closeEvent(QCloseEvent* e)
{
    // Refusing the event leaves the closing to reject(), so the window's close button stops the
    // core as Cancel does.
    e->ignore();
    reject();
}

// Sees presses on the dialog's own surface, not those that a child widget accepts, such as a click
// in an edit.
void CDlgPlcCalendar::mousePressEvent(QMouseEvent* e)
{
    host_.SetStatusIdle();
    QDialog::mousePressEvent(e);
}

} // namespace korveld::monitors::qt
