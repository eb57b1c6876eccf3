#pragma once
// The labels of a window that show an access key's "&" as itself: Qt takes
// a label's "&" as its key only when the label has a buddy. And the access
// keys that more than one control of a window takes.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <map>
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

// The key a "&" that is no "&&" gives, upper-cased; a null character when
// there is none.
inline QChar AccessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

// The keys that more than one of the window's buttons, check boxes, group
// titles and buddied labels take, each as "K: text | text", joined by "; ";
// empty when every key is taken once.
inline std::string SharedAccessKeys(const QWidget& window)
{
    std::map<QChar, QStringList> byKey;
    const auto take = [&](const QWidget* w, const QString& text) {
        if (const QChar k = AccessKey(text); !k.isNull() && w->isVisibleTo(&window))
            byKey[k] << text;
    };
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        take(b, b->text());
    for (const QGroupBox* g : window.findChildren<QGroupBox*>())
        take(g, g->title());
    for (const QLabel* l : window.findChildren<QLabel*>())
        if (l->buddy() != nullptr)
            take(l, l->text());
    QStringList shared;
    for (const auto& [key, texts] : byKey)
        if (texts.size() > 1)
            shared << QString(key) + QStringLiteral(": ") + texts.join(QStringLiteral(" | "));
    return shared.join(QStringLiteral("; ")).toStdString();
}

} // namespace korveld::testsupport
