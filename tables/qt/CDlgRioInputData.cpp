/*
 * Edits one channel's IN and OUT areas of the remote I/O table. fields_ is the working copy:
 * SetFields() fills it and the edits, showEvent() brings the radio buttons and labels in line with
 * it, and leaving an edit or changing the register kind reads the edits back and recomputes range
 * labels. OK reads them once more and closes only when CheckRioInput() has nothing to refuse. The
 * channel text, selector, online flag and controller kind should be set before the dialog is
 * shown, because showEvent() uses them.
 */
#include "tables/qt/CDlgRioInputData.h"

#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"
#include "tables/RioTableStrings.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QLineEdit* Edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    platform::CTextLengthBound::Apply(e, 2);
    return e;
}

} // namespace

CDlgRioInputData::CDlgRioInputData(QWidget* parent)
    : QDialog(parent), channel_(new QLabel(this)), xy_(new QRadioButton(T(str::kRioXyRegister), this)),
      io_(new QRadioButton(T(str::kRioIoRegister), this)), inLabel_(new QLabel(this)), outLabel_(new QLabel(this)),
      inAddress_(Edit(this, "edit1186")), inWords_(Edit(this, "edit1187")), outAddress_(Edit(this, "edit1188")),
      outWords_(Edit(this, "edit1189")), inRange_(new QLabel(platform::UiText(66724), this)),
      outRange_(new QLabel(platform::UiText(66724), this))
{
    setWindowTitle(T(str::kRioInputCaption));
    channel_->setObjectName(QStringLiteral("static1190"));
    xy_->setObjectName(QStringLiteral("radio1629"));
    io_->setObjectName(QStringLiteral("radio1630"));
    inLabel_->setObjectName(QStringLiteral("static1631"));
    outLabel_->setObjectName(QStringLiteral("static1632"));
    inRange_->setObjectName(QStringLiteral("static1192"));
    outRange_->setObjectName(QStringLiteral("static1193"));
    inLabel_->setBuddy(inAddress_);
    outLabel_->setBuddy(outAddress_);

    auto* v = new QVBoxLayout(this);
    v->addWidget(channel_, 0, Qt::AlignHCenter);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(xy_);
    kinds->addWidget(io_);
    v->addLayout(kinds);
    auto group = [&](std::uint32_t title, QLabel* label, QLineEdit* address, QLabel* range, std::uint32_t wordsText,
                     QLineEdit* words) {
        auto* box = new QGroupBox(T(title), this);
        auto* g = new QGridLayout(box);
        g->addWidget(label, 0, 0);
        g->addWidget(address, 0, 1);
        g->addWidget(range, 0, 2);
        auto* wl = new QLabel(T(wordsText), box);
        wl->setBuddy(words);
        g->addWidget(wl, 1, 0);
        g->addWidget(words, 1, 1);
        v->addWidget(box);
    };
    group(str::kRioInputGroup, inLabel_, inAddress_, inRange_, str::kRioInWords, inWords_);
    group(str::kRioOutputGroup, outLabel_, outAddress_, outRange_, str::kRioOutWords, outWords_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgRioInputData::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);

    // setChecked() does not send clicked(), so showEvent() can select a button without running
    // OnKind(), which clears the edits.
    connect(xy_, &QRadioButton::clicked, this, [this] { OnKind(0); });
    connect(io_, &QRadioButton::clicked, this, [this] { OnKind(1); });
    for (QLineEdit* e : {inAddress_, inWords_, outAddress_, outWords_})
        e->installEventFilter(this);
}

void CDlgRioInputData::SetChannel(const std::string& channel) { channelText_ = channel; }

// Radio buttons, register labels and ranges are not touched here; showEvent() derives them from
// fields_, so call this before showing the dialog.
void CDlgRioInputData::SetFields(const RioInputFields& fields)
{
    fields_ = fields;
    inAddress_->setText(QString::fromStdString(fields.inAddress));
    inWords_->setText(QString::fromStdString(fields.inWords));
    outAddress_->setText(QString::fromStdString(fields.outAddress));
    outWords_->setText(QString::fromStdString(fields.outWords));
}

void CDlgRioInputData::SetRegisterLabels(int kind)
{
    inLabel_->setText(T(kind == 0 ? str::kRioInLabelXy : str::kRioInLabelIo));
    outLabel_->setText(T(kind == 0 ? str::kRioOutLabelXy : str::kRioOutLabelIo));
}

// Takes the four texts only; fields_.kind is kept up to date by OnKind().
void CDlgRioInputData::ReadControls()
{
    fields_.inAddress = inAddress_->text().toStdString();
    fields_.inWords = inWords_->text().toStdString();
    fields_.outAddress = outAddress_->text().toStdString();
    fields_.outWords = outWords_->text().toStdString();
}

// Reads the edits first so that the range matches what is typed now. fields_ therefore changes
// while the dialog is open, not just on OK.
void CDlgRioInputData::UpdateRangeLabel(bool in)
{
    ReadControls();
    const std::string label = in ? RioRangeLabel(fields_.inAddress, fields_.inWords, true, fields_.kind, selector_)
                                 : RioRangeLabel(fields_.outAddress, fields_.outWords, false, fields_.kind, selector_);
    (in ? inRange_ : outRange_)->setText(QString::fromStdString(label));
}

void CDlgRioInputData::OnKind(int kind)
{
    // Clicking the button that is already chosen must not wipe the typed values.
    if (kind == fields_.kind)
        return;
    // The kind is stored before the ranges are computed, since UpdateRangeLabel() passes
    // fields_.kind on. Clearing an edit from code moves no focus, so the event filter does not
    // refresh the labels and both calls below are needed.
    fields_.kind = kind;
    SetRegisterLabels(kind);
    for (QLineEdit* e : {inAddress_, inWords_, outAddress_, outWords_})
        e->clear();
    UpdateRangeLabel(true);
    UpdateRangeLabel(false);
    ReadControls();
}

void CDlgRioInputData::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    channel_->setText(T(str::kRioChannelBefore) + QLatin1Char(' ') + QString::fromStdString(channelText_) +
                      QLatin1Char(' ') + T(str::kRioChannelAfter));
    (fields_.kind == 0 ? xy_ : io_)->setChecked(true);
    // The I/O choice is barred only when both conditions hold: online with kind 6 disables it,
    // while kind 7, or kind 6 offline, leaves it open.
    io_->setEnabled(!(online_ && plcKind_ < 7));
    SetRegisterLabels(fields_.kind);
    UpdateRangeLabel(true);
    UpdateRangeLabel(false);
    inAddress_->setFocus();
    inAddress_->selectAll();
}

// Refreshes the range of the side whose edit loses the focus. The event goes on to the base class,
// so the edit still does its own focus handling.
bool CDlgRioInputData::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == inAddress_ || watched == inWords_)
            UpdateRangeLabel(true);
        else if (watched == outAddress_ || watched == outWords_)
            UpdateRangeLabel(false);
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgRioInputData::accept()
{
    // Enter in an edit can trigger OK without the focus leaving it, so fields_ may lag behind the
    // text until it is read here.
    ReadControls();
    if (const auto refusal = CheckRioInput(fields_, selector_)) {
        (void)platform::ShowMessage(refusal->message);
        QLineEdit* focus = refusal->focus == RioInputFocus::InAddress    ? inAddress_
                           : refusal->focus == RioInputFocus::InWords    ? inWords_
                           : refusal->focus == RioInputFocus::OutAddress ? outAddress_
                                                                         : outWords_;
        focus->setFocus();
        focus->selectAll();
        return;
    }
    QDialog::accept();
}

} // namespace korveld::tables::qt
