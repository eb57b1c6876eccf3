// Saving and reading files the user names: permissions, links, read-only
// files, a file-size limit, a temporary file left by a killed save, and
// folders or FIFOs that carry a program's name; one file by any of its names,
// and where a path leaves a folder through a link.
#include "platform/FileIdentity.h"
#include "support/HangGuard.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korveld::platform {
namespace {

namespace fs = std::filesystem;

class SafeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string t = (fs::temp_directory_path() / "korveld_safefile_XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        dir_ = t;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    [[nodiscard]] std::string At(const char* name) const { return (dir_ / name).string(); }
    static std::string Content(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static mode_t Mode(const std::string& p)
    {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }
    [[nodiscard]] std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir_))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
    fs::path dir_;
};

TEST_F(SafeFile, AnExistingFileKeepsItsPermissionBitsAndANewOneFollowsTheUmask)
{
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        const std::string p = At("kept.ksq");
        Put(p, "old");
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileReplacing(p, std::string_view("new")));
        EXPECT_EQ(Content(p), "new");
        EXPECT_EQ(Mode(p), mode) << std::oct << mode;
    }
    const mode_t mask = ::umask(027);
    const bool written = WriteFileReplacing(At("fresh.ksq"), std::string_view("x"));
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(Mode(At("fresh.ksq")), mode_t{0640});
}

TEST_F(SafeFile, AReadOnlyFileIsRefusedAndStaysAsItWas)
{
    const std::string p = At("ro.ksq");
    Put(p, "old");
    ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileReplacing(p, std::string_view("new")));
    EXPECT_EQ(Content(p), "old");
    EXPECT_EQ(Mode(p), mode_t{0444});
    EXPECT_EQ(Names(), std::vector<std::string>{"ro.ksq"});
}

TEST_F(SafeFile, ASymbolicLinkIsWrittenThroughAndStaysALink)
{
    fs::create_directory(dir_ / "real");
    Put(At("real/prog.ksq"), "old");
    ASSERT_EQ(::chmod(At("real/prog.ksq").c_str(), 0600), 0);
    // A relative link, and a link to that link.
    fs::create_symlink("real/prog.ksq", dir_ / "link.ksq");
    fs::create_symlink(dir_ / "link.ksq", dir_ / "link2.ksq");
    ASSERT_TRUE(WriteFileReplacing(At("link2.ksq"), std::string_view("new")));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ksq"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link2.ksq"));
    EXPECT_EQ(Content(At("real/prog.ksq")), "new");
    EXPECT_EQ(Mode(At("real/prog.ksq")), mode_t{0600});
    // A link to a file not yet there makes that file.
    fs::create_symlink("real/later.ksq", dir_ / "dangling.ksq");
    ASSERT_TRUE(WriteFileReplacing(At("dangling.ksq"), std::string_view("made")));
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.ksq"));
    EXPECT_EQ(Content(At("real/later.ksq")), "made");
}

TEST_F(SafeFile, ATemporaryFileLeftByAKilledSaveGoesAtTheNextSave)
{
    const std::string p = At("p.ksq");
    Put(p, "old");
    const std::string temp = SaveTemporaryPath(p);
    EXPECT_EQ(fs::path(temp).parent_path(), dir_);
    // A save killed half way leaves its temporary file.
    pid_t child = ::fork();
    if (child == 0) {
        Put(temp, "half");
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(temp));
    ASSERT_TRUE(WriteFileReplacing(p, std::string_view("new")));
    EXPECT_EQ(Content(p), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"p.ksq"});
    // A link in the temporary file's place is removed, not written through.
    Put(At("victim"), "keep");
    fs::create_symlink(dir_ / "victim", temp);
    ASSERT_TRUE(WriteFileReplacing(p, std::string_view("again")));
    EXPECT_EQ(Content(At("victim")), "keep");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
}

