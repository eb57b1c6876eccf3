/*
 * Shows the state of a CoilInputLogic in Qt controls and feeds the user's input back to it. Most
 * handlers pass a change to the logic and then call Refresh, which copies the logic's members to
 * the widgets, so the logic holds the truth. SetData supplies the texts, exec() initialises the
 * logic and paints it, and accept() lets the logic judge the input before the dialog closes. Tab
 * and arrow keys are caught by an event filter, because the stops change with the groups enabled.
 */
#include "editor/qt/CDlgLadInputCoil.h"

#include "platform/CodePage.h"

#include "editor/CoilDialogKeys.h"
#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/DialogPlacement.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/ProgramTextLimits.h"
#include "platform/CodePage.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {

constexpr std::uint32_t kOrdinaryCoil = 66670;

// The symbol picture of a kind, black on white.
QPixmap SymbolPixmap(int kind)
{
    const ladder::CMonoBitmap* b = ladder::GlobalSymbolBitmaps().GetBitmap(kind, -1, -1, -1);
    // A missing or zero-sized bitmap gives a null pixmap, which leaves the label blank.
    if (b == nullptr || b->Width() <= 0 || b->Height() <= 0)
        return {};
    // A new QImage has uninitialised pixels, so the loop must write the white ones as well as the
    // black.
    QImage image(b->Width(), b->Height(), QImage::Format_RGB32);
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            image.setPixel(x, y, b->Black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return QPixmap::fromImage(image);
}

} // namespace

CDlgLadInputCoil::CDlgLadInputCoil(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kCoilCaption)));
    logic_.enableIndirectInput = EditorGlobals().enableIndirectInput;
    // The logic is a member of this dialog, so the captured pointer stays valid for as long as the
    // dialog can use the callback.
    logic_.setStatusText = [this](std::uint32_t id) { SetEditorStatusText(this, id); };

    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("address"));
    // Names kept as typed are texts of the editor program.
    platform::CTextLengthBound::Apply(address_, ladder::kMaxProgramTextChars);
    head->addWidget(address_);
    kinds_ = new QComboBox(this);
    // The first item is the ordinary coil; the configuration's kinds follow.
    kinds_->addItem(platform::UiText(kOrdinaryCoil));
    // Kind i sits at box index i + 1. OnKindSelected and kindSelection both use box indexes, so
    // the two sides must agree on this offset.
    for (const auto& k : logic_.coilKinds)
        kinds_->addItem(QString::fromStdString(k.name));
    head->addWidget(kinds_);
    instruction_ = new QLabel(this);
    head->addWidget(instruction_);
    top->addLayout(head);

    const std::uint32_t names[] = {66671, 66672, 66673};
    auto* argRow = new QHBoxLayout;
    for (std::size_t i = 0; i < 3; ++i) {
        groups_[i] = new QGroupBox(platform::UiText(names[i]), this);
        auto* g = new QGridLayout(groups_[i]);
        argLabels_[i] = new QLabel(groups_[i]);
        g->addWidget(argLabels_[i], 0, 0, 1, 3);
        args_[i] = new QLineEdit(groups_[i]);
        args_[i]->setObjectName(QStringLiteral("argument%1").arg(i + 1));
        platform::CTextLengthBound::Apply(args_[i], ladder::kMaxProgramTextChars);
        g->addWidget(args_[i], 1, 0, 1, 3);
        formGroups_[i] = new QButtonGroup(this);
        const std::uint32_t formNames[] = {66674, 66675, 66676};
        for (int f = 0; f < 3; ++f) {
            forms_[i][static_cast<std::size_t>(f)] = new QRadioButton(platform::UiText(formNames[f]), groups_[i]);
            // The button id is cast straight to ArgumentForm on a click and is also the index
            // Refresh compares with form[i]. Ids 0, 1 and 2 are address, decimal and hexadecimal,
            // so the order here must follow the enum.
            formGroups_[i]->addButton(forms_[i][static_cast<std::size_t>(f)], f);
            g->addWidget(forms_[i][static_cast<std::size_t>(f)], 2, f);
        }
        argRow->addWidget(groups_[i]);
        if (i < 2) {
            symbols_[i] = new QLabel(this);
            symbols_[i]->setObjectName(QStringLiteral("symbol%1").arg(i + 1));
            argRow->addWidget(symbols_[i]);
        }
        const int index = static_cast<int>(i);
        connect(formGroups_[i], &QButtonGroup::idClicked, this, [this, index](int f) {
            if (refreshing_)
                return;
            logic_.OnForm(index, static_cast<ArgumentForm>(f));
            Refresh();
        });
        // textEdited reports typing but not setText, so Refresh can rewrite the field without
        // calling the logic again.
        connect(args_[i], &QLineEdit::textEdited, this,
                [this, index](const QString& t) { logic_.OnArgumentChanged(index, t.toStdString()); });
    }
    top->addLayout(argRow);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = box->button(QDialogButtonBox::Ok);
    cancel_ = box->button(QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadInputCoil::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadInputCoil::reject);
    top->addWidget(box);

    connect(address_, &QLineEdit::textEdited, this, [this](const QString& t) {
        logic_.OnAddressChanged(t.toStdString());
        Refresh();
    });
    // Leaving the address field normalises its text (Tab and the arrows).
    connect(address_, &QLineEdit::editingFinished, this, [this] {
        logic_.NormaliseAddressText();
        Refresh();
    });
    // activated fires on a user's choice only; the setCurrentIndex in Refresh does not come back
    // through here.
    connect(kinds_, &QComboBox::activated, this, [this](int item) {
        logic_.OnKindSelected(item);
        Refresh();
    });

    std::vector<QWidget*> watched{address_, kinds_, ok_, cancel_};
    for (std::size_t i = 0; i < 3; ++i) {
        watched.push_back(args_[i]);
        for (QRadioButton* r : forms_[i])
            watched.push_back(r);
    }
    // A key press reaches the focused widget first, so the filter sits on each control to see Tab
    // and the arrows before a line edit, combo box or radio button uses them.
    for (QWidget* w : watched)
        w->installEventFilter(this);
}

