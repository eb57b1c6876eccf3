#pragma once
// File > Printer setup: which printer the program prints on (an installed
// one or the PDF printer with its file), the paper size and the
// orientation. OK puts the choice on the printer it was opened on.

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace korveld::platform {

class CDlgPrinterSetup final : public QDialog {
    Q_OBJECT
public:
    CDlgPrinterSetup(QPrinter& printer, QWidget* parent);

    void accept() override;

private:
    [[nodiscard]] bool PdfChosen() const;
    void OnPrinterChosen();
    void OnBrowse();

    QPrinter& printer_;
    QComboBox* name_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* paper_ = nullptr;
    QButtonGroup* orientation_ = nullptr;
};

} // namespace korveld::platform
