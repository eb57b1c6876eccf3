/*
 * Edits a private copy of the values in one of two forms: a single byte or word, or a pair of set
 * value and current value with a tick box for each. The constructor builds the controls for both
 * forms and hides those the single form does not use. accept parses the input in the chosen radix
 * into the copy, which the caller reads through Values once the dialog was accepted. A refused
 * input keeps the dialog open, but the copy may by then hold the new radix or one value already
 * parsed.
 */
#include "editor/qt/CDlgLadChangeData.h"

#include "editor/EditorStrings.h"
#include "plcdef/NumberText.h"
#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {

QString Text(std::uint32_t id) { return QString::fromUtf8(res::LoadString(id)); }

} // namespace

CDlgLadChangeData::CDlgLadChangeData(const ChangeDataValues& values, QWidget* parent)
    : QDialog(parent), values_(values)
{
    setWindowTitle(Text(str::kChangeDataCaption));
    auto* layout = new QVBoxLayout(this);
    auto* radix = new QHBoxLayout;
    dec_ = new QRadioButton(Text(str::kRadixDec), this);
    hex_ = new QRadioButton(Text(str::kRadixHex), this);
    (values_.radix == 1 ? hex_ : dec_)->setChecked(true);
    radix->addWidget(dec_);
    radix->addWidget(hex_);
    layout->addLayout(radix);
    auto* group = new QGroupBox(Text(str::kInputGroup), this);
    auto* grid = new QGridLayout(group);
    checkLabel_ = new QLabel(Text(str::kCheckItemLabel), group);
    grid->addWidget(checkLabel_, 0, 0, 1, 3);
    check1_ = new QCheckBox(group);
    label1_ = new QLabel(Text(values_.pairMode ? str::kSetValueLabel : str::kDataLabel), group);
    edit1_ = new QLineEdit(group);
    grid->addWidget(check1_, 1, 0);
    grid->addWidget(label1_, 1, 1);
    grid->addWidget(edit1_, 1, 2);
    check2_ = new QCheckBox(group);
    label2_ = new QLabel(Text(str::kCurrentValueLabel), group);
    edit2_ = new QLineEdit(group);
    edit1_->setObjectName(QStringLiteral("Edit1157"));
    edit2_->setObjectName(QStringLiteral("Edit1159"));
    for (QLineEdit* e : {edit1_, edit2_})
        platform::CTextLengthBound::Apply(e, platform::CTextLengthBound::kCheckedEntryChars);
    label1_->setBuddy(edit1_);
    label2_->setBuddy(edit2_);
    grid->addWidget(check2_, 2, 0);
    grid->addWidget(label2_, 2, 1);
    grid->addWidget(edit2_, 2, 2);
    layout->addWidget(group);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadChangeData::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadChangeData::reject);
    layout->addWidget(box);

    // The single form starts with an empty field; only the pair form shows the values it was
    // given.
    if (!values_.pairMode) {
        for (QWidget* w : {static_cast<QWidget*>(check1_), static_cast<QWidget*>(check2_),
                           static_cast<QWidget*>(label2_), static_cast<QWidget*>(edit2_),
                           static_cast<QWidget*>(checkLabel_)})
            w->hide();
    } else {
        // 255 appears as FF or 255. Switching the radix later does not rewrite the text: accept
        // reads it in the radix selected then, so 10 typed as decimal and switched to hex counts
        // as 16.
        const char* form = values_.radix == 1 ? "%X" : "%d";
        edit1_->setText(QString::asprintf(form, values_.value1));
        edit2_->setText(QString::asprintf(form, values_.value2));
    }
    // Typing in an edit ticks its box; the boxes toggle their flags.
    connect(check1_, &QCheckBox::clicked, this, [this] { values_.change1 = !values_.change1; });
    // clicked comes from the user and not from setChecked, so a box ticked by typing does not flip
    // its flag back.
    connect(check2_, &QCheckBox::clicked, this, [this] { values_.change2 = !values_.change2; });
    // The flag is passed by reference to a member of values_, so it stays valid as long as the
    // dialog. In the single form the hidden boxes are left alone, and accept does not look at the
    // flags.
    const auto typed = [this](bool& flag) {
        if (initialising_)
            return;
        flag = true;
        if (values_.pairMode) {
            check1_->setChecked(values_.change1);
            check2_->setChecked(values_.change2);
        }
    };
    connect(edit1_, &QLineEdit::textEdited, this, [this, typed] { typed(values_.change1); });
    connect(edit2_, &QLineEdit::textEdited, this, [this, typed] { typed(values_.change2); });
    // The dialog opens on its data (or set value), ready for the digits.
    edit1_->setFocus(Qt::OtherFocusReason);
    // With all text selected, the first digit typed replaces the old value.
    edit1_->selectAll();
    initialising_ = false;
}

