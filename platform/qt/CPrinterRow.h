#pragma once
// The printer line of the Set page dialogs: "Printer name:", the name of the
// application's printer and the "Printer setup (&C)..." button. The button
// runs the dialog's own data exchange first (a value that does not pass
// keeps the set-up closed), then the printer set-up, and shows the printer
// chosen; the Set page dialog stays open.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace korveld::platform {

class CPrinterRow final : public QWidget {
    Q_OBJECT
public:
    // `nameId` and `buttonId`: the object names of the name and the button
    // ("static1315", "button1312": the dialog's control ids).
    CPrinterRow(std::uint32_t labelText, std::uint32_t buttonText, std::function<bool()> exchange,
                const QString& nameId, const QString& buttonId, QWidget* parent);

    [[nodiscard]] QLabel* Name() const { return name_; }
    [[nodiscard]] QPushButton* SetupButton() const { return setup_; }
    // Shows the application's printer again.
    void Refresh();

private:
    void OnSetup();

    std::function<bool()> exchange_;
    QLabel* name_ = nullptr;
    QPushButton* setup_ = nullptr;
};

} // namespace korveld::platform
