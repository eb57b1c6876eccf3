#pragma once
// The settings store on disk: an INI file at
// $XDG_CONFIG_HOME/korveld/korveld.ini (~/.config when unset), section
// Settings, numbers as decimal integers and texts in UTF-8. The file is read
// once; a flush writes the whole of it through the safe writer (temporary
// file and rename, mode and link kept), never in place. Only a flush writes:
// changes not flushed when the store goes are dropped.
//
// A file in its place that is not a regular file (a FIFO would hold the
// start for ever), is larger than any this program writes, or cannot be read
// is left unread: the program starts from the defaults, as for a damaged
// file, and the file is not overwritten (a flush then fails).

#include "platform/Settings.h"

#include <QString>
#include <QVariant>

#include <cstddef>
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

    // Some fifty numbers, a few texts and the recent files' four paths come
    // to a few kilobytes; keys of other programs have room to spare. A flush
    // that would write a larger file fails and leaves the file as it was.
    static constexpr std::size_t kLargestFile = std::size_t{1} << 20;
    // True when a file was there that could not be read as settings.
    [[nodiscard]] bool LeftUnread() const { return leftUnread_; }

private:
    std::string path_;
    // Every key of the file ("group/name"), so that a flush keeps the ones
    // this program does not know.
    std::map<QString, QVariant> values_;
    bool dirty_ = false;
    bool leftUnread_ = false;
};

} // namespace korveld::platform
