/*
 * Shows one online read or write as a bar and a line of byte counts. The constructor clears both
 * stop flags in the shared communication state and reject() raises them, so the window has to be
 * built before the operation starts to look at the flags. StartProgress sets the range that
 * SetProgress later clamps to. The byte counts are kept here and grow with each call, and
 * StartProgress does not reset them.
 */
#include "app/online/qt/CDlgOnlineProgress.h"

#include "comm/CommState.h"
#include "res/StringTable.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace korveld::app {

namespace {

QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QString Local(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

QString Step(std::uint32_t caption, std::uint32_t count, std::uint32_t total)
{
    return Text(caption) + QStringLiteral(" : %1/%2").arg(count).arg(total) + Text(64751);
}

} // namespace

CDlgOnlineProgress::CDlgOnlineProgress(QWidget* owner, const std::string& direction, const std::string& area,
                                       const std::string& file)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("OnlineProgress"));
    setWindowTitle(Text(64740));
    auto* l = new QVBoxLayout(this);
    direction_ = new QLabel(Text(64741) + Local(direction), this);
    area_ = new QLabel(Text(64742) + Local(area), this);
    file_ = new QLabel(Text(64743) + Local(file), this);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    step_ = new QLabel(this);
    step_->setObjectName(QStringLiteral("StepLine"));
    blink_ = new QLabel(Text(64744), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{direction_, area_, file_, bar_, step_, blink_, cancel_})
        l->addWidget(w);
    connect(cancel_, &QPushButton::clicked, this, &CDlgOnlineProgress::reject);
    timer_ = new QTimer(this);
    // The label starts with its text, so the first tick, after half a second, blanks it.
    connect(timer_, &QTimer::timeout, this, [this] {
        blinkOn_ = !blinkOn_;
        blink_->setText(blinkOn_ ? QString() : Text(64744));
    });
    timer_->start(500);
    comm::State().stopFlag = 0;
    comm::State().secondStopFlag = 0;
}

void CDlgOnlineProgress::StartProgress(int range)
{
    // A range of 0 to 0 would turn the bar into Qt's endless busy display, hence at least 1.
    bar_->setRange(0, std::max(range, 1));
    bar_->setValue(0);
}

void CDlgOnlineProgress::SetProgress(int kind, int position, int total)
{
    // Each step counts 128 bytes and the last one is cut to the cap: from 2304 with a cap of 2352
    // it gives 2352, not 2432.
    const auto next = [](std::uint32_t counter, std::uint32_t cap) { return std::min(counter + 128, cap); };
    const auto utotal = static_cast<std::uint32_t>(std::max(total, 0));
    int bar = position;
    switch (kind) {
    case 0:
        count0_ = static_cast<std::uint16_t>(next(count0_, 2048));
        step_->setText(Step(64745, count0_, 2048));
        break;
    case 1:
        // Kind 0 reaches 2048 in 16 steps of 128, so this stage goes on from 16 on the same bar.
        bar = position + 16;
        count1_ = static_cast<std::uint16_t>(next(count1_, 2352));
        step_->setText(Step(64746, count1_, 2352));
        break;
    case 2:
        // The 2352 bytes of kind 1 take 19 steps, and 16 + 19 = 35.
        bar = position + 35;
        count2_ = next(count2_, utotal);
        step_->setText(Step(64747, count2_, utotal));
        break;
    case 14:
        bar = 1;
        step_->setText(Step(64748, 256, 256));
        break;
    case 15:
        count15_ += 128;
        step_->setText(Step(64749, count15_, utotal));
        break;
    case 17: step_->setText(Step(64750, utotal, utotal)); break;
    default: step_->setText(Text(64751)); break;
    }
    // QProgressBar ignores a value outside its range, so without the clamp the bar would stand
    // still.
    bar_->setValue(std::clamp(bar, bar_->minimum(), bar_->maximum()));
}

QString CDlgOnlineProgress::StepText() const { return step_->text(); }

// Escape and the title bar's close button end up here too, and the base class is not called
// because it would hide the dialog.
void CDlgOnlineProgress::reject()
{
    // The window stays until the read or write closes it.
    comm::State().stopFlag = 1;
    comm::State().secondStopFlag = 1;
    cancel_->setEnabled(false);
}

} // namespace korveld::app
