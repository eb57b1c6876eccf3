// Every kind of file the program opens, opened as the user opens it (the
// main window's open, which File > Open, a drop, the recent files and a
// second start share; the ladder window's Import comment for the comment
// files it imports): an empty file, a file of more records than its kind
// holds, and a file with one text far longer than its editor takes. Each
// opens, taking no more than four times its bytes beyond what a window of
// its kind takes, or is refused whole with its kind's message; no window
// then holds a text longer than an editor takes, and the main window's
// close ends. Every file is put together here byte by byte from its format.
#include "support/PeakMemory.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "ladder/GoldenImage.h"

#include "app/main/ProgramMain.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "editor/CLadderOutputCommands.h"
#include "editor/EditorStrings.h"
#include "editor/OutputStrings.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "project/ProjectStrings.h"
#include "tables/CommentFiles.h"
#include "tables/LinkTableStrings.h"
#include "tables/TaskTableStrings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testsupport::PumpPostedAndDeletes;

// The longest text an editor of the program takes (its edits' length), and
// a few characters more for a line that names such a text.
constexpr std::size_t kLongestText = tables::kMaxCommentChars;
constexpr std::size_t kLongestShown = kLongestText + 64;

// A result line of the map's check: its row number, its message and of an
// address text what its window shows.
constexpr std::size_t kLongestListLine = 100;

// What a window of a kind takes, opened on an empty file: a window of the
// main frame, its grid or tree, its fonts and pictures (at most 12 MB here
// for a comment editor's first window, under the sanitizer's bookkeeping).
constexpr std::size_t kWindow = std::size_t{16} << 20;

// The text far longer than any editor takes: 4 MiB.
constexpr std::size_t kFar = std::size_t{4} << 20;

void Append(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

void U16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void U32(Bytes& out, std::uint32_t v)
{
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

// The archive's text: a length byte below 255, else 0xFF and a 16-bit length
// below 65534, else 0xFF, 0xFFFF and a 32-bit length; then the bytes.
void Text(Bytes& out, const std::string& s)
{
    const std::size_t n = s.size();
    if (n < 255) {
        out.push_back(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        out.push_back(0xFF);
        U16(out, static_cast<std::uint32_t>(n));
    } else {
        out.push_back(0xFF);
        U16(out, 0xFFFF);
        U32(out, static_cast<std::uint32_t>(n));
    }
    Append(out, s);
}

Bytes Texts(const std::vector<std::string>& texts)
{
    Bytes out;
    for (const std::string& t : texts)
        Text(out, t);
    return out;
}

Bytes Repeat(const Bytes& piece, std::size_t n)
{
    Bytes out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// X000 --( Y010 ), END.
Bytes Program()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8000, 0xC010, 0xFFFF});
    return img.Finish();
}

// An editor program of one circuit, one row of eleven empty cells and an
// empty box, then the device comments: the header values of the eighteen
// header fields (raw bytes, the two texts of fields 1 and 2 as texts), the
// online flag, the circuits, the comment count and the pairs.
struct Kld {
    std::string label = "00000";
    std::string circuitComment;
    std::string operandText;
    std::uint32_t comments = 0;
    std::string comment;
};

Bytes KldFile(const Kld& k)
{
    Bytes b;
    const std::uint32_t sizes[] = {2048, 16, 16, 1024, 512, 256, 272, 256, 14, 2, 2, 2, 2, 2, 8, 128, 512, 304};
    for (std::size_t f = 0; f < 18; ++f) {
        if (f == 1 || f == 2)
            Text(b, "");
        else
            b.insert(b.end(), sizes[f], 0);
    }
    U32(b, 0);             // online
    U32(b, 1);             // circuits
    U32(b, 0);             // number
    Text(b, k.label);
    Text(b, k.circuitComment);
    U32(b, 1);             // rows
    U32(b, 11);            // cells
    for (int c = 0; c < 11; ++c) {
        Text(b, c == 0 ? k.operandText : "");
        U32(b, 4);         // empty cell
        U32(b, 0xFFFFFFFF); // no horizontal line
        U32(b, 0xFFFFFFFF);
        U32(b, 0xFFFFFFFF);
        U32(b, 0);         // no code words
        U32(b, 13);        // no contact
        U32(b, 0);
    }
    Text(b, "");           // an empty box
    U32(b, 13);
    Text(b, "");
    U32(b, 0xFFFFFFFF);
    U32(b, 3);
    U32(b, 20);
    U32(b, 0);
    U32(b, 0);
    U32(b, 0);             // operands in use
    U32(b, 3);             // slots
    for (int i = 0; i < 3; ++i) {
        for (int t = 0; t < 6; ++t)
            Text(b, "");
        U32(b, 8);
        U32(b, 0);
        U32(b, 0);
        U32(b, 0);
        U16(b, 0);
    }
    U32(b, 2);             // symbols
    U32(b, 29);
    U32(b, 29);
    U32(b, k.comments);
    for (std::uint32_t i = 0; i < k.comments; ++i) {
        Text(b, i == 0 && !k.comment.empty() ? "X000" : "");
        Text(b, i == 0 ? k.comment : "");
    }
    return b;
}

// A .cmt record: the device address code low byte first, a 16-byte comment.
Bytes CmtRecord(std::uint16_t code, const std::string& comment16)
{
    Bytes r;
    U16(r, code);
    Append(r, comment16);
    r.resize(18, ' ');
    return r;
}

// A .TSK record: task number, a byte not used, drive, folder (6), file name
// (8) and previous task number (4), blank padded.
Bytes TskRecord(std::uint8_t number, const std::string& name8)
{
    Bytes r = {number, 0, 'C'};
    Append(r, "PLC   ");
    Append(r, name8);
    Append(r, "0   ");
    return r;
}

// The project file: the member count, the first record with its class
// (0xFFFF, schema 1, the class name's length and name), each later one
// behind the class's first reference 0x8001; a record is its kind, file name
// and comment.
Bytes Kpj(const std::vector<std::pair<std::string, std::string>>& members)
{
    Bytes b;
    if (members.size() < 0xFFFF) {
        U16(b, static_cast<std::uint32_t>(members.size()));
    } else {
        U16(b, 0xFFFF);
        U32(b, static_cast<std::uint32_t>(members.size()));
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i == 0) {
            U16(b, 0xFFFF);
            U16(b, 1);
            U16(b, 12);
            Append(b, "CDataProject");
        } else {
            U16(b, 0x8001);
        }
        U32(b, 1);
        Text(b, members[i].first);
        Text(b, members[i].second);
    }
    return b;
}

