/*
 * Runs one transfer at a time between a controller and a file or memory image, as a chain of
 * requests in which each reply triggers the next request. OnTransfer checks the input and starts
 * the first step; replies come back through OnMessage to OnPlcReply, whose tag switch picks the
 * handler that checks or stores the data and sends the next block. File writes that begin with a
 * status read may have to stop the controller before StartFileLeg chooses the write by extension.
 * The handlers share pending_ and the block counters, so running_ and progressStarted_ keep a
 * second transfer from starting over them.
 */
#include "comm/CDlgTransfer.h"

#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/TransferStrings.h"
#include "plcdef/TextUtil.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace korveld::comm {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;

constexpr int kPauseMs = 500;
// The largest program image: the head and two pages of program.
constexpr std::size_t kMaxProgramFile = 5376 + 0x20000;

// Exchanges the two bytes of each pair in place: 12 34 56 78 becomes 34 12 78 56. A last odd byte
// stays where it is. A second call undoes the first, so an image must pass through here once per
// transfer.
void SwapWords(std::span<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// Reads at most `limit` bytes of a file; false when it cannot be opened.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit)
{
    // Only a regular file: a FIFO named like a program would hold open() for ever.
    auto bytes = platform::ReadRegularFile(path, limit);
    if (!bytes)
        return false;
    out = std::move(*bytes);
    return true;
}

// Returns 0 both for an empty file and for one whose size cannot be had; only ok tells the two
// apart, so callers test it before they use the length.
std::uint64_t FileLength(const std::string& path, bool& ok)
{
    const auto size = platform::RegularFileSize(path);
    ok = size.has_value();
    return size.value_or(0);
}

// Takes the first byte as the highest: 00 00 12 34 gives 0x1234. The casts come before the shifts
// because a byte is promoted to a signed int, which a shift by 24 could overflow. The caller must
// have at least four bytes at p.
std::uint32_t Be32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

} // namespace

// Cuts the inclusive address range s to e into the stretches that may be written, leaving out the
// gaps between them. With allowA false, 0x3000 to 0x3700 becomes 0x3000-0x31DF, 0x3200-0x34FF and
// 0x3600-0x3700. The result can be empty, which StartRegisterWrite handles before it sends
// anything.
std::vector<RegisterSegment> MakeRegisterWritePlan(std::uint32_t s, std::uint32_t e, bool allowA)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    const bool leaveOutA = !allowA && s < 0x31E0;
    if (leaveOutA) {
        if (e < 0x31E0)
            spans = {{s, e}};
        else if (e < 0x3500)
            spans = {{s, 0x31DF}, {0x3200, e}};
        else if (e < 0x3900)
            spans = {{s, 0x31DF}, {0x3200, 0x34FF}, {0x3600, e}};
        else
            spans = {{s, 0x31DF}, {0x3200, 0x34FF}, {0x3600, 0x38FF}, {0x4000, e}};
    } else if (s < 0x3500) {
        if (e < 0x3500)
            spans = {{s, e}};
        else if (e < 0x3900)
            spans = {{s, 0x34FF}, {0x3600, e}};
        else
            spans = {{s, 0x34FF}, {0x3600, 0x38FF}, {0x4000, e}};
    } else if (s < 0x3900) {
        // Up to the end of the used part, never on into the gap before 0x4000.
        if (e < 0x3900)
            spans = {{s, e}};
        else
            spans = {{s, 0x38FF}, {0x4000, e}};
    } else {
        spans = {{s, e}};
    }
    std::vector<RegisterSegment> plan;
    // For s = 0, e = 0x3550 and allowA true, the spans are 0-0x34FF and 0x3600-0x3550; the second
    // runs backwards and is dropped. A span that ends past the image is dropped whole, not
    // shortened.
    for (auto [a, b] : spans) {
        // An end inside a skipped range leaves nothing of the segment after it.
        if (b < a || b >= kRegisterImageSize)
            continue;
        // The first field is the index of the last block, not the number of blocks, and a
        // remainder of 0 means that the last block is full. So 128 bytes give 0 and 0, 129 give 1
        // and 1, and the 480 bytes of 0x3000-0x31DF give 3 and 96: three full blocks and one of 96
        // bytes.
        std::uint32_t length = b - a + 1;
        plan.push_back({static_cast<std::uint16_t>((length - 1) / 128), static_cast<std::uint16_t>(length % 128),
                        static_cast<std::uint16_t>(a)});
    }
    return plan;
}

// Turns a register address into the kind number handed to SetProgress. The first bound above the
// address wins, so the tests must stay in rising order: 0x2FFF gives 6 and 0x3000 gives 7.
int RegisterProgressKind(std::uint32_t a)
{
    if (a < 0x1000) return 3;
    if (a < 0x1800) return 4;
    if (a < 0x2000) return 5;
    if (a < 0x3000) return 6;
    if (a < 0x3200) return 7;
    if (a < 0x3600) return 8;
    if (a < 0x4000) return 9;
    if (a < 0x5000) return 10;
    if (a < 0x6000) return 11;
    return 12;
}

// Both images are allocated at full size here, so that reply handlers can copy a block straight to
// its own address without growing them. The message handler captures this, so the object must stay
// where it was built for as long as target_ can deliver.
CDlgTransfer::CDlgTransfer(ITransferFrame& frame, ITransferWindow& window)
    : frame_(frame),
      window_(window),
      counter_(std::make_shared<std::atomic<int>>(0)),
      registerImage_(kRegisterImageSize, 0),
      fileRegisterImage_(kFileRegisterImageSize, 0),
      target_([this](const platform::Message& m) { OnMessage(m); })
{
}

// A dialog that goes away in mid transfer gives up the request it still waits for. One Cancel is
// enough, because the chain keeps a single request outstanding, the one in pending_.
CDlgTransfer::~CDlgTransfer()
{
    if (pending_)
        pending_->Cancel();
}

// A finished request brings its result in wParam and the tag given to NewRequest in lParam; the
// tag is what leads back to the right handler. Messages other than these two are ignored.
void CDlgTransfer::OnMessage(const platform::Message& m)
{
    if (m.msg == kMsgRequestDone)
        OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
    else if (m.msg == kMsgProgressClosed)
        OnProgressEnd();
}

