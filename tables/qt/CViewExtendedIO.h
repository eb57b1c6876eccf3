#pragma once
// The extended I/O table set's form: for each entry 0 to F a group with the
// choices X/Y and I/O; entries 0-7 on the left, 8-F on the right.

#include <QWidget>
#include <array>

class QRadioButton;

namespace korveld::tables::qt {

class CDocExtendedIO;

class CViewExtendedIO final : public QWidget {
    Q_OBJECT
public:
    CViewExtendedIO(CDocExtendedIO& doc, QWidget* parent);
    // The buttons from the document's entries.
    void Refresh();
    // As the window opens (and again when the entries are replaced): the
    // frame shrinks to the form unless maximized, and entry 0 set to I/O
    // takes the focus on its I/O button.
    void InitialUpdate();
    [[nodiscard]] QRadioButton* XyButton(int i) const { return xy_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] QRadioButton* IoButton(int i) const { return io_[static_cast<std::size_t>(i)]; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CDocExtendedIO& doc_;
    std::array<QRadioButton*, 16> xy_{};
    std::array<QRadioButton*, 16> io_{};
    bool refreshing_ = false;
    bool initialised_ = false;
};

} // namespace korveld::tables::qt
