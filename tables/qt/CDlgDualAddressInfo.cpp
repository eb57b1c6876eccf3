/*
 * Shows a duplicate check result as centred, read-only text beside a fixed note. The constructor
 * does all the work: DualAddressText builds the text once, so later changes to the result do not
 * reach the dialog.
 */
#include "tables/qt/CDlgDualAddressInfo.h"

#include "res/StringTable.h"
#include "tables/RioTableStrings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CDlgDualAddressInfo::CDlgDualAddressInfo(const RioDuplicateResult& result, QWidget* parent)
    : QDialog(parent), list_(new QTextEdit(this))
{
    setWindowTitle(T(str::kRioDualCaption));
    list_->setObjectName(QStringLiteral("edit1191"));
    list_->setReadOnly(true);
    const std::string text = DualAddressText(result, std::string(res::LoadString(str::kRioOutsideHeading)));
    // The text comes with CR LF line ends and is reduced to LF, so ListText returns lines split by
    // a single LF.
    list_->setPlainText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // setAlignment works on the paragraphs of the selection, so everything is selected first.
    // Moving the cursor to the start then drops the selection and shows the top.
    list_->selectAll();
    list_->setAlignment(Qt::AlignHCenter);
    list_->moveCursor(QTextCursor::Start);
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    h->addWidget(list_);
    h->addWidget(new QLabel(T(str::kRioDualNote), this));
    v->addLayout(h);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    v->addWidget(buttons);
}

QString CDlgDualAddressInfo::ListText() const { return list_->toPlainText(); }

} // namespace korveld::tables::qt
