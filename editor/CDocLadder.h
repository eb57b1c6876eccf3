#pragma once
// The document of a ladder program: the program being edited (reached
// through its facade), its controller image, how it is stored (file kind),
// whether it is the online program, in monitor mode, and in which address
// mode it is edited. Every program operation the views and dialogs need is
// forwarded to the facade, adding the modified flag and the redraw of every
// view. Headless: the window side (views, main frame) plugs in through the
// host and view interfaces, so the Transfer dialog can use a bare instance.

#include "editor/CLadderTaskPart.h"
#include "editor/CLadderUndoList.h"
#include "editor/LadderSaveHost.h"
#include "ladder/CAddressToken.h"
#include "ladder/CLadderFacade.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramImage.h"
#include "ladder/LadderDrawTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::editor {

inline constexpr std::uint32_t kMsgMonitorMode = 0x140B;
inline constexpr std::uint32_t kMsgReadFromPlc = 0x1408;
inline constexpr std::uint32_t kMsgWriteToPlc = 0x1409;

enum LadderFileKind : std::int32_t { kFileKsq = 0, kFileKld = 1, kFileSeq = 2 };

// The largest editor program file (.kld): at most ladder::kMaxProgramLines
// lines, each one row of eleven cells and a box. The row of the widest
// function with long texts stays well under 2 KB; twice that a line leaves
// room for the circuit and device comments. A larger file is no program of
// ours and is refused before a byte is read. Texts as long as the entries
// take could make a program of many gigabytes: its save is refused as a
// failed write, and the file it would replace stays.
inline constexpr std::size_t kLargestEditorProgramFile = std::size_t{ladder::kMaxProgramLines} * 4096;

// A view of the document, as the document sees it.
class ILadderDocView {
public:
    virtual ~ILadderDocView() = default;
    // The window that takes posted messages (0x140B).
    [[nodiscard]] virtual std::uint64_t MessageTarget() const = 0;
    virtual void Redraw() = 0;
    virtual void ClearSelection() = 0;
    virtual void CancelRequestsAndWait() {}
    // Undo keeps the active view's scroll, cursor and selection.
    [[nodiscard]] virtual bool HasState() const { return false; }
    [[nodiscard]] virtual UndoViewState SaveState() const { return {}; }
    virtual void RestoreState(const UndoViewState&) {}
    // A build puts the cursor on its fault.
    virtual void SetCursor(int /*column*/, int /*line*/) {}
    virtual void EnsureCursorVisible() {}
};

// What the document asks of the main frame and the windowing layer. Every
// member may be left empty (a bare document, a test).
struct LadderDocHost {
    std::function<void(int pane, std::uint32_t stringId)> setStatusText;
    std::function<void(std::uint32_t msg, std::uint64_t wParam, std::int64_t lParam)> postToMainFrame;
    std::function<void(std::span<const std::uint8_t> image)> setProgramImage;
    std::function<bool(int restriction, int needConnection, int allowUnknown)> isCommandEnabled;
    // The open dialog of File > Specify address map file: the chosen path or none.
    std::function<std::optional<std::string>(const std::string& current)> chooseAddressMapFile;
    // Closes the document's window (Operation > Reload).
    std::function<void()> closeDocument;
    // Dialog 429 "ROM Select": 0 1 Mbit, 1 4 Mbit, or none on Cancel.
    std::function<std::optional<int>()> chooseRomSize;
};

class CDocLadder {
public:
    CDocLadder();
    virtual ~CDocLadder();
    CDocLadder(const CDocLadder&) = delete;
    CDocLadder& operator=(const CDocLadder&) = delete;

