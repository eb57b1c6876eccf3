// Each reader takes a file no larger than its format can be and refuses a
// larger one unread, with its kind's read-failure message: the program and
// the editor program, the comment file and its DOS and CSV forms, the
// address map. The limits come
// from the formats; the large files are sparse, so nothing is written or read
// to find them too long.
#include "EditorFixture.h"

#include "editor/CDocLadder.h"
#include "editor/EditorStrings.h"
#include "editor/OutputStrings.h"
#include "platform/Prompt.h"
#include "tables/CAddressMap.h"
#include "tables/CDocCommentEditor.h"
#include "tables/CommentFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace korveld::editor {
namespace {

namespace fs = std::filesystem;
using test::TwoCircuitImage;
using test::WriteFile;

// A file of `size` bytes that begins with `head` and holds no blocks past it.
std::string SparseFile(const std::string& name, const std::vector<std::uint8_t>& head, std::uintmax_t size)
{
    const std::string path = WriteFile(name, head);
    fs::resize_file(path, size);
    return path;
}

TEST(LargestFiles, EachKindOpensUpToItsLargestSizeAndRefusesOneByteMore)
{
    // By hand from the formats: the program's 5,376-byte header and two
    // 64 KiB pages; 65,533 comment entries (a 16-bit row count less the
    // header row and the empty row after the last entry), in a .kcm two texts
    // of at most 32,767 double-byte characters behind length prefixes of at
    // most 7 bytes, as CSV one line of at most 9,999 bytes, or as an 18-byte
    // .cmt record; 32,766 address map pairs (a signed 16-bit row count less
    // the fixed row) of one such line each.
    EXPECT_EQ(ladder::kLargestProgramFile, 136448u);
    EXPECT_EQ(tables::kLargestKcmFile, 8590196706u);
    EXPECT_EQ(tables::kLargestCmtFile, 1179611u);
    EXPECT_EQ(tables::kLargestCommentCsvFile, 655264467u);
    EXPECT_EQ(tables::kLargestAddressMapFile, 327627234u);
    // 65,535 lines (16-bit line numbers) of at most 4 KiB each.
    EXPECT_EQ(kLargestEditorProgramFile, 268431360u);

    const auto program = TwoCircuitImage();
    const std::vector<std::uint8_t> comment = {4, 'X', '0', '0', '0', 5, 'S', 't', 'a', 'r', 't'};
    const std::vector<std::uint8_t> csv = {'X', '0', '0', '0', ',', 'S', 't', 'a', 'r', 't', '\r', '\n'};
    const std::vector<std::uint8_t> map = {'S', 't', 'a', 'r', 't', ',', 'X', '0', '0', '0', '\n'};

    // Opens the file as the program does; the ids of the boxes it showed.
    using Open = std::function<bool(const std::string& path)>;
    const Open ladder = [](const std::string& path) {
        CDocLadder doc;
        return doc.OnOpenDocument(path) && doc.GetLineCount() == 3;
    };
    const Open commentEditor = [](const std::string& path) {
        tables::CDocCommentEditor doc;
        return doc.OnOpenDocument(path) && doc.EntryCount() >= 1;
    };
    const auto import = [](const std::string& path) {
        CDocLadder doc;
        doc.saveHost.chooseOpenFile = [path](const OpenFileRequest&) { return std::optional<std::string>(path); };
        doc.OnCommentImport();
        return doc.GetCommentCount() >= 1;
    };
    const Open addressMap = [](const std::string& path) {
        const auto pairs = tables::CAddressMap::ReadFile(path);
        return pairs && pairs->size() >= 2 && (*pairs)[0] == "Start";
    };
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& head;
        std::uintmax_t size;
        Open open;
        bool opens;
        std::vector<std::uint32_t> shown;
    };
    const std::uintmax_t kcm = tables::kLargestKcmFile, cmt = tables::kLargestCmtFile;
    const std::uintmax_t csvMax = tables::kLargestCommentCsvFile, kam = tables::kLargestAddressMapFile;
    const std::uintmax_t ksq = ladder::kLargestProgramFile, kld = kLargestEditorProgramFile;
    const std::uint32_t kImportFailed = str::kCommentImportFailed, kImported = str::kCommentImportFinished;
    const std::vector<std::uint8_t> none;
    const Case cases[] = {
        // Bytes after the program's end are not read as program.
        {"whole.ksq", program, ksq, ladder, true, {}},
        {"over.ksq", program, ksq + 1, ladder, false, {str::kReadFailed}},
        {"over.seq", program, ksq + 1, ladder, false, {str::kReadFailed}},
        {"huge.ksq", program, std::uintmax_t{3} << 30, ladder, false, {str::kReadFailed}},
        {"over.kld", none, kld + 1, ladder, false, {str::kReadFailed}},
        {"huge.kld", none, std::uintmax_t{3} << 30, ladder, false, {str::kReadFailed}},
        // Zero bytes are records of address 0 with an empty comment.
        {"whole.cmt", none, cmt, commentEditor, true, {}},
        {"over.cmt", none, cmt + 1, commentEditor, false, {65201}},
        {"over.kcm", comment, kcm + 1, commentEditor, false, {65201}},
        {"import.kcm", comment, comment.size(), import, true, {kImported}},
        {"import-over.kcm", comment, kcm + 1, import, false, {kImportFailed}},
        {"import-over.csv", csv, csvMax + 1, import, false, {kImportFailed}},
        {"import-over.cmt", none, cmt + 1, import, false, {kImportFailed}},
        {"map.kam", map, map.size(), addressMap, true, {}},
        {"over.kam", map, kam + 1, addressMap, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = SparseFile(c.name, c.head, c.size);
        platform::ScopedScriptedPrompt prompt;
        EXPECT_EQ(c.open(path), c.opens);
        EXPECT_EQ(prompt->ShownIds(), c.shown);
        fs::remove(path);
    }
}

} // namespace
} // namespace korveld::editor
