#pragma once
// "Change data" (dialog 230): one byte or word typed in decimal or
// hexadecimal, checked before the dialog closes. The register and the file
// register editors open it on their cursor cell.

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;

namespace korveld::tables::qt {

class CDlgChangeData final : public QDialog {
    Q_OBJECT
public:
    // mode 16, 17: a byte in decimal; 18: a word in decimal; 19: a word in hexadecimal.
    CDlgChangeData(int mode, std::uint8_t byteValue, std::uint16_t wordValue, QWidget* parent);

    [[nodiscard]] int Mode() const { return mode_; }
    [[nodiscard]] std::uint8_t ByteValue() const { return byte_; }
    [[nodiscard]] std::uint16_t WordValue() const { return word_; }
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QLabel* RangeLabel() const { return range_; }

    // Where the status texts of a refused value go (the main frame's pane 0).
    std::function<void(std::uint32_t stringId)> statusText;

    // Runs the dialog; tests replace it with a script that fills the edit
    // and presses OK (or answers Cancel).
    static std::function<int(CDlgChangeData&)>& Runner();
    int Run();

    void accept() override;

private:
    int mode_;
    std::uint8_t byte_;
    std::uint16_t word_;
    QLabel* range_ = nullptr;
    QLineEdit* edit_ = nullptr;
};

} // namespace korveld::tables::qt
