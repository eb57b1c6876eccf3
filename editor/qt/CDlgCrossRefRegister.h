#pragma once
// "Specify register" (dialog 251): the kind of cross-reference (contact,
// coil, argument) and the register class; the classes a kind cannot take
// are disabled, and choosing a kind resets the class to "All register".

#include <QDialog>

#include <array>

class QRadioButton;

namespace korveld::editor::qt {

class CDlgCrossRefRegister final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClasses = 22;

    explicit CDlgCrossRefRegister(QWidget* parent = nullptr);

    int nRegisterClass = 0;
    int nKind = 0;

    [[nodiscard]] QRadioButton* KindButton(int kind) const { return kinds_[static_cast<std::size_t>(kind)]; }
    [[nodiscard]] QRadioButton* ClassButton(int c) const { return classes_[static_cast<std::size_t>(c)]; }

    int exec() override;
    void accept() override;

private:
    void OnKind(int kind);

    std::array<QRadioButton*, 3> kinds_{};
    std::array<QRadioButton*, kClasses> classes_{};
};

} // namespace korveld::editor::qt
