// The document types, commands and online window openers the editors register.

#include "ProcessState.h"

#include "app/online/qt/CFrameOnlineHost.h"
#include "app/startup/qt/CDlgOptionPropPageLadderEditor.h"
#include "app/startup/qt/CKorveldApp.h"

#include <set>

namespace korveld::testsupport {
namespace {

// Saves the registered document types, commands, names and online window openers, reports when a
// test leaves them different and can put them back. Save builds a SavedRegistrations, whose member
// initialisers copy the process-wide lists at that moment; Changed compares a short text of them,
// while Restore assigns the full copies. The offline monitor switch is kept by a plain value probe
// beside it. Both probes are added by the initialiser of a constant, so no call from a test is
// needed.
std::string OpenersText()
{
    const auto& o = app::OnlineOpeners();
    const bool set[] = {bool(o.openLadder),     bool(o.ladderOf),       bool(o.openHoldMonitor),
                        bool(o.closeHoldMonitor), bool(o.openRio),      bool(o.openLink),
                        bool(o.openExtendedIo), bool(o.activeRio),      bool(o.activeLink),
                        bool(o.makeExtendedIo), bool(o.makeLinkTable),  bool(o.controllerProgramChanged)};
    std::string t;
    // One digit per opener, in the order of the array: with only openLadder and openRio set the
    // text is 100010000000.
    for (bool b : set)
        t += b ? '1' : '0';
    return t;
}

// The lists, the names that registered and the openers, put back together
// (a name left registered would keep its lists from coming back).
class RegistrationsProbe final : public StateProbe {
    class SavedRegistrations final : public Saved {
    public:
        std::string Changed() const override
        {
            // The text is built afresh from the live lists and compared with the one taken at
            // Save, so the report can show both.
            const std::string now = Text();
            return now == text_ ? std::string() : "was " + text_ + ", left " + now;
        }
        void Restore() override
        {
            // Whole containers are assigned, without asking Changed first, so entries added since
            // Save go and removed ones return.
            app::TemplateRegistrations() = templates_;
            app::CommandRegistrations() = commands_;
            app::RegisteredNames() = names_;
            app::OnlineOpeners() = openers_;
        }

    private:
        static std::string Text()
        {
            std::ostringstream t;
            t << app::TemplateRegistrations().size() << " types, " << app::CommandRegistrations().size()
              << " commands, openers " << OpenersText() << ", of";
            for (const auto& n : app::RegisteredNames())
                t << ' ' << n;
            return t.str();
        }
        std::vector<app::TemplateRegistration> templates_ = app::TemplateRegistrations();
        std::vector<app::CommandRegistration> commands_ = app::CommandRegistrations();
        std::set<std::string> names_ = app::RegisteredNames();
        app::OnlineWindowOpeners openers_ = app::OnlineOpeners();
        std::string text_ = Text();
    };

public:
    std::unique_ptr<Saved> Save() const override { return std::make_unique<SavedRegistrations>(); }
};

const bool kRegistered = [] {
    AddStateProbe("document registrations", std::make_unique<RegistrationsProbe>());
    // The type is spelled out because it cannot be deduced from lambdas passed as std::function.
    // The accessor returns a reference, which lets the last lambda assign through it.
    AddValueProbe<std::int32_t>(
        "offline monitor switch", [] { return app::OfflineMonitorSwitch(); },
        [](const std::int32_t& v) { return std::to_string(v); }, [](const std::int32_t& v) { app::OfflineMonitorSwitch() = v; });
    return true;
}();

} // namespace
} // namespace korveld::testsupport
