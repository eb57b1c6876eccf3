#pragma once
// The settings store on disk: an INI file at
// $XDG_CONFIG_HOME/korveld/korveld.ini (~/.config when unset), section
// Settings, numbers as decimal integers and texts in UTF-8. The file is read
// once; a flush writes the whole of it through the safe writer (temporary
// file and rename, mode and link kept), never in place.

#include "platform/Settings.h"

#include <QString>
#include <QVariant>

#include <map>
#include <string>

namespace korveld::platform {

class QtSettingsStore final : public ISettingsStore {
public:
    explicit QtSettingsStore(const std::string& iniPath);
    ~QtSettingsStore() override;
    [[nodiscard]] std::optional<std::int32_t> ReadNumber(const std::string& name) const override;
    [[nodiscard]] std::optional<std::string> ReadText(const std::string& name) const override;
    void WriteNumber(const std::string& name, std::int32_t value) override;
    void WriteText(const std::string& name, const std::string& value) override;
    [[nodiscard]] bool Flush() override;

    [[nodiscard]] static std::string DefaultPath();

private:
    std::string path_;
    // Every key of the file ("group/name"), so that a flush keeps the ones
    // this program does not know.
    std::map<QString, QVariant> values_;
    bool dirty_ = false;
};

} // namespace korveld::platform
