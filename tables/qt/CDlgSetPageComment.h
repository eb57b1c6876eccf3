#pragma once
// File > Set page of the comment editor: the shared page settings and the
// register filter of the comment printout. OK ends with 1, Print preview
// with 1335, each only when the margins and the letters pass their checks.

#include "plcdef/PrintPageHeader.h"
#include "tables/CommentPrintLayout.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace korveld::tables::qt {

inline constexpr int kSetPageCommentPreview = 1335;

class CDlgSetPageComment final : public QDialog {
    Q_OBJECT
public:
    CDlgSetPageComment(const plcdef::PrintSettings& page, const CommentPrintFilter& filter, QWidget* parent);

    [[nodiscard]] const plcdef::PrintSettings& Page() const { return page_; }
    [[nodiscard]] const CommentPrintFilter& Filter() const { return filter_; }

    QCheckBox* pageNumber = nullptr;     // 1327
    QCheckBox* fileName = nullptr;       // 1328
    // Left 1329, right 1330, top 1331, bottom 1332.
    std::array<QLineEdit*, 4> margins{};
    QLineEdit* letters = nullptr;        // 1338
    QRadioButton* allRegisters = nullptr; // 1336
    QRadioButton* someRegisters = nullptr; // 1337
    QLabel* printerName = nullptr;       // 1334

    void accept() override;
    void OnPrintPreview();
    void OnPrinterSetup();

private:
    void Initialise();
    bool Exchange();

    plcdef::PrintSettings page_;
    CommentPrintFilter filter_;
};

// Runs the dialog on the page settings and the register filter; stores them
// back on OK or Print preview. Answers 1, 1335 or 0 (Cancel).
int RunSetPageComment(QWidget* parent);

} // namespace korveld::tables::qt
