// Joining the tasks of a task table into one program file, compared word
// for word with images assembled by hand; the refusals leave no output.

#include "TaskFixtures.h"

#include "platform/SafeFileWrite.h"
#include "tables/TaskProgramJoin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace korveld::tables {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Gives each test its own temporary folder holding the two programs a.ksq and b.ksq. Other inputs
// are written by the tests that need them, and the folder goes with everything in it at the end.
class TaskJoin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the template must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/korveld_join_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        WriteBytes(dir_ / "a.ksq", ProgramA());
        WriteBytes(dir_ / "b.ksq", ProgramB());
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string P(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(TaskJoin, ThreeTasksFromTwoProgramsRenumberedWithTheirSetValues)
{
    // Each task is given as new number, program file and previous number. The output follows this
    // list rather than the source order, so A's task 3 comes before its task 1. B's circuit
    // outside any task and A's unused set value 999 are left out.
    const JoinResult r = JoinTaskPrograms({{"2", P("a.ksq"), "3"}, {"4", P("a.ksq"), "1"}, {"7", P("b.ksq"), "5"}},
                                          P("JOINED.ksq"));
    ASSERT_EQ(r.status, JoinResult::kDone);
    // Sizes are in words and include the three-word start and end instructions: 3 + 4 + 3 = 10 for
    // the first task. The total adds the end word: 10 + 8 + 8 + 1 = 27.
    EXPECT_EQ(r.sizes, (std::vector<std::size_t>{10, 8, 8}));
    EXPECT_EQ(r.totalWords, 27u);
    EXPECT_EQ(ReadBytes(dir_ / "JOINED.ksq"), JoinedOfThree());
}

TEST_F(TaskJoin, TaskZeroTakesTheWholeProgramAndAddsBothInstructions)
{
    // No task instructions at all: both added round the program without its end word.
    WriteBytes(dir_ / "plain.ksq", ProgramFile({{3, 7}}, {0x8801, 0xF003, 0xFFFF}));
    JoinResult r = JoinTaskPrograms({{"9", P("plain.ksq"), "0"}}, P("out.ksq"));
    ASSERT_EQ(r.status, JoinResult::kDone);
    EXPECT_EQ(r.sizes, std::vector<std::size_t>{2 + 6});
    const Bytes out = ReadBytes(dir_ / "out.ksq");
    ASSERT_EQ(out.size(), 0x1500u + 2 * 9);
    const Words expected = {0xFF4B, 0x1005, 9, 0x8801, 0xF003, 0xFF50, 0x1005, 9, 0xFFFF};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out[0x1500 + 2 * i] | (out[0x1501 + 2 * i] << 8), expected[i]) << i;
    EXPECT_EQ(out[6] | (out[7] << 8), 7) << "the timer's set value";
    // The flags at 0xE20 take two bits per set-value entry, four entries to a byte with the lowest
    // entry in the top bits. Entry 3 is therefore the last pair of the first byte.
    EXPECT_EQ(out[0xE20], 0x01) << "entry 3: 01 in bits 1-0";
    // The size word is the program's bytes less 2: 2 * 9 - 2 = 16.
    EXPECT_EQ(out[0x113E] | (out[0x113F] << 8), 16);

    // Only an end instruction of task 0: the start goes in front, the end is renumbered.
    WriteBytes(dir_ / "end0.ksq", ProgramFile({}, {0x8801, 0xC820, 0xFF50, 0x1005, 0, 0x8802, 0xC821, 0xFFFF}));
    r = JoinTaskPrograms({{"6", P("end0.ksq"), "0"}}, P("out.ksq"));
    ASSERT_EQ(r.status, JoinResult::kDone);
    EXPECT_EQ(r.sizes, std::vector<std::size_t>{8});
    const Bytes out2 = ReadBytes(dir_ / "out.ksq");
    // The words behind the end instruction, 0x8802 and 0xC821, do not reach the output.
    const Words expected2 = {0xFF4B, 0x1005, 6, 0x8801, 0xC820, 0xFF50, 0x1005, 6, 0xFFFF};
    ASSERT_EQ(out2.size(), 0x1500u + 2 * expected2.size());
    for (std::size_t i = 0; i < expected2.size(); ++i)
        EXPECT_EQ(out2[0x1500 + 2 * i] | (out2[0x1501 + 2 * i] << 8), expected2[i]) << i;
}

