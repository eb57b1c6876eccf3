/*
 * Lists the controller's alarms and errors as radio buttons, enabled where the status marks the
 * item active, and explains the selected one. The core keeps the status and the selection; when it
 * reports a change, ShowErrorItems() redraws the buttons and Explain() fills the texts. A click
 * goes the other way, to the core first and then to Explain(). During an I/O change the dialog
 * hides without ending its modal run, and a callback left with the frame's link brings it back and
 * asks for a new status.
 */
#include "monitors/qt/CDlgPlcErrorInfo.h"

#include "app/qt/CMfrmKorveld.h"
#include "monitors/MonitorStrings.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::monitors::qt {

namespace {
// Indexed by item number: the first 13 are alarms, the rest errors. The constructor splits the
// items at the same place.
constexpr int kItemIds[kErrorItems] = {1107, 1109, 1112, 1114, 1116, 1117, 1118, 1119, 1120, 1121, 1122, 1123, 1124,
                                       1127, 1128, 1129, 1130, 1131, 1132, 1133, 1134, 1135, 1136, 1137, 1138, 1146};
}

CDlgPlcErrorInfo::CDlgPlcErrorInfo(app::CMfrmKorveld& frame)
    : QDialog(&frame), host_(frame), core_(host_), group_(new QButtonGroup(this)), detail_(new QLabel(this)),
      cause_(new QLineEdit(this)), remedy_(new QLineEdit(this)), reference_(new QLineEdit(this)),
      changeIo_(new QPushButton(Text(str::kChangeIo), this)), clear_(new QPushButton(Text(str::kClearError), this)),
      message_(new QPushButton(Text(str::kClearMessage), this)), close_(new QPushButton(Text(str::kClose), this))
{
    setObjectName(QStringLiteral("Dialog210"));
    setWindowTitle(Text(str::kErrorInfoTitle));
    detail_->setObjectName(QStringLiteral("Static1140"));
    cause_->setObjectName(QStringLiteral("Edit1139"));
    remedy_->setObjectName(QStringLiteral("Edit1141"));
    reference_->setObjectName(QStringLiteral("Edit1142"));
    changeIo_->setObjectName(QStringLiteral("Button1143"));
    clear_->setObjectName(QStringLiteral("Button1144"));
    message_->setObjectName(QStringLiteral("Button1145"));
    close_->setObjectName(QStringLiteral("Button2"));
    for (QLineEdit* e : {cause_, remedy_, reference_}) {
        e->setReadOnly(true);
        e->setMinimumWidth(420);
    }
    auto* alarms = new QGroupBox(Text(str::kAlarmInfo), this);
    auto* errors = new QGroupBox(Text(str::kErrorInfoGroup), this);
    auto* al = new QGridLayout(alarms);
    auto* el = new QGridLayout(errors);
    for (int i = 0; i < kErrorItems; ++i) {
        // The radios sit in two boxes but share one button group, so choosing an error unchecks a
        // chosen alarm.
        auto* r = new QRadioButton(QString::fromStdString(ErrorItemName(i)), i < 13 ? alarms : errors);
        r->setObjectName(QStringLiteral("Radio%1").arg(kItemIds[i]));
        r->setEnabled(false);
        group_->addButton(r, i);
        items_[static_cast<std::size_t>(i)] = r;
        // Each box is filled column by column, seven to a column: item 8 lands in row 1 of column
        // 1, and item 20, the eighth error, in row 0 of column 1.
        if (i < 13)
            al->addWidget(r, i % 7, i / 7);
        else
            el->addWidget(r, (i - 13) % 7, (i - 13) / 7);
    }
    // idClicked does not fire for setChecked(), so redrawing the items does not send a selection
    // back to the core. Select() comes first, so the core already knows the item when it is
    // explained.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        core_.Select(id);
        Explain(id);
    });
    auto* g = new QGridLayout(this);
    g->addWidget(alarms, 0, 0, 1, 2);
    g->addWidget(errors, 1, 0, 1, 2);
    g->addWidget(detail_, 2, 0, 1, 2);
    g->addWidget(new QLabel(Text(str::kCause), this), 3, 0);
    g->addWidget(cause_, 3, 1);
    g->addWidget(new QLabel(Text(str::kRemedy), this), 4, 0);
    g->addWidget(remedy_, 4, 1);
    g->addWidget(new QLabel(Text(str::kReference), this), 5, 0);
    g->addWidget(reference_, 5, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {changeIo_, clear_, message_, close_})
        buttons->addWidget(b);
    g->addLayout(buttons, 6, 0, 1, 2);
    connect(clear_, &QPushButton::clicked, this, [this] { core_.ClearSelected(); });
    connect(close_, &QPushButton::clicked, this, &CDlgPlcErrorInfo::reject);
    // The dialog hides itself while the frame changes the I/O; the frame
    // shows it again and has it read the status when the change ends.
    connect(changeIo_, &QPushButton::clicked, this, [this, &frame] {
        // Must be set before hide(), which calls setVisible(), where the flag is read.
        hiddenForChangeIo_ = true;
        hide();
        frame.Link().OnChangeIO();
    });
    core_.showItems = [this] { ShowErrorItems(); };
    // The link keeps this callback and it uses the dialog, so the destructor has to take it away
    // again.
    frame.Link().errorInfoRefresh = [this] {
        hiddenForChangeIo_ = false;
        show();
        raise();
        activateWindow();
        core_.RequestErrorStatus();
    };
}