// Reports in the status pane and then in a message box, and moves the focus last. The status
// callback may be unset, and a null focus leaves the focus where it is.
void CDlgLadChangeData::Refuse(std::uint32_t statusId, std::uint32_t boxId, QLineEdit* focus)
{
    if (setStatusText)
        setStatusText(statusId);
    platform::ShowMessage(boxId);
    if (focus != nullptr)
        focus->setFocus();
}

// Uses the radix stored in values_, not the radio buttons, so accept has to update it first. False
// means the text was refused.
bool CDlgLadChangeData::Parse(const QString& text, std::uint16_t& word) const
{
    const std::string t = text.toStdString();
    return values_.radix == 1 ? plcdef::ParseHexWord(word, t) : plcdef::ParseDecimalWord(word, t);
}

void CDlgLadChangeData::accept()
{
    values_.radix = hex_->isChecked() ? 1 : 0;
    const QString text1 = edit1_->text();
    const QString text2 = edit2_->text();
    if (!values_.pairMode) {
        // Empty input is caught before parsing because it has a message of its own.
        if (text1.isEmpty()) {
            Refuse(str::kInputDataStatus, str::kInputData, edit1_);
            return;
        }
        const std::string t = text1.toStdString();
        bool ok = false;
        // A count of 1 selects the byte; any other count in this form is parsed as a word.
        if (values_.count == 1)
            ok = values_.radix == 1 ? plcdef::ParseHexByte(values_.byte, t) : plcdef::ParseDecimalByte(values_.byte, t);
        else
            ok = Parse(text1, values_.value1);
        if (!ok) {
            Refuse(str::kDataIllegalStatus, str::kDataIllegal, edit1_);
            return;
        }
        QDialog::accept();
        return;
    }
    // Only a ticked value needs text; an unticked field may be empty. No field is given the focus,
    // as either could be the empty one.
    if ((values_.change1 && text1.isEmpty()) || (values_.change2 && text2.isEmpty())) {
        Refuse(str::kInputDataStatus, str::kInputData, nullptr);
        return;
    }
    // An unticked value is not parsed, so it stays as it was read. Both are tried before anything
    // is reported, and if both are bad the first field gets the focus.
    bool bad1 = values_.change1 && !Parse(text1, values_.value1);
    const bool bad2 = values_.change2 && !Parse(text2, values_.value2);
    // A set value of 0 is refused, also one kept as read.
    bad1 = bad1 || values_.value1 == 0;
    if (bad1 || bad2) {
        Refuse(str::kDataIllegalStatus, str::kDataIllegal, bad1 ? edit1_ : edit2_);
        return;
    }
    // Two for each ticked value: none gives 0, one gives 2, both give 4. With nothing ticked the
    // dialog is still accepted, and the count of 0 tells the caller so.
    values_.count = !values_.change1 && !values_.change2 ? 0 : values_.change1 && values_.change2 ? 4 : 2;
    QDialog::accept();
}

} // namespace korveld::editor::qt