TEST_F(SafeFile, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    const std::string p = At("big.ksq");
    Put(p, "old");
    pid_t child = ::fork();
    if (child == 0) {
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = 1000;
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            ::_exit(2);
        const std::vector<std::uint8_t> bytes(64 * 1024, 0x5A);
        ::_exit(WriteFileReplacing(p, bytes) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report its failure";
    EXPECT_EQ(Content(p), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"big.ksq"});
}

TEST_F(SafeFile, OnlyRegularFilesAreReadAndNothingBlocks)
{
    Put(At("prog.ksq"), std::string("\x01\x02\x00\x03", 4));
    const auto bytes = ReadRegularFile(At("prog.ksq"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{1, 2, 0, 3}));
    EXPECT_TRUE(IsReadableRegularFile(At("prog.ksq")));

    fs::create_directory(dir_ / "folder.ksq");
    ASSERT_EQ(::mkfifo(At("fifo.ksq").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"folder.ksq", "fifo.ksq", "missing.ksq"}) {
        EXPECT_FALSE(ReadRegularFile(At(name)).has_value()) << name;
        EXPECT_FALSE(IsReadableRegularFile(At(name))) << name;
    }
    EXPECT_FALSE(ReadRegularFile("/dev/zero").has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::kHangGuard) << "nothing blocks";
    // Saving over a folder or a FIFO is refused too.
    EXPECT_FALSE(WriteFileReplacing(At("folder.ksq"), std::string_view("x")));
    EXPECT_FALSE(WriteFileReplacing(At("fifo.ksq"), std::string_view("x")));
}

// A file longer than its format can be is refused before it is read: a sparse
// file of 4 GiB is turned away at once, and a file at the limit is read whole.
TEST_F(SafeFile, AWholeReadRefusesAFileLongerThanItsLargestUnread)
{
    Put(At("four.kcm"), "abcd");
    EXPECT_EQ(ReadWholeRegularFile(At("four.kcm"), 4), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
    EXPECT_FALSE(ReadWholeRegularFile(At("four.kcm"), 3).has_value());
    Put(At("empty.kcm"), "");
    EXPECT_EQ(ReadWholeRegularFile(At("empty.kcm"), 0), std::vector<std::uint8_t>{});
    Put(At("huge.kcm"), "x");
    fs::resize_file(At("huge.kcm"), std::uintmax_t{4} << 30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ReadWholeRegularFile(At("huge.kcm"), std::size_t{1} << 30).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::kHangGuard) << "refused unread";
    fs::create_directory(dir_ / "folder.kcm");
    EXPECT_FALSE(ReadWholeRegularFile(At("folder.kcm"), 100).has_value());
}

TEST_F(SafeFile, ANameAsLongAsTheFileSystemAllowsIsSavedAndReplaced)
{
    // 255 bytes: the longest name a file can have here, so no suffix fits.
    const std::string name = std::string(251, 'n') + ".ksq";
    const std::string p = (dir_ / name).string();
    Put(p, "old");
    ASSERT_TRUE(fs::exists(p));
    ASSERT_TRUE(WriteFileReplacing(p, std::string_view("new")));
    EXPECT_EQ(Content(p), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{name});
    const std::string fresh = (dir_ / (std::string(251, 'f') + ".kdt")).string();
    ASSERT_TRUE(WriteFileReplacing(fresh, std::string_view("made")));
    EXPECT_EQ(Content(fresh), "made");
    EXPECT_EQ(fs::path(SaveTemporaryPath(fresh)).parent_path(), dir_);
    EXPECT_NE(SaveTemporaryPath(fresh), SaveTemporaryPath(p));
}

TEST_F(SafeFile, ANewFileNeverTakesANameThatIsThereAndNeverFollowsALink)
{
    const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
    ASSERT_TRUE(WriteNewFile(At("made.ksq"), bytes));
    EXPECT_EQ(Content(At("made.ksq")), "new");
    Put(At("there.ksq"), "old");
    EXPECT_FALSE(WriteNewFile(At("there.ksq"), bytes));
    EXPECT_EQ(Content(At("there.ksq")), "old");
    // A dangling link is a taken name: nothing is made where it points.
    fs::create_directory(dir_ / "elsewhere");
    fs::create_symlink(dir_ / "elsewhere/planted.ksq", dir_ / "link.ksq");
    EXPECT_FALSE(WriteNewFile(At("link.ksq"), bytes));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere/planted.ksq"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ksq"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"elsewhere", "link.ksq", "made.ksq", "there.ksq"}));
}