// Both slash and backslash end the folder part, so a path in either style gives the bare file
// name; a path without either is taken whole as the name.
void CDlgTransfer::SetTransferFile(TransferDirection direction, TransferArea area, std::string path)
{
    direction_ = direction;
    area_ = area;
    path_ = std::move(path);
    auto slash = path_.find_last_of("\\/");
    fileName_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    shortName_ = plcdef::MakeShortNameUtf8(fileName_, 16, 0);
}

// In this mode and in the compare mode below, the read runs as usual but skips the file: the
// result stays in registerImage_ or fileRegisterImage_. OnTransfer therefore needs no path for
// them.
void CDlgTransfer::SetRegisterVerifyMode() { registerVerify_ = true; }
void CDlgTransfer::SetFileRegisterCompareMode() { fileRegisterCompare_ = true; }

void CDlgTransfer::SetRegisterPrintRange(std::uint32_t from, std::uint32_t to, std::string fromText,
                                         std::string toText)
{
    registerPrint_ = true;
    printFrom_ = from;
    printTo_ = to;
    rangeTexts_[0] = std::move(fromText);
    rangeTexts_[1] = std::move(toText);
}

// Unlike the register print, which gets its addresses as numbers, this one keeps only the texts;
// StartFileRegisterPrint parses them as bank numbers and works out printFrom_ and printTo_.
void CDlgTransfer::SetFileRegisterPrintRange(std::string fromText, std::string toText)
{
    fileRegisterPrint_ = true;
    rangeTexts_[0] = std::move(fromText);
    rangeTexts_[1] = std::move(toText);
}

// The order matters: CheckRegisterRange is given the first two texts, and CheckBankRange all four,
// source before destination.
void CDlgTransfer::SetRangeTexts(std::string from, std::string to, std::string destFrom, std::string destTo)
{
    rangeTexts_ = {std::move(from), std::move(to), std::move(destFrom), std::move(destTo)};
}

// The names are set before the check and cleared again on a refusal, so a Transfer pressed
// afterwards is asked for a file name instead of using the refused or the earlier path.
bool CDlgTransfer::ChooseFile(const std::string& path)
{
    SetTransferFile(direction_, area_, path);
    if (!IsAcceptedFile(area_, frame_.GetPlcKind(), path)) {
        platform::ShowMessage(kIdsCannotTransferFile);
        path_.clear();
        fileName_.clear();
        shortName_.clear();
        return false;
    }
    return true;
}

// Only builds the request; the caller starts the exchange by the method it calls on the result.
// pending_ is replaced here, and ReplyByte and CopyReply read from pending_, so a handler must
// take all it needs from the old reply before it calls this.
std::shared_ptr<CPlcRequest> CDlgTransfer::NewRequest(std::int32_t tag)
{
    pending_ = CPlcRequest::Create(frame_.GetPlcPort(), target_.Id(), tag, counter_);
    return pending_;
}

// From here until OnProgressEnd, progressStarted_ tells Finish that a progress window has to close
// before the dialog can end.
void CDlgTransfer::StartProgressThread()
{
    window_.EnableControls(false);
    std::string direction, area;
    if (area_ == kAreaMemoryCard) {
        direction = Text(cardDirection_ == 0 ? kIdsCardToPlc : kIdsPlcToCard);
    } else {
        direction = Text(direction_ == kPlcToWin ? kIdsDirPlcToWin : kIdsDirWinToPlc);
    }
    // The area names are found by adding the area's value to the first id, so the string ids must
    // follow the order of the TransferArea values.
    area = Text(kIdsAreaNormal + static_cast<std::uint32_t>(area_));
    progressStarted_ = true;
    window_.StartProgressWindow(direction, area, shortName_);
}

// Ends the transfer in one of two ways. With a progress window open it only asks that window to
// close, and the dialog ends later in OnProgressEnd with the code kept in finishCode_; without one
// the dialog ends at once.
void CDlgTransfer::Finish(int code)
{
    // While runChange_ is set, whatever code the caller passes, even that of a failure, is
    // replaced. Clearing the flag keeps the replacement from reaching the next transfer.
    if (runChange_) {
        code = kFinishRunChange;
        runChange_ = false;
    }
    finishCode_ = code;
    running_ = false;
    pending_.reset();
    if (progressStarted_) {
        window_.CloseProgress();
    } else {
        State().stopFlag = 0;
        window_.EndDialog(code);
    }
}

// The second half of Finish, reached when the progress window reports that it has closed. The code
// is read from finishCode_, because the caller of Finish returned long before.
void CDlgTransfer::OnProgressEnd()
{
    progressStarted_ = false;
    // A Cancel pressed after the last reply (the closing pause) ends with
    // this transfer; it never reaches the next one.
    State().stopFlag = 0;
    window_.EndDialog(finishCode_);
}

// The transfer counts as running until the pause is over and Finish clears running_; with kPauseMs
// at 500, the progress window stays up half a second after the last reply.
void CDlgTransfer::FinishAfterPause(int code)
{
    running_ = true; // nothing else may start during the pause
    window_.AfterPause(kPauseMs, [this, code] { Finish(code); });
}

// When this returns false the transfer has already been finished and pending_ released, so the
// caller must return at once and touch neither the reply nor the counters.
bool CDlgTransfer::ReplyOk(int result)
{
    if (result == kResultDone)
        return true;
    Finish(kFinishCommFailed);
    return false;
}

std::uint8_t CDlgTransfer::ReplyByte() const
{
    if (!pending_ || pending_->GetReplyLength() < 1)
        return 0xFF; // no byte is no acceptance
    return pending_->GetReplyData()[0];
}

// Copies the smaller of room and the reply's length, so a long reply cannot run past its block.
// After a short one the rest of out keeps what it held before, which is why OnRemoteIoRead fills
// its table with zeros first.
std::size_t CDlgTransfer::CopyReply(std::uint8_t* out, std::size_t room) const
{
    if (!pending_)
        return 0;
    std::size_t n = std::min(room, pending_->GetReplyLength());
    std::copy_n(pending_->GetReplyData(), n, out);
    return n;
}

// Puts head and body one after the other into the file at path_. Register images pass an empty
// head; a user function passes the filler that stands before its data.
bool CDlgTransfer::WriteWholeFile(std::span<const std::uint8_t> head, std::span<const std::uint8_t> body)
{
    // Written beside the target and renamed over it: a failed write never
    // leaves a half file, nor damages the one that was there.
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return platform::WriteFileReplacing(path_, bytes);
}

