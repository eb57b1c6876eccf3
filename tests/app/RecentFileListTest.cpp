/*
 * Checks the list of recently opened files: up to four paths, newest first, kept in the settings
 * as RecentFile1 to RecentFile4 and shown as numbered menu texts. Add, Remove and Load change the
 * entries, Save writes them out, and MenuText turns one path into its menu line without needing a
 * list. A memory store takes the place of the real settings, so what was written can be compared
 * whole.
 */
#include "app/startup/RecentFileList.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

using Paths = std::vector<std::string>;

// A path already in the list is moved, not added again, so re-adding /1 to a full list drops
// nothing.
TEST(RecentFileList, AddMovesToTopAndDropsTheOldest)
{
    struct Case {
        const char* what;
        Paths added;
        Paths expected;
    };
    const Case cases[] = {
        {"most recent first", {"/a", "/b", "/c"}, {"/c", "/b", "/a"}},
        {"re-added moves to the top once", {"/a", "/b", "/c", "/a"}, {"/a", "/c", "/b"}},
        {"the top re-added stays", {"/a", "/b", "/b"}, {"/b", "/a"}},
        {"fifth drops the oldest", {"/1", "/2", "/3", "/4", "/5"}, {"/5", "/4", "/3", "/2"}},
        {"re-added oldest in a full list", {"/1", "/2", "/3", "/4", "/1"}, {"/1", "/4", "/3", "/2"}},
        {"empty path ignored", {"/a", "", "/b"}, {"/b", "/a"}},
    };
    for (const auto& c : cases) {
        RecentFileList list;
        for (const auto& p : c.added)
            list.Add(p);
        EXPECT_EQ(list.Entries(), c.expected) << c.what;
    }
}

// Index 0 is the newest entry. An index past the end changes nothing, and that holds for an empty
// list too.
TEST(RecentFileList, RemoveByIndex)
{
    RecentFileList list;
    for (const char* p : {"/a", "/b", "/c"})
        list.Add(p);
    list.Remove(1);
    EXPECT_EQ(list.Entries(), (Paths{"/c", "/a"}));
    list.Remove(5);
    EXPECT_EQ(list.Entries(), (Paths{"/c", "/a"}));
    list.Remove(0);
    list.Remove(0);
    EXPECT_TRUE(list.Entries().empty());
    list.Remove(0);
}

TEST(RecentFileList, SaveWritesFourNamesAndLoadReadsThemBack)
{
    platform::MemorySettingsStore store;
    RecentFileList list;
    for (const char* p : {"/a/x.kld", "/b/y.klk", "/c/z & w.ktk"})
        list.Add(p);
    list.Save(store);
    const std::map<std::string, std::string> written{{"RecentFile1", "/c/z & w.ktk"},
                                                     {"RecentFile2", "/b/y.klk"},
                                                     {"RecentFile3", "/a/x.kld"},
                                                     {"RecentFile4", ""}};
    // The whole map is compared, so a fifth name or any other key would fail as well. The unused
    // fourth slot is written as an empty text, not left out.
    EXPECT_EQ(store.Texts(), written);
    EXPECT_TRUE(store.Numbers().empty());

    RecentFileList back;
    // An entry from before the load, which must be gone afterwards: Load replaces the list and
    // does not add to it.
    back.Add("/old");
    back.Load(store);
    EXPECT_EQ(back.Entries(), list.Entries());

    // A shorter list clears the names it no longer uses.
    back.Remove(0);
    // Two removals leave only /a/x.kld, the oldest, which moves up to the first name.
    back.Remove(0);
    back.Save(store);
    EXPECT_EQ(store.Text("RecentFile1", "?"), "/a/x.kld");
    EXPECT_EQ(store.Text("RecentFile2", "?"), "");
    EXPECT_EQ(store.Text("RecentFile3", "?"), "");
}

// Slot 1 is empty, slot 3 repeats slot 2 and slot 5 is never read, so slots 2 and 4 close up to
// two entries.
TEST(RecentFileList, LoadSkipsGapsRepeatsAndMissingNames)
{
    platform::MemorySettingsStore store;
    store.WriteText("RecentFile1", "");
    store.WriteText("RecentFile2", "/b");
    store.WriteText("RecentFile3", "/b");
    store.WriteText("RecentFile4", "/d");
    store.WriteText("RecentFile5", "/e"); // beyond the list's size
    RecentFileList list;
    list.Load(store);
    EXPECT_EQ(list.Entries(), (Paths{"/b", "/d"}));

    // A store without any of the names gives an empty list; the entries from the load before do
    // not survive.
    list.Load(platform::MemorySettingsStore{});
    EXPECT_TRUE(list.Entries().empty());
}

// The shown number is the index plus one, and the mark before it makes the digit the menu key. An
// ampersand in the path is doubled, or the menu would take it for such a mark. The length limit is
// for the path alone, without number and mark: relative/.../this/too/long.kld is exactly 30
// characters, and with /make it would be 35.
TEST(RecentFileList, MenuTextNumbersShortensAndDoublesAmpersands)
{
    struct Case {
        std::size_t index;
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {0, "/home/ab/x.kld", "&1 /home/ab/x.kld"},
        {3, "/tmp/a&b.klk", "&4 /tmp/a&&b.klk"},
        // 30 characters stay whole.
        {1, "/home/user/projects/line1.kld", "&2 /home/user/projects/line1.kld"},
        // Longer: the first directory, "...", and the last ones that fit.
        {0, "/home/user/projects/very/deep/file.kld", "&1 /home/.../very/deep/file.kld"},
        {0, "/home/user/projects/a-very-long-folder-name/file.kld", "&1 /home/.../file.kld"},
        // The file name is shown whole even when it alone is too long.
        {0, "/home/user/a-file-name-that-is-far-too-long.kld", "&1 a-file-name-that-is-far-too-long.kld"},
        {1, "/a-file-name-that-is-far-too-long-here.kld", "&2 a-file-name-that-is-far-too-long-here.kld"},
        {0, "relative/dirs/that/make/this/too/long.kld", "&1 relative/.../this/too/long.kld"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecentFileList::MenuText(c.index, c.path), c.text) << c.path;
}

} // namespace
} // namespace korveld::app