TEST_F(TaskJoin, TheLaterTaskSetsASharedTimer)
{
    // Both programs use entry 5 with different values. Tasks are merged in list order, so the
    // second one's 222 replaces 111.
    WriteBytes(dir_ / "t1.ksq", ProgramFile({{5, 111}}, {0xFF4B, 0x1005, 1, 0x8801, 0xF005, 0xFF50, 0x1005, 1, 0xFFFF}));
    WriteBytes(dir_ / "t2.ksq", ProgramFile({{5, 222}, {512 + 4, 44}},
                                            {0xFF4B, 0x1005, 1, 0x8802, 0x7005, 0xCFF9, 0xB004, 0xFF50, 0x1005, 1, 0xFFFF}));
    const JoinResult r = JoinTaskPrograms({{"1", P("t1.ksq"), "1"}, {"2", P("t2.ksq"), "1"}}, P("out.ksq"));
    ASSERT_EQ(r.status, JoinResult::kDone);
    const Bytes out = ReadBytes(dir_ / "out.ksq");
    EXPECT_EQ(out[10] | (out[11] << 8), 222);
    // Table 2 begins at entry 512, so its entry 4 is entry 516, at byte 1032. Its flags lie in
    // byte 516 / 4 = 129.
    EXPECT_EQ(out[2 * 516] | (out[2 * 516 + 1] << 8), 44) << "table 2 entry 4 through the two-word box";
    EXPECT_EQ(out[0xE20 + 129], 0xC0) << "entry 516: 11 in bits 7-6";
}

TEST_F(TaskJoin, RefusalsStopAtTheirTaskAndWriteNothing)
{
    // One byte past the header area is half a word, so this can't be a program file.
    WriteBytes(dir_ / "short.ksq", Bytes(0x1501, 0));
    Bytes wrongSize = ProgramA();
    wrongSize[0x113E] += 2; // says one word more than the file holds
    WriteBytes(dir_ / "wrong.ksq", wrongSize);
    // A task end whose number word would lie past the image: no instruction.
    WriteBytes(dir_ / "cut.ksq", ProgramFile({}, {0xFF4B, 0x1005, 4, 0x8801, 0xC820, 0xFF50, 0x1005}));
    // Both instructions carry number 2, but a task needs its start before its end.
    WriteBytes(dir_ / "rev.ksq", ProgramFile({}, {0xFF50, 0x1005, 2, 0xFF4B, 0x1005, 2, 0xFFFF}));
    // A box whose operand word says more words than the image has.
    WriteBytes(dir_ / "box.ksq", ProgramFile({}, {0xFF4B, 0x1005, 4, 0xFF20, 0x3000}));
    struct Case {
        const char* what;
        std::vector<JoinTask> tasks;
        JoinResult::Status status;
        // Zero-based index of the task that stops the join. It is also the number of tasks read
        // before it, which is why the loop compares the count of sizes with it.
        std::size_t failed;
    } cases[] = {
        {"missing file", {{"1", P("a.ksq"), "1"}, {"2", P("none.ksq"), "1"}}, JoinResult::kCannotOpen, 1},
        {"a folder", {{"1", dir_.string(), "1"}}, JoinResult::kCannotOpen, 0},
        {"0x1501 bytes", {{"1", P("short.ksq"), "0"}}, JoinResult::kIllegalData, 0},
        {"size word wrong", {{"1", P("wrong.ksq"), "1"}}, JoinResult::kIllegalData, 0},
        {"no task 4", {{"1", P("a.ksq"), "4"}}, JoinResult::kTaskNotFound, 0},
        {"end before start", {{"1", P("b.ksq"), "5"}, {"2", P("rev.ksq"), "2"}}, JoinResult::kTaskNotFound, 1},
        {"task end cut off", {{"1", P("cut.ksq"), "4"}}, JoinResult::kTaskNotFound, 0},
        {"box past the image", {{"1", P("box.ksq"), "4"}}, JoinResult::kTaskNotFound, 0},
        // Numbers from a .ktk never checked by the dialog.
        {"new number 65535", {{"1", P("a.ksq"), "1"}, {"65535", P("a.ksq"), "3"}}, JoinResult::kBadNumber, 1},
        {"previous number x", {{"1", P("a.ksq"), "x"}}, JoinResult::kBadNumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const JoinResult r = JoinTaskPrograms(c.tasks, P("out.ksq"));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.failedTask, c.failed);
        EXPECT_EQ(r.sizes.size(), c.failed) << "the tasks read before keep their sizes";
        // Holds even where an earlier task was read successfully: nothing is written until the
        // whole list has passed.
        EXPECT_FALSE(fs::exists(dir_ / "out.ksq"));
    }
}

