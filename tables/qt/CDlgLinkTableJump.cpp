/*
 * Reads two whole numbers and closes only when both lie between 0 and their limits. SetLimits has
 * to come first, because both limits start at 0 and accept would then take nothing but 0.
 */
#include "tables/qt/CDlgLinkTableJump.h"

#include "platform/Prompt.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CDlgLinkTableJump::CDlgLinkTableJump(QWidget* parent)
    : QDialog(parent), lineEdit_(new QLineEdit(QStringLiteral("0"), this)), entryEdit_(new QLineEdit(QStringLiteral("0"), this))
{
    setWindowTitle(T(str::kLinkJumpCaption));
    auto* form = new QFormLayout;
    form->addRow(T(str::kLinkJumpLine), lineEdit_);
    form->addRow(T(str::kLinkJumpColumn), entryEdit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
}

void CDlgLinkTableJump::SetLimits(int maxLine, int maxEntry)
{
    maxLine_ = maxLine;
    maxEntry_ = maxEntry;
}

void CDlgLinkTableJump::accept()
{
    const struct {
        QLineEdit* edit;
        int max;
        int* out;
    } fields[] = {{lineEdit_, maxLine_, &line_}, {entryEdit_, maxEntry_, &entry_}};
    // The line is checked and stored before the entry, so line_ may already be new when the entry
    // is refused. The two form a checked pair only after the dialog was accepted.
    for (const auto& f : fields) {
        bool ok = false;
        // Blanks around the number are dropped, and an empty text fails the conversion. With a
        // maximum of 9, " 7 " gives 7 while "10" and "-1" are refused.
        const int v = f.edit->text().trimmed().toInt(&ok);
        if (!ok || v < 0 || v > f.max) {
            std::string text(res::LoadString(str::kLinkSpecifyInteger));
            // The message needs both placeholders: replace throws when find returns npos.
            text.replace(text.find("%1"), 2, "0");
            text.replace(text.find("%2"), 2, std::to_string(f.max));
            (void)platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::None,
                                     str::kLinkSpecifyInteger);
            f.edit->setFocus();
            f.edit->selectAll();
            return;
        }
        *f.out = v;
    }
    QDialog::accept();
}

} // namespace korveld::tables::qt
