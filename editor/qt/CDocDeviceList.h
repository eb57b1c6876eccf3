#pragma once
// The device list window's document: no file; the ladder document it was
// built from (read only while its slot in the live-document table is set),
// the three usage tables and the title of the last build.

#include "app/qt/CDocument.h"
#include "editor/DeviceUsageTables.h"

#include <QPointer>

#include <cstdint>

namespace korveld::editor {
class CDocLadder;
}

namespace korveld::editor::qt {

class CViewDeviceList;

class CDocDeviceList final : public app::CDocument {
public:
    bool OnOpenDocument(const std::string&) override { return false; }
    QWidget* CreateView(QWidget* parent) override;

    void SetBase(CDocLadder* ladder, std::int32_t aliveIndex)
    {
        base_ = ladder;
        aliveIndex_ = aliveIndex;
    }
    [[nodiscard]] CDocLadder* AliveBase() const;
    void SetFillOnInitialUpdate(bool on) { fillOnInitialUpdate_ = on; }
    [[nodiscard]] bool FillOnInitialUpdate() const { return fillOnInitialUpdate_; }

    // Builds the tables when none exist and sets the title; false when the
    // ladder document is gone (the tables stay as they were).
    bool BuildDeviceTables();
    // F5: frees and rebuilds the tables, every view refills; false when the
    // ladder document is gone.
    bool UpdateCircuitInfo();

    [[nodiscard]] const DeviceUsageTables& Tables() const { return tables_; }
    // The configuration the tables were built with (1 online).
    [[nodiscard]] int Selector() const { return selector_; }
    [[nodiscard]] CViewDeviceList* View() const;

private:
    CDocLadder* base_ = nullptr;
    std::int32_t aliveIndex_ = -1;
    bool fillOnInitialUpdate_ = false;
    int selector_ = 0;
    DeviceUsageTables tables_;
    QPointer<CViewDeviceList> view_;
};

} // namespace korveld::editor::qt
