#pragma once
// Dialog "Verify": the file to compare with the controller. The file dialog
// filter goes by the controller's kind.

#include <QDialog>

#include <functional>

class QLineEdit;

namespace korveld::comm {

class CDlgVerify final : public QDialog {
    Q_OBJECT
public:
    // Picks a file: (filter, initial name) -> the path, empty when cancelled.
    using Chooser = std::function<QString(const QString& filter, const QString& initial)>;

    CDlgVerify(QWidget* parent, int plcKind);
    void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    void SetFileName(const QString& path);
    // Where Reference opens while the edit names no file.
    void SetStartFolder(const QString& folder) { startFolder_ = folder; }
    [[nodiscard]] QString FileName() const;
    [[nodiscard]] QLineEdit* FileEdit() const { return edit_; }
    void OnReference();

private:
    int plcKind_;
    QLineEdit* edit_;
    Chooser chooser_;
    QString startFolder_;
};

} // namespace korveld::comm
