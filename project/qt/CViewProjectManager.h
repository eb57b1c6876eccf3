#pragma once
// The property pane: the selected member's name, folder, size, times and
// comment (framed; a double-click edits it), or the selected folder's name
// and where it lies. It draws what the document holds at paint time.

#include "project/IProjectView.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <string>

namespace korveld::project::qt {

class CProjectDocument;

class CViewProjectManager : public QAbstractScrollArea, public IProjectView {
    Q_OBJECT
public:
    CViewProjectManager(CProjectDocument& doc, QWidget* parent = nullptr);
    ~CViewProjectManager() override;

    void OnProjectUpdate(int hint, const CDataProject* member) override;
    // The document goes before its window: nothing reaches it afterwards.
    void Detach() { attached_ = false; }
    // In content coordinates; valid while a file is shown.
    [[nodiscard]] QRect CommentBox() const { return commentBox_; }
    [[nodiscard]] int ValueColumn() const { return valueColumn_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Scroll(int dx, int dy);
    // The first showing: the first scroll sizes, and a frame that is not
    // maximised shrunk to them.
    void OnInitialUpdate();

    CProjectDocument& owner_;
    // The comment's lines and widest line as last measured, in the font of
    // that paint.
    QString measuredText_;
    QFont measuredFont_;
    QStringList measuredLines_;
    int measuredWidth_ = 0;
    QRect commentBox_;
    int valueColumn_ = 0;
    int charWidth_ = 8;
    int lineHeight_ = 16;
    bool attached_ = true;
    bool initialUpdateDone_ = false;
};

} // namespace korveld::project::qt
