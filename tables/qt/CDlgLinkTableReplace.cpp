/*
 * Finds link table cells by PLC number or address and writes a new value into the hit or into all
 * hits. The view's cursor carries the state between the steps: OnFindNext moves it to the hit, and
 * OnReplace writes to whatever cell it stands on. The Replace button is therefore enabled only by
 * a successful find, and changing the condition or typing a new search text disables it again.
 * view_ is a reference, so the view must outlive any use of the dialog.
 */
#include "tables/qt/CDlgLinkTableReplace.h"

#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "res/StringTable.h"
#include "tables/LinkTableReplace.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewLinkTableEditor.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CDlgLinkTableReplace::CDlgLinkTableReplace(CViewLinkTableEditor& view, QWidget* parent)
    : QDialog(parent),
      view_(view),
      plc_(new QRadioButton(T(str::kLinkReplaceFindPlc), this)),
      address_(new QRadioButton(T(str::kLinkReplaceFindAddress), this)),
      searchLabel_(new QLabel(this)),
      replacingLabel_(new QLabel(this)),
      search_(new QLineEdit(this)),
      replacing_(new QLineEdit(this)),
      findNext_(new QPushButton(T(str::kLinkFindNext), this)),
      replace_(new QPushButton(T(str::kLinkReplaceButton), this)),
      replaceAll_(new QPushButton(T(str::kLinkReplaceAllButton), this))
{
    setWindowTitle(T(str::kLinkReplaceCaption));
    replacing_->setObjectName(QStringLiteral("Edit1270"));
    platform::CTextLengthBound::Apply(replacing_, platform::CTextLengthBound::kCheckedEntryChars);
    auto* group = new QButtonGroup(this);
    group->addButton(plc_);
    group->addButton(address_);
    auto* close = new QPushButton(T(str::kLinkCloseButton), this);
    searchLabel_->setBuddy(search_);
    replacingLabel_->setBuddy(replacing_);
    auto* g = new QGridLayout(this);
    g->addWidget(plc_, 0, 0);
    g->addWidget(address_, 0, 1);
    g->addWidget(searchLabel_, 1, 0);
    g->addWidget(search_, 1, 1);
    g->addWidget(replacingLabel_, 2, 0);
    g->addWidget(replacing_, 2, 1);
    g->addWidget(findNext_, 0, 2);
    g->addWidget(replace_, 1, 2);
    g->addWidget(replaceAll_, 2, 2);
    g->addWidget(close, 3, 2);
    // The two buttons exclude each other, so plc_ toggles whichever one is chosen and a single
    // connection covers both.
    connect(plc_, &QRadioButton::toggled, this, [this] {
        UpdateLabels();
        replace_->setEnabled(false);
    });
    // textEdited reports typing but not setText, so SetData disables the button itself.
    connect(search_, &QLineEdit::textEdited, this, [this] { replace_->setEnabled(false); });
    connect(findNext_, &QPushButton::clicked, this, &CDlgLinkTableReplace::OnFindNext);
    connect(replace_, &QPushButton::clicked, this, &CDlgLinkTableReplace::OnReplace);
    connect(replaceAll_, &QPushButton::clicked, this, &CDlgLinkTableReplace::OnReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Puts the dialog into its start state of PLC number and empty texts. It comes last because it
    // uses the labels, edits and buttons built above.
    SetData(0, {}, {});
}

void CDlgLinkTableReplace::SetData(int condition, const std::string& search, const std::string& replacing)
{
    (condition == 1 ? address_ : plc_)->setChecked(true);
    search_->setText(QString::fromStdString(search));
    replacing_->setText(QString::fromStdString(replacing));
    // Called directly because toggled is not emitted when the wanted condition was already
    // checked.
    UpdateLabels();
    replace_->setEnabled(false);
}

void CDlgLinkTableReplace::UpdateLabels()
{
    const bool address = address_->isChecked();
    searchLabel_->setText(T(address ? str::kLinkSearchAddressLabel : str::kLinkSearchPlcLabel));
    replacingLabel_->setText(T(address ? str::kLinkReplacingAddressLabel : str::kLinkReplacingPlcLabel));
}

int CDlgLinkTableReplace::Condition() const { return address_->isChecked() ? 1 : 0; }
std::string CDlgLinkTableReplace::SearchText() const { return search_->text().toStdString(); }
std::string CDlgLinkTableReplace::ReplacingText() const { return replacing_->text().toStdString(); }

// Refuses an empty text under either condition, and under PLC number one that does not parse for
// the document's selector. The parsed value is dropped, since FindNext takes the text itself. An
// address is checked here only for being empty.
bool CDlgLinkTableReplace::CheckSearch()
{
    const std::string text = SearchText();
    std::int32_t value = 0;
    std::uint32_t refusal = 0;
    if (text.empty())
        refusal = Condition() == 1 ? str::kLinkSpecifyAddress : str::kLinkSpecifyPlc;
    else if (Condition() == 0 && !ParsePlcNumberText(text, view_.Doc().GetSelector(), value))
        refusal = str::kLinkPlcIllegal;
    if (refusal == 0)
        return true;
    (void)platform::ShowMessage(refusal);
    search_->setFocus();
    return false;
}

void CDlgLinkTableReplace::OnFindNext()
{
    if (!CheckSearch())
        return;
    const LinkFind condition = Condition() == 1 ? LinkFind::Address : LinkFind::PlcNumber;
    const LinkCell cursor = view_.GetCursorPos();
    LinkCell cell{cursor.column + 1, cursor.line};
    bool found = FindNext(view_.Doc().Table(), condition, SearchText(), cell);
    while (!found) {
        std::string text(res::LoadString(Condition() == 1 ? str::kLinkAddressSearchFinished : str::kLinkPlcSearchFinished));
        text.replace(text.find("%1"), 2, SearchText());
        if (platform::ShowText(text, platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
            platform::kIdYes)
            break;
        cell = LinkCell{0, 0};
        found = FindNext(view_.Doc().Table(), condition, SearchText(), cell);
    }
    if (found) {
        view_.MoveCursor(cell.column, cell.line);
        view_.EnsureCursorVisible();
        view_.update();
    }
    replace_->setEnabled(found);
}

void CDlgLinkTableReplace::OnReplace()
{
    const std::string text = ReplacingText();
    std::int32_t value = 0;
    // For a PLC number this parse also fills value, which is what SetPlcNumber receives below; an
    // address goes on as text.
    if (text.empty() || (Condition() == 0 && !ParsePlcNumberText(text, view_.Doc().GetSelector(), value))) {
        (void)platform::ShowMessage(text.empty() ? str::kLinkSpecifyReplaced : str::kLinkPlcIllegal);
        replacing_->setFocus();
        return;
    }
    const LinkCell at = view_.GetCursorPos();
    // The cell gets the new value as a whole; the search text plays no part here. The document
    // answers 0 on success, 4 is reported as an illegal PLC number, and any other code as an
    // illegal address.
    const int r = Condition() == 0 ? view_.Doc().SetPlcNumber(at, value) : view_.Doc().SetAddress(at, text);
    if (r != 0) {
        (void)platform::ShowMessage(r == 4 ? str::kLinkPlcIllegal : str::kIllegalAddress);
        replacing_->setFocus();
        return;
    }
    // The hit is used up, so the next replacement needs a new find; the focus on Find Next lets
    // the user carry on from the keyboard.
    replace_->setEnabled(false);
    findNext_->setFocus();
}

void CDlgLinkTableReplace::OnReplaceAll()
{
    CDocLinkTableEditor& doc = view_.Doc();
    // Works on the table itself rather than through the document's setters, so the modified flag
    // and the update of the views follow here. CheckSearch is not called; a refusal comes back in
    // the result.
    const ReplaceAllResult r = ReplaceAll(doc.Table(), Condition() == 1 ? LinkFind::Address : LinkFind::PlcNumber,
                                          SearchText(), ReplacingText());
    if (r.count > 0) {
        doc.SetModifiedFlag(true);
        view_.MoveCursor(r.lastReplaced.column, r.lastReplaced.line);
        view_.EnsureCursorVisible();
        doc.UpdateAllViews();
    }
    replace_->setEnabled(false);
    // The message id tells the outcome. This one reports the number of replacements, and any other
    // is shown as it is, with failingEdit choosing the edit to focus: 1 for the replacing text,
    // otherwise the search text.
    if (r.message == str::kLinkReplacedItems) {
        std::string text(res::LoadString(str::kLinkReplacedItems));
        text.replace(text.find("%1"), 2, std::to_string(r.count));
        (void)platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::Information,
                                 str::kLinkReplacedItems);
        search_->setFocus();
        return;
    }
    (void)platform::ShowMessage(r.message);
    (r.failingEdit == 1 ? replacing_ : search_)->setFocus();
}

} // namespace korveld::tables::qt
