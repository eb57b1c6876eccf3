#pragma once
// The File menu's list of recently opened and saved files: at most four,
// most recent first, each path once. It is read from the settings store at
// start-up and written back at exit. The store has one section only, so the
// entries are the texts "RecentFile1".."RecentFile4" there; an unused entry
// is written as an empty text so that a shorter list does not bring back old
// names on the next start.

#include "platform/Settings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace korveld::app {

class RecentFileList {
public:
    static constexpr std::size_t kDefaultSize = 4;
    // How many characters of a path the menu shows before it shortens it.
    static constexpr std::size_t kMenuPathLength = 30;

    explicit RecentFileList(std::size_t size = kDefaultSize) : size_(size) {}

    // Puts the path at the top; an entry of the same path moves up, and the
    // oldest drops out when the list is full. An empty path is ignored.
    void Add(const std::string& path);
    // Drops the entry at that index (0 is the most recent); out of range does nothing.
    void Remove(std::size_t index);
    void Clear() { entries_.clear(); }

    [[nodiscard]] const std::vector<std::string>& Entries() const { return entries_; }
    [[nodiscard]] std::size_t MaxSize() const { return size_; }

    // Replaces the list with the stored one (empty and repeated entries skipped).
    void Load(const platform::ISettingsStore& store);
    // Writes every entry name, unused ones as empty texts; the caller flushes.
    void Save(platform::ISettingsStore& store) const;
    [[nodiscard]] static std::string EntryName(std::size_t index);

    // The menu item text of entry index: "&1 " and the path, '&' doubled so
    // that it shows as itself, a long path shortened to "/first/.../dir/name"
    // (the file name itself is always shown whole).
    [[nodiscard]] static std::string MenuText(std::size_t index, const std::string& path,
                                              std::size_t maxLength = kMenuPathLength);
    [[nodiscard]] static std::string AbbreviatePath(const std::string& path, std::size_t maxLength);

private:
    std::size_t size_;
    std::vector<std::string> entries_;
};

// The program's list, loaded at start-up; documents add to it when they
// take a path name.
RecentFileList& RecentFiles();

} // namespace korveld::app
