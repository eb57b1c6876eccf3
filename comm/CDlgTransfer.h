#pragma once
// The Transfer dialog without its widgets: the fields, the checks made before
// the first request, and the reply-driven step chains for the program,
// registers, file registers, the remote I/O table, the memory card, the
// printing and verify reads and user functions. The Qt dialog (comm/qt) shows it; the main frame
// is reached through ITransferFrame and the window side through
// ITransferWindow, so the chains run the same under a test.
//
// One request is pending at a time; each 0x1405 (tag = step) moves the chain
// on, and the chain ends only through Finish.

#include "comm/CPlcRequest.h"
#include "comm/TransferSetup.h"
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korveld::comm {

class CPlcPort;

inline constexpr std::uint32_t kMsgProgressClosed = 0x1406;
inline constexpr std::uint32_t kMsgReadToWindow = 0x1408;
inline constexpr std::uint32_t kMsgWriteFromWindow = 0x1409;

// Finish codes: the dialog's end code, which the main frame reports.
enum TransferFinish : int {
    kFinishDone = 0,
    kFinishCommFailed = 1,
    kFinishCancelled = 2, // also: a refused user function, with its message shown
    kFinishUnknownTag = 3,
    kFinishStopped = 4,
    kFinishNoStop = 5,
    kFinishStopRefused = 6,
    kFinishWriteRefused = 7,
    kFinishAreaRefused = 8,
    kFinishFileError = 11,
    kFinishRunChange = 12,
    kFinishRunChangeRefused = 13,
    kFinishBadProgram = 14,
};

// Step tags of the chains.
enum TransferTag : std::int32_t {
    kTagSizeWordRead = 14,
    kTagSetValueRead = 15,
    kTagSystemRamRead = 16,
    kTagInfoBlockRead = 17,
    kTagProgramRead = 18,
    kTagStatus = 19,
    kTagStop = 20,
    kTagClearProgram = 21,
    kTagSetValueWrite = 22,
    kTagSystemRamWrite = 23,
    kTagSizeWordWrite = 24,
    kTagProgramWrite = 25,
    kTagCommit = 26,
    kTagRegisterRead = 28,
    kTagRegisterWrite = 29,
    kTagFileRegisterRead = 41,
    kTagFileRegisterWrite = 42,
    kTagRemoteIoRead = 43,
    kTagRemoteIoWrite = 44,
    kTagSelectAreaRead = 49,
    kTagSelectAreaWrite = 50,
    kTagCardSave = 78,
    kTagCardLoad = 79,
    kTagRegisterPrint = 84,
    kTagFileRegisterPrint = 85,
    kTagRunChangeBegin = 86,
    kTagRunChangeEnd = 87,
    kTagSelectPage0 = 99,
    kTagSelectPage1 = 100,
    kTagEndProbe = 103,
    kTagUserFunctionInfo = 117,
    kTagUserFunctionRead = 118,
    kTagUserFunctionSize = 119,
    kTagUserFunctionWrite = 120,
};

inline constexpr std::size_t kRegisterImageSize = 0x7000;
inline constexpr std::size_t kFileRegisterImageSize = 0x10000;
// User-function chunks are addressed with 16 bits: an area beyond that cannot be moved.
inline constexpr std::uint32_t kMaxUserFunctionArea = 0x10000;
// Largest user-function file (area offset plus area) the dialog reads or writes.
inline constexpr std::uint32_t kMaxUserFunctionFile = 0x20000;

// One segment of a register write: count + 1 blocks of 128 bytes from start,
// the last holding the remainder (128 when it is 0).
struct RegisterSegment {
    std::uint16_t count = 0;
    std::uint16_t remainder = 0;
    std::uint16_t start = 0;
    bool operator==(const RegisterSegment&) const = default;
};
// The segments that write [start, end] (inclusive) around the unused parts of
// the register memory; the A registers are left out unless allowA.
[[nodiscard]] std::vector<RegisterSegment> MakeRegisterWritePlan(std::uint32_t start, std::uint32_t end,
                                                                 bool allowA);
// The progress kind (3-12) of a register address.
[[nodiscard]] int RegisterProgressKind(std::uint32_t address);

// A program image loaded into a bare ladder document and checked there.
struct ProgramCheck {
    int load = 0;  // 1 loaded; 9 the task chosen on the command line is not in it; else a failed load
    int check = 0; // after a load of 1: the first failed check, 0 when none
};

// The main frame as the dialog needs it.
class ITransferFrame {
public:
    virtual ~ITransferFrame() = default;
    [[nodiscard]] virtual std::shared_ptr<CPlcPort> GetPlcPort() = 0;
    [[nodiscard]] virtual int GetPlcKind() const = 0;
    [[nodiscard]] virtual int GetPlcModel() const = 0;
    [[nodiscard]] virtual int GetPlcRunState() const = 0; // 1 running
    virtual void SetStatusText(std::uint32_t stringId) = 0;
    [[nodiscard]] virtual bool IsRioTableForPlc(std::span<const std::uint8_t> table) = 0;
    virtual void ShowCommError() = 0;
    virtual void SetLinkTableFileName(const std::string& path) = 0;
    virtual void SetExtendedIOFileName(const std::string& path) = 0;
    [[nodiscard]] virtual platform::TargetId MainWindow() const = 0;
    // The setting CheckEnableTransA: A registers may be given and are written.
    [[nodiscard]] virtual bool IsTransAEnabled() const = 0;
    // Loads a whole .ksq image into a private ladder document, runs the
    // program check with the limit in words, and deletes the document.
    [[nodiscard]] virtual ProgramCheck LoadAndCheckProgram(std::span<const std::uint8_t> image,
                                                          std::uint32_t limitWords) = 0;
};

// The dialog's window: its controls, the progress window and its end.
class ITransferWindow {
public:
    virtual ~ITransferWindow() = default;
    // Shows the progress window; when it has gone it posts 0x1406 to the dialog.
    virtual void StartProgressWindow(const std::string& direction, const std::string& area,
                                     const std::string& file) = 0;
    virtual void StartProgress(int range) = 0;
    virtual void SetProgress(int kind, std::uint32_t position, std::uint32_t total, std::uint32_t extra) = 0;
    virtual void CloseProgress() = 0;
    virtual void EndDialog(int code) = 0;
    // Runs `then` after ms on the UI thread (the pause before a finished transfer ends).
    virtual void AfterPause(int ms, std::function<void()> then) = 0;
    virtual void FocusEdit(RangeEdit edit) = 0;
    virtual void EnableControls(bool enable) = 0;
};

class CDlgTransfer {
public:
    CDlgTransfer(ITransferFrame& frame, ITransferWindow& window);
    ~CDlgTransfer();
    CDlgTransfer(const CDlgTransfer&) = delete;
    CDlgTransfer& operator=(const CDlgTransfer&) = delete;

    // The opener's presets.
    void SetTransferFile(TransferDirection direction, TransferArea area, std::string path);
    void SetRegisterVerifyMode();
    void SetFileRegisterCompareMode();
    void SetRegisterPrintRange(std::uint32_t from, std::uint32_t to, std::string fromText, std::string toText);
    void SetFileRegisterPrintRange(std::string fromText, std::string toText);

    // The controls' values.
    void SetDirection(TransferDirection direction) { direction_ = direction; }
    void SetArea(TransferArea area) { area_ = area; }
    void SetCardDirection(int index) { cardDirection_ = index; }
    void SetCardType(int index) { cardType_ = index; }
    void SetRangeTexts(std::string from, std::string to, std::string destFrom = {}, std::string destTo = {});
    // A file picked with Reference: false (and the file cleared) when the area does not take it.
    bool ChooseFile(const std::string& path);

    [[nodiscard]] TransferDirection Direction() const { return direction_; }
    [[nodiscard]] TransferArea Area() const { return area_; }
    [[nodiscard]] int CardDirection() const { return cardDirection_; }
    [[nodiscard]] int CardType() const { return cardType_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] const std::string& ShortName() const { return shortName_; }
    [[nodiscard]] bool IsRegisterVerifyMode() const { return registerVerify_; }
    [[nodiscard]] bool IsRegisterPrintMode() const { return registerPrint_; }
    [[nodiscard]] bool IsFileRegisterPrintMode() const { return fileRegisterPrint_; }
    [[nodiscard]] bool IsFileRegisterCompareMode() const { return fileRegisterCompare_; }
    [[nodiscard]] const std::string& RangeText(int i) const { return rangeTexts_[static_cast<std::size_t>(i)]; }

    // OK: the checks, then the first step.
    void OnTransfer();
    // 0x1405.
    void OnPlcReply(int result, std::int32_t tag);
    // 0x1406: the progress window has gone.
    void OnProgressEnd();
    void Finish(int code);

    [[nodiscard]] platform::TargetId Id() const { return target_.Id(); }
    [[nodiscard]] int FinishCode() const { return finishCode_; }
    [[nodiscard]] bool IsRunning() const { return running_; }
    // A program write began: from its first request on (which clears the
    // controller's program), the controller no longer holds what it held.
    [[nodiscard]] bool ProgramSent() const { return programSent_; }
    [[nodiscard]] std::span<const std::uint8_t> GetRegisterImage() const { return registerImage_; }
    [[nodiscard]] std::span<const std::uint8_t> GetFileRegisterImage() const { return fileRegisterImage_; }
    [[nodiscard]] const std::vector<RegisterSegment>& Plan() const { return plan_; }
    [[nodiscard]] const BankRange& Banks() const { return banks_; }
    [[nodiscard]] const RegisterRange& Registers() const { return registers_; }

private:
    void OnMessage(const platform::Message& m);
    std::shared_ptr<CPlcRequest> NewRequest(std::int32_t tag);
    void StartProgressThread();
    void FinishAfterPause(int code);
    bool ReplyOk(int result);
    [[nodiscard]] std::uint8_t ReplyByte() const;
    std::size_t CopyReply(std::uint8_t* out, std::size_t room) const;

    void StartFileLeg();
    bool PrepareProgramFile();
    void StartProgramRead();
    void ReadSizeWord();
    void ProgramLengthStep();
    void StartProgramWrite();
    void NextProgramBlock();
    void SendProgramBlock();
    void StartRegisterRead();
    void StartRegisterWrite();
    void SendRegisterBlock();
    void StartFileRegisterRead();
    void StartFileRegisterWrite();
    void StartRemoteIoRead();
    void StartRemoteIoWrite();
    void StartCard(bool load);
    void StartRegisterPrint();
    void StartFileRegisterPrint();
    void StartUserFunctionRead();
    void StartUserFunctionWrite();
    void SendUserFunctionChunk();

    void OnStatus(int result);
    void OnStop(int result);
    void OnSelectArea(int result, bool write);
    void OnSelectPage0(int result);
    void OnSelectPage1(int result);
    void OnSizeWordRead(int result);
    void OnEndProbe(int result);
    void OnSetValueRead(int result);
    void OnSystemRamRead(int result);
    void OnInfoBlockRead(int result);
    void OnProgramRead(int result);
    void OnRunChangeBegin(int result);
    void OnClearProgram(int result);
    void OnSetValueWrite(int result);
    void OnSystemRamWrite(int result);
    void OnSizeWordWrite(int result);
    void OnProgramWrite(int result);
    void OnCommit(int result);
    void OnRunChangeEnd(int result);
    bool Accepted(int result); // result 0 and reply byte 0; else finishes 1 or 7
    void OnRegisterRead(int result);
    void OnRegisterWrite(int result);
    void OnFileRegisterRead(int result);
    void OnFileRegisterWrite(int result);
    void OnRemoteIoRead(int result);
    void OnRemoteIoWrite(int result);
    void OnCard(int result, bool load);
    void OnRegisterPrint(int result);
    void OnFileRegisterPrint(int result);
    void OnUserFunctionInfo(int result);
    void OnUserFunctionRead(int result);
    void OnUserFunctionSize(int result);
    void OnUserFunctionWrite(int result);

    bool WriteWholeFile(std::span<const std::uint8_t> head, std::span<const std::uint8_t> body);

    ITransferFrame& frame_;
    ITransferWindow& window_;
    TransferDirection direction_ = kPlcToWin;
    TransferArea area_ = kAreaNormal;
    int cardDirection_ = 0;
    int cardType_ = 0;
    // The file's name without its folder; shown cut to the short name, and
    // the title a program read into the file carries.
    std::string path_, fileName_, shortName_;
    std::array<std::string, 4> rangeTexts_;
    RegisterRange registers_;
    BankRange banks_;
    std::uint32_t printFrom_ = 0, printTo_ = 0;
    bool registerPrint_ = false, fileRegisterPrint_ = false, registerVerify_ = false, fileRegisterCompare_ = false;
    bool runChange_ = false;
    bool progressStarted_ = false;
    bool running_ = false;
    bool programSent_ = false;
    int finishCode_ = kFinishStopped;

    std::shared_ptr<CPlcRequest> pending_;
    InFlightCounter counter_;
    int block_ = 0, lastBlock_ = 0;
    std::vector<RegisterSegment> plan_;
    int segment_ = 0, segmentBlock_ = 0, blocksSent_ = 0;
    std::uint32_t printCount_ = 0;
    std::vector<std::uint8_t> registerImage_, fileRegisterImage_, fileBuffer_;
    // The program leg: the read image (header and program) or the file sent.
    std::vector<std::uint8_t> programImage_;
    std::uint32_t programLength_ = 0, remainder_ = 0, pageOffset_ = 0;
    std::array<std::uint8_t, 2> sizeWord_{}; // as the controller sent it
    bool twoPages_ = false;
    int pageSelectDirection_ = 0; // 0 the read goes on after page 0, 1 the write
    std::array<std::uint8_t, 256> remoteIo_{};
    // User functions.
    std::uint32_t ufStart_ = 0, ufLength_ = 0, ufDone_ = 0, ufChunk_ = 0;
    std::vector<std::uint8_t> ufBuffer_;

    platform::MessageTarget target_;
};

} // namespace korveld::comm
