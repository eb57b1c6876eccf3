/*
 * Offers the link stations as a grid of radio buttons and gives back the checked one. The
 * constructor does the whole set-up, and the caller reads Station() once the dialog has been
 * accepted.
 */
#include "monitors/qt/CDlgPlcLinkInfo.h"

#include "monitors/MonitorStrings.h"
#include "monitors/PlcLinkStations.h"
#include "monitors/qt/FrameMonitorHost.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::monitors::qt {

CDlgPlcLinkInfo::CDlgPlcLinkInfo(QWidget* parent, int selectedStation, std::span<const std::uint8_t> listed)
    : QDialog(parent), group_(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("Dialog209"));
    setWindowTitle(Text(str::kLinkInfoTitle));
    auto* box = new QGroupBox(Text(str::kPlcNumberGroup), this);
    auto* g = new QGridLayout(box);
    const auto enabled = EnabledLinkStations(listed);
    for (int i = 0; i < kLinkStations; ++i) {
        // Two hexadecimal digits in capitals: station 10 shows as 0A and station 63 as 3F. The
        // same text ends the object name.
        const QString number = QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
        auto* b = new QRadioButton(number, box);
        b->setObjectName(QStringLiteral("Station") + number);
        b->setEnabled(enabled[static_cast<std::size_t>(i)]);
        group_->addButton(b, i);
        buttons_[static_cast<std::size_t>(i)] = b;
        // Sixteen to a column, so a column shares its first digit: station 18, shown as 12, is in
        // row 2 of column 1.
        g->addWidget(b, i % 16, i / 16);
    }
    // A negative result leaves every radio unchecked.
    const int button = LinkStationButton(selectedStation);
    if (button >= 0)
        buttons_[static_cast<std::size_t>(button)]->setChecked(true);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addWidget(box);
    v->addWidget(bb);
}

// The button ids are the station numbers, so the id needs no conversion.
int CDlgPlcLinkInfo::Station() const { return group_->checkedId(); }

} // namespace korveld::monitors::qt
