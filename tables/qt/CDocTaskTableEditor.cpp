/*
 * Reads a task table from a .ktk file or an old .TSK file, keeps it as a flat list of strings and
 * writes it in the .ktk encoding. Each task takes three strings in a row, the new number, the path
 * and the previous number, so the paths sit at indexes 1, 4, 7 and so on. SetTask changes one such
 * group. Saving has the view sort first, then converts the paths in a copy, so strings_ keeps the
 * in-memory form.
 */
#include "tables/qt/CDocTaskTableEditor.h"

#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "res/StringTable.h"
#include "tables/TaskTableFiles.h"
#include "tables/TaskTableStrings.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/CViewTaskTableEditor.h"
#include "tables/qt/TableFileNames.h"
#include "tables/qt/TableSaveQuestion.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace korveld::tables::qt {
namespace {

using platform::PromptButtons;
using platform::PromptIcon;

// A DOS task table is a few kilobytes; a file far larger is no task table.
constexpr std::size_t kLargestTskFile = 16u << 20;

// Puts arg in place of the first %1 only; a text without one comes back unchanged.
std::string Replace(std::uint32_t id, const std::string& arg)
{
    std::string text(res::LoadString(id));
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

QString FilterOf(std::uint32_t id)
{
    // "Name(*.ext)|*.ext||" as the file dialog's "Name(*.ext)".
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).section(QLatin1Char('|'), 0, 0);
}

} // namespace

CDocTaskTableEditor::CDocTaskTableEditor() = default;
CDocTaskTableEditor::~CDocTaskTableEditor() = default;

bool CDocTaskTableEditor::IsDosForm() const { return IsTskPath(Path()); }

bool CDocTaskTableEditor::HasAnyText() const
{
    return std::any_of(strings_.begin(), strings_.end(), [](const std::string& s) { return !s.empty(); });
}

