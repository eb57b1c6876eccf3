#pragma once
// File > Set page of the plain table views: the two header switches and the
// four margins (5 to 50 mm). OK ends with 1, Print preview with 1317, each
// only when every margin is in range.

#include "plcdef/PrintPageHeader.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

namespace korveld::tables::qt {

inline constexpr int kSetPageTablePreview = 1317;

class CDlgSetPageTable final : public QDialog {
    Q_OBJECT
public:
    CDlgSetPageTable(const plcdef::PrintSettings& page, QWidget* parent);

    [[nodiscard]] const plcdef::PrintSettings& Page() const { return page_; }

    // Left, right, top, bottom.
    std::array<QLineEdit*, 4> margins{};
    QCheckBox* fileName = nullptr;
    QCheckBox* pageNumber = nullptr;

    void accept() override;
    void OnPrintPreview();

private:
    bool Exchange();
    plcdef::PrintSettings page_;
};

// Runs the dialog on the page settings; stores them back on OK or Print
// preview. Answers 1, 1317 or 0 (Cancel).
int RunSetPageTable(QWidget* parent);

} // namespace korveld::tables::qt
