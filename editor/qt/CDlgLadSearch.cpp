/*
 * Collects a search text, the places to look and a direction into a SearchDialogData. SetData
 * loads the controls, and accept() converts the text to the code page, splits it into terms and
 * stores the lot before closing. A text that fails either step keeps the dialog open with data_
 * unchanged, and Cancel does not touch data_ either.
 */
#include "editor/qt/CDlgLadSearch.h"

#include "editor/EditorStrings.h"
#include "platform/CodePage.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

CDlgLadSearch::CDlgLadSearch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kSearchCaption)));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(platform::UiText(66643), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit1154"));
    // The limit counts characters as typed, before the conversion to the code page, and also cuts
    // a longer text that SetData puts in.
    edit_->setMaxLength(25);
    label->setBuddy(edit_);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit_, 0, 1, 1, 2);
    arguments_ = new QCheckBox(platform::UiText(66644), this);
    coils_ = new QCheckBox(platform::UiText(66645), this);
    contacts_ = new QCheckBox(platform::UiText(66646), this);
    grid->addWidget(contacts_, 1, 0);
    grid->addWidget(coils_, 2, 0);
    grid->addWidget(arguments_, 3, 0);
    auto* direction = new QGroupBox(platform::UiText(66647), this);
    auto* radios = new QVBoxLayout(direction);
    up_ = new QRadioButton(platform::UiText(66648), direction);
    down_ = new QRadioButton(platform::UiText(66649), direction);
    radios->addWidget(up_);
    radios->addWidget(down_);
    grid->addWidget(direction, 1, 1, 3, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    ok_ = box->button(QDialogButtonBox::Ok);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadSearch::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadSearch::reject);
    grid->addWidget(box, 1, 2, 3, 1);
    // Needs every control above to exist, and makes sure one direction is checked from the start.
    SetData(data_);
}

void CDlgLadSearch::SetData(const SearchDialogData& data)
{
    data_ = data;
    edit_->setText(QString::fromStdString(platform::ToUtf8(data.text)));
    // With the old text selected, the first key typed replaces it.
    edit_->selectAll();
    contacts_->setChecked(data.contacts != 0);
    coils_->setChecked(data.coils != 0);
    arguments_->setChecked(data.arguments != 0);
    (data.down != 0 ? down_ : up_)->setChecked(true);
}

void CDlgLadSearch::accept()
{
    // Searched texts are matched with the program's, which are code-page
    // bytes: a character the page cannot hold is named, the dialog stays.
    const std::optional<std::string> typed = platform::TypedTextToCodePage(edit_->text().trimmed().toStdString());
    if (!typed) {
        edit_->setFocus();
        return;
    }
    const std::string& text = *typed;
    // An empty result, as well as a failed conversion, refuses OK, so after an accepted dialog
    // there is at least one term to search for.
    std::vector<std::string> terms = SplitSearchTerms(text);
    if (terms.empty()) {
        edit_->setFocus();
        return;
    }
    // The text is kept whole beside its terms, so that SetData can show it again as it was
    // entered, apart from outer spaces.
    data_.text = text;
    data_.terms = std::move(terms);
    data_.contacts = contacts_->isChecked() ? 1 : 0;
    data_.coils = coils_->isChecked() ? 1 : 0;
    data_.arguments = arguments_->isChecked() ? 1 : 0;
    data_.down = down_->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace korveld::editor::qt