    // ---- framework duties
    // File > New: refused (with its message) while File > New runs with a task selected.
    bool OnNewDocument(const std::string& title = {});
    // Opens by extension. A file that cannot be read is reported and
    // nothing is opened, so no window is left that Save would write over
    // the original with a new program.
    bool OnOpenDocument(const std::string& path);
    // Loads the bytes as the given kind (what opening reads from the file).
    bool LoadBytes(std::span<const std::uint8_t> bytes);
    // Stores the program in the form of its file kind.
    [[nodiscard]] std::vector<std::uint8_t> StoreBytes();
    void OnCloseDocument();
    void SetPathName(const std::string& path);

    LadderDocHost host;
    void AddView(ILadderDocView* view);
    void RemoveView(ILadderDocView* view);
    [[nodiscard]] const std::vector<ILadderDocView*>& Views() const { return views_; }
    void UpdateAllViews();

    // ---- state
    void SetProgramPath(const std::string& path);
    [[nodiscard]] const std::string& GetProgramPath() const { return programPath_; }
    [[nodiscard]] const std::string& GetFileTitle() const { return fileTitle_; }
    [[nodiscard]] const std::string& GetFolder() const { return folder_; }
    void SetOnline(bool flag);
    [[nodiscard]] bool IsOnline() const { return online_ != 0; }
    void SetFileKind(std::int32_t kind) { fileKind_ = kind; }
    [[nodiscard]] std::int32_t GetFileKind() const { return fileKind_; }
    [[nodiscard]] bool IsMonitoring() const { return monitor_ != 0; }
    void SetMonitorFlag(bool flag) { monitor_ = flag ? 1 : 0; }
    // Stores the flag, posts 0x140B (wParam flag, lParam 1) to every view, redraws them.
    void SetMonitorMode(int flag);
    [[nodiscard]] std::int32_t GetAddressMode() const { return addressMode_; }
    void SetAddressMode(std::int32_t mode) { addressMode_ = mode; }
    void SetAddressMapPath(const std::string& path) { addressMapPath_ = path; }
    [[nodiscard]] const std::string& GetAddressMapPath() const { return addressMapPath_; }
    [[nodiscard]] bool IsAddressMapSet() const { return addressMapSet_ != 0; }
    [[nodiscard]] ladder::CLadderProgram* GetProgram() const { return program_; }
    [[nodiscard]] ladder::CLadderFacade& Facade() { return facade_; }
    [[nodiscard]] ladder::CProgramImage& Image() { return image_; }
    [[nodiscard]] std::int32_t GetAliveFlagIndex() const { return aliveIndex_; }
    [[nodiscard]] int GetPendingDeleteCount() const { return undo_.PendingFrees(); }
    [[nodiscard]] bool IsCrossReferenceMade() const { return crossReferenceMade_ != 0; }
    [[nodiscard]] std::string GetImagePathName() const { return image_.GetPathName(); }
    [[nodiscard]] bool IsNew() const { return new_ != 0; }
    [[nodiscard]] bool IsBuildOk() const { return buildOk_ != 0; }
    [[nodiscard]] bool IsCommentsChanged() const { return commentsChanged_ != 0; }
    void SetCommentsChanged(bool flag);
    [[nodiscard]] bool IsModified() const { return modified_; }
    // Clears the cross reference made flag when set, keeps the comments
    // changed flag while the program has device comments, then the flag.
    void SetModifiedFlag(bool flag = true);
    [[nodiscard]] static bool IsInsertMode();
    [[nodiscard]] bool IsDosProgramPath() const;
    [[nodiscard]] const std::string& GetOnlineTitle() const { return onlineTitle_; }
    void SetOnlineTitle(const std::string& t) { onlineTitle_ = t; }
    [[nodiscard]] std::int32_t GetCloseState() const { return closeState_; }
    void SetCloseState(std::int32_t s) { closeState_ = s; }

    // The table of live ladder documents: 1 while the document of that slot exists.
    [[nodiscard]] static bool IsAlive(std::int32_t index);
    [[nodiscard]] static std::size_t AliveTableSize();
    [[nodiscard]] static bool OnlineDocumentExists();
    static void SetOnlineDocumentExists(bool flag);

