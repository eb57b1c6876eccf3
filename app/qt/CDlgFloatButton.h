#pragma once
// The small topmost window with one button in the driven run modes: the user
// says the driven job is done. With a controlling program it tells that
// program (0x140E) and stays; without one the program ends.

#include <QDialog>

class QPushButton;

namespace korveld::app {

class CMfrmKorveld;

class CDlgFloatButton : public QDialog {
    Q_OBJECT
public:
    explicit CDlgFloatButton(CMfrmKorveld* frame);
    [[nodiscard]] QPushButton* Button() const { return button_; }

protected:
    void reject() override; // the button, Escape and closing all come here

private:
    CMfrmKorveld* frame_;
    QPushButton* button_;
};

} // namespace korveld::app
