#pragma once
// File > Set page of the file register editor (dialog 237): the six page
// settings and the bank range the printout covers. OK ends with 1, Print
// preview with 1321; both only after every margin is 5 to 50 and the banks
// pass their check.

#include "tables/FileRegisterPrint.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace korveld::tables::qt {

inline constexpr int kSetPageFileRegisterPreview = 1321;

class CDlgSetPageFileRegister final : public QDialog {
    Q_OBJECT
public:
    CDlgSetPageFileRegister(const plcdef::PrintSettings& page, const FileRegisterPrintRange& range, QWidget* parent);

    [[nodiscard]] const plcdef::PrintSettings& Page() const { return page_; }
    [[nodiscard]] const FileRegisterPrintRange& Range() const { return range_; }
    [[nodiscard]] const BankRangeCheck& Banks() const { return banks_; }

    QLineEdit* fromEdit = nullptr;
    QLineEdit* toEdit = nullptr;
    // Left, right, top, bottom.
    std::array<QLineEdit*, 4> margins{};
    QCheckBox* fileName = nullptr;
    QCheckBox* pageNumber = nullptr;
    QRadioButton* all = nullptr;
    QRadioButton* specify = nullptr;

    // Runs the dialog; tests replace it with a script.
    static std::function<int(CDlgSetPageFileRegister&)>& Runner();
    int Run();

    void accept() override;
    void OnPrintPreview();

private:
    // The margins, switches and texts; Printer setup stops at a margin out
    // of range, the banks are checked by OK and Print preview only.
    bool Exchange();
    bool CheckBanks();

    plcdef::PrintSettings page_;
    FileRegisterPrintRange range_;
    BankRangeCheck banks_;
};

} // namespace korveld::tables::qt
