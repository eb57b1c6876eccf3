// The tables' global images and the print choices kept for the run.

#include "ProcessState.h"

#include "plcdef/PrintPageHeader.h"
#include "tables/CommentPrintLayout.h"
#include "tables/FileRegisterImage.h"
#include "tables/FileRegisterPrint.h"
#include "tables/RegisterImage.h"
#include "tables/RegisterPrint.h"

#include <tuple>

namespace korveld::testsupport {
namespace {

using Ranges = std::tuple<int, std::string, std::string, int, std::string, std::string, int, std::string>;
using Page = std::tuple<bool, bool, int, int, int, int>;

// Registers four probes before main runs, for the two global images, the print ranges and the page
// settings, so that these can be saved, compared and put back around a test. Each probe pairs a
// getter with a setter that assigns such a value back. The getters return by value, so a saved
// state stays as it was while a test changes the global. The lambda's true only gives the constant
// an initializer to run.
const bool kRegistered = [] {
    AddValueProbe<tables::RegisterImage>(
        "register image", [] { return tables::GlobalRegisterImage(); }, nullptr,
        [](const tables::RegisterImage& i) { tables::GlobalRegisterImage() = i; });
    AddValueProbe<tables::FileRegisterImage>(
        "file register image", [] { return tables::GlobalFileRegisterImage(); }, nullptr,
        [](const tables::FileRegisterImage& i) { tables::GlobalFileRegisterImage() = i; });
    AddValueProbe<Ranges>(
        "print ranges",
        [] {
            const auto& r = tables::GetRegisterPrintRange();
            const auto& f = tables::GetFileRegisterPrintRange();
            const auto& c = tables::GetCommentPrintFilter();
            return Ranges{r.choice, r.from, r.to, f.choice, f.from, f.to, c.selection, c.letters};
        },
        nullptr,
        [](const Ranges& v) {
            auto& r = tables::GetRegisterPrintRange();
            auto& f = tables::GetFileRegisterPrintRange();
            auto& c = tables::GetCommentPrintFilter();
            // The order must match Ranges and the getter above: from and to are both strings, so a
            // swap would compile and restore the range reversed.
            std::tie(r.choice, r.from, r.to, f.choice, f.from, f.to, c.selection, c.letters) = v;
        });
    AddValueProbe<Page>(
        "page settings",
        [] {
            const auto& p = plcdef::GetPrintSettings();
            return Page{p.printFileName, p.printPageNumber, p.marginTop, p.marginBottom, p.marginLeft, p.marginRight};
        },
        nullptr,
        [](const Page& v) {
            auto& p = plcdef::GetPrintSettings();
            // The four margins are all ints, so only their order keeps them apart.
            std::tie(p.printFileName, p.printPageNumber, p.marginTop, p.marginBottom, p.marginLeft, p.marginRight) = v;
        });
    return true;
}();

} // namespace
} // namespace korveld::testsupport