    // ---- image and checks (main frame, Transfer dialog)
    // 1 loaded; with a task selected 9 when the task is not in it; else the decode status.
    int LoadProgramImage(std::span<const std::uint8_t> bytes);
    // The first problem of the checks, 0 when none.
    int CheckProgram(std::uint32_t maximumWords);

    // ---- commands of the document
    void OnAbsoluteAddressMode();
    void OnLogicalAddressMode();
    void OnSpecifyAddressMap();
    void OnMonitorMode();
    void OnEditMode();
    void OnReload();

    // ---- undo steps: the edit commands bracket their changes with these.
    int BeginUndoStep();
    void EndUndoStep(int opened);
    void CancelUndoStep();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditEnableUndo();
    [[nodiscard]] bool CanEditUndo() const;
    [[nodiscard]] bool CanEditRedo() const;
    [[nodiscard]] bool IsUndoEnabledChecked() const;
    [[nodiscard]] bool CanEditEnableUndo() const;
    void SaveViewStates(CLadderDocUndoRecord& record);
    void RestoreUndoRecord(const CLadderDocUndoRecord& record);
    void ReattachCurrentUndoRecord();
    void FreeDiscardedUndoRecords();
    [[nodiscard]] CLadderUndoList& UndoList() { return undo_; }
    // The child frame closes only once every discarded record is freed;
    // false when the time-out passed first.
    bool WaitForPendingFrees(std::chrono::milliseconds timeout) const { return undo_.WaitForPendingFrees(timeout); }

    // ---- task editing
    bool LocateTask();
    [[nodiscard]] const CLadderTaskPart& TaskPart() const { return task_; }

    // ---- build: 1 built, 0 failed (its fault shown, the cursor on it).
    int Build();
    [[nodiscard]] std::uint32_t GetProgramSize() const { return image_.GetProgramSize(); }
    [[nodiscard]] std::span<const std::uint8_t> GetImageBuffer() const { return image_.GetBuffer(); }

    // ---- saving. Results: 1 saved, 2 cancelled or refused, 3 the write
    // failed, 7 the user answered No.
    LadderSaveHost saveHost;
    int OnFileSave();
    int OnFileSaveAs();
    int SaveProgram(const std::string& path);
    int OfferEditorProgramSave(bool saveFailed);
    int AskSaveChanges();
    int AskConvertOldFormat();
    bool OnSaveDocument(const std::string& path);
    bool CanCloseFrame();
    // True when the window may close.
    bool SaveModified();
    // The questions of SaveModified: 1 the program is in its file (or was
    // not modified), 7 the user goes on without saving, anything else keeps
    // the window. A command that needs the program's file goes on at 1 only.
    int RunSaveQuestions();
    void OnWriteToPlc();
    void SetTransferSave(bool flag) { transferSave_ = flag ? 1 : 0; }
    [[nodiscard]] bool IsTransferSave() const { return transferSave_ != 0; }
    [[nodiscard]] const std::string& GetPathName() const { return pathName_; }
    [[nodiscard]] const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    [[nodiscard]] bool IsFileSave() const { return fileSave_ != 0; }
    [[nodiscard]] bool IsInSaveAs() const { return inSaveAs_ != 0; }

    // ---- file outputs: Intel hex, the text listing, comment import and export.
    // Every file goes through a temporary file, so a failed write leaves the
    // old one whole; each command ends with its own finished or failed message.
    // 1 done or cancelled at the file dialog, 0 failed or cancelled at the ROM size.
    int OutputIntelHex();
    int OutputText(bool crossReference, bool hexadecimal);
    void OnCommentExport();
    void OnCommentImport();
    // 1 done; 0 when the file cannot be written, cannot be read, or is no
    // whole file of its form (then nothing is merged).
    int ExportCommentsKcm(const std::string& path);
    int ExportCommentsCsv(const std::string& path);
    int ImportCommentsKcm(const std::string& path);
    int ImportCommentsCsv(const std::string& path);
    int ImportCommentsCmt(const std::string& path);

