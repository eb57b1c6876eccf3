#pragma once
// The notice the main frame shows while it closes.

#include <QDialog>

namespace korveld::app {

class CDlgPleaseWait : public QDialog {
    Q_OBJECT
public:
    CDlgPleaseWait();
    [[nodiscard]] QString Text() const;
};

} // namespace korveld::app
