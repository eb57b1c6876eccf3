/*
 * Lets the user edit one task's three texts and closes on OK only when they pass the checks.
 * accept works in steps: all empty passes at once, then come missing texts, number ranges, a
 * duplicate new number and the program file's name. Most failed steps go through Refuse, which
 * shows the message and puts the focus on the edit concerned. NewNumber, Path and PreviousNumber
 * read the edits themselves, so Path includes an extension that accept has added.
 */
#include "tables/qt/CDlgTaskInputData.h"

#include "app/qt/DialogFolder.h"
#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "res/StringTable.h"
#include "tables/TaskTableFiles.h"
#include "tables/TaskTableStrings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Takes one to three digits with a value up to 255: 007 and 255 pass, 256 and -1 do not. The
// length limit keeps stoi from overflowing.
bool IsByteNumber(const std::string& s)
{
    if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoi(s) <= 255;
}

std::string Lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // become; hence the cast.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// table is held by reference, so it must outlive the dialog. newNumber is also kept in opened_ for
// the duplicate check in accept.
CDlgTaskInputData::CDlgTaskInputData(const std::string& newNumber, const std::string& path,
                                     const std::string& previousNumber, int column,
                                     const std::vector<std::string>& table, QWidget* parent)
    : QDialog(parent), new_(new QLineEdit(this)), path_(new QLineEdit(this)), previous_(new QLineEdit(this)),
      reference_(new QPushButton(T(str::kTaskInputReference), this)), opened_(newNumber), column_(column),
      table_(table)
{
    setWindowTitle(T(str::kTaskInputCaption));
    platform::CTextLengthBound::Apply(new_, 3);
    platform::CTextLengthBound::Apply(previous_, 3);
    // What a task table file may hold of it; a longer one is not read.
    platform::CTextLengthBound::Apply(path_, kMaxTaskTextChars);
    new_->setText(QString::fromStdString(newNumber));
    path_->setText(QString::fromStdString(path));
    previous_->setText(QString::fromStdString(previousNumber));
    path_->setMinimumWidth(360);
    auto* grid = new QGridLayout;
    auto label = [this](std::uint32_t id, QLineEdit* buddy) {
        auto* l = new QLabel(T(id), this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(str::kTaskInputNewLabel, new_), 0, 0);
    grid->addWidget(new_, 0, 1);
    grid->addWidget(label(str::kTaskInputFileLabel, path_), 1, 0);
    grid->addWidget(path_, 1, 1);
    grid->addWidget(reference_, 1, 2);
    grid->addWidget(label(str::kTaskInputPreviousLabel, previous_), 2, 0);
    grid->addWidget(previous_, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTaskInputData::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reference_, &QPushButton::clicked, this, &CDlgTaskInputData::OnReference);
    // A push button in a QDialog is auto-default unless told otherwise; with that off, Reference
    // does not become the button Enter presses.
    reference_->setAutoDefault(false);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(buttons);
}

std::string CDlgTaskInputData::NewNumber() const { return new_->text().toStdString(); }
std::string CDlgTaskInputData::Path() const { return path_->text().toStdString(); }
std::string CDlgTaskInputData::PreviousNumber() const { return previous_->text().toStdString(); }

void CDlgTaskInputData::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QLineEdit* edit = column_ == 1 ? path_ : column_ == 2 ? previous_ : new_;
    edit->setFocus();
    edit->selectAll();
}

void CDlgTaskInputData::OnReference()
{
    // Parts 0 and 2 of the text are joined in Qt's form: A (*.x)|*.x|B (*.y)|*.y would give A
    // (*.x);;B (*.y).
    const QString filter = T(str::kTaskProgramFilter).section(QLatin1Char('|'), 0, 0) + QStringLiteral(";;") +
                           T(str::kTaskProgramFilter).section(QLatin1Char('|'), 2, 2);
    const QString p =
        QFileDialog::getOpenFileName(this, QString(), app::DialogStart(tablePath_, path_->text().toStdString()), filter);
    if (!p.isEmpty())
        path_->setText(p);
}

// The answer is always false, and only the first %1 in the text is replaced by arg.
bool CDlgTaskInputData::Refuse(std::uint32_t id, QLineEdit* focus, const std::string& arg)
{
    std::string text(res::LoadString(id));
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, arg);
    (void)platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::None, id);
    focus->setFocus();
    focus->selectAll();
    return false;
}

void CDlgTaskInputData::accept()
{
    const std::string number = NewNumber(), previous = PreviousNumber();
    std::string path = Path();
    if (number.empty() && path.empty() && previous.empty()) {
        QDialog::accept(); // the task is emptied
        return;
    }
    if (number.empty())
        return (void)Refuse(str::kTaskSpecifyNew, new_);
    if (path.empty())
        return (void)Refuse(str::kTaskSpecifyFile, path_);
    if (previous.empty())
        return (void)Refuse(str::kTaskSpecifyPrevious, previous_);
    if (!IsByteNumber(number))
        return (void)Refuse(str::kTaskInteger0To255, new_);
    if (!IsByteNumber(previous))
        return (void)Refuse(str::kTaskInteger0To255, previous_);
    // An unchanged number is skipped, since the row being edited may itself be in the table. The
    // table has three strings per task with the new number first, so entries 0, 3, 6 and so on are
    // compared.
    if (number != opened_)
        for (std::size_t k = 0; k < table_.size(); k += 3)
            if (table_[k] == number)
                return (void)Refuse(str::kTaskAlreadyExists, new_, number);
    // A dot in a folder's name is no extension.
    const auto slash = path.find_last_of("\\/");
    // True when the name has no dot: in C:\prog.d\main the search starts after the last slash,
    // finds none, and .ksq is added.
    const bool extended = path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos;
    if (extended)
        path += ".ksq";
    // The table file keeps the path in the code page: a character it cannot
    // hold is named, and the dialog stays.
    const std::optional<std::string> kept = platform::TypedTextToCodePage(path);
    if (!kept) {
        path_->setFocus();
        path_->selectAll();
        return;
    }
    if (extended) {
        // The extension added is part of what the table file holds of it.
        if (kept->size() > kMaxTaskTextChars && platform::CharacterCount(*kept) > kMaxTaskTextChars)
            return (void)Refuse(platform::CTextLengthBound::kDataTooLarge, path_);
        // Only now does the edit take the longer path, so a refusal above leaves the text as
        // typed.
        path_->setText(QString::fromStdString(path));
    }
    // A path under four characters is taken whole, as size() - 4 would wrap round. Case does not
    // count: main.SEQ passes, main.txt is refused.
    const std::string ext = Lower(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    if (ext != ".ksq" && ext != ".seq")
        return (void)Refuse(str::kTaskSpecifyProgram, path_);
    QDialog::accept();
}

} // namespace korveld::tables::qt
