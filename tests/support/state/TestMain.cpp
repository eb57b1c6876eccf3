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

#if defined(__SANITIZE_ADDRESS__)
// The leak check scans each thread's dynamic TLS blocks as the sanitizer's
// hook of __tls_get_addr recorded them. With this glibc a record can go stale
// once a library with TLS of its own has come and gone (the print support
// and its printing libraries): the check then reads a block at 0x3629 of
// 32 GiB and ends a test process that passed with "Tracer caught signal 11",
// a few times in a hundred under load. Dynamic TLS holds no block of ours.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new korveld::testsupport::StateCheck);
    return RUN_ALL_TESTS();
}
