/*
 * Lets the user edit the kept register families, while the work with the controller is done by a
 * core object built on the frame's host. The constructor builds the widgets and hands the core
 * three callbacks: one fills the boxes and edits, one moves the focus, one ends the dialog. The
 * first show starts the core. OK collects what was typed and passes it to the core, and the dialog
 * closes when the core calls back. Both leaving and destruction stop the core and wait for it.
 */
#include "monitors/qt/CDlgKeepRegister.h"

#include "app/qt/CMfrmKorveld.h"
#include "monitors/MonitorStrings.h"
#include "platform/qt/CTextLengthBound.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace korveld::monitors::qt {

namespace {
// Indexed by family, like the edit numbers below; they go into the object names, so family 0 has
// Check1496 and Edit1494.
constexpr int kBoxIds[kKeepFamilies] = {1496, 1498, 1500, 1503, 1513};
constexpr int kEditIds[kKeepFamilies] = {1494, 1505, 1507, 1510, 1515};
constexpr std::uint32_t kOk = 66760;
constexpr std::uint32_t kCancel = 66761;
} // namespace

CDlgKeepRegister::CDlgKeepRegister(app::CMfrmKorveld& frame)
    : QDialog(&frame), host_(frame), ok_(new QPushButton(Text(kOk), this)),
      cancel_(new QPushButton(Text(kCancel), this))
{
    setObjectName(QStringLiteral("Dialog213"));
    setWindowTitle(Text(str::kKeepTitle));
    const bool jk = frame.GetPlcKind() == 7;
    // Built here and not in the initialiser list because it needs the PLC kind read just above.
    core_ = std::make_unique<CKeepRegisterCore>(host_, jk);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(Text(str::kKeepHeading), this), 0, 0, 1, 3);
    for (int i = 0; i < kKeepFamilies; ++i) {
        const auto k = static_cast<std::size_t>(i);
        boxes_[k] = new QCheckBox(Text(str::kKeepBoxR + static_cast<std::uint32_t>(i)), this);
        boxes_[k]->setObjectName(QStringLiteral("Check%1").arg(kBoxIds[i]));
        edits_[k] = new QLineEdit(this);
        edits_[k]->setObjectName(QStringLiteral("Edit%1").arg(kEditIds[i]));
        platform::CTextLengthBound::Apply(edits_[k], 2);
        edits_[k]->setMaximumWidth(40);
        ranges_[k] = new QLabel(Text(str::kKeepRangeR + static_cast<std::uint32_t>(i)), this);
        ranges_[k]->setBuddy(edits_[k]);
        g->addWidget(boxes_[k], i + 1, 0);
        g->addWidget(edits_[k], i + 1, 1);
        g->addWidget(ranges_[k], i + 1, 2);
        // Families 3 and up show for kind 7 alone. Hidden rows still have their widgets, so the
        // loops over the families need no special case.
        if (i >= 3 && !jk) {
            boxes_[k]->hide();
            edits_[k]->hide();
            ranges_[k]->hide();
        }
    }
    g->addWidget(ok_, 6, 1);
    g->addWidget(cancel_, 6, 2);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CDlgKeepRegister::accept);
    connect(cancel_, &QPushButton::clicked, this, &CDlgKeepRegister::reject);
    core_->showSetting = [this](const KeepSetting& s) {
        for (std::size_t i = 0; i < kKeepFamilies; ++i) {
            boxes_[i]->setChecked(s.flags[i] != 0);
            edits_[i]->setText(QString::fromStdString(s.texts[i]));
        }
    };
    core_->focusFamily = [this](int f) { edits_[static_cast<std::size_t>(f)]->setFocus(); };
    // Goes to done() directly: accept() is overridden to submit the typed values again and would
    // not close the dialog.
    core_->end = [this](int code) { done(code == 1 ? Accepted : Rejected); };
}

CDlgKeepRegister::~CDlgKeepRegister()
{
    // Cleared before the wait, so that a core finishing now does not call done() on a dialog being
    // destroyed.
    core_->end = nullptr;
    core_->StopAndWait();
}

void CDlgKeepRegister::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A later show must not start the core a second time.
    if (!started_) {
        started_ = true;
        core_->Start();
    }
}

void CDlgKeepRegister::accept()
{
    KeepSetting typed;
    for (std::size_t i = 0; i < kKeepFamilies; ++i) {
        typed.flags[i] = boxes_[i]->isChecked() ? 1 : 0;
        typed.texts[i] = edits_[i]->text().toStdString();
    }
    (void)core_->Ok(typed);
}

void CDlgKeepRegister::reject()
{
    // The buttons go grey before the wait, so that neither can be pressed again while the core
    // winds down.
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    core_->StopAndWait();
    QDialog::reject();
}

void CDlgKeepRegister::closeEvent(QCloseEvent* e)
{
    // The event is refused so that the closing goes through reject(), which stops the core first.
    e->ignore();
    reject();
}

} // namespace korveld::monitors::qt
