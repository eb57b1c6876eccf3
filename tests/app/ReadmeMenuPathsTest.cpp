// Every menu path the README names ("Tool > Option") is an item of that menu
// in one of the program's menus, under the name the menu shows.
#include "res/Resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

// A menu text as it reads: without its mnemonic mark, key and trailing dots.
std::string Shown(std::string_view text)
{
    std::string t(text.substr(0, text.find('\t')));
    std::erase(t, '&');
    while (!t.empty() && (t.back() == '.' || t.back() == ' '))
        t.pop_back();
    return t;
}

bool MenuHolds(const std::string& title, const std::string& item)
{
    const std::span<const res::MenuEntry> menus[] = {
        res::MainMenu(),        res::LadderMenu(),       res::RegisterMenu(),     res::FileRegisterMenu(),
        res::LinkTableMenu(),   res::CommentMenu(),      res::ExtendedIoMenu(),   res::TaskTableMenu(),
        res::AdrsmapMenu(),     res::RioTableMenu(),     res::ProjectMenu(),      res::HoldMonitorMenu(),
        res::OnOffTraceMenu(),  res::SystemCompositionMenu()};
    for (const auto& menu : menus) {
        std::string top;
        for (const auto& e : menu) {
            if (e.depth == 0)
                top = Shown(e.text);
            else if (top == title && Shown(e.text) == item)
                return true;
        }
    }
    return false;
}

TEST(ReadmeMenuPaths, EveryPathTheReadmeNamesIsARealMenuItem)
{
    // The test data folder is tests/data of the sources (it need not exist).
    const std::filesystem::path readme =
        std::filesystem::path(KORVELD_TEST_DATA).parent_path().parent_path() / "README.md";
    std::ifstream in(readme);
    ASSERT_TRUE(in) << "README.md beside the sources";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int paths = 0;
    for (auto at = text.find(" > "); at != std::string::npos; at = text.find(" > ", at + 3)) {
        std::size_t from = at;
        while (from > 0 && std::isalpha(static_cast<unsigned char>(text[from - 1])))
            --from;
        const std::string title = text.substr(from, at - from);
        std::string item = text.substr(at + 3);
        std::size_t end = item.find_first_of(",;()|.\n");
        for (const char* stop : {" and ", " from "})
            end = std::min(end, item.find(stop));
        item = item.substr(0, end);
        while (!item.empty() && item.back() == ' ')
            item.pop_back();
        ++paths;
        EXPECT_TRUE(MenuHolds(title, item)) << "README names " << title << " > " << item;
    }
    EXPECT_GE(paths, 10);
}

} // namespace
} // namespace korveld::app
