#pragma once
// Set page of the project window: margins, the header switches and the
// detail rows of each file block.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace korveld::project::qt {

class CDlgSetPageProject : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPrintPreview = 1339;
    explicit CDlgSetPageProject(QWidget* parent = nullptr);
    // From and into the print settings of the run.
    void LoadSettings();
    void StoreSettings() const;
    // Each margin a whole number 5-50; false shows the range message.
    bool Validate();

private:
    QLabel* printer_;
    QLineEdit* left_;
    QLineEdit* right_;
    QLineEdit* top_;
    QLineEdit* bottom_;
    QCheckBox* path_;
    QCheckBox* size_;
    QCheckBox* newTime_;
    QCheckBox* writeTime_;
    QCheckBox* comment_;
    QCheckBox* fileName_;
    QCheckBox* pageNumber_;
};

} // namespace korveld::project::qt
