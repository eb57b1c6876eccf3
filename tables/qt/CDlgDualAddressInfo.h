#pragma once
// The register words that two channels of the remote I/O table claim, and
// the ranges that run past the table, in a read-only list.

#include "tables/RioTable.h"

#include <QDialog>

class QTextEdit;

namespace korveld::tables::qt {

class CDlgDualAddressInfo final : public QDialog {
    Q_OBJECT
public:
    CDlgDualAddressInfo(const RioDuplicateResult& result, QWidget* parent = nullptr);
    [[nodiscard]] QString ListText() const;

private:
    QTextEdit* list_;
};

} // namespace korveld::tables::qt