    // ---- forwarding to the program
    [[nodiscard]] std::int32_t GetLineCount() const { return facade_.GetLineCount(); }
    // The lines the program may have: fewer for a task edited on its own,
    // whose whole program takes its lines back at the build.
    [[nodiscard]] std::int32_t GetLineLimit() const { return program_->LineLimit(); }
    // False when the cell kind would need a row above the program's first
    // row and the program has no room for it.
    [[nodiscard]] bool HasRoomForCellKind(std::int32_t col, std::int32_t line, int kind) const
    {
        return program_->HasRoomForCellKind(col, line, kind);
    }
    [[nodiscard]] std::int32_t GetMaxColumns() const { return facade_.GetColumnCount(); }
    [[nodiscard]] std::int32_t GetLinesInHeight(const ladder::CLadderCanvas& c, int height, std::int32_t first,
                                                const ladder::LadderSizeCodes& o) const
    {
        return facade_.GetLinesInHeight(c, height, first, o);
    }
    [[nodiscard]] ladder::LadderExtent GetNewLineExtent(const ladder::CLadderCanvas& c,
                                                        const ladder::LadderSizeCodes& o) const
    {
        return facade_.GetNewLineExtent(c, o);
    }
    [[nodiscard]] int GetCellLeft(const ladder::CLadderCanvas& c, int col, std::int32_t line,
                                  const ladder::LadderSizeCodes& o) const
    {
        return facade_.GetCellLeft(c, col, line, o);
    }
    [[nodiscard]] int GetCellRight(const ladder::CLadderCanvas& c, int col, std::int32_t line,
                                   const ladder::LadderSizeCodes& o) const
    {
        return facade_.GetCellRight(c, col, line, o);
    }
    [[nodiscard]] std::int32_t GetCellCount(std::int32_t line) const { return facade_.GetCellCount(line); }
    [[nodiscard]] bool IsLineEmpty(std::int32_t line) const { return facade_.IsLineEmpty(line); }
    [[nodiscard]] std::int32_t GetCircuitOfLine(std::int32_t line) const { return facade_.GetCircuitOfLine(line); }
    [[nodiscard]] std::int32_t GetFirstLineOfCircuit(std::int32_t c) const { return facade_.GetFirstLineOfCircuit(c); }
    int HitTest(const ladder::CLadderCanvas& c, int ox, int oy, std::int32_t first, ladder::LadderPoint& p,
                const ladder::LadderSizeCodes& o) const
    {
        return facade_.HitTest(c, ox, oy, first, p, o);
    }
    [[nodiscard]] bool CanInputAddress(std::int32_t col, std::int32_t line) const
    {
        return facade_.CanInputAddress(col, line);
    }
    int GetCellKindCode(int col, std::int32_t line, int& code) const { return facade_.GetCellKindCode(col, line, code); }
    std::int32_t GetAddressTexts(std::int32_t col, std::int32_t line, ladder::CAddressTokenList& list,
                                 int radix) const
    {
        return facade_.GetAddressTexts(col, line, list, radix);
    }
    [[nodiscard]] int GetLineWidthInCells(std::int32_t line) const { return facade_.GetLineWidthInCells(line); }
    [[nodiscard]] bool HasOutputInstruction(std::int32_t line, bool mode) const
    {
        return facade_.HasOutputInstruction(line, mode);
    }
    [[nodiscard]] std::int32_t GetBoxTopLine(std::int32_t line) const { return facade_.GetBoxTopLine(line); }
    [[nodiscard]] const ladder::CDeviceComment* GetCommentAt(std::int32_t i) const { return facade_.GetCommentAt(i); }
    [[nodiscard]] std::int32_t GetCommentCount() const { return facade_.GetCommentCount(); }
    void GetCircuitComment(std::string& out, std::int32_t c) const { facade_.GetCircuitComment(out, c); }
    void CopyLines(std::int32_t first, std::int32_t last) { facade_.CopyLines(first, last); }
    [[nodiscard]] int FindAll(ladder::LadderPosition& p, const std::vector<std::string>& texts, bool forward,
                              bool include, bool hex) const
    {
        return facade_.FindAll(p, texts, forward, include, hex);
    }
    void MarkUsedDevices(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areas) const
    {
        facade_.MarkUsedDevices(marks, areas);
    }
    void MarkFunctionDevicesA(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areas) const
    {
        facade_.MarkFunctionDevicesA(marks, areas);
    }
    void MarkFunctionDevicesB(std::span<std::uint8_t> marks, std::span<const std::uint16_t> areas) const
    {
        facade_.MarkFunctionDevicesB(marks, areas);
    }
    void PadLine(std::int32_t line) { facade_.PadLine(line); }