// ---- Starting -------------------------------------------------------------

void CDlgTransfer::OnTransfer()
{
    // Both flags are needed: Finish clears running_ at once, but the progress window is still
    // closing until OnProgressEnd clears progressStarted_. A start between the two would have its
    // dialog ended by the old window's closing message.
    if (progressStarted_ || running_)
        return;
    // The first request goes before this transfer's progress window exists:
    // a Cancel left from an earlier window must not stop it.
    State().stopFlag = 0;
    // The verify, print and compare modes keep their data in memory, so they branch off before the
    // file name is asked for.
    if (registerVerify_) {
        StartRegisterRead();
        return;
    }
    if (registerPrint_) {
        StartRegisterPrint();
        return;
    }
    if (fileRegisterPrint_) {
        StartFileRegisterPrint();
        return;
    }
    if (fileRegisterCompare_) {
        // Set before the read starts, because StartProgressThread takes the area's name from
        // area_.
        area_ = kAreaFileRegister;
        StartFileRegisterRead();
        return;
    }
    if (path_.empty() && area_ != kAreaMemoryCard) {
        platform::ShowMessage(kIdsInputFileName);
        return;
    }
    window_.EnableControls(false);
    const int kind = frame_.GetPlcKind();
    const TransferExt ext = ExtensionOf(path_);
    // Puts the dialog back as it was before the press: the rejected ranges are cleared, the field
    // at fault gets the focus, and the controls work again for another try.
    auto failCheck = [&](std::uint32_t id, RangeEdit focus) {
        platform::ShowMessage(id);
        window_.FocusEdit(focus);
        registers_ = {};
        banks_ = {};
        window_.EnableControls(true);
    };
    // The range is checked against the length of the file to be sent, so the file has to be
    // measured first. One that cannot be measured ends the dialog, while a bad range only sends
    // the user back to its field.
    if (area_ != kAreaMemoryCard && direction_ == kWinToPlc && ext == kExtKdt) {
        bool opened = false;
        std::uint64_t length = FileLength(path_, opened);
        if (!opened) {
            Finish(kFinishFileError);
            return;
        }
        registers_ = CheckRegisterRange(rangeTexts_[0], rangeTexts_[1], kind, length, frame_.IsTransAEnabled());
        if (!registers_.ok) {
            failCheck(registers_.messageId, registers_.focus);
            return;
        }
    }
    if (area_ != kAreaMemoryCard && direction_ == kWinToPlc && ext == kExtKfr) {
        banks_ = CheckBankRange(rangeTexts_[0], rangeTexts_[1], rangeTexts_[2], rangeTexts_[3]);
        if (!banks_.ok) {
            failCheck(banks_.messageId, banks_.focus);
            return;
        }
    }
    // The connection is looked at after the ranges, so a wrong range is reported even while
    // nothing is connected.
    auto port = frame_.GetPlcPort();
    if (!port || !port->IsConnected()) {
        platform::ShowMessage(kIdsNotConnected);
        window_.EnableControls(true);
        return;
    }
    // A card transfer keeps its direction in cardDirection_; it is converted here so that
    // ChooseFirstStep sees one direction for all areas.
    const TransferDirection dir = area_ == kAreaMemoryCard ? static_cast<TransferDirection>(cardDirection_) : direction_;
    switch (ChooseFirstStep(area_, dir, ext, kind)) {
    case FirstStep::RegisterRead: StartRegisterRead(); break;
    case FirstStep::RemoteIoRead: StartRemoteIoRead(); break;
    case FirstStep::UserFunctionRead: StartUserFunctionRead(); break;
    case FirstStep::FileRegisterRead: StartFileRegisterRead(); break;
    case FirstStep::StatusRead:
        // A program is loaded and checked before the controller is asked
        // anything: a bad file must never stop a running machine.
        if (ext == kExtKsq && !PrepareProgramFile())
            return;
        // Set before the request goes, both to bar a second start and to keep the test at the end
        // of this method from enabling the controls again.
        running_ = true;
        NewRequest(kTagStatus)->ReadStatus();
        break;
    case FirstStep::LinkTableRead:
    case FirstStep::LinkTableWrite:
        // The main window carries out this transfer, not the dialog. The file name is stored
        // before the message is posted so that it is there when the message is handled. The dialog
        // then ends as cancelled, although the transfer is still to come. Extended I/O takes the
        // same way below, with 5 in place of 2.
        frame_.SetLinkTableFileName(path_);
        platform::PostMessage(frame_.MainWindow(), dir == kPlcToWin ? kMsgReadToWindow : kMsgWriteFromWindow, 2, 0);
        window_.EndDialog(kFinishCancelled);
        return;
    case FirstStep::ExtendedIoRead:
    case FirstStep::ExtendedIoWrite:
        frame_.SetExtendedIOFileName(path_);
        platform::PostMessage(frame_.MainWindow(), dir == kPlcToWin ? kMsgReadToWindow : kMsgWriteFromWindow, 5, 0);
        window_.EndDialog(kFinishCancelled);
        return;
    case FirstStep::NoLinkFunction:
        frame_.SetStatusText(kIdsTransferError);
        platform::ShowMessage(kIdsNoLinkFunction);
        break;
    case FirstStep::CannotUseNow: platform::ShowMessage(kIdsCannotUseNow); break;
    case FirstStep::MemoryCardLoad: StartCard(true); break;
    case FirstStep::MemoryCardSave: StartCard(false); break;
    case FirstStep::InstructionCheckThenStatus: {
        // The RQX60/RQX61 cannot run some function instructions: such a program is never sent.
        std::vector<std::uint8_t> file;
        // A file that cannot be read and one that is refused both leave running_ false, so after
        // the message the controls come back and the user can choose another file.
        if (!ReadFileBytes(path_, file, kMaxProgramFile)) {
            frame_.SetStatusText(kIdsCannotOpenFile);
            platform::ShowMessage(kIdsCannotOpenFile);
        } else if (CheckInstructionsForKind34(file) == InstructionCheck::Refused) {
            frame_.SetStatusText(kIdsTransferDataError);
            platform::ShowMessage(kIdsForbiddenInstructions);
        } else {
            if (!PrepareProgramFile())
                return;
            running_ = true;
            NewRequest(kTagStatus)->ReadStatus();
        }
        break;
    }
    case FirstStep::ProgramRead: StartProgramRead(); break;
    case FirstStep::None: break;
    }
    // Reached with both flags down when a step only showed a message or declined to start, as
    // StartCard can; without this the dialog would stay open with dead controls.
    if (!running_ && !progressStarted_)
        window_.EnableControls(true);
}

