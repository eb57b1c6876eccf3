/*
 * Keeps the recent paths in a vector, newest at the front, and moves them to and from numbered
 * texts in the settings store. Load runs at start-up before documents can add names, and Save
 * writes the list back. The menu text is built apart from the list, by shortening a path and then
 * escaping it.
 */
#include "app/startup/RecentFileList.h"

#include <algorithm>

namespace korveld::app {

void RecentFileList::Add(const std::string& path)
{
    if (path.empty() || size_ == 0)
        return;
    // Erasing first makes a repeated path move up: c added to a, b, c, d gives c, a, b, d. The
    // path must not be a reference into Entries(), because the erase shifts the entries before the
    // insert reads it.
    std::erase(entries_, path);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > size_)
        entries_.resize(size_);
}

void RecentFileList::Remove(std::size_t index)
{
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string RecentFileList::EntryName(std::size_t index)
{
    return "RecentFile" + std::to_string(index + 1);
}

void RecentFileList::Load(const platform::ISettingsStore& store)
{
    entries_.clear();
    for (std::size_t i = 0; i < size_; ++i) {
        const std::string path = store.Text(EntryName(i), "");
        // A gap does not end the reading: stored texts a, empty, a, b load as a, b.
        if (!path.empty() && std::find(entries_.begin(), entries_.end(), path) == entries_.end())
            entries_.push_back(path);
    }
}

void RecentFileList::Save(platform::ISettingsStore& store) const
{
    for (std::size_t i = 0; i < size_; ++i)
        store.WriteText(EntryName(i), i < entries_.size() ? entries_[i] : std::string());
}

// With a limit of 30, "/home/user/projects/line/main.ksq" (33 characters) becomes
// "/home/.../line/main.ksq"; taking in "/projects" as well would need 32.
std::string RecentFileList::AbbreviatePath(const std::string& path, std::size_t maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const auto lastSlash = path.find_last_of('/');
    if (lastSlash == std::string::npos)
        return path;
    // The first directory stands for where the file lives (as a drive would);
    // then as many of the last directories as still fit.
    const auto firstEnd = path.find('/', path.front() == '/' ? 1 : 0);
    if (firstEnd == std::string::npos || firstEnd >= lastSlash)
        return path.substr(lastSlash + 1);
    const std::string head = path.substr(0, firstEnd) + "/...";
    std::size_t tail = lastSlash;
    // When not even the first directory and the name fit, the name stands alone, and it may exceed
    // maxLength.
    if (head.size() + path.size() - tail > maxLength)
        return path.substr(lastSlash + 1);
    while (tail > firstEnd) {
        const auto prev = path.rfind('/', tail - 1);
        if (prev == std::string::npos || prev <= firstEnd || head.size() + path.size() - prev > maxLength)
            break;
        tail = prev;
    }
    return head + path.substr(tail);
}

std::string RecentFileList::MenuText(std::size_t index, const std::string& path, std::size_t maxLength)
{
    std::string text = "&" + std::to_string(index + 1) + " ";
    // Doubling comes after the shortening, so the added '&' characters do not count towards
    // maxLength.
    for (char c : AbbreviatePath(path, maxLength)) {
        text += c;
        if (c == '&')
            text += '&';
    }
    return text;
}

RecentFileList& RecentFiles()
{
    static RecentFileList list;
    return list;
}

} // namespace korveld::app
