#pragma once
// File > Set page of the register editor: the six page settings and the
// address range the printout covers. OK ends with 1, Print preview with 1318;
// both only after every margin is 5 to 50 and the range passes its check.

#include "tables/RegisterPrint.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace korveld::tables::qt {

inline constexpr int kSetPagePreview = 1318;

class CDlgSetPageRegister final : public QDialog {
    Q_OBJECT
public:
    CDlgSetPageRegister(const plcdef::PrintSettings& page, const RegisterPrintRange& range, bool wordOnly,
                        QWidget* parent);

    [[nodiscard]] const plcdef::PrintSettings& Page() const { return page_; }
    [[nodiscard]] int Choice() const { return choice_; }
    [[nodiscard]] const RangeCheck& Range() const { return range_; }
    [[nodiscard]] QString FromEditText() const;
    [[nodiscard]] QString ToEditText() const;

    // The controls (tests drive them as a user does).
    QLineEdit* fromEdit = nullptr;
    QLineEdit* toEdit = nullptr;
    // Left, right, top, bottom.
    std::array<QLineEdit*, 4> margins{};
    QCheckBox* fileName = nullptr;
    QCheckBox* pageNumber = nullptr;
    QRadioButton* all = nullptr;
    QRadioButton* specify = nullptr;

    void accept() override;
    void OnPrintPreview();

private:
    // The margins, switches and choice; Printer setup stops at a margin
    // out of range, the range is checked by OK and Print preview only.
    bool Exchange();
    bool CheckRange();

    plcdef::PrintSettings page_;
    int choice_ = 0;
    bool wordOnly_ = false;
    RangeCheck range_;
};

// The caller's side: runs the dialog and stores what it chose; answers the
// end code (1, 1318 or 0 for Cancel).
int RunSetPageRegister(bool wordOnly, QWidget* parent);

} // namespace korveld::tables::qt