    // ---- the monitor passes (the view's read cycle)
    void CollectMonitorBitAddresses(std::vector<std::uint16_t>& list, std::int32_t first, std::int32_t last)
    {
        facade_.CollectMonitorBitAddresses(list, first, last);
    }
    void CollectMonitorWordAddresses(std::vector<std::uint16_t>& list, std::int32_t first, std::int32_t last)
    {
        facade_.CollectPassAddressesA(list, first, last);
    }
    void CollectMonitorValueAddresses(std::vector<std::uint16_t>& list, std::int32_t first, std::int32_t last)
    {
        facade_.CollectPassAddressesB(list, first, last);
    }
    void ApplyMonitorBits(std::span<const std::uint8_t> image, std::int32_t first, std::int32_t last)
    {
        ++monitorStamp_;
        facade_.ApplyMonitorBits(image, first, last);
    }
    void ApplyMonitorWords(std::span<const std::uint8_t> image, std::int32_t first, std::int32_t last)
    {
        ++monitorStamp_;
        facade_.ApplyPassStatusA(image, first, last);
    }
    void ApplyMonitorValues(std::span<const std::uint8_t> image, std::int32_t first, std::int32_t last)
    {
        ++monitorStamp_;
        facade_.ApplyPassStatusB(image, first, last);
    }
    void ClearMonitorState()
    {
        ++monitorStamp_;
        facade_.ClearMonitorState();
    }
    // Counters that move whenever the program may have changed (an edit, a
    // redraw asked for, another undo record or program attached), and
    // whenever that or the monitored states of its lines may have (every
    // apply and clear besides): a monitor that finds them where it left them
    // knows its lists and the lines' states are as it made them.
    [[nodiscard]] std::uint64_t ProgramStamp() const { return programStamp_; }
    [[nodiscard]] std::uint64_t MonitorStamp() const { return monitorStamp_; }
    // What the monitor has set on the lines, to tell whether they changed.
    void AppendMonitorState(std::string& out, std::int32_t first, std::int32_t last) const
    {
        facade_.AppendMonitorState(out, first, last);
    }
    int GetMonitorAddressAt(std::int32_t col, std::int32_t line, std::vector<std::uint16_t>& list, std::int32_t& bit)
    {
        return facade_.GetMonitorAddressAt(col, line, list, bit);
    }

