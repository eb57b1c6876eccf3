/*
 * Keeps settings in two maps, one for numbers and one for texts, and holds the process-wide store
 * in a single slot. A name may therefore exist as a number and as a text independently.
 */
#include "platform/Settings.h"

namespace korveld::platform {

std::optional<std::int32_t> MemorySettingsStore::ReadNumber(const std::string& name) const
{
    auto it = numbers_.find(name);
    if (it == numbers_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> MemorySettingsStore::ReadText(const std::string& name) const
{
    auto it = texts_.find(name);
    if (it == texts_.end())
        return std::nullopt;
    return it->second;
}

void MemorySettingsStore::WriteNumber(const std::string& name, std::int32_t value) { numbers_[name] = value; }

void MemorySettingsStore::WriteText(const std::string& name, const std::string& value) { texts_[name] = value; }

namespace {
std::unique_ptr<ISettingsStore>& StoreSlot()
{
    static std::unique_ptr<ISettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}
} // namespace

ISettingsStore& SettingsStore() { return *StoreSlot(); }

// Null installs a fresh, empty memory store, so SettingsStore() can dereference the slot without a
// check. References obtained earlier still point to the old store, which the caller now owns.
std::unique_ptr<ISettingsStore> SetSettingsStore(std::unique_ptr<ISettingsStore> store)
{
    if (!store)
        store = std::make_unique<MemorySettingsStore>();
    auto old = std::move(StoreSlot());
    StoreSlot() = std::move(store);
    return old;
}

} // namespace korveld::platform
