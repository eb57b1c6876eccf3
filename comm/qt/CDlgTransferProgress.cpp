#include "comm/qt/CDlgTransferProgress.h"

#include "comm/CDlgTransfer.h"
#include "comm/CommState.h"
#include "comm/TransferStrings.h"
#include "res/StringTable.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace korveld::comm {

namespace {
// The style fills the bar's gradients and rounded frame in runs of spans
// that the raster engine, painting unclipped, hands out to its thread pool
// once a run is about a hundred spans long: for a bar a few hundred pixels
// wide, waking those threads costs several times the fill, once a frame all
// through a transfer. Drawn through a clip of its own, the same pixels are
// filled on this thread.
class ProgressBar final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        painter.setClipRect(rect());
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_ProgressBar, option);
    }
};

QString Text(std::uint32_t id)
{
    auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
QString FromBytes(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

CDlgTransferProgress::CDlgTransferProgress(QWidget* parent, platform::TargetId owner,
                                           std::function<void(int)> notice)
    : QDialog(parent), owner_(owner), notice_(std::move(notice))
{
    setWindowTitle(Text(kIdsProgressCaption));
    setModal(false);
    auto* box = new QVBoxLayout(this);
    directionLine_ = new QLabel(this);
    areaLine_ = new QLabel(this);
    fileLine_ = new QLabel(this);
    bar_ = new ProgressBar(this);
    bar_->setTextVisible(false);
    step_ = new QLabel(this);
    blinkLine_ = new QLabel(this);
    cancel_ = new QPushButton(this);
    cancel_->setText(Text(66603));
    for (QWidget* w : {static_cast<QWidget*>(directionLine_), static_cast<QWidget*>(areaLine_),
                       static_cast<QWidget*>(fileLine_), static_cast<QWidget*>(bar_), static_cast<QWidget*>(step_),
                       static_cast<QWidget*>(blinkLine_)})
        box->addWidget(w);
    box->addWidget(cancel_, 0, Qt::AlignHCenter);
    bar_->setMinimumWidth(320);
    // The step and blink lines change while the transfer runs: at a fixed
    // size a new text only repaints its line, where a label that may grow
    // would lay the whole window out (and shape every text in it) again.
    for (QLabel* l : {step_, blinkLine_})
        l->setFixedSize(bar_->minimumWidth(), l->fontMetrics().height());
    connect(cancel_, &QPushButton::clicked, this, &CDlgTransferProgress::reject);

    timer_ = new QTimer(this);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &CDlgTransferProgress::Blink);
    timer_->start();
    showStep_ = new QTimer(this);
    showStep_->setSingleShot(true);
    connect(showStep_, &QTimer::timeout, this, &CDlgTransferProgress::ShowStep);
    frameMs_ = FrameMs();
    Blink();
    State().stopFlag = 0;
    State().secondStopFlag = 0;
    if (notice_)
        notice_(1);
}

CDlgTransferProgress::~CDlgTransferProgress() { Gone(); }

void CDlgTransferProgress::SetTexts(const std::string& direction, const std::string& area,
                                    const std::string& fileName)
{
    direction_ = direction;
    area_ = area;
    file_ = fileName;
}

void CDlgTransferProgress::CentreOn(int px, int py, int cx, int cy)
{
    if (px < 0 || py < 0 || cx < 0 || cy < 0)
        return;
    adjustSize();
    move(px + (cx - width()) / 2, py + (cy - height()) / 2);
}

void CDlgTransferProgress::StartProgress(int range)
{
    bar_->setRange(0, range);
    bar_->setValue(0);
    barValue_ = 0;
    barMaximum_ = bar_->maximum();
    directionLine_->setText(Text(kIdsProgressDirection) + FromBytes(direction_));
    areaLine_->setText(Text(kIdsProgressArea) + FromBytes(area_));
    fileLine_->setText(Text(kIdsProgressFile) + FromBytes(file_));
}

void CDlgTransferProgress::SetProgress(int kind, std::uint32_t position, std::uint32_t total, std::uint32_t extra)
{
    ProgressStepLine::Update u = lines_.SetProgress(kind, position, total, extra);
    if (u.bar)
        barValue_ = std::min(*u.bar, barMaximum_);
    // Each text is built when it is shown or read: blocks come far more
    // often than the window paints.
    if (stepKind_ != kind || stepsGone_.isEmpty()) {
        if (lastGoneDue_)
            stepsGone_.back() = FromBytes(lastStep_.Line());
        stepsGone_.append(QString());
    }
    lastGoneDue_ = true;
    lastStep_ = u;
    stepKind_ = kind;
    if (showPosted_)
        return;
    // A block comes every few tens of microseconds: painting and laying out
    // each of them would pace the transfer by the window. Once a frame of
    // the screen, and then right after the handler of this reply, which
    // sends the next request: the window paints while that one is on its
    // way, never between a reply and the request that follows it.
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : frameMs_;
    if (since >= frameMs_) {
        showStep_->stop();
        showPosted_ = true;
        QMetaObject::invokeMethod(this, &CDlgTransferProgress::ShowStep, Qt::QueuedConnection);
    } else if (!showStep_->isActive()) {
        // No further block within a frame (the chain waits or has ended):
        // shown a frame late all the same.
        showStep_->start(static_cast<int>(2 * frameMs_ - since));
    }
}

int CDlgTransferProgress::FrameMs() const
{
    const QScreen* s = screen();
    const qreal rate = s != nullptr && s->refreshRate() > 0 ? s->refreshRate() : 60.0;
    return std::clamp(static_cast<int>(1000.0 / rate), 4, 50);
}

void CDlgTransferProgress::ShowStep()
{
    showPosted_ = false;
    if (gone_)
        return;
    sinceShown_.start();
    showStep_->stop();
    // The window may have gone to another screen since the last frame.
    frameMs_ = FrameMs();
    // Both are painted with the window's next paint, right after this, the
    // way the other windows paint: the bar would paint itself at once on a
    // new value, and a paint of the step line now paints the bar again.
    if (bar_->value() != barValue_) {
        bar_->setUpdatesEnabled(false);
        bar_->setValue(barValue_);
        bar_->setUpdatesEnabled(true); // an update, not a paint
    }
    if (!stepKind_)
        return;
    const QString line = FromBytes(lastStep_.Line());
    if (line != step_->text())
        step_->setText(line);
}

void CDlgTransferProgress::Blink()
{
    blink_ = !blink_;
    blinkLine_->setText(blink_ ? QString() : Text(kIdsTranslating));
}

void CDlgTransferProgress::reject()
{
    // The transfer sees the flags at its next reply and closes the window itself.
    State().stopFlag = 1;
    State().secondStopFlag = 1;
    cancel_->setEnabled(false);
}

void CDlgTransferProgress::CloseProgress()
{
    timer_->stop();
    showStep_->stop();
    hide();
    Gone();
    deleteLater();
}

void CDlgTransferProgress::Gone()
{
    if (gone_)
        return;
    gone_ = true;
    if (notice_)
        notice_(0);
    platform::PostMessage(owner_, kMsgProgressClosed, 0, 0);
}

QString CDlgTransferProgress::StepLine() const { return stepKind_ ? FromBytes(lastStep_.Line()) : QString(); }

const QStringList& CDlgTransferProgress::StepsGone() const
{
    if (lastGoneDue_) {
        stepsGone_.back() = FromBytes(lastStep_.Line());
        lastGoneDue_ = false;
    }
    return stepsGone_;
}

QString CDlgTransferProgress::BlinkLine() const { return blinkLine_->text(); }
QString CDlgTransferProgress::DirectionLine() const { return directionLine_->text(); }
QString CDlgTransferProgress::AreaLine() const { return areaLine_->text(); }
QString CDlgTransferProgress::FileLine() const { return fileLine_->text(); }
int CDlgTransferProgress::BarValue() const { return barValue_; }
int CDlgTransferProgress::BarMaximum() const { return bar_->maximum(); }

} // namespace korveld::comm
