#pragma once
// The settings store: named 32-bit numbers and texts in the section "Settings".
// The program reads them once at start-up into its globals and writes them back
// at exit; the store itself only keeps and persists values.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace korveld::platform {

// The longest text a setting's entry takes (a telephone number, a host, a
// device path, a modem's commands); the file's own bound is its size.
inline constexpr std::size_t kMaxSettingTextChars = 32767;

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    [[nodiscard]] virtual std::optional<std::int32_t> ReadNumber(const std::string& name) const = 0;
    [[nodiscard]] virtual std::optional<std::string> ReadText(const std::string& name) const = 0;
    virtual void WriteNumber(const std::string& name, std::int32_t value) = 0;
    virtual void WriteText(const std::string& name, const std::string& value) = 0;
    // Makes the written values durable; false when that failed.
    [[nodiscard]] virtual bool Flush() = 0;

    [[nodiscard]] std::int32_t Number(const std::string& name, std::int32_t fallback) const
    {
        return ReadNumber(name).value_or(fallback);
    }
    [[nodiscard]] std::string Text(const std::string& name, const std::string& fallback) const
    {
        return ReadText(name).value_or(fallback);
    }
};

// Keeps values in memory; used by tests and as the store until the program
// installs its persistent one. A test can make Flush fail.
class MemorySettingsStore final : public ISettingsStore {
public:
    [[nodiscard]] std::optional<std::int32_t> ReadNumber(const std::string& name) const override;
    [[nodiscard]] std::optional<std::string> ReadText(const std::string& name) const override;
    void WriteNumber(const std::string& name, std::int32_t value) override;
    void WriteText(const std::string& name, const std::string& value) override;
    [[nodiscard]] bool Flush() override { return !failFlush_; }

    void SetFailFlush(bool fail) { failFlush_ = fail; }
    [[nodiscard]] bool Empty() const { return numbers_.empty() && texts_.empty(); }
    [[nodiscard]] const std::map<std::string, std::int32_t>& Numbers() const { return numbers_; }
    [[nodiscard]] const std::map<std::string, std::string>& Texts() const { return texts_; }

private:
    std::map<std::string, std::int32_t> numbers_;
    std::map<std::string, std::string> texts_;
    bool failFlush_ = false;
};

// The process-wide store. Defaults to a MemorySettingsStore.
ISettingsStore& SettingsStore();
// Installs a store and returns the previous one (tests restore it).
std::unique_ptr<ISettingsStore> SetSettingsStore(std::unique_ptr<ISettingsStore> store);

} // namespace korveld::platform
