#pragma once
// File > Set page of the ladder window (224): the header switches, columns
// per page and their interval, the margins (top up to 200 mm) and printing
// with the cross reference. OK ends with 1, Print preview with 1240, each
// only when every value passes; Print preview is off while monitoring.

#include "editor/LadderPrintLayout.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korveld::editor::qt {

inline constexpr int kLadSetPagePreview = 1240;

class CDlgLadSetPage final : public QDialog {
    Q_OBJECT
public:
    CDlgLadSetPage(const plcdef::PrintSettings& page, const LadderPrintSettings& ladder, bool monitoring,
                   QWidget* parent);

    [[nodiscard]] const plcdef::PrintSettings& Page() const { return page_; }
    [[nodiscard]] const LadderPrintSettings& Ladder() const { return ladder_; }
    [[nodiscard]] QLineEdit* Edit(int id) const;
    [[nodiscard]] QPushButton* PreviewButton() const { return preview_; }

    void accept() override;
    void OnPrintPreview();
    // Printer setup (&C)...: the values must pass first; the dialog stays open.
    void OnPrinterSetup();

private:
    bool Exchange();

    plcdef::PrintSettings page_;
    LadderPrintSettings ladder_;
    QCheckBox* pageNumber_ = nullptr;
    QCheckBox* fileName_ = nullptr;
    QCheckBox* crossReference_ = nullptr;
    QLineEdit* columns_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QLineEdit* bottom_ = nullptr;
    QLineEdit* left_ = nullptr;
    QLineEdit* right_ = nullptr;
    QLineEdit* top_ = nullptr;
    QLabel* printer_ = nullptr;
    QPushButton* preview_ = nullptr;
};

// Runs the dialog on the shared and the ladder's settings and stores them on
// OK or Print preview. Answers 1, 1240 or 0 (Cancel).
int RunLadSetPage(bool monitoring, QWidget* parent);

} // namespace korveld::editor::qt