    // The monitor flag and the address mode are the document's.
    ladder::LadderDrawResult Draw(ladder::CLadderCanvas& canvas, ladder::LadderDrawArgs args);
    [[nodiscard]] std::int32_t FindComment(const std::string& device) const
    {
        return facade_.FindComment(device, addressMode_);
    }
    [[nodiscard]] std::string GetComment(const std::string& device) const
    {
        return facade_.GetComment(device, addressMode_);
    }
    std::int32_t AddComment(const std::string& device, const std::string& comment)
    {
        return facade_.AddComment(device, comment);
    }
    void SetCircuitComment(std::int32_t c, const std::string& text) { facade_.SetCircuitComment(c, text); }
    [[nodiscard]] int Find(ladder::LadderPosition& p, const std::string& text, int kinds, bool forward, bool include,
                           bool hex) const
    {
        return facade_.Find(p, text, kinds, forward, include, hex);
    }
    int Replace(std::int32_t col, std::int32_t line, const std::string& text, bool hex);
    int SetCellKind(std::int32_t col, std::int32_t line, int kind);
    int InsertCells(std::int32_t col, std::int32_t line, std::int32_t count, bool flag);
    int InsertColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool flag);
    void InsertLines(std::int32_t line, std::int32_t count, bool flag);
    void DeleteLines(std::int32_t line, std::int32_t count);
    void DeleteCells(std::int32_t col, std::int32_t line, std::int32_t count, bool flag);
    void DeleteColumn(std::int32_t col, std::int32_t line, std::int32_t count, bool flag);
    void DeleteCircuits(std::int32_t index, std::int32_t count);
    int PasteLines(std::int32_t line);
    int SetAddressAt(std::int32_t col, std::int32_t line, const ladder::CAddressTokenList& texts, int& out);
    void Renumber();
    // Printing: the program's printable blocks and one block onto paper.
    void Paginate(const ladder::CLadderCanvas& c, std::vector<ladder::LadderPageEntry>& pages, int width, int height,
                  bool references, const ladder::LadderSizeCodes& o)
    {
        facade_.Paginate(c, pages, width, height, references, o);
    }
    void PrintPage(ladder::CLadderCanvas& c, int x, int y, const ladder::LadderPageEntry* previous,
                   const ladder::LadderPageEntry& page, int radix, const ladder::LadderSizeCodes& o)
    {
        facade_.PrintPage(c, x, y, previous, page, radix, o, addressMode_);
    }
    // Builds the program's cross reference and notes that it is made.
    // The status shows the circuit being worked on (none: nothing is shown).
    void MakeCrossReference(ladder::IStatusText* status = nullptr);

private:
    void AttachProgram(ladder::CLadderProgram* program);
    void Modified();
    void MoveFirstViewCursor(int column, int line);
    // SetPathName without the recent-file list (the online document's path).
    void SetPathNameOnly(const std::string& path);
    // The document's file name without its folder, its last four characters
    // replaced by the extension when they are one of the given ones.
    [[nodiscard]] std::string OfferedName(const std::string& ext, std::initializer_list<const char*> replaced) const;
    [[nodiscard]] std::vector<std::string> CommentPairs() const;
    // False when the comments were left as they were.
    bool MergeComments(const std::vector<std::string>& texts);
    void RestoreOnlineBinding();

    std::int32_t fileKind_ = kFileKsq;
    std::int32_t closeState_ = 0;
    std::int32_t aliveIndex_ = -1;
    std::int32_t new_ = 1;
    std::int32_t fileSave_ = 0;
    std::int32_t inSaveAs_ = 0;
    std::int32_t addressMode_ = 0;
    std::int32_t addressMapSet_ = 0;
    std::int32_t online_ = 0;
    std::int32_t monitor_ = 0;
    std::uint64_t programStamp_ = 0;
    std::uint64_t monitorStamp_ = 0;
    void ProgramMayHaveChanged()
    {
        ++programStamp_;
        ++monitorStamp_;
    }
    std::int32_t buildOk_ = 0;
    std::string fileTitle_;
    std::string folder_;
    std::string programPath_;
    std::string addressMapPath_;
    ladder::CLadderFacade facade_;
    ladder::CProgramImage image_;
    CLadderUndoList undo_;
    CLadderTaskPart task_;
    std::int32_t transferSave_ = 0;
    std::string pathName_;
    std::string title_;
    ladder::CLadderProgram* program_ = nullptr;
    std::int32_t commentsChanged_ = 0;
    std::int32_t crossReferenceMade_ = 0;
    std::string onlineTitle_;
    bool modified_ = false;
    std::vector<ILadderDocView*> views_;
};

} // namespace korveld::editor
