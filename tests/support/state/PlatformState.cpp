// The installed services of the platform layer and its shared settings.

#include "ProcessState.h"

#include "platform/CodePage.h"
#include "platform/Globals.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Timer.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

namespace korveld::testsupport {
namespace {

using StoreValues = std::pair<std::map<std::string, std::int32_t>, std::map<std::string, std::string>>;
using GlobalsTuple = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// The folders the Qt settings store and the single-instance socket follow.
constexpr const char* kEnvironment[] = {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
using Environment = std::vector<std::optional<std::string>>;

// Watches the platform layer's installed services, four environment variables, the code page and
// the global settings. Services are compared by address and have no write function, so a test that
// leaves another one installed is reported but must put it back itself. The environment, code page
// and global settings are written back by KeepProcessState. The environment functions share the
// order of kEnvironment, which ties each saved value to its name.
Environment ReadEnvironment()
{
    Environment e;
    for (const char* name : kEnvironment) {
        const char* v = std::getenv(name);
        // The text is copied because a later setenv or unsetenv may invalidate the pointer from
        // getenv. An unset variable becomes nullopt, which stays distinct from one set to an empty
        // text.
        e.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    return e;
}

void WriteEnvironment(const Environment& e)
{
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i])
            ::setenv(kEnvironment[i], e[i]->c_str(), 1);
        else
            ::unsetenv(kEnvironment[i]);
    }
}

std::string ShowEnvironment(const Environment& e)
{
    std::string t;
    for (std::size_t i = 0; i < e.size(); ++i)
        t += std::string(kEnvironment[i]) + "=" + (e[i] ? *e[i] : "(unset)") + " ";
    return t;
}

const bool kRegistered = [] {
    AddValueProbe<Environment>("environment", ReadEnvironment, ShowEnvironment, WriteEnvironment);
    AddValueProbe<const void*>("dispatcher", [] { return static_cast<const void*>(platform::InstalledDispatcher()); },
                               ShowPointer);
    AddValueProbe<const void*>("timer service", [] { return static_cast<const void*>(&platform::Timers()); },
                               ShowPointer);
    AddValueProbe<const void*>("settings store",
                               [] { return static_cast<const void*>(&platform::SettingsStore()); }, ShowPointer);
    // What was written into the store the process starts with (a test that
    // writes settings installs a store of its own).
    AddValueProbe<StoreValues>("settings store's values", [] {
        // Reads whichever store is installed at the time of the call. A store of another type
        // gives two empty maps, so its contents are not compared.
        const auto* m = dynamic_cast<const platform::MemorySettingsStore*>(&platform::SettingsStore());
        return m ? StoreValues{m->Numbers(), m->Texts()} : StoreValues{};
    });
    AddValueProbe<const void*>("prompt", [] { return static_cast<const void*>(&platform::Prompt()); }, ShowPointer);
    // The name is enough to select the code page again; the result of SetCodePage is dropped, as
    // Restore has no way to report it.
    AddValueProbe<std::string>(
        "code page", [] { return platform::CodePageName(); }, ShowText,
        [](const std::string& name) { (void)platform::SetCodePage(name); });
    AddValueProbe<GlobalsTuple>(
        "global settings",
        [] {
            const auto& g = platform::Globals();
            return GlobalsTuple{g.EnableUserFunction, g.AllCheckTask, g.AllCheckSub, g.AllCheckCoil};
        },
        nullptr,
        [](const GlobalsTuple& t) {
            auto& g = platform::Globals();
            // The members must stand in the same order as in the read function above: all four
            // have the same type, so a swap would compile and restore values into the wrong
            // fields.
            std::tie(g.EnableUserFunction, g.AllCheckTask, g.AllCheckSub, g.AllCheckCoil) = t;
        });
    return true;
}();

} // namespace
} // namespace korveld::testsupport
