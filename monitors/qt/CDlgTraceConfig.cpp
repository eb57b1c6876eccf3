/*
 * Edits the trace set-up: a trigger box, an address and a set value per channel, and four groups
 * of options. settings_ is the copy that the rest works on: SetSettings() loads it into the
 * controls and UpdateData() reads the controls back into it. A user's change to a trigger or an
 * address refreshes that copy and then decides whether the channel's set value can be edited. OK
 * refreshes it once more, validates it, and encodes it into the block last given to
 * EncodeConfig(), if there was one.
 */
#include "monitors/qt/CDlgTraceConfig.h"

#include "monitors/TraceStrings.h"
#include "monitors/qt/FrameMonitorHost.h"
#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::monitors::qt {
namespace {

// Adds a titled box of radios to the column. Their texts are consecutive string ids from first,
// and their button ids run from 0 to count - 1, which are the numbers stored in the settings.
QButtonGroup* Radios(QWidget* owner, QVBoxLayout* column, std::uint32_t title, std::uint32_t first, int count)
{
    auto* box = new QGroupBox(Text(title), owner);
    auto* lay = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < count; ++i) {
        auto* r = new QRadioButton(Text(first + static_cast<std::uint32_t>(i)), box);
        group->addButton(r, i);
        lay->addWidget(r);
    }
    column->addWidget(box);
    return group;
}

// An id without a button, such as -1, clears the group. checkedId() gives -1 for a cleared group,
// so no choice survives being loaded and read back.
void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    // No radio of a group that is exclusive can be unchecked directly.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

} // namespace

CDlgTraceConfig::CDlgTraceConfig(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(str::kTraceDialogTitle));
    auto* outer = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(str::kTraceColumnTrigger), this), 0, 1);
    grid->addWidget(new QLabel(Text(str::kTraceColumnAddress), this), 0, 2);
    grid->addWidget(new QLabel(Text(str::kTraceColumnSetValue), this), 0, 3);
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        grid->addWidget(new QLabel(QString::number(i + 1), this), i + 1, 0);
        trigger_[u] = new QCheckBox(this);
        address_[u] = new QLineEdit(this);
        setValue_[u] = new QLineEdit(this);
        // Address edits are numbered on from 1354. The set values are not in one run: channel 0
        // has 1363, channel 1 has 1383, channel 2 has 1384.
        address_[u]->setObjectName(QStringLiteral("Edit%1").arg(1354 + i));
        setValue_[u]->setObjectName(QStringLiteral("Edit%1").arg(i == 0 ? 1363 : 1382 + i));
        for (QLineEdit* e : {address_[u], setValue_[u]})
            platform::CTextLengthBound::Apply(e, platform::CTextLengthBound::kCheckedEntryChars);
        grid->addWidget(trigger_[u], i + 1, 1);
        grid->addWidget(address_[u], i + 1, 2);
        grid->addWidget(setValue_[u], i + 1, 3);
        // UpdateData() has to come first, since EnableSetValue() decides from settings_ and not
        // from the controls.
        connect(trigger_[u], &QCheckBox::clicked, this, [this, i] {
            UpdateData();
            EnableSetValue(i);
        });
        // textEdited fires for the user's typing but not for setText(), so loading settings or
        // showing normalised addresses does not come back through here.
        connect(address_[u], &QLineEdit::textEdited, this, [this, i] {
            UpdateData();
            EnableSetValue(i);
        });
    }
    // The rows keep to the top beside the taller option column: the space
    // left over goes below the last channel, not around the headings.
    grid->setRowStretch(kTraceChannels + 1, 1);
    outer->addLayout(grid);
    auto* options = new QVBoxLayout;
    sampling_ = Radios(this, options, str::kTraceTimeGroup, str::kTraceTimeRadio, 6);
    combination_ = Radios(this, options, str::kTraceCombinationGroup, str::kTraceCombinationRadio, 2);
    tracePoint_ = Radios(this, options, str::kTracePointGroup, str::kTracePointRadio, 3);
    timing_ = Radios(this, options, str::kTraceTimingGroup, str::kTraceTimingRadio, 2);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(Text(str::kTraceOk), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(Text(str::kTraceCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTraceConfig::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgTraceConfig::reject);
    options->addWidget(buttons);
    outer->addLayout(options);
    // The constructor's values: every text empty, every box clear, no radio.
    SetSettings(TraceDialogSettings{});
}

// Does not touch whether the set values can be edited. That is worked out at the first show, so
// load the settings before it.
void CDlgTraceConfig::SetSettings(const TraceDialogSettings& s)
{
    settings_ = s;
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        trigger_[u]->setChecked(s.trigger[u] != 0);
        address_[u]->setText(QString::fromStdString(s.address[u]));
        setValue_[u]->setText(QString::fromStdString(s.setValue[u]));
    }
    Check(sampling_, s.sampling);
    Check(combination_, s.combination);
    Check(tracePoint_, s.tracePoint);
    Check(timing_, s.timing);
}

