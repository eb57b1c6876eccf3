#include "tables/qt/CDocAdrsmapEditor.h"

#include "platform/Prompt.h"
#include "platform/SafeFileWrite.h"
#include "res/StringTable.h"
#include "tables/AdrsmapStrings.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CDocAdrsmapError.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/CViewAdrsmapError.h"
#include "tables/qt/TableFileNames.h"
#include "tables/qt/TableSaveQuestion.h"

#include <algorithm>
#include <map>

namespace korveld::tables::qt {
namespace {

using platform::PromptButtons;
using platform::PromptIcon;

std::map<std::uint64_t, CDocAdrsmapEditor*>& Live()
{
    static std::map<std::uint64_t, CDocAdrsmapEditor*> live;
    return live;
}

std::uint64_t NextSerial()
{
    static std::uint64_t next = 0;
    return ++next;
}

} // namespace

CDocAdrsmapEditor::CDocAdrsmapEditor() : serial_(NextSerial()) { Live()[serial_] = this; }

// Windows are no longer touched here: a document may go while the main frame
// itself is being torn down. Its results window closes with the window
// (OnCloseFrame); one left behind finds no map and does nothing.
CDocAdrsmapEditor::~CDocAdrsmapEditor() { Live().erase(serial_); }

CDocAdrsmapEditor* CDocAdrsmapEditor::FindBySerial(std::uint64_t serial)
{
    const auto it = Live().find(serial);
    return it == Live().end() ? nullptr : it->second;
}

bool CDocAdrsmapEditor::OnOpenDocument(const std::string& path)
{
    auto pairs = CAddressMap::ReadFile(path);
    if (!pairs) {
        (void)platform::ShowMessage(str::kCannotOpenFile);
        return false;
    }
    map_.Pairs() = std::move(*pairs);
    modified_ = false;
    SetPath(path);
    SetTitle(FileNameOf(path));
    return true;
}

QWidget* CDocAdrsmapEditor::CreateView(QWidget* parent)
{
    auto* view = new CViewAdrsmapEditor(*this, parent);
    SetView(view);
    return view;
}

void CDocAdrsmapEditor::SetView(CViewAdrsmapEditor* view) { view_ = view; }

CViewAdrsmapEditor* CDocAdrsmapEditor::View() const { return view_.data(); }

bool CDocAdrsmapEditor::CanCloseFrame()
{
    return SaveModified();
}

void CDocAdrsmapEditor::OnCloseFrame()
{
    CloseErrorView();
}

void CDocAdrsmapEditor::CloseErrorView()
{
    for (CDocAdrsmapError* results : CDocAdrsmapError::LiveDocuments())
        if (results->MapSerial() == serial_)
            CloseResultsWindow(*results);
    errorViewOpen_ = false;
}

void CDocAdrsmapEditor::UpdateAllViews()
{
    if (view_)
        view_->Refresh();
}

bool CDocAdrsmapEditor::WriteFile(const std::string& path)
{
    if (RefusesSaveOutOfProject(path))
        return false;
    // A map its own reader would refuse as larger than a map file can be
    // (pairs of texts as long as the input takes can make one of gigabytes)
    // is not written: the save fails as a failed write does.
    const std::string text = CAddressMap::Format(map_.Pairs());
    if (text.size() > kLargestAddressMapFile || !platform::WriteFileReplacing(path, text)) {
        (void)platform::ShowMessage(str::kSaveFailed, PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    return true;
}

bool CDocAdrsmapEditor::OnFileSave()
{
    if (Path().empty())
        return OnFileSaveAs();
    if (!RecordSave(WriteFile(Path())))
        return false;
    modified_ = false;
    return true;
}

bool CDocAdrsmapEditor::OnFileSaveAs()
{
    const std::string proposed = FileNameOf(Path());
    std::optional<std::string> chosen;
    if (chooseSaveFile) {
        chosen = chooseSaveFile(proposed);
    } else {
        const auto filter = res::LoadString(str::kAdrsmapFilter);
        chosen = ChooseSaveFile(
            view_ ? view_->window() : nullptr, Path(), proposed,
            QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).section(QLatin1Char('|'), 0, 0));
    }
    if (!chosen || chosen->empty())
        return false;
    if (!WriteFile(*chosen))
        return false;
    modified_ = false;
    SetPathName(*chosen, true);
    SetTitle(FileNameOf(*chosen));
    if (view_)
        view_->RefreshTitle();
    return true;
}

bool CDocAdrsmapEditor::SaveModified()
{
    if (!modified_)
        return true;
    const int a = AskSaveChanges(*this, str::kSaveChange);
    if (a == platform::kIdYes)
        return OnFileSave();
    return a == platform::kIdNo;
}

} // namespace korveld::tables::qt