// Built anew for each move, because the kind box can be hidden and argument groups disabled
// between two key presses.
std::vector<QWidget*> CDlgLadInputCoil::TabStops() const
{
    std::vector<QWidget*> stops{address_};
    if (kinds_->isVisible())
        stops.push_back(kinds_);
    for (std::size_t i = 0; i < 3; ++i) {
        if (!groups_[i]->isEnabled())
            continue;
        stops.push_back(args_[i]);
        QWidget* form = nullptr;
        // The first enabled button is the fallback and an enabled checked one replaces it. With
        // all three enabled and the second checked, the first is taken, then the second, and the
        // third is passed over.
        for (QRadioButton* r : forms_[i])
            if (r->isEnabled() && (form == nullptr || r->isChecked()))
                form = r;
        if (form != nullptr)
            stops.push_back(form);
    }
    stops.push_back(ok_);
    stops.push_back(cancel_);
    return stops;
}

void CDlgLadInputCoil::Move(QWidget* from, int steps)
{
    const std::vector<QWidget*> stops = TabStops();
    int at = -1;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // The focused form button need not be the one that stands for its group in the list, so
        // any button of the same group counts as being at that stop.
        const bool sameGroup = [&] {
            for (std::size_t g = 0; g < 3; ++g)
                for (QRadioButton* r : forms_[g])
                    if (r == from)
                        for (QRadioButton* s : forms_[g])
                            if (s == stops[i])
                                return true;
            return false;
        }();
        if (stops[i] == from || sameGroup)
            at = static_cast<int>(i);
    }
    if (at < 0)
        return;
    const int n = static_cast<int>(stops.size());
    // The remainder of a negative number is negative in C++, hence the second modulo. With three
    // stops, one step back from stop 0 gives (-1 % 3 + 3) % 3 = 2, the last one. The address, OK
    // and Cancel are always listed, so n is never zero.
    stops[static_cast<std::size_t>(((at + steps) % n + n) % n)]->setFocus(Qt::TabFocusReason);
}