TEST_F(TaskJoin, AResultOf32768WordsIsRefusedAndAFailedWriteKeepsTheOldFile)
{
    // 32,761 program words plus the 6 task words and the end word: 32,768.
    Words big(32761, 0x8801);
    big.push_back(0xFFFF);
    WriteBytes(dir_ / "big.ksq", ProgramFile({}, big));
    // Known old content at the output path shows whether a refused or failed join has touched it.
    WriteBytes(dir_ / "out.ksq", Bytes{1, 2, 3});
    JoinResult r = JoinTaskPrograms({{"1", P("big.ksq"), "0"}}, P("out.ksq"));
    EXPECT_EQ(r.status, JoinResult::kTooLarge);
    // The total is reported with the refusal too. The limit lies between 32,767 words, which are
    // accepted below, and 32,768.
    EXPECT_EQ(r.totalWords, 32768u);
    EXPECT_EQ(ReadBytes(dir_ / "out.ksq"), (Bytes{1, 2, 3}));

    big.erase(big.begin()); // 32,767 words fit
    WriteBytes(dir_ / "big.ksq", ProgramFile({}, big));
    // Makes the write fail after 100 bytes, far short of the result. The setting outlasts the
    // call, so it is reset with -1 before the join that must succeed.
    platform::SimulateDiskFullAfter(100);
    r = JoinTaskPrograms({{"1", P("big.ksq"), "0"}}, P("out.ksq"));
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(r.status, JoinResult::kWriteFailed);
    EXPECT_EQ(ReadBytes(dir_ / "out.ksq"), (Bytes{1, 2, 3}));
    // The four entries are a.ksq, b.ksq, big.ksq and the old out.ksq.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4) << "no temporary file left";

    r = JoinTaskPrograms({{"1", P("big.ksq"), "0"}}, P("out.ksq"));
    ASSERT_EQ(r.status, JoinResult::kDone);
    const Bytes out = ReadBytes(dir_ / "out.ksq");
    EXPECT_EQ(out.size(), 0x1500u + 2 * 32767);
    // The largest accepted result still has its size in bytes: 2 * 32767 - 2 = 65532 fits the
    // 16-bit word.
    EXPECT_EQ(out[0x113E] | (out[0x113F] << 8), 2 * 32766);
}

TEST(TaskJoinFile, AFileOf64KiBOfProgramOrMoreKeepsItsSizeInWords)
{
    // 0x8000 words are exactly 65,536 bytes, the first size for which the size word counts words
    // instead of bytes.
    Words w(0x8000, 0x8801);
    w.back() = 0xFFFF;
    Bytes file = ProgramFile({}, w);
    // Overwrites the byte-based value 0xFFFE that ProgramFile stored. That same value is put back
    // below and must be refused at this size.
    PutWord(file, 0x113E, 0x8000 - 1); // words less one
    const auto parsed = ParseProgramFile(file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->words.size(), 0x8000u);
    PutWord(file, 0x113E, 0xFFFE);
    EXPECT_FALSE(ParseProgramFile(file));
}

} // namespace
} // namespace korveld::tables