// ---- Reply dispatch -------------------------------------------------------

void CDlgTransfer::OnPlcReply(int result, std::int32_t tag)
{
    // A Cancel takes effect here, between two requests: the reply that has just come is dropped
    // whatever its result, and no further request is sent. The flag is lowered so that it stops
    // this transfer only.
    if (State().stopFlag.load() == 1) {
        State().stopFlag = 0;
        Finish(kFinishStopped);
        return;
    }
    if (result == kResultDone)
        State().errorBoxShown = 0;
    switch (tag) {
    case kTagSizeWordRead: OnSizeWordRead(result); break;
    case kTagSetValueRead: OnSetValueRead(result); break;
    case kTagSystemRamRead: OnSystemRamRead(result); break;
    case kTagInfoBlockRead: OnInfoBlockRead(result); break;
    case kTagProgramRead: OnProgramRead(result); break;
    case kTagStatus: OnStatus(result); break;
    case kTagStop: OnStop(result); break;
    case kTagClearProgram: OnClearProgram(result); break;
    case kTagSetValueWrite: OnSetValueWrite(result); break;
    case kTagSystemRamWrite: OnSystemRamWrite(result); break;
    case kTagSizeWordWrite: OnSizeWordWrite(result); break;
    case kTagProgramWrite: OnProgramWrite(result); break;
    case kTagCommit: OnCommit(result); break;
    case kTagSelectAreaRead: OnSelectArea(result, false); break;
    case kTagSelectAreaWrite: OnSelectArea(result, true); break;
    case kTagRunChangeBegin: OnRunChangeBegin(result); break;
    case kTagRunChangeEnd: OnRunChangeEnd(result); break;
    case kTagSelectPage0: OnSelectPage0(result); break;
    case kTagSelectPage1: OnSelectPage1(result); break;
    case kTagEndProbe: OnEndProbe(result); break;
    case kTagRegisterRead: OnRegisterRead(result); break;
    case kTagRegisterWrite: OnRegisterWrite(result); break;
    case kTagFileRegisterRead: OnFileRegisterRead(result); break;
    case kTagFileRegisterWrite: OnFileRegisterWrite(result); break;
    case kTagRemoteIoRead: OnRemoteIoRead(result); break;
    case kTagRemoteIoWrite: OnRemoteIoWrite(result); break;
    case kTagCardSave: OnCard(result, false); break;
    case kTagCardLoad: OnCard(result, true); break;
    case kTagRegisterPrint: OnRegisterPrint(result); break;
    case kTagFileRegisterPrint: OnFileRegisterPrint(result); break;
    case kTagUserFunctionInfo: OnUserFunctionInfo(result); break;
    case kTagUserFunctionRead: OnUserFunctionRead(result); break;
    case kTagUserFunctionSize: OnUserFunctionSize(result); break;
    case kTagUserFunctionWrite: OnUserFunctionWrite(result); break;
    // A tag without a case still has to end the transfer, or running_ would stay set and block
    // every later start.
    default: Finish(kFinishUnknownTag); break;
    }
}

// ---- Status and STOP before a write ---------------------------------------

void CDlgTransfer::OnStatus(int result)
{
    if (!ReplyOk(result))
        return;
    // Bit 0x20 of byte 21 is set while the controller is stopped: 0x20 goes straight on to the
    // write, 0x00 leads to the questions below. The length is tested first so that byte 21 is read
    // only when the reply has it.
    bool running = pending_->GetReplyLength() > 21 && (pending_->GetReplyData()[21] & 0x20) == 0;
    if (!running) {
        StartFileLeg();
        return;
    }
    // In this state the controller is stopped without a question, so the chain goes on with no one
    // at the screen.
    if (State().automaticTransferState.load() == 2) {
        NewRequest(kTagStop)->SetRunStop(3);
        return;
    }
    // Only a program can be changed while the controller runs, and not on kind 5. Other files get
    // the plain question below: stop the controller or give up.
    if (ExtensionOf(path_) == kExtKsq && frame_.GetPlcKind() != 5) {
        // Enter must never change a running machine: Cancel is the default.
        switch (platform::ShowMessage(kIdsRunChangeQuestion, PromptButtons::YesNoCancel, PromptIcon::Question,
                                      platform::kIdCancel)) {
        case platform::kIdYes: NewRequest(kTagRunChangeBegin)->BeginRunChange(); return;
        case platform::kIdNo: NewRequest(kTagStop)->SetRunStop(3); return;
        default: Finish(kFinishNoStop); return;
        }
    }
    int answer =
        platform::ShowMessage(kIdsStopAndTranslate, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo);
    if (answer == platform::kIdYes)
        NewRequest(kTagStop)->SetRunStop(3);
    else
        Finish(kFinishNoStop);
}

void CDlgTransfer::OnStop(int result)
{
    if (!ReplyOk(result))
        return;
    // The write starts only after a reply byte of 0. An empty reply reads as 0xFF in ReplyByte and
    // so counts as a refusal.
    if (ReplyByte() != 0) {
        Finish(kFinishStopRefused);
        return;
    }
    StartFileLeg();
}

void CDlgTransfer::StartFileLeg()
{
    // Reached from OnStatus when the controller was already stopped, or from OnStop once it has
    // accepted the stop. The extension alone chooses the write; area_ is not asked.
    switch (ExtensionOf(path_)) {
    case kExtKdt: StartRegisterWrite(); break;
    case kExtKfr: StartFileRegisterWrite(); break;
    case kExtRio: StartRemoteIoWrite(); break;
    case kExtKuf: StartUserFunctionWrite(); break;
    case kExtKsq: StartProgramWrite(); break;
    default: Finish(kFinishUnknownTag); break;
    }
}

// ---- Registers ------------------------------------------------------------

