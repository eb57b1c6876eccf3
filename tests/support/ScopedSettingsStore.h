#pragma once
// A settings store of the test's own, in memory, installed while it lives;
// the store the process had comes back at its end.

#include "platform/Settings.h"

#include <memory>

namespace korveld::testsupport {

class ScopedSettingsStore {
public:
    ScopedSettingsStore()
    {
        auto store = std::make_unique<platform::MemorySettingsStore>();
        store_ = store.get();
        previous_ = platform::SetSettingsStore(std::move(store));
    }
    ~ScopedSettingsStore() { platform::SetSettingsStore(std::move(previous_)); }
    ScopedSettingsStore(const ScopedSettingsStore&) = delete;
    ScopedSettingsStore& operator=(const ScopedSettingsStore&) = delete;
    platform::MemorySettingsStore* operator->() const { return store_; }

private:
    platform::MemorySettingsStore* store_ = nullptr;
    std::unique_ptr<platform::ISettingsStore> previous_;
};

} // namespace korveld::testsupport