bool CDocTaskTableEditor::OnOpenDocument(const std::string& path)
{
    const bool tsk = IsTskPath(path);
    const std::size_t largest = tsk ? kLargestTskFile : kLargestKtkFile;
    // One byte past the limit is asked for so that an oversized file shows: a read of exactly
    // largest bytes could not tell a full file from a cut one.
    const auto bytes = platform::ReadRegularFile(path, largest + 1);
    if (!bytes) {
        (void)platform::ShowMessage(str::kTaskCannotOpenFile);
        return false;
    }
    // The tasks are counted before a string is made: an empty .ktk string
    // and a .TSK record are a byte or 21 of the file, but strings in memory.
    const auto count = bytes->size() > largest ? std::nullopt
                       : tsk                   ? std::optional<std::size_t>(3 * CountTskTasks(*bytes))
                                               : CountKtkStrings(*bytes);
    // No count means either an oversized file, which was not parsed at all, or a .ktk file whose
    // strings could not be counted.
    if (!count) {
        (void)platform::ShowMessage(str::kTaskFileDamaged, PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    // The grid holds 256 task rows: a longer table would lose tasks on its next save.
    if ((*count + 2) / 3 > kTaskTableMaxTasks) {
        (void)platform::ShowMessage(str::kTaskTooManyTasks, PromptButtons::Ok, PromptIcon::Warning);
        // The division rounds up, so a partly filled last task counts: 768 strings give 770 / 3 =
        // 256 and pass, 769 give 257 and end here.
        return false;
    }
    // The result of ReadKtkStrings is used without a test because CountKtkStrings accepted the
    // same bytes above; the two have to agree on what a valid file is.
    std::vector<std::string> strings = tsk ? ReadTskStrings(*bytes) : *ReadKtkStrings(*bytes);
    std::string missing;
    if (!tsk) {
        for (std::size_t k = 1; k < strings.size(); k += 3)
            strings[k] = TaskPathFromFile(strings[k]);
    } else {
        // The DOS paths name drives and folders of another machine: the
        // programs are sought beside the table.
        std::vector<std::string> dosPaths;
        for (std::size_t k = 1; k < strings.size(); k += 3)
            dosPaths.push_back(strings[k]);
        const auto found = FindBesideTsk(path, dosPaths);
        for (std::size_t t = 0; t < found.size(); ++t) {
            // Task t has its path at 3 * t + 1, so t = 2 goes back to strings[7]. A program that
            // was not found keeps its converted DOS path, and only the first such path is named in
            // the message.
            strings[3 * t + 1] = found[t] ? *found[t] : TaskPathFromFile(dosPaths[t]);
            if (!found[t] && missing.empty())
                missing = strings[3 * t + 1];
        }
    }
    // The document changes only from here on, so a refused file leaves it as it was.
    strings_ = std::move(strings);
    modified_ = false;
    SetPath(path);
    SetTitle(FileNameOf(path));
    if (!missing.empty())
        (void)platform::ShowText(Replace(str::kTaskCannotFindFile, missing), PromptButtons::Ok, PromptIcon::None,
                                 str::kTaskCannotFindFile);
    UpdateAllViews();
    return true;
}

QWidget* CDocTaskTableEditor::CreateView(QWidget* parent)
{
    auto* view = new CViewTaskTableEditor(*this, parent);
    SetView(view);
    return view;
}

void CDocTaskTableEditor::SetView(CViewTaskTableEditor* view) { view_ = view; }

void CDocTaskTableEditor::UpdateAllViews()
{
    if (view_)
        view_->OnDraw();
}

void CDocTaskTableEditor::SetTask(std::size_t task, const std::string& newNumber, const std::string& path,
                                  const std::string& previousNumber)
{
    // Grows to whole tasks: task 2 needs 9 strings, and new tasks before it get empty ones.
    // modified_ is not set here.
    if (strings_.size() < 3 * task + 3)
        strings_.resize(3 * task + 3);
    strings_[3 * task] = newNumber;
    strings_[3 * task + 1] = path;
    strings_[3 * task + 2] = previousNumber;
}

bool CDocTaskTableEditor::OnSaveDocument(const std::string& path)
{
    if (RefusesSaveOutOfProject(path))
        return false;
    // Sorting comes before the copy, so a change it makes to strings_ reaches the file.
    if (view_)
        view_->OnViewSort();
    // The file keeps the paths in the code page.
    std::vector<std::string> kept = strings_;
    for (std::size_t k = 1; k < kept.size(); k += 3)
        kept[k] = TaskPathToFile(kept[k]);
    if (!platform::WriteFileReplacing(path, EncodeKtkStrings(kept))) {
        (void)platform::ShowMessage(str::kTaskSaveFailed, PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    modified_ = false;
    return true;
}

bool CDocTaskTableEditor::OnFileSave()
{
    if (IsDosForm())
        return false; // disabled there
    if (Path().empty())
        return OnFileSaveAs();
    return RecordSave(OnSaveDocument(Path()));
}

bool CDocTaskTableEditor::OnFileSaveAs()
{
    std::string proposed = FileNameOf(Path().empty() ? UnsavedDocumentName(*this, 149) + ".ktk" : Path());
    // Cuts the four-character extension, so LINE1.TSK is proposed as LINE1.ktk.
    if (IsTskPath(proposed))
        proposed = proposed.substr(0, proposed.size() - 4) + ".ktk";
    std::optional<std::string> chosen;
    if (chooseSaveFile) {
        chosen = chooseSaveFile(proposed);
    } else {
        chosen = ChooseSaveFile(view_ ? view_->window() : nullptr, Path(), proposed, FilterOf(str::kTaskFilter));
    }
    if (!chosen)
        return false;
    // On failure the document keeps its old path, title and modified flag.
    if (!OnSaveDocument(*chosen))
        return false;
    SetPathName(*chosen, true);
    SetTitle(FileNameOf(*chosen));
    if (view_)
        view_->RefreshTitle();
    return true;
}

bool CDocTaskTableEditor::SaveModified()
{
    if (!modified_)
        return true;
    if (IsDosForm()) {
        const int a = AskSaveOldFormat(*this, str::kTaskOldFormat);
        // Goes straight to Save As, since OnFileSave returns false for the old form.
        if (a == platform::kIdYes)
            return OnFileSaveAs();
        // No lets the window go unsaved, its edits still marked: another
        // window's question may yet call the close off.
        return a == platform::kIdNo;
    }
    const int a = AskSaveChanges(*this, str::kTaskSaveChange);
    if (a == platform::kIdYes)
        return OnFileSave();
    // An answer other than Yes or No keeps the window open, as does a save that was cancelled or
    // failed.
    return a == platform::kIdNo;
}

} // namespace korveld::tables::qt
