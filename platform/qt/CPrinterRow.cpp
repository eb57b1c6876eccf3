/*
 * Lays out a label, the printer's name and a button in one row. The constructor fills the name
 * through Refresh; a click then passes through the caller's exchange and the printer set-up before
 * Refresh reads the name again.
 */
#include "platform/qt/CPrinterRow.h"

#include "platform/qt/ApplicationPrinter.h"
#include "res/StringTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace korveld::platform {

namespace {

QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

} // namespace

CPrinterRow::CPrinterRow(std::uint32_t labelText, std::uint32_t buttonText, std::function<bool()> exchange,
                         const QString& nameId, const QString& buttonId, QWidget* parent)
    : QWidget(parent), exchange_(std::move(exchange))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(Text(labelText), this));
    name_ = new QLabel(this);
    name_->setObjectName(nameId);
    // Stretch 1 gives the name the spare width; label and button have none.
    row->addWidget(name_, 1);
    setup_ = new QPushButton(Text(buttonText), this);
    setup_->setObjectName(buttonId);
    // Enter in a margin box keeps meaning OK.
    setup_->setAutoDefault(false);
    row->addWidget(setup_);
    connect(setup_, &QPushButton::clicked, this, &CPrinterRow::OnSetup);
    Refresh();
}

void CPrinterRow::Refresh() { name_->setText(ApplicationPrinterName()); }

void CPrinterRow::OnSetup()
{
    // An empty exchange counts as passed.
    if (exchange_ && !exchange_())
        return;
    (void)RunPrinterSetup(window());
    // The set-up's result is dropped, so the name is read again even after a cancel.
    Refresh();
}

} // namespace korveld::platform
