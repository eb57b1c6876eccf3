/*
 * Fills a form from the printer's present settings and writes them back only when accept() passes
 * its check, so Cancel leaves the printer as it was. The entries of the printer list carry the
 * printer's name as item data, and the PDF entry carries an empty string; PdfChosen() tests for
 * that, and both the enabling of the file controls and the branch in accept() depend on it. Paper
 * and orientation likewise travel as Qt enum values in the item data and the button ids.
 */
#include "platform/qt/CDlgPrinterSetup.h"

#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::platform {

namespace {

constexpr std::uint32_t kCaption = 66400;
constexpr std::uint32_t kPrinterGroup = 66401;
constexpr std::uint32_t kNameLabel = 66402;
constexpr std::uint32_t kPdfPrinter = 66403;
constexpr std::uint32_t kFileLabel = 66404;
constexpr std::uint32_t kBrowse = 66405;
constexpr std::uint32_t kPaperGroup = 66406;
constexpr std::uint32_t kSizeLabel = 66407;
constexpr std::uint32_t kOrientationGroup = 66408;
constexpr std::uint32_t kPortrait = 66409;
constexpr std::uint32_t kLandscape = 66410;
constexpr std::uint32_t kPdfFilter = 66411;
constexpr std::uint32_t kNoFolder = 66412;

QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The sizes offered first; the printer's own size joins them when it is another.
constexpr QPageSize::PageSizeId kSizes[] = {QPageSize::A4, QPageSize::A3,  QPageSize::B4,
                                            QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

} // namespace

CDlgPrinterSetup::CDlgPrinterSetup(QPrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setWindowTitle(Text(kCaption));
    auto* printerBox = new QGroupBox(Text(kPrinterGroup), this);
    auto* printerForm = new QFormLayout(printerBox);
    name_ = new QComboBox(printerBox);
    name_->setObjectName(QStringLiteral("printerName"));
    // The PDF printer is offered last, after the installed ones, and is the
    // only one where none is installed.
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        name_->addItem(n, n);
    // The empty data, not the shown text, marks this entry as the PDF printer, so the text can be
    // translated freely.
    name_->addItem(Text(kPdfPrinter), QString());
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    // The PDF entry is the last one, hence count() - 1. findData gives -1 for a printer that is no
    // longer in the list, and the next line then falls back to the PDF entry too.
    const int at = pdf ? name_->count() - 1 : name_->findData(printer.printerName());
    name_->setCurrentIndex(at < 0 ? name_->count() - 1 : at);
    printerForm->addRow(Text(kNameLabel), name_);
    file_ = new QLineEdit(printer.outputFileName(), printerBox);
    file_->setObjectName(QStringLiteral("pdfFile"));
    browse_ = new QPushButton(Text(kBrowse), printerBox);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);
    printerForm->addRow(BuddyLabel(Text(kFileLabel), file_, printerBox), fileRow);

    auto* paperBox = new QGroupBox(Text(kPaperGroup), this);
    auto* paperForm = new QFormLayout(paperBox);
    paper_ = new QComboBox(paperBox);
    paper_->setObjectName(QStringLiteral("paperSize"));
    for (QPageSize::PageSizeId id : kSizes)
        paper_->addItem(QPageSize::name(id), static_cast<int>(id));
    const QPageSize current = printer.pageLayout().pageSize();
    int size = paper_->findData(static_cast<int>(current.id()));
    // A size outside kSizes is appended so that OK does not change it unasked: after the six
    // standard entries it gets index 6.
    if (size < 0) {
        paper_->addItem(current.name(), static_cast<int>(current.id()));
        size = paper_->count() - 1;
    }
    paper_->setCurrentIndex(size);
    paperForm->addRow(Text(kSizeLabel), paper_);

    auto* orientationBox = new QGroupBox(Text(kOrientationGroup), this);
    auto* orientationRow = new QHBoxLayout(orientationBox);
    orientation_ = new QButtonGroup(this);
    auto* portrait = new QRadioButton(Text(kPortrait), orientationBox);
    portrait->setObjectName(QStringLiteral("portrait"));
    auto* landscape = new QRadioButton(Text(kLandscape), orientationBox);
    landscape->setObjectName(QStringLiteral("landscape"));
    // The button ids are the QPageLayout values themselves, which lets accept() cast checkedId()
    // straight back to an orientation.
    orientation_->addButton(portrait, QPageLayout::Portrait);
    orientation_->addButton(landscape, QPageLayout::Landscape);
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPrinterSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPrinterSetup::reject);
    // Connected after the list is filled and its entry selected, so the slot has not run yet; the
    // call at the end of the constructor sets the first state of the file controls.
    connect(name_, &QComboBox::currentIndexChanged, this, &CDlgPrinterSetup::OnPrinterChosen);
    connect(browse_, &QPushButton::clicked, this, &CDlgPrinterSetup::OnBrowse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    auto* lower = new QHBoxLayout;
    lower->addWidget(paperBox);
    lower->addWidget(orientationBox);
    layout->addLayout(lower);
    layout->addWidget(buttons);
    OnPrinterChosen();
}

bool CDlgPrinterSetup::PdfChosen() const { return name_->currentData().toString().isEmpty(); }

void CDlgPrinterSetup::OnPrinterChosen()
{
    file_->setEnabled(PdfChosen());
    browse_->setEnabled(PdfChosen());
}

void CDlgPrinterSetup::OnBrowse()
{
    const QString f = QFileDialog::getSaveFileName(this, Text(kCaption), file_->text(), Text(kPdfFilter));
    // A cancelled file dialog returns an empty string, and the name typed before is kept.
    if (!f.isEmpty())
        file_->setText(f);
}

// Checks first and touches the printer only afterwards, so a refused input leaves it unchanged and
// the dialog open.
void CDlgPrinterSetup::accept()
{
    const QString file = file_->text().trimmed();
    // Only the folder has to exist, since the file itself is made by the print job; a relative
    // name is looked up from the current directory. An empty name passes.
    if (PdfChosen() && !file.isEmpty() && !QFileInfo(file).absoluteDir().exists()) {
        (void)ShowMessage(kNoFolder, PromptButtons::Ok, PromptIcon::Warning);
        file_->setFocus();
        file_->selectAll();
        return;
    }
    if (PdfChosen()) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(file);
    } else {
        // The file name is cleared because a printer that still has one prints to that file
        // instead of on paper.
        printer_.setOutputFileName(QString());
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(name_->currentData().toString());
    }
    // Page size, orientation and resolution come after the choice of printer, so that they land on
    // the printer and format finally chosen.
    printer_.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(paper_->currentData().toInt())));
    printer_.setPageOrientation(static_cast<QPageLayout::Orientation>(orientation_->checkedId()));
    printer_.setResolution(kPrintResolution);
    QDialog::accept();
}

} // namespace korveld::platform