std::vector<std::pair<std::string, std::string>> ManyMembers(std::size_t n)
{
    std::vector<std::pair<std::string, std::string>> m;
    m.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        m.emplace_back("P" + std::to_string(i) + ".ksq", "");
    return m;
}

// How a file comes in: opened as a document, or imported into the ladder
// window of a program already open.
enum class Way { kOpen, kImport };

struct Row {
    const char* what;
    std::string name;
    std::function<Bytes()> bytes;
    Way way;
    // The boxes shown; a file that opens shows none (or what it says of
    // itself, as a map's check), a refused one its kind's message.
    std::vector<std::uint32_t> shown;
    bool opens;
    // A file larger than its kind can be, made sparse to this size: refused
    // before a byte of it is read.
    std::uintmax_t sparse = 0;
    // What the sanitizer holds back of the memory a window frees as it lays
    // long texts out (its quarantine, 256 MB), for a file that opens with
    // many of the longest texts; none in a build without it.
    bool held = false;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kHeld = std::size_t{256} << 20;
#else
constexpr std::size_t kHeld = 0;
#endif

class FileKindBounds : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        const std::string dir = testsupport::MakeTempDir("kinds");
        ASSERT_FALSE(dir.empty());
        ::setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        fs::create_directories(dir + "/cfg");
        fs::create_directories(dir + "/run");
        fs::permissions(dir + "/run", fs::perms::owner_all);
        work_ = dir + "/work";
        fs::create_directories(work_);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterWindowKinds();
        dir_ = dir;
    }
    void TearDown() override
    {
        if (app_ && Frame()) {
            platform::ScopedScriptedPrompt prompt;
            for (int i = 0; i < 8; ++i)
                prompt->Answer(platform::kIdNo);
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPostedAndDeletes();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        CommandLine() = CommandOptions{};
        Settings() = AppSettings{};
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        fs::remove_all(dir_);
    }
    void Start()
    {
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        Frame()->resize(1200, 800);
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        PumpPostedAndDeletes();
    }
    [[nodiscard]] CMfrmKorveld* Frame() const { return app_->MainFrame(); }
    [[nodiscard]] std::size_t Windows() const
    {
        return static_cast<std::size_t>(Frame()->MdiArea()->subWindowList().size());
    }
    [[nodiscard]] std::string Path(const std::string& name) const { return work_ + "/" + name; }

    // The longest text any window of the frame holds: item views' cells,
    // labels, edits, window titles.
    [[nodiscard]] std::size_t LongestShownText() const
    {
        std::size_t longest = 0;
        const auto take = [&](const QString& s) { longest = std::max(longest, static_cast<std::size_t>(s.size())); };
        for (QWidget* w : Frame()->findChildren<QWidget*>()) {
            take(w->windowTitle());
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view != nullptr && view->model() != nullptr) {
                const QAbstractItemModel* m = view->model();
                std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                    for (int r = 0; r < m->rowCount(parent); ++r)
                        for (int c = 0; c < m->columnCount(parent); ++c) {
                            const QModelIndex at = m->index(r, c, parent);
                            take(m->data(at).toString());
                            if (c == 0 && m->hasChildren(at))
                                walk(at);
                        }
                };
                walk({});
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                take(label->text());
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                take(edit->text());
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
                take(plain->toPlainText());
            }
        }
        return longest;
    }

    // The longest line of a list (the address map check's results).
    [[nodiscard]] std::size_t LongestListLine() const
    {
        std::size_t longest = 0;
        for (QListWidget* list : Frame()->findChildren<QListWidget*>())
            for (int i = 0; i < list->count(); ++i)
                longest = std::max(longest, static_cast<std::size_t>(list->item(i)->text().size()));
        return longest;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<CKorveldApp> app_;
    std::string work_;
    std::string dir_;
};