// Copies the controls as they stand, without checking them. A group with no radio checked is
// stored as -1.
void CDlgTraceConfig::UpdateData()
{
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        settings_.trigger[u] = trigger_[u]->isChecked() ? 1 : 0;
        settings_.address[u] = address_[u]->text().toStdString();
        settings_.setValue[u] = setValue_[u]->text().toStdString();
    }
    settings_.sampling = sampling_->checkedId();
    settings_.combination = combination_->checkedId();
    settings_.tracePoint = tracePoint_->checkedId();
    settings_.timing = timing_->checkedId();
}

// Reads settings_, so a caller that has just changed a control must run UpdateData() before this.
void CDlgTraceConfig::EnableSetValue(int channel)
{
    setValue_[static_cast<std::size_t>(channel)]->setEnabled(IsSetValueEnabled(settings_, channel));
}

void CDlgTraceConfig::EncodeConfig(TraceConfigBlock& block)
{
    // The address is kept so that accept() can encode the final settings into the same block,
    // which must therefore live until the dialog has closed. What is encoded now comes from
    // settings_ as last updated.
    block_ = &block;
    EncodeTraceConfig(settings_, block);
}

void CDlgTraceConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The set-up below belongs to the first show; a later show keeps the focus and the enabled
    // states as they are.
    if (shown_)
        return;
    shown_ = true;
    for (int i = 0; i < kTraceChannels; ++i)
        EnableSetValue(i);
    address_[0]->setFocus();
}

void CDlgTraceConfig::accept()
{
    // Validation works on settings_, so what was typed last has to be brought in first.
    UpdateData();
    const TraceConfigProblem problem = ValidateTraceConfig(settings_);
    // The normalised addresses show in their boxes, as far as the checks went.
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // A box is rewritten when its address differs from the stored one, and an address left
        // empty in settings_ does not wipe what the user typed.
        if (address_[u]->text().toStdString() != settings_.address[u] && !settings_.address[u].empty())
            address_[u]->setText(QString::fromStdString(settings_.address[u]));
    }
    if (!problem.Ok()) {
        // The channel is used as an index, so a problem that is not Ok must name a valid one.
        const auto u = static_cast<std::size_t>(problem.channel);
        QWidget* focus = problem.box == TraceConfigProblem::Box::Trigger    ? static_cast<QWidget*>(trigger_[u])
                         : problem.box == TraceConfigProblem::Box::SetValue ? static_cast<QWidget*>(setValue_[u])
                                                                            : static_cast<QWidget*>(address_[u]);
        // The focus goes to the box at fault, and returning before QDialog::accept() keeps the
        // dialog open for a correction.
        focus->setFocus();
        platform::ShowMessage(problem.message);
        return;
    }
    // Null until EncodeConfig() has been called; the accepted values then stay in settings_ alone.
    if (block_ != nullptr)
        EncodeConfig(*block_);
    QDialog::accept();
}

} // namespace korveld::monitors::qt
