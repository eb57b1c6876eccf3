#pragma once
// The check results of one address map: a copy of the check's lines, shown
// in a list; a double click on a line selects its row in the map's editor.
// The map is found by its serial number, never through a kept pointer.

#include "app/qt/CDocument.h"

#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

namespace korveld::tables::qt {

class CDocAdrsmapEditor;
class CViewAdrsmapError;

class CDocAdrsmapError final : public app::CDocument {
public:
    CDocAdrsmapError();
    ~CDocAdrsmapError() override;
    CDocAdrsmapError(const CDocAdrsmapError&) = delete;
    CDocAdrsmapError& operator=(const CDocAdrsmapError&) = delete;

    // No file: the window is made only by the check.
    bool OnOpenDocument(const std::string&) override { return false; }
    QWidget* CreateView(QWidget* parent) override;
    void OnCloseFrame() override;

    // The results windows open now, in the order they were made.
    [[nodiscard]] static std::vector<CDocAdrsmapError*> LiveDocuments();

    void SetMapSerial(std::uint64_t serial) { mapSerial_ = serial; }
    [[nodiscard]] std::uint64_t MapSerial() const { return mapSerial_; }
    // The map whose check this shows, when it is still open.
    [[nodiscard]] CDocAdrsmapEditor* Map() const;
    [[nodiscard]] std::vector<std::string>& Messages() { return messages_; }
    [[nodiscard]] CViewAdrsmapError* View() const;

    // Tells the map that its results window is gone; once only.
    void OnCloseDocument();

private:
    std::uint64_t mapSerial_ = 0;
    std::vector<std::string> messages_;
    QPointer<CViewAdrsmapError> view_;
    bool closed_ = false;
};

} // namespace korveld::tables::qt