void CDlgTransfer::StartRegisterRead()
{
    running_ = true;
    StartProgressThread();
    // Kinds from 7 up have 224 blocks of 128 bytes, up to 0x6FFF; the others have 106, up to
    // 0x34FF. The image is cleared next, so addresses that are not read are saved as zeros and the
    // file has the same length for every kind.
    lastBlock_ = frame_.GetPlcKind() >= 7 ? 223 : 105;
    std::fill(registerImage_.begin(), registerImage_.end(), 0);
    block_ = 0;
    window_.StartProgress(lastBlock_);
    NewRequest(kTagRegisterRead)->ReadMemory(0, 128, 0);
}

void CDlgTransfer::OnRegisterRead(int result)
{
    if (!ReplyOk(result))
        return;
    // The reply carries no address: it belongs to block_, which moves on only after the copy.
    // Block 3, for example, lands at 0x180.
    const std::uint32_t at = static_cast<std::uint32_t>(block_) * 128;
    window_.SetProgress(RegisterProgressKind(at), static_cast<std::uint32_t>(block_ + 1), 0, 0);
    CopyReply(registerImage_.data() + at, 128);
    if (block_ < lastBlock_) {
        ++block_;
        NewRequest(kTagRegisterRead)->ReadMemory(static_cast<std::uint16_t>(block_ * 128), 128, 0);
        return;
    }
    // Done once, after the last block. Swapping after every reply would turn the earlier blocks
    // back and forth.
    SwapWords(registerImage_);
    if (!registerVerify_ && !WriteWholeFile({}, registerImage_)) {
        Finish(kFinishFileError);
        return;
    }
    FinishAfterPause(kFinishDone);
}

void CDlgTransfer::StartRegisterWrite()
{
    running_ = true;
    StartProgressThread();
    plan_ = MakeRegisterWritePlan(registers_.start, registers_.end, frame_.IsTransAEnabled());
    int range = 0;
    for (const auto& s : plan_)
        range += s.count;
    window_.StartProgress(range);
    // A file shorter than the register memory is taken as zeros beyond its end.
    std::vector<std::uint8_t> file;
    if (!ReadFileBytes(path_, file, kRegisterImageSize)) {
        Finish(kFinishFileError);
        return;
    }
    fileBuffer_.assign(kRegisterImageSize, 0);
    std::copy(file.begin(), file.end(), fileBuffer_.begin());
    // SendRegisterBlock takes plan_[0] without a test, so an empty plan must end here. Nothing is
    // sent, and the transfer still counts as done.
    if (plan_.empty()) {
        FinishAfterPause(kFinishDone);
        return;
    }
    segment_ = 0;
    segmentBlock_ = 0;
    blocksSent_ = 0;
    SendRegisterBlock();
}

void CDlgTransfer::SendRegisterBlock()
{
    // Sends block segmentBlock_ of the current segment. For the segment 0x3000-0x31DF, with count
    // 3 and remainder 96, blocks 0 to 2 are full and block 3 sends 96 bytes from 0x3180, ending
    // exactly at 0x31DF.
    const RegisterSegment& s = plan_[static_cast<std::size_t>(segment_)];
    std::uint32_t address = s.start + static_cast<std::uint32_t>(segmentBlock_) * 128;
    std::size_t n = 128;
    if (segmentBlock_ == s.count && s.remainder != 0)
        n = s.remainder;
    std::size_t offset = address & ~1u;
    // Cuts the block at the end of the image. The inner min keeps the unsigned subtraction from
    // wrapping to a huge length if the offset lay beyond the image.
    n = std::min(n, kRegisterImageSize - std::min<std::size_t>(offset, kRegisterImageSize));
    NewRequest(kTagRegisterWrite)
        ->WriteMemory(static_cast<std::uint16_t>(address), std::span(fileBuffer_).subspan(offset, n), 0);
}

void CDlgTransfer::OnRegisterWrite(int result)
{
    if (!ReplyOk(result))
        return;
    if (ReplyByte() != 0) {
        Finish(kFinishWriteRefused);
        return;
    }
    // Progress is reported for the block just accepted, so it has to come before the counters move
    // on.
    const RegisterSegment& s = plan_[static_cast<std::size_t>(segment_)];
    ++blocksSent_;
    window_.SetProgress(RegisterProgressKind(s.start + static_cast<std::uint32_t>(segmentBlock_) * 128),
                        static_cast<std::uint32_t>(blocksSent_), 0, 0);
    // count is the index of the last block, so a segment is finished only after block number count
    // has been accepted; then the next segment starts from its block 0.
    if (segmentBlock_ < s.count) {
        ++segmentBlock_;
    } else if (segment_ + 1 < static_cast<int>(plan_.size())) {
        ++segment_;
        segmentBlock_ = 0;
    } else {
        FinishAfterPause(kFinishDone);
        return;
    }
    SendRegisterBlock();
}

void CDlgTransfer::StartRegisterPrint()
{
    // The print range is the opener's; a range outside the image reads nothing past it.
    if (printTo_ >= kRegisterImageSize)
        printTo_ = kRegisterImageSize - 1;
    // Also catches a start beyond the image, since printTo_ has just been pulled back to the last
    // byte. No progress window is open yet, so the dialog ends at once.
    if (printFrom_ > printTo_) {
        Finish(kFinishDone);
        return;
    }
    running_ = true;
    StartProgressThread();
    printCount_ = printTo_ - printFrom_ + 1;
    // The index of the last block, counted from printFrom_: 0x100-0x17F gives 0, 0x100-0x180 gives
    // 1.
    lastBlock_ = static_cast<int>((printTo_ - printFrom_) / 128);
    block_ = 0;
    window_.StartProgress(lastBlock_);
    // Whole blocks are read even when the range ends inside one, so bytes after printTo_ may be
    // filled in as well. Only the end of the image shortens a read.
    std::uint32_t n = std::min<std::uint32_t>(128, static_cast<std::uint32_t>(kRegisterImageSize) - printFrom_);
    NewRequest(kTagRegisterPrint)->ReadMemory(static_cast<std::uint16_t>(printFrom_), static_cast<std::uint16_t>(n), 0);
}

