/*
 * Offers two pairs of radio buttons and moves them to and from choice_: exec() checks the buttons
 * that match it, and accept() writes the checked ones back, so Cancel changes nothing.
 */
#include "editor/qt/CDlgLadOutputText.h"

#include "editor/OutputStrings.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {

QString Text(std::uint32_t id)
{
    return QString::fromUtf8(res::LoadString(id));
}

} // namespace

CDlgLadOutputText::CDlgLadOutputText(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LadOutputText"));
    setWindowTitle(Text(str::kOutputTextCaption));
    auto* layout = new QVBoxLayout(this);
    // Each pair gets its own group box as parent, which keeps Qt's radio exclusion within the
    // pair. The object names count up from firstId, so 1245 gives button1245 and button1246.
    const auto group = [&](std::uint32_t title, std::uint32_t a, std::uint32_t b, int firstId, QRadioButton** out) {
        auto* box = new QGroupBox(Text(title), this);
        auto* inner = new QVBoxLayout(box);
        out[0] = new QRadioButton(Text(a), box);
        out[1] = new QRadioButton(Text(b), box);
        for (int i = 0; i < 2; ++i) {
            out[i]->setObjectName(QStringLiteral("button%1").arg(firstId + i));
            inner->addWidget(out[i]);
        }
        layout->addWidget(box);
        return box;
    };
    crossGroup_ = group(str::kCrossReferenceGroup, str::kCrossReferencePresent, str::kCrossReferenceAbsent, 1245, cross_);
    crossGroup_->setObjectName(QStringLiteral("group1751"));
    (void)group(str::kOutputFormatGroup, str::kFormatDecimal, str::kFormatHexa, 1243, format_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadOutputText::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadOutputText::reject);
    layout->addWidget(box);
}

int CDlgLadOutputText::exec()
{
    // Any cross-reference value but 0 checks the second button, while any format but 1 checks the
    // first.
    cross_[choice_.crossReference == 0 ? 0 : 1]->setChecked(true);
    format_[choice_.format == 1 ? 1 : 0]->setChecked(true);
    crossGroup_->setVisible(!hideCrossReference_);
    return QDialog::exec();
}

void CDlgLadOutputText::accept()
{
    // A hidden group was not offered to the user, so the value already in choice_ is kept.
    if (!hideCrossReference_)
        choice_.crossReference = cross_[0]->isChecked() ? 0 : 1;
    choice_.format = format_[1]->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace korveld::editor::qt
