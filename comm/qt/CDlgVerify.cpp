/*
 * Asks for the file to verify, typed in or picked through a file chooser whose filter depends on
 * the PLC kind. A caller can preset the path with SetFileName and read it back with FileName; the
 * edit field is the only place it is kept. OK and Cancel go straight to QDialog's accept and
 * reject, with no check of the text here, so the path may be empty or name no file.
 */
#include "comm/qt/CDlgVerify.h"

#include "comm/RegisterVerify.h"
#include "comm/TransferStrings.h"
#include "comm/qt/FileFilter.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korveld::comm {

namespace {
QString Text(std::uint32_t id)
{
    auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
} // namespace

CDlgVerify::CDlgVerify(QWidget* parent, int plcKind) : QDialog(parent), plcKind_(plcKind)
{
    setWindowTitle(Text(kIdsVerifyCaption));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(Text(kIdsVerifyFileLabel), this);
    edit_ = new QLineEdit(this);
    edit_->setMinimumWidth(320);
    label->setBuddy(edit_);
    auto* reference = new QPushButton(Text(kIdsReference), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit_, 0, 1);
    grid->addWidget(reference, 0, 2);
    grid->addWidget(buttons, 1, 0, 1, 3);
    connect(reference, &QPushButton::clicked, this, &CDlgVerify::OnReference);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    chooser_ = [this](const QString& filter, const QString& initial) {
        return QFileDialog::getOpenFileName(this, QString(), initial, filter);
    };
}

void CDlgVerify::SetFileName(const QString& path) { edit_->setText(path); }
QString CDlgVerify::FileName() const { return edit_->text(); }

void CDlgVerify::OnReference()
{
    const QString named = edit_->text();
    // A name with a slash opens the chooser at that path; a bare name or an empty field opens it
    // in startFolder_.
    QString path = chooser_(ToQtFilter(VerifyFilter(plcKind_)), named.contains(QLatin1Char('/')) ? named : startFolder_);
    // An empty path means the chooser was cancelled; the text already in the field stays.
    if (path.isEmpty())
        return;
    edit_->setText(path);
    edit_->selectAll();
    edit_->setFocus();
}

} // namespace korveld::comm