void CDlgTransfer::OnRegisterPrint(int result)
{
    if (!ReplyOk(result))
        return;
    // Data goes to its real address in registerImage_, not to the start of the image, so whoever
    // prints it must look from printFrom_ on.
    std::uint32_t at = printFrom_ + static_cast<std::uint32_t>(block_) * 128;
    window_.SetProgress(RegisterProgressKind(at), static_cast<std::uint32_t>(block_ + 1), printCount_, 1);
    CopyReply(registerImage_.data() + at, std::min<std::size_t>(128, kRegisterImageSize - at));
    // Tested before the address moves on: while block_ is below lastBlock_, the next address is at
    // most printTo_, so it lies inside the image and the next length is never 0.
    if (block_ >= lastBlock_) {
        Finish(kFinishDone);
        return;
    }
    ++block_;
    at += 128;
    std::uint32_t n = std::min<std::uint32_t>(128, static_cast<std::uint32_t>(kRegisterImageSize) - at);
    NewRequest(kTagRegisterPrint)->ReadMemory(static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(n), 0);
}

// ---- File registers ---------------------------------------------------------

void CDlgTransfer::StartFileRegisterRead()
{
    running_ = true;
    StartProgressThread();
    block_ = 0;
    // 512 blocks of 128 bytes make 0x10000 bytes. The last one starts at 0xFF80, so every address
    // still fits the 16 bits of the request. The final argument selects the memory: 4 here, 0 for
    // registers, 9 for user functions.
    lastBlock_ = 511;
    window_.StartProgress(lastBlock_);
    NewRequest(kTagFileRegisterRead)->ReadMemory(0, 128, 4);
}

void CDlgTransfer::OnFileRegisterRead(int result)
{
    if (!ReplyOk(result))
        return;
    window_.SetProgress(13, static_cast<std::uint32_t>(block_ + 1), 0, 0);
    CopyReply(fileRegisterImage_.data() + static_cast<std::size_t>(block_) * 128, 128);
    if (block_ < lastBlock_) {
        ++block_;
        NewRequest(kTagFileRegisterRead)->ReadMemory(static_cast<std::uint16_t>(block_ * 128), 128, 4);
        return;
    }
    // Comes after the last block for the same reason as in OnRegisterRead; the compare mode keeps
    // the swapped image in memory and writes no file.
    SwapWords(fileRegisterImage_);
    if (!fileRegisterCompare_ && !WriteWholeFile({}, fileRegisterImage_)) {
        Finish(kFinishFileError);
        return;
    }
    FinishAfterPause(kFinishDone);
}

void CDlgTransfer::StartFileRegisterWrite()
{
    running_ = true;
    StartProgressThread();
    std::vector<std::uint8_t> file;
    if (!ReadFileBytes(path_, file, kFileRegisterImageSize)) {
        Finish(kFinishFileError);
        return;
    }
    fileBuffer_.assign(kFileRegisterImageSize, 0);
    std::copy(file.begin(), file.end(), fileBuffer_.begin());
    block_ = 0;
    // The source range includes both ends: 0 to 255 is 256 bytes, so the last index is 1. The
    // division drops a part block, so the checked range has to be a whole number of 128-byte
    // blocks, and at least one.
    lastBlock_ = static_cast<int>((banks_.sourceTo - banks_.sourceFrom + 1) / 128) - 1;
    window_.StartProgress(lastBlock_);
    // sourceFrom is a place in the file's image and destFrom an address in the controller; the two
    // may differ, so a file's banks can be written to other banks.
    NewRequest(kTagFileRegisterWrite)
        ->WriteMemory(static_cast<std::uint16_t>(banks_.destFrom), std::span(fileBuffer_).subspan(banks_.sourceFrom, 128),
                      4);
}

void CDlgTransfer::OnFileRegisterWrite(int result)
{
    if (!ReplyOk(result))
        return;
    if (ReplyByte() != 0) {
        Finish(kFinishWriteRefused);
        return;
    }
    window_.SetProgress(13, static_cast<std::uint32_t>(block_ + 1), banks_.sourceTo - banks_.sourceFrom + 1, 0);
    if (block_ >= lastBlock_) {
        FinishAfterPause(kFinishDone);
        return;
    }
    ++block_;
    // The same distance is added to both sides, which keeps source and destination in step from
    // block to block.
    std::size_t off = static_cast<std::size_t>(block_) * 128;
    NewRequest(kTagFileRegisterWrite)
        ->WriteMemory(static_cast<std::uint16_t>(banks_.destFrom + off),
                      std::span(fileBuffer_).subspan(banks_.sourceFrom + off, 128), 4);
}

void CDlgTransfer::StartFileRegisterPrint()
{
    std::uint32_t first = 0, last = 0, id = 0;
    // Runs before any progress window opens, so a bad range ends the dialog directly. Where
    // parsing left no message id, the general bank message is shown.
    if (!ParseBank(rangeTexts_[0], first, id) || !ParseBank(rangeTexts_[1], last, id) || first > last) {
        platform::ShowMessage(id != 0 ? id : kIdsIllegalBank);
        Finish(kFinishCancelled);
        return;
    }
    running_ = true;
    StartProgressThread();
    // A bank is 256 bytes, or two blocks. Banks 2 to 3 give 512 to 1023, a count of 512 and a last
    // block index of 3.
    printFrom_ = first * 256;
    printTo_ = last * 256 + 255;
    printCount_ = printTo_ - printFrom_ + 1;
    lastBlock_ = static_cast<int>((printCount_ - 1) / 128);
    block_ = 0;
    window_.StartProgress(lastBlock_);
    NewRequest(kTagFileRegisterPrint)->ReadMemory(static_cast<std::uint16_t>(printFrom_), 128, 4);
}

void CDlgTransfer::OnFileRegisterPrint(int result)
{
    if (!ReplyOk(result))
        return;
    window_.SetProgress(13, static_cast<std::uint32_t>(block_ + 1), printCount_, 0);
    // As with the register print, data lands at its own address in the image. The next read starts
    // at this address plus 128, so the address is worked out before block_ moves on.
    std::size_t at = printFrom_ + static_cast<std::size_t>(block_) * 128;
    CopyReply(fileRegisterImage_.data() + at, std::min<std::size_t>(128, kFileRegisterImageSize - at));
    if (block_ >= lastBlock_) {
        Finish(kFinishDone);
        return;
    }
    ++block_;
    NewRequest(kTagFileRegisterPrint)->ReadMemory(static_cast<std::uint16_t>(at + 128), 128, 4);
}

