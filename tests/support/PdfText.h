#pragma once
// The text of a PDF file as pdftotext (poppler-utils, which
// scripts/install-deps.sh installs for make test) gives it, pages parted by
// form feeds. Empty when the tool is missing or failed: a test asserts that
// it got text, and never passes over what it checks for want of the tool.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace korveld::testsupport {

inline constexpr const char* kNoPdfText = "pdftotext (poppler-utils) gave no text; scripts/install-deps.sh installs it";

// `mode` is pdftotext's layout option: "-layout" keeps the columns, "-raw"
// the order of the content stream.
inline QString PdfText(const QString& pdf, const QString& mode = QStringLiteral("-layout"))
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")});
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace korveld::testsupport
