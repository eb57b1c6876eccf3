#pragma once
// Help > About application: the program's version and the connected
// controller's identification ("Unconnected" while there is none). Its system
// menu's "Revision(&R)" shows the build number as well.

#include <QDialog>
#include <string>

class QLabel;

namespace korveld::app {

class CDlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit CDlgAbout(QWidget* parent = nullptr);
    void SetControllerText(const std::string& text);
    [[nodiscard]] QString ControllerText() const;
    [[nodiscard]] QString VersionText() const;
    // The revision item: the version with the build.
    void ShowRevision();

    // The program's icon, as the box shows it.
    [[nodiscard]] const QLabel* IconLabel() const { return icon_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QLabel* icon_;
    QLabel* version_;
    QLabel* controller_;
};

} // namespace korveld::app
