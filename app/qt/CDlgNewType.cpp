/*
 * Fills a list with the offered names and lets OK, Cancel or a double click end the dialog, after
 * which the caller reads the row from Chosen().
 */
#include "app/qt/CDlgNewType.h"

#include "platform/qt/DialogText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace korveld::app {

namespace {
constexpr std::uint32_t kCaption = 66580;
constexpr std::uint32_t kListLabel = 66581;
constexpr std::uint32_t kOk = 66582;
constexpr std::uint32_t kCancel = 66583;
} // namespace

CDlgNewType::CDlgNewType(const QStringList& names, QWidget* parent) : QDialog(parent), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("FileNewDialog"));
    setWindowTitle(platform::UiText(kCaption));
    list_->setObjectName(QStringLiteral("types"));
    list_->addItems(names);
    // With an empty list there is no row 0 to select, so Chosen() then gives -1.
    list_->setCurrentRow(0);
    auto* box = platform::OkCancelButtons(this, kOk, kCancel, true);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* grid = new QGridLayout(this);
    grid->addWidget(platform::BuddyLabel(kListLabel, list_, this), 0, 0);
    grid->addWidget(list_, 1, 0);
    grid->addWidget(box, 0, 1, 2, 1);
    list_->setFocus();
}

// The row stays current after Cancel too, so check the result of exec() before using this index.
int CDlgNewType::Chosen() const { return list_->currentRow(); }

} // namespace korveld::app
