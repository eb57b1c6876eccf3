#pragma once
// The text of a printed PDF as pdftotext lays it out (poppler-utils, which
// `make test` installs): one entry a page, each a list of its non-empty
// lines with every run of blanks made one blank, so a printed row reads as
// its cells in order.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace korveld::testsupport {

using PdfPageLines = std::vector<std::vector<std::string>>;

// Empty when pdftotext cannot be run or gives no text.
inline PdfPageLines PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    PdfPageLines pages;
    QStringList split = text.split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed too.
    if (!split.isEmpty() && split.back().trimmed().isEmpty())
        split.removeLast();
    for (const QString& page : split) {
        std::vector<std::string>& lines = pages.emplace_back();
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const QString simple = line.simplified();
            if (!simple.isEmpty())
                lines.push_back(simple.toStdString());
        }
    }
    return pages;
}

} // namespace korveld::testsupport
