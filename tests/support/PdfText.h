#pragma once
// The text of a printed PDF as pdftotext gives it (poppler-utils, which
// scripts/install-deps.sh installs for make test): whole, pages parted by
// form feeds; one entry a page, each a list of its non-empty lines with every
// run of blanks made one blank, so a printed row reads as its cells in order;
// its words with the boxes they were printed in; and the fonts it names
// (pdffonts). Each is empty when the tool is missing or failed: a test
// asserts that it got text, and never passes over what it checks for want of
// the tool.

#include "support/HangGuard.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace korveld::testsupport {

inline constexpr const char* kNoPdfText = "pdftotext (poppler-utils) gave no text; scripts/install-deps.sh installs it";

// `mode` is pdftotext's layout option: "-layout" keeps the columns, "-raw"
// the order of the content stream.
inline QString PdfRawText(const QString& pdf, const QString& mode = QStringLiteral("-layout"))
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")});
    if (!p.waitForStarted(kHangGuardMs) || !p.waitForFinished(kHangGuardMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

using PdfPageLines = std::vector<std::vector<std::string>>;

// Empty when pdftotext cannot be run or gives no text.
inline PdfPageLines PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(kHangGuardMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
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

// One word of a printed PDF with its box in points from the page's top left.
struct PdfWord {
    int page = 0; // from 1
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Every word in page order (pdftotext -bbox); empty as above.
inline std::vector<PdfWord> PdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(kHangGuardMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QString::fromLatin1(
        R"re(<page\b|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(5).toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// The names of the fonts a PDF uses (pdffonts, of the same package), each
// without the subset's "ABCDEF+" prefix; empty as above.
inline std::vector<std::string> PdfFontNames(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    if (!p.waitForFinished(kHangGuardMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    std::vector<std::string> names;
    // Two heading lines: the column names and their rule.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty())
            continue;
        const qsizetype plus = name.indexOf(QLatin1Char('+'));
        names.push_back((plus == 6 ? name.mid(plus + 1) : name).toStdString());
    }
    return names;
}

} // namespace korveld::testsupport
