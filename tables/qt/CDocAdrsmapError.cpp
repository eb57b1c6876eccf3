/*
 * Keeps a list of the open check results documents and ties each to its map by serial number, so
 * that closing one clears the map's flag and takes it off the list.
 */
#include "tables/qt/CDocAdrsmapError.h"

#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/CViewAdrsmapError.h"

#include <algorithm>

namespace korveld::tables::qt {
namespace {

std::vector<CDocAdrsmapError*>& Live()
{
    static std::vector<CDocAdrsmapError*> live;
    return live;
}

} // namespace

CDocAdrsmapError::CDocAdrsmapError() { Live().push_back(this); }

CDocAdrsmapError::~CDocAdrsmapError() { OnCloseDocument(); }

// Answers a copy, so a caller can close documents while looping over it, which alters the live
// list.
std::vector<CDocAdrsmapError*> CDocAdrsmapError::LiveDocuments() { return Live(); }

QWidget* CDocAdrsmapError::CreateView(QWidget* parent)
{
    auto* view = new CViewAdrsmapError(*this, parent);
    view_ = view;
    return view;
}

CViewAdrsmapError* CDocAdrsmapError::View() const { return view_.data(); }

void CDocAdrsmapError::OnCloseFrame()
{
    OnCloseDocument();
}

CDocAdrsmapEditor* CDocAdrsmapError::Map() const
{
    return closed_ ? nullptr : CDocAdrsmapEditor::FindBySerial(mapSerial_);
}

void CDocAdrsmapError::OnCloseDocument()
{
    // Both OnCloseFrame and the destructor come here; a second call must do nothing.
    if (closed_)
        return;
    if (CDocAdrsmapEditor* map = CDocAdrsmapEditor::FindBySerial(mapSerial_))
        map->SetErrorViewOpen(false);
    closed_ = true;
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

} // namespace korveld::tables::qt