// The comment file the ladder window's Import comment reads, chosen in its
// open dialog.
void ChooseNextFile(const std::string& path)
{
    QTimer::singleShot(0, [path] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        QMetaObject::invokeMethod(dlg, "accept");
    });
}

TEST_F(FileKindBounds, EveryKindOpensWithinFourTimesItsSizeOrIsRefusedWhole)
{
    using tables::kMaxCommentEntries;
    const std::uint32_t kLadderRead = editor::str::kReadFailed;
    const std::uint32_t kCommentRead = 65201;
    const std::uint32_t kImported = editor::str::kCommentImportFinished;
    const std::uint32_t kImportFailed = editor::str::kCommentImportFailed;
    const std::uint32_t kProjectRead = project::str::kReadFailed;
    const std::string far(kFar, 'c');
    const std::string longest(kLongestText, 'c');
    const std::string longer(kLongestText + 1, 'c');
    const Row rows[] = {
        // Ladder programs: the image (.ksq, its DOS form .seq) and the editor program (.kld).
        {"an empty program", "empty.ksq", [] { return Bytes{}; }, Way::kOpen, {kLadderRead}, false},
        {"a program larger than an image", "over.ksq", Program, Way::kOpen, {kLadderRead}, false, 5376 + 0x20000 + 1},
        {"an empty DOS program", "empty.seq", [] { return Bytes{}; }, Way::kOpen, {kLadderRead}, false},
        {"a DOS program larger than an image", "over.seq", Program, Way::kOpen, {kLadderRead}, false,
         5376 + 0x20000 + 1},
        {"an empty editor program", "empty.kld", [] { return Bytes{}; }, Way::kOpen, {kLadderRead}, false},
        {"an editor program", "one.kld", [] { return KldFile({}); }, Way::kOpen, {}, true},
        {"8 million empty device comments", "comments.kld",
         [] { return KldFile({.comments = 8'000'000}); }, Way::kOpen, {kLadderRead}, false},
        {"a circuit label of 4 MiB", "label.kld", [&] { return KldFile({.label = far}); }, Way::kOpen,
         {kLadderRead}, false},
        {"a circuit comment of 4 MiB", "circuit.kld", [&] { return KldFile({.circuitComment = far}); }, Way::kOpen,
         {kLadderRead}, false},
        {"the longest circuit comment", "longest.kld", [&] { return KldFile({.circuitComment = longest}); },
         Way::kOpen, {}, true},
        {"a circuit comment one longer", "longer.kld", [&] { return KldFile({.circuitComment = longer}); },
         Way::kOpen, {kLadderRead}, false},
        {"an address text of 4 MiB", "operand.kld", [&] { return KldFile({.operandText = far}); }, Way::kOpen,
         {kLadderRead}, false},
        {"a device comment of 4 MiB", "device.kld", [&] { return KldFile({.comments = 1, .comment = far}); },
         Way::kOpen, {kLadderRead}, false},

        // Comments: the comment file and its DOS form.
        {"an empty comment file", "empty.kcm", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of empty comments", "zeros.kcm", [] { return Bytes(std::size_t{16} << 20, 0); }, Way::kOpen,
         {kCommentRead}, false},
        {"a comment of 4 MiB", "long.kcm", [&] { return Texts({"X000", far}); }, Way::kOpen, {kCommentRead},
         false},
        {"the longest comment", "longest.kcm", [&] { return Texts({"X000", longest}); }, Way::kOpen, {}, true},
        {"an empty DOS comment file", "empty.cmt", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"more DOS records than a comment list", "over.cmt",
         [] { return Repeat(CmtRecord(0x0800, "lamp"), kMaxCommentEntries + 1); }, Way::kOpen, {kCommentRead},
         false},

        // The ladder window's comment import: the comment file, its DOS and CSV forms.
        {"an empty comment file imported", "empty-in.kcm", [] { return Bytes{}; }, Way::kImport, {kImported}, true},
        {"16 MiB of empty comments imported", "zeros-in.kcm", [] { return Bytes(std::size_t{16} << 20, 0); },
         Way::kImport, {kImportFailed}, false},
        {"a comment of 4 MiB imported", "long-in.kcm", [&] { return Texts({"X000", far}); }, Way::kImport,
         {kImportFailed}, false},
        {"an empty DOS comment file imported", "empty-in.cmt", [] { return Bytes{}; }, Way::kImport, {kImported},
         true},
        {"more DOS records than a comment list imported", "over-in.cmt",
         [] { return Repeat(CmtRecord(0x0800, "lamp"), kMaxCommentEntries + 1); }, Way::kImport, {kImportFailed},
         false},
        {"an empty CSV imported", "empty-in.csv", [] { return Bytes{}; }, Way::kImport, {kImported}, true},
        {"16 MiB of empty CSV lines imported", "lines-in.csv", [] { return Bytes(std::size_t{16} << 20, '\n'); },
         Way::kImport, {kImportFailed}, false},
        {"a CSV line of 4 MiB imported", "long-in.csv", [&] { return Of("X000," + far + "\r\n"); }, Way::kImport,
         {kImportFailed}, false},

        // The address map: its check runs as its window opens.
        {"an empty address map", "empty.kam", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of empty map lines", "lines.kam", [] { return Bytes(std::size_t{16} << 20, '\n'); }, Way::kOpen,
         {tables::str::kCannotOpenFile}, false},
        {"a signal name of 4 MiB", "long.kam", [&] { return Of(far + ",X000\n"); }, Way::kOpen,
         {tables::str::kCannotOpenFile}, false},
        {"3,000 of the longest illegal addresses", "illegal.kam",
         [&] { return Repeat(Of("S," + longest + "\n"), 3000); }, Way::kOpen, {}, true, 0, true},

        // The task table and its DOS form.
        {"an empty task table", "empty.ktk", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of empty task texts", "zeros.ktk", [] { return Bytes(std::size_t{16} << 20, 0); }, Way::kOpen,
         {tables::str::kTaskTooManyTasks}, false},
        {"a program path of 4 MiB", "long.ktk", [&] { return Texts({"1", far, "0"}); }, Way::kOpen,
         {tables::str::kTaskFileDamaged}, false},
        {"an empty DOS task table", "EMPTY.TSK", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of DOS task records", "OVER.TSK",
         [] {
             Bytes b = {0, 0, 0, 0};
             const Bytes more = Repeat(TskRecord(1, "LINE1   "), ((std::size_t{16} << 20) - 4) / 21);
             b.insert(b.end(), more.begin(), more.end());
             return b;
         },
         Way::kOpen, {tables::str::kTaskTooManyTasks}, false},

        // The tables of a fixed size: only their own size is read.
        {"an empty register data file", "empty.kdt", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of register data", "over.kdt", [] { return Bytes(std::size_t{16} << 20, 1); }, Way::kOpen, {}, true},
        {"16 MiB of DOS register data", "OVER.DAT", [] { return Bytes(std::size_t{16} << 20, 1); }, Way::kOpen, {},
         true},
        {"an empty file register file", "empty.kfr", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of file registers", "over.kfr", [] { return Bytes(std::size_t{16} << 20, 1); }, Way::kOpen, {},
         true},
        {"an empty link table", "empty.klk", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of link table", "over.klk", [] { return Bytes(std::size_t{16} << 20, 0); }, Way::kOpen, {}, true},
        {"16 MiB of DOS link table", "OVER.LNK", [] { return Bytes(std::size_t{16} << 20, 0); }, Way::kOpen, {},
         true},
        {"an empty remote I/O table", "empty.rio", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"16 MiB of remote I/O table", "over.rio", [] { return Bytes(std::size_t{16} << 20, 0); }, Way::kOpen, {},
         true},
        {"16 MiB of DOS remote I/O table", "OVER.STS", [] { return Bytes(std::size_t{16} << 20, 0); }, Way::kOpen,
         {}, true},
        {"an empty extended I/O table set", "empty.eio", [] { return Bytes{}; }, Way::kOpen, {}, true},
        {"4 million extended I/O lines", "over.eio", [] { return Repeat(Of("IO\r\n"), 4'000'000); }, Way::kOpen, {},
         true},
        {"an extended I/O line of 4 MiB", "long.eio", [&] { return Of(far + "\r\n"); }, Way::kOpen, {}, true},

        // The project.
        {"an empty project file", "empty.kpj", [] { return Bytes{}; }, Way::kOpen, {kProjectRead}, false},
        {"a member name of 4 MiB", "long.kpj", [&] { return Kpj({{far + ".ksq", ""}}); }, Way::kOpen,
         {kProjectRead}, false},
        {"a member more than a project holds", "many.kpj", [] { return Kpj(ManyMembers(65535)); }, Way::kOpen,
         {kProjectRead}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Start();
        std::uintmax_t size = 0;
        const std::string path = Path(row.name);
        {
            const Bytes bytes = row.bytes();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        if (row.sparse != 0)
            fs::resize_file(path, row.sparse);
        size = fs::file_size(path);
        std::size_t before = 0;
        if (row.way == Way::kImport) {
            const std::string program = Path("program.ksq");
            {
                const Bytes p = Program();
                std::ofstream(program, std::ios::binary)
                    .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
            }
            ASSERT_NE(app_->OpenFile(program), nullptr);
            PumpPostedAndDeletes();
            before = Windows();
        }
        platform::ScopedScriptedPrompt prompt;
        const std::size_t growth = testsupport::PeakMemoryGrowth([&] {
            if (row.way == Way::kOpen) {
                (void)app_->OpenFile(path);
            } else {
                ChooseNextFile(path);
                EXPECT_TRUE(Frame()->RunCommand(editor::kCmdCommentImport));
            }
            PumpPostedAndDeletes();
        });
        EXPECT_LT(growth, kWindow + 4 * size + (row.held ? kHeld : 0));
        EXPECT_EQ(prompt->ShownIds(), row.shown);
        if (row.way == Way::kOpen) {
            EXPECT_EQ(Windows() >= 1, row.opens);
        } else {
            EXPECT_EQ(Windows(), before);
        }
        EXPECT_LE(LongestShownText(), kLongestShown);
        EXPECT_LE(LongestListLine(), kLongestListLine);

        // The main window's close ends with every window gone.
        prompt->Clear();
        for (int i = 0; i < 4; ++i)
            prompt->Answer(platform::kIdNo);
        EXPECT_TRUE(Frame()->close());
        PumpPostedAndDeletes();
        EXPECT_EQ(Windows(), 0u);
        EXPECT_FALSE(Frame()->isVisible());
        app_.reset();
        QCoreApplication::sendPostedEvents();
        fs::remove(path);
    }
}

} // namespace
} // namespace korveld::app
