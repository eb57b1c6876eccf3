#pragma once
// The labels of a window that show an access key's "&" as itself: Qt takes
// a label's "&" as its key only when the label has a buddy.

#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <string>

namespace korveld::testsupport {

// A "&" that is no "&&" (which shows one "&").
inline bool HasAccessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return true;
        ++i;
    }
    return false;
}

// Their texts, separated by " | "; empty when there is none.
inline std::string LabelsShowingAmpersand(const QWidget& window)
{
    QStringList shown;
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (!rich && HasAccessKey(l->text()) && l->buddy() == nullptr)
            shown << l->text();
    }
    return shown.join(QStringLiteral(" | ")).toStdString();
}

} // namespace korveld::testsupport