CDlgPlcErrorInfo::~CDlgPlcErrorInfo()
{
    // Removed first, so that the frame cannot call into the dialog while it waits for the core and
    // is destroyed.
    host_.Frame().Link().errorInfoRefresh = nullptr;
    core_.StopAndWait();
}

void CDlgPlcErrorInfo::setVisible(bool visible)
{
    // Hidden for the change, the dialog's modal run goes on: a dialog's own
    // hiding would end it.
    if (!visible && hiddenForChangeIo_) {
        QWidget::setVisible(false);
        return;
    }
    QDialog::setVisible(visible);
}

void CDlgPlcErrorInfo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Coming back from an I/O change is also a show, but there the refresh callback asks for the
    // status anew.
    if (!shown_) {
        shown_ = true;
        ShowErrorItems();
    }
}

void CDlgPlcErrorInfo::ShowErrorItems()
{
    clear_->setEnabled(true);
    // An exclusive group does not let its checked radio be unchecked, so exclusivity is off while
    // the old choice is cleared.
    group_->setExclusive(false);
    for (int i = 0; i < kErrorItems; ++i) {
        items_[static_cast<std::size_t>(i)]->setEnabled(ItemActive(core_.Status(), i));
        items_[static_cast<std::size_t>(i)]->setChecked(false);
    }
    group_->setExclusive(true);
    // A negative selection means that there is nothing to explain or clear: the texts are those
    // for item -1, Clear goes grey and the focus moves to Close.
    const int selected = core_.Selected();
    if (selected >= 0) {
        items_[static_cast<std::size_t>(selected)]->setChecked(true);
        Explain(selected);
    } else {
        Explain(-1);
        clear_->setEnabled(false);
        close_->setFocus();
    }
}

void CDlgPlcErrorInfo::Explain(int item)
{
    const ErrorExplanation e = ExplainErrorItem(core_.Status(), item);
    detail_->setText(QString::fromStdString(e.detail));
    cause_->setText(QString::fromStdString(e.cause));
    remedy_->setText(QString::fromStdString(e.remedy));
    reference_->setText(QString::fromStdString(e.reference));
}

void CDlgPlcErrorInfo::reject()
{
    // Greyed before the wait, so that no new request can be clicked while the core stops.
    for (QPushButton* b : {message_, changeIo_, clear_, close_})
        b->setEnabled(false);
    core_.StopAndWait();
    // Has to be false before QDialog::reject(), which hides the dialog: with the flag set,
    // setVisible() would bypass QDialog and the modal run would not end.
    hiddenForChangeIo_ = false;
    QDialog::reject();
}

void CDlgPlcErrorInfo::closeEvent(QCloseEvent* e)
{
    // The event is refused and reject() does the closing, so the core is stopped on this way out
    // too.
    e->ignore();
    reject();
}

} // namespace korveld::monitors::qt