// ---- Remote I/O table -------------------------------------------------------

void CDlgTransfer::StartRemoteIoRead()
{
    running_ = true;
    StartProgressThread();
    window_.StartProgress(1);
    // The whole table comes in a single reply, so there is no block counter and OnRemoteIoRead
    // ends the transfer.
    NewRequest(kTagRemoteIoRead)->ReadRemoteIoTable();
}

void CDlgTransfer::OnRemoteIoRead(int result)
{
    if (!ReplyOk(result))
        return;
    window_.SetProgress(14, 0, 0, 0);
    // Cleared first, so that a short reply leaves zeros behind it and not parts of a table handled
    // earlier.
    remoteIo_.fill(0);
    CopyReply(remoteIo_.data(), remoteIo_.size());
    SwapWords(remoteIo_);
    if (!WriteWholeFile({}, remoteIo_)) {
        Finish(kFinishFileError);
        return;
    }
    FinishAfterPause(kFinishDone);
}

void CDlgTransfer::StartRemoteIoWrite()
{
    running_ = true;
    StartProgressThread();
    std::vector<std::uint8_t> file;
    if (!ReadFileBytes(path_, file, remoteIo_.size())) {
        Finish(kFinishFileError);
        return;
    }
    remoteIo_.fill(0);
    std::copy(file.begin(), file.end(), remoteIo_.begin());
    // The table is checked after it has been filled up with zeros and before any write request
    // goes, so a table meant for another controller changes nothing there.
    if (!frame_.IsRioTableForPlc(remoteIo_)) {
        platform::ShowMessage(kIdsRioNotForPlc);
        // The refusal has been shown; this is no stop by the user.
        Finish(kFinishCancelled);
        return;
    }
    window_.StartProgress(1);
    std::array<std::uint16_t, 128> words{};
    // The low byte comes first in the file: 34 12 becomes the word 0x1234. The 128 words take up
    // 256 bytes of the table.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(remoteIo_[2 * i] | (remoteIo_[2 * i + 1] << 8));
    NewRequest(kTagRemoteIoWrite)->WriteRemoteIoTable(words);
}

void CDlgTransfer::OnRemoteIoWrite(int result)
{
    if (!ReplyOk(result))
        return;
    if (ReplyByte() != 0) {
        Finish(kFinishWriteRefused);
        return;
    }
    window_.SetProgress(14, 0, 0, 0);
    FinishAfterPause(kFinishDone);
}

// ---- Memory card --------------------------------------------------------------

void CDlgTransfer::StartCard(bool load)
{
    // Returns with running_ still false, so OnTransfer enables the controls and the user can try
    // again after stopping the controller.
    if (load && frame_.GetPlcModel() == 12 && frame_.GetPlcRunState() == 1) {
        platform::ShowMessage(kIdsPleaseStopPlc);
        return;
    }
    // No progress window is opened for a card, and the work is one request. That is why OnCard
    // ends the dialog itself and does not go through Finish.
    running_ = true;
    auto req = NewRequest(load ? kTagCardLoad : kTagCardSave);
    if (load)
        req->LoadFromMemoryCard(static_cast<std::uint8_t>(cardType_));
    else
        req->SaveToMemoryCard(static_cast<std::uint8_t>(cardType_));
}

void CDlgTransfer::OnCard(int result, bool load)
{
    // Cleared before any message is shown, since a refusal leaves the dialog open and the next
    // press of Transfer must be accepted.
    running_ = false;
    if (result != kResultDone) {
        window_.EndDialog(kFinishCancelled);
        frame_.ShowCommError();
        return;
    }
    const std::uint8_t b = ReplyByte();
    // Every refusal shows "Transfer error" on the status bar: a refused card
    // command never reads as a finished transfer.
    auto refuse = [&](std::uint32_t message) {
        frame_.SetStatusText(kIdsTransferError);
        platform::ShowMessage(message);
        window_.EnableControls(true);
    };
    auto done = [&](std::uint32_t message, PromptIcon icon) {
        window_.EndDialog(kFinishCancelled);
        frame_.SetStatusText(kIdsTransferFinished);
        platform::ShowMessage(message, PromptButtons::Ok, icon);
    };
    // The meaning of the reply byte depends on the model. Here 0 is success and anything else a
    // refusal, including the 0xFF that stands for an empty reply; model 12 has separate codes,
    // handled below.
    if (frame_.GetPlcModel() != 12) {
        if (b == 0)
            done(load ? kIdsTransferredFile : kIdsCardCountUp, load ? PromptIcon::Information : PromptIcon::None);
        else
            refuse(kIdsCannotRecognizeCard);
        return;
    }
    if (b == 0)
        done(load ? kIdsCardReadProgram : kIdsCardWriteProgram, PromptIcon::Information);
    else if (b == 1)
        refuse(kIdsCardAccessDenied);
    else if (b == 2 && load)
        refuse(kIdsRetryAfterStop);
    else
        window_.EnableControls(true);
}

// ---- User functions -------------------------------------------------------------

void CDlgTransfer::StartUserFunctionRead()
{
    // The bounds of the function have to be known before its data can be read, so the first
    // request asks for them. The progress window waits until they have been found usable.
    running_ = true;
    NewRequest(kTagUserFunctionInfo)->ReadUserFunctionInfo();
}

void CDlgTransfer::OnUserFunctionInfo(int result)
{
    if (result == kResultRefused) {
        platform::ShowMessage(kIdsNoUserFunction);
        Finish(kFinishCancelled);
        return;
    }
    if (!ReplyOk(result))
        return;
    if (pending_->GetReplyLength() < 8) {
        Finish(kFinishCommFailed);
        return;
    }
    // The end comes first in the reply and the start second: 00 00 20 00 00 00 10 00 means 0x1000
    // up to but not including 0x2000, a length of 0x1000. In the test below, start >= end must
    // come first, or end - start could wrap.
    std::uint32_t end = Be32(pending_->GetReplyData());
    std::uint32_t start = Be32(pending_->GetReplyData() + 4);
    // Beyond the limits the 16-bit chunk addresses would wrap: no function we can read.
    if (start >= end || end - start > kMaxUserFunctionArea || end > kMaxUserFunctionFile) {
        platform::ShowMessage(kIdsNoUserFunction);
        Finish(kFinishCancelled);
        return;
    }
    ufStart_ = start;
    ufLength_ = end - start;
    ufDone_ = 0;
    StartProgressThread();
    window_.StartProgress(static_cast<int>(ufLength_));
    ufBuffer_.clear();
    ufBuffer_.reserve(ufLength_);
    // Read addresses count from the start of the function's area, not from ufStart_, so the first
    // is 0. ufStart_ is used again only when the file is written.
    ufChunk_ = std::min<std::uint32_t>(ufLength_, 128);
    NewRequest(kTagUserFunctionRead)->ReadMemory(0, static_cast<std::uint16_t>(ufChunk_), 9);
}

