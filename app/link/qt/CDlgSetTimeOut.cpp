/*
 * Edits two slider positions and a retry wait typed as text. The sliders drive their labels
 * through valueChanged, and SetValues and RestoreStandard fill all three inputs. The sliders keep
 * themselves in range, so accept() has only the typed number to check; the getters read the
 * widgets directly and are meant for after an accepted exec().
 */
#include "app/link/qt/CDlgSetTimeOut.h"

#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace korveld::app {

CDlgSetTimeOut::CDlgSetTimeOut(QWidget* parent)
    : QDialog(parent), multiplier_(new QSlider(Qt::Horizontal, this)), constant_(new QSlider(Qt::Horizontal, this)),
      multiplierText_(new QLabel(this)), constantText_(new QLabel(this)), retry_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Dialog406"));
    setWindowTitle(QString::fromUtf8(res::LoadString(64352).data()));
    multiplier_->setObjectName(QStringLiteral("Slider1611"));
    constant_->setObjectName(QStringLiteral("Slider1612"));
    retry_->setObjectName(QStringLiteral("Edit1643"));
    platform::CTextLengthBound::Apply(retry_, platform::CTextLengthBound::kCheckedEntryChars);
    // Set before the signals are connected, so a slider moving from 0 to 1 here writes no label;
    // SetValues at the end fills both.
    for (QSlider* s : {multiplier_, constant_})
        s->setRange(1, 100);
    connect(constant_, &QSlider::valueChanged, this,
            [this](int v) { constantText_->setText(platform::UiText(66519).arg(v * 100)); });
    connect(multiplier_, &QSlider::valueChanged, this, [this](int v) { multiplierText_->setText(QString::number(v)); });
    auto* restore = new QPushButton(platform::UiText(66518), this);
    restore->setObjectName(QStringLiteral("Button1613"));
    connect(restore, &QPushButton::clicked, this, &CDlgSetTimeOut::RestoreStandard);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgSetTimeOut::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* g = new QGridLayout(this);
    g->addWidget(constant_, 0, 0);
    g->addWidget(constantText_, 0, 1);
    g->addWidget(multiplier_, 1, 0);
    g->addWidget(multiplierText_, 1, 1);
    g->addWidget(retry_, 2, 0);
    g->addWidget(restore, 3, 0);
    g->addWidget(box, 4, 0, 1, 2);
    SetValues(50, 50, 0);
}

void CDlgSetTimeOut::SetValues(int c, int m, int retry)
{
    // A slider signals only a changed value, so the labels are also written directly; otherwise
    // setting 1 on a new slider would leave its label empty. They are read back from the sliders
    // because setValue clamps to 1..100: a constant of 0 becomes 1 and its label gets 100. The
    // retry wait is not clamped here.
    constant_->setValue(c);
    multiplier_->setValue(m);
    constantText_->setText(platform::UiText(66519).arg(constant_->value() * 100));
    multiplierText_->setText(QString::number(multiplier_->value()));
    retry_->setText(QString::number(retry));
}

int CDlgSetTimeOut::ConstantSlider() const { return constant_->value(); }
int CDlgSetTimeOut::MultiplierSlider() const { return multiplier_->value(); }
// Text that is no number reads as 0, so the result can be told from a real 0 only after accept()
// has passed.
int CDlgSetTimeOut::RetryWaitSeconds() const { return retry_->text().toInt(); }

void CDlgSetTimeOut::RestoreStandard()
{
    // The labels follow through valueChanged; a slider already at 50 sends nothing, and its label
    // is right already.
    constant_->setValue(50);
    multiplier_->setValue(50);
    retry_->setText(QStringLiteral("0"));
}

void CDlgSetTimeOut::accept()
{
    // 0 and 10 are both allowed; an empty field, "-1" and "11" keep the dialog open with the focus
    // on the field.
    bool ok = false;
    const int v = retry_->text().trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 10) {
        // The range message of a number field.
        platform::ShowMessage(64354);
        retry_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace korveld::app