bool CDlgLadInputCoil::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    CoilKey k;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: k = CoilKey::Tab; break;
    case Qt::Key_Left: k = CoilKey::Left; break;
    case Qt::Key_Right: k = CoilKey::Right; break;
    case Qt::Key_Up: k = CoilKey::Up; break;
    case Qt::Key_Down: k = CoilKey::Down; break;
    default: return QDialog::eventFilter(watched, event);
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // A form button matches none of the tests below and keeps Other.
    CoilFocus focus = CoilFocus::Other;
    if (w == address_)
        focus = CoilFocus::AddressEdit;
    else if (w == args_[0])
        focus = CoilFocus::Argument1;
    else if (w == args_[1])
        focus = CoilFocus::Argument2;
    else if (w == args_[2])
        focus = CoilFocus::Argument3;
    else if (w == kinds_)
        focus = CoilFocus::KindBox;
    else if (w == ok_)
        focus = CoilFocus::Ok;
    else if (w == cancel_)
        focus = CoilFocus::Cancel;
    CoilKeyContext ctx;
    // Qt reports Shift+Tab as Key_Backtab, which was mapped to Tab above, so the direction has to
    // be restored here.
    ctx.shift = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
    // True when the selection runs to the end of the text: in a text of 4 characters, a selection
    // of 2 starting at 2 gives 2 + 2 = 4.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        ctx.selectionToEnd = edit->hasSelectedText() &&
                             edit->selectionStart() + edit->selectedText().size() == edit->text().size();
    ctx.argumentCount = logic_.ArgumentCount();
    ctx.logicalMode = logic_.AddressMode() == 1;
    ctx.functionInstruction = logic_.Entries()[0].value == CoilInputLogic::kFunctionValue;
    const CoilKeyDecision d = DecideCoilKey(k, focus, ctx);
    // Done before any move, since Refresh may show, hide, enable or disable the stops that Move is
    // about to list. The decision itself rests on the context read before this step.
    if (d.normalise) {
        logic_.addressText = address_->text().toStdString();
        logic_.NormaliseAddressText();
        Refresh();
    }
    switch (d.action) {
    case CoilKeyDecision::Default: return QDialog::eventFilter(watched, event);
    case CoilKeyDecision::MoveOn: Move(w, d.steps); return true;
    case CoilKeyDecision::MoveBack: Move(w, -d.steps); return true;
    case CoilKeyDecision::Swallow: return true;
    case CoilKeyDecision::FocusKindBox:
        kinds_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// Saving the position here covers Cancel as well as OK.
CDlgLadInputCoil::~CDlgLadInputCoil()
{
    RememberDialogPosition(*this);
}

// The logic works on UTF-8, so it gets a converted copy of the list. Null tokens are left out and
// the later ones close up.
void CDlgLadInputCoil::SetData(int addressMode, int radix, const ladder::CAddressTokenList& texts, int column,
                               int line)
{
    ladder::CAddressTokenList shown;
    for (const auto& t : texts)
        if (t)
            ladder::AppendToken(shown, platform::ToUtf8(t->Text()), t->Kind(), t->OperandKind());
    logic_.SetData(addressMode, radix, shown, column, line);
}

ladder::CAddressTokenList CDlgLadInputCoil::GetData() const
{
    ladder::CAddressTokenList list = logic_.GetData();
    // A text that cannot be converted is returned as the logic holds it.
    for (auto& t : list)
        if (t)
            t->SetText(platform::FromUtf8(t->Text()).value_or(t->Text()));
    return list;
}

// Returns null for kFormNone, which has no button; i must be 0 to 2.
QRadioButton* CDlgLadInputCoil::FormButton(int i, ArgumentForm f) const
{
    return f == kFormNone ? nullptr : forms_[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)];
}

