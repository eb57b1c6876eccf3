#pragma once
// A paste as the user makes it: the text on the clipboard and Ctrl+V in the
// edit, over all it holds.

#include "support/QtPump.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace korveld::testsupport {

// The box a refused paste brings comes up before the user's next input:
// what the paste posted has run when this returns.
inline void PasteOver(QLineEdit& edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    PumpPosted();
}

} // namespace korveld::testsupport
