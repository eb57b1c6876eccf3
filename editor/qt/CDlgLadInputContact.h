#pragma once
// Dialog 223 "Input contact address": one address edit; OK checks the text
// against the contact table in absolute mode, takes it as typed in logical.

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace korveld::editor::qt {

class CDlgLadInputContact : public QDialog {
    Q_OBJECT
public:
    CDlgLadInputContact(int addressMode, const std::string& text, QWidget* parent = nullptr);
    ~CDlgLadInputContact() override;

    [[nodiscard]] const std::string& AddressText() const { return text_; }
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QPushButton* OkButton() const { return ok_; }
    void accept() override;

    // The contact check of OK: the normalised text, or empty when refused.
    [[nodiscard]] static std::string CheckContact(const std::string& text, int addressMode);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int selector_ = 0;
    int addressMode_ = 0;
    std::string text_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace korveld::editor::qt
