// The main of every test binary: GoogleTest's, with the check that each test
// leaves the process-wide state as it found it (ProcessState.h).

#include "ProcessState.h"

#include <gtest/gtest.h>

#include <vector>

namespace korveld::testsupport {

namespace {

struct NamedProbe {
    std::string name;
    std::unique_ptr<StateProbe> probe;
};

std::vector<NamedProbe>& Probes()
{
    static std::vector<NamedProbe> probes;
    return probes;
}

class StateCheck final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { saved_ = SaveProcessState(); }
    // Runs before the result printer's end of the test (the end events go to
    // the listeners in reverse order), so a change fails the test that made it.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const auto& [name, saved] : saved_) {
            const std::string changed = saved->Changed();
            if (!changed.empty())
                ADD_FAILURE() << "the test left the process-wide " << name << " changed: " << changed
                              << " (a test puts back what it installs, and a fixture that changes shared values "
                                 "holds a testsupport::KeepProcessState; see HACKING.md)";
        }
        saved_.clear();
    }
    std::vector<std::pair<std::string, std::unique_ptr<StateProbe::Saved>>> saved_;
};

} // namespace

void AddStateProbe(std::string name, std::unique_ptr<StateProbe> probe)
{
    Probes().push_back({std::move(name), std::move(probe)});
}

std::vector<std::pair<std::string, std::unique_ptr<StateProbe::Saved>>> SaveProcessState()
{
    std::vector<std::pair<std::string, std::unique_ptr<StateProbe::Saved>>> saved;
    for (const auto& p : Probes())
        saved.emplace_back(p.name, p.probe->Save());
    return saved;
}

} // namespace korveld::testsupport

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new korveld::testsupport::StateCheck);
    return RUN_ALL_TESTS();
}