void CDlgTransfer::OnUserFunctionRead(int result)
{
    if (result != kResultDone) {
        ufBuffer_.clear();
        if (result == kResultRefused) {
            platform::ShowMessage(kIdsNoUserFunction);
            Finish(kFinishCancelled);
        } else {
            Finish(kFinishCommFailed);
        }
        return;
    }
    std::size_t n = std::min<std::size_t>(ufChunk_, pending_->GetReplyLength());
    // A short chunk is an error here, unlike in the register reads: chunks are appended to one
    // another, so missing bytes would shift all that follow.
    if (n < ufChunk_) {
        ufBuffer_.clear();
        Finish(kFinishCommFailed);
        return;
    }
    ufBuffer_.insert(ufBuffer_.end(), pending_->GetReplyData(), pending_->GetReplyData() + n);
    ufDone_ += static_cast<std::uint32_t>(n);
    window_.SetProgress(18, ufDone_, ufLength_, 0);
    if (ufDone_ < ufLength_) {
        ufChunk_ = std::min<std::uint32_t>(ufLength_ - ufDone_, 128);
        NewRequest(kTagUserFunctionRead)
            ->ReadMemory(static_cast<std::uint16_t>(ufDone_), static_cast<std::uint16_t>(ufChunk_), 9);
        return;
    }
    // Fills the file with 0xFF up to the function's start, so the data stands at the same offset
    // as in the controller: a start of 0x1000 puts 4096 filler bytes before it. A later write
    // skips them through ufStart_.
    std::vector<std::uint8_t> head(ufStart_, 0xFF);
    bool written = WriteWholeFile(head, ufBuffer_);
    ufBuffer_.clear();
    if (!written) {
        Finish(kFinishFileError);
        return;
    }
    FinishAfterPause(kFinishDone);
}

void CDlgTransfer::StartUserFunctionWrite()
{
    bool opened = false;
    std::uint64_t length = FileLength(path_, opened);
    if (!opened) {
        Finish(kFinishFileError);
        return;
    }
    // Tested before the file is read, so one that is too long is refused instead of being sent cut
    // off.
    if (length > kMaxUserFunctionFile) {
        platform::ShowMessage(kIdsCannotSendUserFunction);
        Finish(kFinishCancelled);
        return;
    }
    if (!ReadFileBytes(path_, ufBuffer_, static_cast<std::size_t>(length))) {
        Finish(kFinishFileError);
        return;
    }
    // A user-function read saves its bytes unswapped, so they are swapped here before sending.
    // Register files go the other way round: swapped when read, sent as they stand.
    SwapWords(ufBuffer_);
    // The size sent is that of the whole file, filler included. The controller answers with the
    // start address, which decides how much of the file is data.
    NewRequest(kTagUserFunctionSize)->SetUserFunctionSize(static_cast<std::uint32_t>(ufBuffer_.size()));
}

void CDlgTransfer::OnUserFunctionSize(int result)
{
    if (result != kResultDone) {
        ufBuffer_.clear();
        if (result == kResultRefused) {
            platform::ShowMessage(kIdsCannotSendUserFunction);
            Finish(kFinishCancelled);
        } else {
            Finish(kFinishCommFailed);
        }
        return;
    }
    // A reply without a full address becomes 0xFFFFFFFF, which the next test refuses because no
    // accepted file is that long. That test compares start with size first, so that size - start
    // cannot wrap.
    std::uint32_t start = pending_->GetReplyLength() >= 4 ? Be32(pending_->GetReplyData()) : 0xFFFFFFFF;
    const std::uint32_t size = static_cast<std::uint32_t>(ufBuffer_.size());
    if (start >= size || size - start > kMaxUserFunctionArea) {
        ufBuffer_.clear();
        platform::ShowMessage(kIdsCannotSendUserFunction);
        Finish(kFinishCancelled);
        return;
    }
    ufStart_ = start;
    ufLength_ = size - start;
    ufDone_ = 0;
    StartProgressThread();
    window_.StartProgress(static_cast<int>(ufLength_));
    SendUserFunctionChunk();
}

void CDlgTransfer::SendUserFunctionChunk()
{
    // ufDone_ counts from the start of the area and is the controller address; the place in the
    // buffer is ufStart_ further on. An area of 300 bytes goes out as 128, 128 and 44.
    ufChunk_ = std::min<std::uint32_t>(ufLength_ - ufDone_, 128);
    NewRequest(kTagUserFunctionWrite)
        ->WriteMemory(static_cast<std::uint16_t>(ufDone_), std::span(ufBuffer_).subspan(ufStart_ + ufDone_, ufChunk_),
                      9);
}

void CDlgTransfer::OnUserFunctionWrite(int result)
{
    if (result != kResultDone) {
        ufBuffer_.clear();
        Finish(kFinishCommFailed);
        return;
    }
    if (ReplyByte() == 1) {
        ufBuffer_.clear();
        platform::ShowMessage(kIdsUserFunctionRefused);
        Finish(kFinishCancelled);
        return;
    }
    // Counted only after the reply, so the progress shows bytes the controller has answered for.
    // ufChunk_ still holds the length just sent, because SendUserFunctionChunk sets the next one
    // later.
    ufDone_ += ufChunk_;
    window_.SetProgress(18, ufDone_, ufLength_, 0);
    if (ufDone_ < ufLength_) {
        SendUserFunctionChunk();
        return;
    }
    ufBuffer_.clear();
    FinishAfterPause(kFinishDone);
}

} // namespace korveld::comm