QWidget* CDlgLadInputCoil::FieldWidget(CoilField f) const
{
    switch (f) {
    case CoilField::Argument1: return args_[0];
    case CoilField::Argument2: return args_[1];
    case CoilField::Argument3: return args_[2];
    case CoilField::KindBox: return kinds_;
    case CoilField::Ok: return ok_;
    // The address leaves the switch, so it shares the final return with a value outside the enum
    // and the result is never another field by accident.
    case CoilField::Address: break;
    }
    return address_;
}

int CDlgLadInputCoil::exec()
{
    // InitDialog has to run before Refresh, and both before the event loop, or the dialog would
    // open with the constructor's empty controls.
    logic_.InitDialog();
    Refresh();
    return QDialog::exec();
}

void CDlgLadInputCoil::showEvent(QShowEvent* event)
{
    PlaceAtRememberedPosition(*this);
    QDialog::showEvent(event);
    // The first field is chosen from the state exec() has already initialised.
    FieldWidget(logic_.FirstShow())->setFocus();
}

void CDlgLadInputCoil::Refresh()
{
    refreshing_ = true;
    // setText moves the cursor to the end, so it is called only when the text differs; otherwise
    // typing in the middle of an address would lose its place.
    if (address_->text().toStdString() != logic_.addressText)
        address_->setText(QString::fromStdString(logic_.addressText));
    kinds_->setVisible(logic_.kindBoxShown);
    kinds_->setCurrentIndex(logic_.kindSelection);
    instruction_->setText(QString::fromStdString(logic_.instructionLabel));
    instruction_->setVisible(logic_.instructionLabelShown);
    for (std::size_t i = 0; i < 3; ++i) {
        groups_[i]->setEnabled(logic_.groupEnabled[i]);
        argLabels_[i]->setText(QString::fromStdString(logic_.argumentLabel[i]));
        if (args_[i]->text().toStdString() != logic_.argumentText[i])
            args_[i]->setText(QString::fromStdString(logic_.argumentText[i]));
        forms_[i][0]->setEnabled(logic_.aEnabled[i]);
        forms_[i][1]->setEnabled(logic_.dEnabled[i]);
        forms_[i][2]->setEnabled(logic_.hEnabled[i]);
        // An exclusive group does not let its checked button be cleared. Lifting the rule for the
        // loop allows all three to be off when form[i] matches none of 0, 1 and 2.
        formGroups_[i]->setExclusive(false);
        for (std::size_t f = 0; f < 3; ++f)
            forms_[i][f]->setChecked(logic_.form[i] == static_cast<int>(f));
        formGroups_[i]->setExclusive(true);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const int code = logic_.symbolCode[i];
        // A negative code means no symbol; 0 is a valid code.
        symbols_[i]->setVisible(code >= 0);
        symbols_[i]->setPixmap(code >= 0 ? SymbolPixmap(code) : QPixmap());
    }
    ok_->setEnabled(logic_.okEnabled);
    refreshing_ = false;
}

void CDlgLadInputCoil::accept()
{
    // The edits' texts as they stand: the logic keeps them in step.
    logic_.addressText = address_->text().toStdString();
    for (std::size_t i = 0; i < 3; ++i)
        logic_.argumentText[i] = args_[i]->text().toStdString();
    const bool ok = logic_.OnOk();
    // Runs on success and failure alike, and before the focus is set, so the field to be corrected
    // already has its new text and enabled state.
    Refresh();
    if (!ok) {
        FieldWidget(logic_.focus)->setFocus();
        return;
    }
    // What is kept as typed (names in logical address mode) is stored in the
    // code page: a character the page cannot hold is named and the dialog stays.
    const ladder::CAddressTokenList taken = logic_.GetData();
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (taken[i] && !platform::TypedTextToCodePage(taken[i]->Text())) {
            // Token 0 is the address and token i is argument i, so token 2 gives Argument1 + 1,
            // which is Argument2. This needs the argument values of CoilField to be consecutive.
            const int argument = static_cast<int>(CoilField::Argument1) + static_cast<int>(i) - 1;
            FieldWidget(i == 0 ? CoilField::Address : static_cast<CoilField>(argument))->setFocus();
            return;
        }
    }
    QDialog::accept();
}

} // namespace korveld::editor::qt