// A copy makes a new file as WriteNewFile does, piece by piece: the bytes
// come out whole, a taken name or a source that is no regular file is
// refused at once, and a source of gigabytes copies with no more memory than
// a piece (under a small address-space cap, the disk filling after a few
// pieces) and leaves nothing behind when the write fails.
TEST_F(SafeFile, ACopyGoesPieceByPieceAndNeverTakesANameThatIsThere)
{
    std::string bytes(3 * kCopyPieceBytes + 17, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    Put(At("source.ksq"), bytes);
    ASSERT_TRUE(CopyToNewFile(At("source.ksq"), At("copy.ksq")));
    EXPECT_EQ(Content(At("copy.ksq")), bytes);
    Put(At("empty.kdt"), "");
    ASSERT_TRUE(CopyToNewFile(At("empty.kdt"), At("empty-copy.kdt")));
    EXPECT_EQ(Content(At("empty-copy.kdt")), "");

    Put(At("there.ksq"), "old");
    EXPECT_FALSE(CopyToNewFile(At("source.ksq"), At("there.ksq")));
    EXPECT_EQ(Content(At("there.ksq")), "old");
    ASSERT_EQ(::mkfifo(At("fifo.ksq").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder.ksq");
    const auto start = std::chrono::steady_clock::now();
    for (const char* from : {"fifo.ksq", "folder.ksq", "missing.ksq"})
        EXPECT_FALSE(CopyToNewFile(At(from), At("never.ksq"))) << from;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(Names(), (std::vector<std::string>{"copy.ksq", "empty-copy.kdt", "empty.kdt", "fifo.ksq", "folder.ksq",
                                                 "source.ksq", "there.ksq"}));

    Put(At("huge.kld"), "x");
    fs::resize_file(At("huge.kld"), std::uintmax_t{3} << 30);
    pid_t child = ::fork();
    if (child == 0) {
        // Room for 64 MiB more than the process already holds.
        std::ifstream statm("/proc/self/statm");
        unsigned long long pages = 0;
        statm >> pages;
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) + (64ull << 20);
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &lim) != 0)
            ::_exit(2);
        SimulateDiskFullAfter(static_cast<long>(4 * kCopyPieceBytes));
        const bool copied = CopyToNewFile(At("huge.kld"), At("huge-copy.kld"));
        ::_exit(copied ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    // 3: the copy reported success; 1 (or a signal): it ran out of memory.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy must report the full disk within its memory";
    EXPECT_FALSE(fs::exists(At("huge-copy.kld")));
    EXPECT_FALSE(fs::exists(SaveTemporaryPath(At("huge-copy.kld"))));
}

// The replacing copy takes the place of a regular file (its permission bits
// kept) or a free name; a link, a folder or a read-only file keeps the name,
// and a full disk leaves the old file whole; nothing is left behind.
TEST_F(SafeFile, AReplacingCopyGivesWayOnlyToARegularFileThatMayBeWritten)
{
    Put(At("source.ksq"), "new");
    Put(At("outside.ksq"), "theirs");
    Put(At("there.ksq"), "old");
    fs::permissions(At("there.ksq"), fs::perms(0640));
    Put(At("locked.ksq"), "locked");
    fs::permissions(At("locked.ksq"), fs::perms::owner_read);
    fs::create_symlink(At("outside.ksq"), At("link.ksq"));
    fs::create_directory(dir_ / "folder.ksq");
    struct Case {
        const char* to;
        bool copied;
        const char* after; // what the name reads afterwards
    };
    const Case cases[] = {
        {"there.ksq", true, "new"},
        {"free.ksq", true, "new"},
        {"link.ksq", false, "theirs"},
        {"locked.ksq", false, "locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(CopyReplacingFile(At("source.ksq"), At(c.to)), c.copied);
        EXPECT_EQ(Content(At(c.to)), c.after);
    }
    EXPECT_EQ(Mode(At("there.ksq")), 0640u);
    EXPECT_TRUE(fs::is_symlink(At("link.ksq")));
    EXPECT_EQ(Content(At("outside.ksq")), "theirs");
    EXPECT_FALSE(CopyReplacingFile(At("source.ksq"), At("folder.ksq")));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.ksq"));
    EXPECT_FALSE(CopyReplacingFile(At("missing.ksq"), At("there.ksq")));

    Put(At("big.ksq"), std::string(2 * kCopyPieceBytes, 'b'));
    SimulateDiskFullAfter(static_cast<long>(kCopyPieceBytes));
    EXPECT_FALSE(CopyReplacingFile(At("big.ksq"), At("there.ksq")));
    SimulateDiskFullAfter(-1);
    EXPECT_EQ(Content(At("there.ksq")), "new");
    EXPECT_EQ(Names(), (std::vector<std::string>{"big.ksq", "folder.ksq", "free.ksq", "link.ksq", "locked.ksq",
                                                 "outside.ksq", "source.ksq", "there.ksq"}));
}

// One file by its relative, absolute and linked names; a link on the way
// down from a folder, whichever part of the path it is.
TEST_F(SafeFile, OneFileByAnyNameAndTheLinkOnTheWayOutOfAFolder)
{
    fs::create_directories(dir_ / "p" / "kind");
    fs::create_directories(dir_ / "out");
    std::ofstream(dir_ / "p" / "kind" / "a.ksq") << "a";
    std::ofstream(dir_ / "p" / "kind" / "b.ksq") << "b";
    fs::create_symlink(dir_ / "p" / "kind" / "a.ksq", dir_ / "alias.ksq");
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_ / "p");
    EXPECT_TRUE(SameFile("kind/a.ksq", At("p/kind/a.ksq")));
    EXPECT_TRUE(SameFile("kind/../kind/a.ksq", At("alias.ksq")));
    EXPECT_FALSE(SameFile("kind/a.ksq", "kind/b.ksq"));
    EXPECT_TRUE(SameFile("kind/new.ksq", At("p/kind/new.ksq"))) << "a file not made yet";
    EXPECT_FALSE(SameFile("", ""));
    fs::current_path(cwd);

    fs::create_symlink(dir_ / "out", dir_ / "p" / "linked");
    fs::create_symlink(dir_ / "out" / "x.ksq", dir_ / "p" / "kind" / "x.ksq");
    fs::create_symlink(dir_ / "p", dir_ / "q");
    const struct {
        std::string folder, path, link;
    } cases[] = {
        {At("p"), At("p/kind/a.ksq"), ""},
        {At("p") + "/", At("p/linked/a.ksq"), At("p/linked")},      // a kind folder
        {At("p"), At("p/kind/x.ksq"), At("p/kind/x.ksq")},          // the file itself, dangling
        {At("q"), At("q/kind/a.ksq"), At("q")},                     // the folder itself
        {At("p"), At("p/../out/a.ksq"), ""},                        // not inside: no business of ours
        {At("p"), At("pp/kind/a.ksq"), ""},                         // a name that only begins alike
        {"", At("p/linked/a.ksq"), ""},                             // no folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkOnTheWayBelow(c.folder, c.path), c.link) << c.folder << " " << c.path;
}

} // namespace
} // namespace korveld::platform
