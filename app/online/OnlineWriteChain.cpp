/*
 * Writes the remote I/O table, ladder program, link table or extended I/O set to the controller as
 * a chain of tagged requests. Start prepares the data and asks for the controller's status; after
 * that OnReply takes one reply at a time and picks the next request by its tag, until FinishOnline
 * ends the chain. What must survive between replies, such as the block number and the remaining
 * bytes, lives in the operation's shared state. A running controller is written only after a stop
 * or, for the ladder program, an accepted run change. Tags 99 and 100 are not consumed here;
 * AfterFirstPage and SendNextBlock continue after those page selections.
 */
#include "app/online/OnlineWriteChain.h"

#include "app/online/COnlineOperation.h"
#include "app/transfer/LinkTableModel.h"
#include "app/online/OnlineStrings.h"
#include "comm/CommState.h"
#include "comm/ControllerImageLayout.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <algorithm>
#include <iterator>

namespace korveld::app {

namespace {

using L = comm::ControllerImageLayout;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

// A zero first byte means accepted. An empty reply counts as refused, so no step goes on without
// an acknowledgement.
bool Refused(const comm::CPlcRequest& reply)
{
    return reply.GetReplyLength() < 1 || reply.GetReplyData()[0] != 0;
}

// Status reply byte 21, bit 0x20 clear: the controller runs.
bool IsRunning(const comm::CPlcRequest& reply)
{
    // The length test keeps byte 21 in range: at least 22 bytes are needed, and a shorter reply
    // gives false.
    return reply.GetReplyLength() > 21 && (reply.GetReplyData()[21] & 0x20) == 0;
}

// Only an explicit Yes gives true. On any other answer the callers end the chain with
// kFinishStoppedQuiet and send no stop.
bool AskStop()
{
    return platform::ShowMessage(kIdsStopAndTranslate, platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question, platform::kIdNo) == platform::kIdYes;
}

// Bytes to send for one program block. A size of 300 has lastBlock 2 and lastBytes 44, so block 2
// carries 44 bytes; a size of 256 has lastBytes 0, which means that the last block is a full 128.
std::uint16_t BlockCount(const OnlineState& s, int block)
{
    if (block == s.lastBlock && s.lastBytes != 0)
        return s.lastBytes;
    return 128;
}

// Returns a view into v, not a copy, so v must not be resized while the span is in use. The range
// is cut at the end of the data: offset 256 with n 128 in a 300-byte vector gives 44 bytes. The
// first test also keeps the subtraction from wrapping.
std::span<const std::uint8_t> Slice(const std::vector<std::uint8_t>& v, std::size_t offset, std::size_t n)
{
    if (offset >= v.size())
        return {};
    return {v.data() + offset, std::min(n, v.size() - offset)};
}

} // namespace

// Each branch must either send its status request or call FinishOnline, because only a reply moves
// the chain on. An unknown kind is stored but sends nothing.
void OnlineWriteChain::Start(int kind)
{
    auto& s = op_.Mutable();
    auto& host = op_.Host();
    s.kind = kind;
    s.block = 0;
    switch (kind) {
    case kOnlineRio:
        op_.StartProgress(kIdsWinToPlc, Text(kIdsNormalArea), Text(kIdsRioOnline));
        host.SetProgressRange(1);
        op_.NewRequest(46).ReadStatus();
        return;
    case kOnlineLadder:
        op_.StartProgress(kIdsWinToPlc, Text(s.programArea == 1 ? kIdsExtendArea : kIdsNormalArea),
                          Text(kIdsLadderOnline));
        host.SetProgressRange(1);
        s.direction = 1;
        // An image without a program cannot be written.
        if (s.programImage.size() <= L::kHeaderSize) {
            // Passing this test also guarantees a size of at least 1 in PrepareAndClear, where
            // size - 1 would otherwise wrap.
            op_.FinishOnline(kFinishDataError, kOnlineLadder);
            return;
        }
        op_.NewRequest(63).ReadStatus();
        return;
    case kOnlineLink: {
        const std::string file =
            s.linkTableFileName.empty() ? Text(kIdsLinkOnline) : ProgressFileText(s.linkTableFileName);
        op_.StartProgress(kIdsWinToPlc, Text(kIdsNormalArea), file);
        // Has to run before the range is set, because it fills linkTotal. A total of 300 bytes
        // gives a range of 2; less than 128 bytes, or a failed build that leaves the total at 0,
        // gives 1.
        const int built = BuildLinkImage();
        host.SetProgressRange(static_cast<int>(std::max<std::size_t>(s.linkTotal / 128, 1)));
        switch (built) {
        case 1: op_.FinishOnline(kFinishSizeOver, kOnlineLink); return;
        case 2:
            host.ReportTransferResult(kFinishCannotOpenFile);
            op_.FinishOnline(kFinishCannotOpenFile, kOnlineLink);
            return;
        case 3: op_.FinishOnline(kFinishDataError, kOnlineLink); return;
        default: op_.NewRequest(54).ReadStatus(); return;
        }
    }
    case kOnlineExtendedIo: {
        const std::string file =
            s.extendedIoFileName.empty() ? Text(kIdsExtendedIoOnline) : ProgressFileText(s.extendedIoFileName);
        op_.StartProgress(kIdsWinToPlc, Text(kIdsNormalArea), file);
        host.SetProgressRange(1);
        if (!s.extendedIoFileName.empty()) {
            std::uint8_t slots[16] = {};
            auto doc = host.MakeExtendedIoDocument();
            // A file that cannot be read must not clear the controller's table.
            if (!doc || !doc->ReadTableFile(s.extendedIoFileName, slots)) {
                s.extendedIoFileName.clear();
                host.ReportTransferResult(kFinishCannotOpenFile);
                op_.FinishOnline(kFinishCannotOpenFile, kOnlineExtendedIo);
                return;
            }
            // The 16 slots from the file replace the image that is sent under tag 97. Without a
            // file name, the image already in the state is sent.
            s.extendedIoImage.assign(std::begin(slots), std::end(slots));
        }
        op_.NewRequest(95).ReadStatus();
        return;
    }
    default: return;
    }
}

// Fills the table from the active grid, or with zeros if no remote I/O document is active, and
// checks it against the controller kind. On false the operation has already been finished, so the
// caller must return without sending anything.
bool OnlineWriteChain::TakeRioTable(std::uint8_t (&table)[256])
{
    auto& host = op_.Host();
    std::fill(std::begin(table), std::end(table), std::uint8_t{0});
    if (IRioTableDocument* doc = host.ActiveRioDocument())
        doc->GetTableFromGrid(table);
    if (COnlineOperation::IsRioTableForPlc(table, host.PlcKind()))
        return true;
    (void)platform::ShowMessage(kIdsRioNotForPlc);
    // The box has said it all; the operation still ends so the frame comes back.
    op_.FinishOnline(kFinishSilent, kOnlineRio);
    return false;
}

// Takes the table again instead of relying on the check made before the stop question, so the
// grid's current content is what gets checked and sent.
void OnlineWriteChain::WriteRioTable()
{
    std::uint8_t table[256];
    if (!TakeRioTable(table))
        return;
    std::uint16_t words[128];
    // The low byte comes first: bytes 0x34 and 0x12 become the word 0x1234.
    for (std::size_t i = 0; i < 128; ++i)
        words[i] = static_cast<std::uint16_t>(table[2 * i] | (table[2 * i + 1] << 8));
    op_.NewRequest(48).WriteRemoteIoTable(words);
}

// Areas 0 and 1 are selected first and the chain continues at tag 65; any other value skips the
// selection and starts the program write at once.
void OnlineWriteChain::AreaStep()
{
    const int area = op_.Mutable().programArea;
    if (area == 0 || area == 1)
        op_.NewRequest(65).SelectArea(static_cast<std::uint8_t>(area));
    else
        BeginProgramWrite();
}

// Kind 7 needs page 0 selected before anything is cleared or written; the other kinds go straight
// to the clear.
void OnlineWriteChain::BeginProgramWrite()
{
    if (op_.Host().PlcKind() == 7)
        op_.NewRequest(99).SelectProgramPage(0, 2);
    else
        PrepareAndClear();
}

void OnlineWriteChain::AfterFirstPage() { PrepareAndClear(); }

// Brings the image into write order, derives the block counts from its size, and sends the clear
// request whose reply (tag 66) starts the actual writing.
void OnlineWriteChain::PrepareAndClear()
{
    auto& s = op_.Mutable();
    comm::PreSwapForWrite(s.programImage);
    s.size = static_cast<std::uint32_t>(s.programImage.size() - L::kHeaderSize);
    // The size is at least 1 here, thanks to the check in Start. 300 bytes give lastBlock 2 and
    // lastBytes 44; 256 bytes give lastBlock 1 and lastBytes 0.
    s.lastBlock = static_cast<std::uint16_t>((s.size - 1) / 128);
    s.lastBytes = static_cast<std::uint16_t>(s.size % 128);
    if (s.size > L::kPageBytes) {
        if (op_.Host().PlcKind() != 7) {
            (void)platform::ShowMessage(kIdsProgramTooLarge);
            op_.FinishOnline(kFinishWriteFailed, kOnlineLadder);
            return;
        }
        s.twoPages = true;
    }
    op_.NewRequest(66).ClearArea(2);
}

// Block 511 ends at byte 65536, the first offset that a 16-bit address cannot hold. With two
// pages, the second one is therefore selected before block 512, and the block number is not
// advanced until SendNextBlock runs.
void OnlineWriteChain::NextProgramBlock()
{
    auto& s = op_.Mutable();
    if (s.block == 511 && s.twoPages) {
        op_.NewRequest(100).SelectProgramPage(1, 2);
        return;
    }
    SendNextBlock();
}

void OnlineWriteChain::SendNextBlock()
{
    ++op_.Mutable().block;
    SendProgramBlock();
}

void OnlineWriteChain::SendProgramBlock()
{
    auto& s = op_.Mutable();
    // The offset into the image counts through both pages, while the address sent is relative to
    // pageBase. For block 512 the offset is 65536, so a pageBase of 65536 makes the address 0.
    const unsigned at = 128u * static_cast<unsigned>(s.block);
    op_.NewRequest(70).WriteProgram(static_cast<std::uint16_t>(at - s.pageBase),
                                    Slice(s.programImage, L::kHeaderSize + at, BlockCount(s, s.block)));
}

// Fills linkBuffer and linkTotal from the named file or, without a name, from the active link
// window. Returns 0 when ready, 1 when the table exceeds the controller's buffer, 2 when the file
// cannot be read and 3 when its content cannot be used. linkTotal is reset first, so a failure
// leaves it at 0.
int OnlineWriteChain::BuildLinkImage()
{
    auto& s = op_.Mutable();
    auto& host = op_.Host();
    const std::size_t capacity = comm::GetLinkTableBufferSize(host.PlcKind());
    s.linkTotal = 0;
    if (!s.linkTableFileName.empty()) {
        const auto fileWords = tables::CLinkTable::ReadFileWords(s.linkTableFileName, 1);
        if (!fileWords)
            return 2;
        const std::vector<std::uint16_t>& words = *fileWords;
        auto table = host.MakeLinkTable(1);
        if (!table)
            return 3;
        const std::uint16_t* p = words.data();
        std::size_t remaining = words.size();
        if (table->ReadWordImage(p, remaining) != 4)
            return 3;
        std::vector<std::uint16_t> out(capacity / 2, 0);
        std::size_t errorPosition = 0, used = 0;
        if (table->WriteWordImage(out.data(), errorPosition, out.size(), used) == 1)
            return 1;
        used = std::min(used, out.size());
        // The buffer is zero-filled to full capacity, but linkTotal covers just the words used, so
        // the padding is not sent.
        s.linkBuffer.assign(capacity, 0);
        for (std::size_t i = 0; i < used; ++i) {
            s.linkBuffer[2 * i] = static_cast<std::uint8_t>(out[i]);
            s.linkBuffer[2 * i + 1] = static_cast<std::uint8_t>(out[i] >> 8);
        }
        s.linkTotal = used * 2;
        s.fileSidePending = true;
        return 0;
    }
    ILinkTableDocument* doc = host.ActiveLinkDocument();
    std::vector<std::uint16_t> words;
    if (doc) {
        words = doc->GetWordImage();
        doc->FreeWordImage();
    }
    // The capacity is in bytes and the image in words, hence the factor of 2. With no active
    // document the image is empty and the total becomes 0.
    if (words.size() * 2 > capacity)
        return 1;
    s.linkBuffer.assign(words.size() * 2, 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        s.linkBuffer[2 * i] = static_cast<std::uint8_t>(words[i]);
        s.linkBuffer[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    s.linkTotal = words.size() * 2;
    return 0;
}

// Sends the next piece of at most 128 bytes. linkRemaining is lowered by the reply to tag 56, not
// here, so the position follows what the controller has accepted. A total of 300 goes out as 128
// bytes at 0, 128 at 128 and 44 at 256.
void OnlineWriteChain::SendLinkChunk(bool first)
{
    auto& s = op_.Mutable();
    if (first) {
        s.linkRemaining = s.linkTotal;
        s.block = 0;
    } else {
        ++s.block;
    }
    s.linkChunk = static_cast<std::uint16_t>(std::min<std::size_t>(s.linkRemaining, 128));
    const std::size_t at = s.linkTotal - s.linkRemaining;
    op_.NewRequest(56).WriteMemory(static_cast<std::uint16_t>(at), Slice(s.linkBuffer, at, s.linkChunk), 6);
}

// Two kinds of failure are kept apart: a nonzero result means the exchange itself failed, while
// Refused means the controller answered with a refusal. A true return means the tag belonged to
// this chain, even if the step failed.
bool OnlineWriteChain::OnReply(int result, std::int32_t tag, const comm::CPlcRequest& reply)
{
    auto& s = op_.Mutable();
    auto& host = op_.Host();
    auto fail = [&](int kind) {
        op_.FinishOnline(kFinishCommError, kind);
        return true;
    };
    switch (tag) {
    // Remote I/O table.
    case 46:
        if (result != 0)
            return fail(kOnlineRio);
        if (IsRunning(reply)) {
            // A table the controller cannot take is refused before the
            // question: the controller is never stopped for nothing.
            std::uint8_t table[256];
            // Only the verdict counts here; this copy is dropped, and WriteRioTable builds its own
            // after the stop.
            if (!TakeRioTable(table))
                return true;
            if (AskStop())
                op_.NewRequest(47).SetRunStop(3);
            else
                op_.FinishOnline(kFinishStoppedQuiet, kOnlineRio);
        } else {
            WriteRioTable();
        }
        return true;
    case 47:
        if (result != 0)
            return fail(kOnlineRio);
        if (Refused(reply))
            op_.FinishOnline(kFinishStopped, kOnlineRio);
        else
            WriteRioTable();
        return true;
    case 48:
        if (result != 0)
            return fail(kOnlineRio);
        if (Refused(reply)) {
            op_.FinishOnline(kFinishWriteFailed, kOnlineRio);
            return true;
        }
        host.ProgressStep(14, 0, 0);
        host.Pause(500);
        host.ClearActiveModified();
        op_.FinishOnline(kFinishDone, kOnlineRio);
        return true;

    // Ladder program.
    case 63:
        if (result != 0)
            return fail(kOnlineLadder);
        if (!IsRunning(reply)) {
            AreaStep();
        } else if (host.PlcKind() == 5) {
            // Kind 5 is not offered a change during run, so its only choices are to stop or to
            // give up.
            if (AskStop())
                op_.NewRequest(64).SetRunStop(3);
            else
                op_.FinishOnline(kFinishStoppedQuiet, kOnlineLadder);
        } else {
            // Yes keeps the controller running and opens a run change, No stops it first, and any
            // other answer ends the chain with nothing written.
            switch (platform::ShowMessage(kIdsChangeDuringRun, platform::PromptButtons::YesNoCancel,
                                          platform::PromptIcon::Question, platform::kIdCancel)) {
            case platform::kIdYes: op_.NewRequest(88).BeginRunChange(); break;
            case platform::kIdNo: op_.NewRequest(64).SetRunStop(3); break;
            default: op_.FinishOnline(kFinishStoppedQuiet, kOnlineLadder); break;
            }
        }
        return true;
    case 64:
        if (result != 0)
            return fail(kOnlineLadder);
        if (Refused(reply))
            op_.FinishOnline(kFinishRunStopFailed, kOnlineLadder);
        else
            AreaStep();
        return true;
    case 88:
        // Result 4 is reported separately as not possible now, before the general test would turn
        // it into a communication error.
        if (result == 4) {
            op_.FinishOnline(kFinishNotNow, kOnlineLadder);
        } else if (result != 0 || Refused(reply)) {
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
        } else {
            // Remembered until the commit reply, where it decides whether tag 89 must still close
            // the run change.
            s.runChange = true;
            AreaStep();
        }
        return true;
    case 65:
        if (result != 0)
            return fail(kOnlineLadder);
        if (Refused(reply))
            op_.FinishOnline(kFinishAreaChangeFailed, kOnlineLadder);
        else
            BeginProgramWrite();
        return true;
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71: {
        if (result != 0)
            return fail(kOnlineLadder);
        if (Refused(reply)) {
            op_.FinishOnline(kFinishWriteFailed, kOnlineLadder);
            return true;
        }
        // From here one counter, s.block, serves each phase in turn and is reset between them: set
        // values (67), system area and its tail (68), size word (69), program blocks (70), then
        // the commit (71).
        const auto& img = s.programImage;
        if (tag == 66) {
            host.SetProgressRange(s.lastBlock + 36);
            s.block = 0;
            op_.NewRequest(67).WriteMemory(L::kSetValueAddress, Slice(img, 0, 128), 0);
        } else if (tag == 67) {
            host.ProgressStep(0, s.block + 1, 0);
            // The reply belongs to the block just written, so the counter is raised only if
            // another one follows; after the last, the system area starts again at 0.
            if (s.block < L::kSetValueBlocks - 1) {
                ++s.block;
                const unsigned at = 128u * static_cast<unsigned>(s.block);
                op_.NewRequest(67).WriteMemory(static_cast<std::uint16_t>(L::kSetValueAddress + at),
                                               Slice(img, L::kSetValueOffset + at, 128), 0);
            } else {
                s.block = 0;
                op_.NewRequest(68).WriteMemory(L::kWriteSystemAddress, Slice(img, L::kWriteSystemOffset, 128), 1);
            }
        } else if (tag == 68) {
            host.ProgressStep(1, s.block + 1, 0);
            if (s.block < L::kSystemRamBlocks - 1) {
                ++s.block;
                const unsigned at = 128u * static_cast<unsigned>(s.block);
                op_.NewRequest(68).WriteMemory(static_cast<std::uint16_t>(L::kWriteSystemAddress + at),
                                               Slice(img, L::kWriteSystemOffset + at, 128), 1);
            } else if (s.block == L::kSystemRamBlocks - 1) {
                // The value one past the last full block marks the tail write. When its reply
                // arrives, neither test above matches, and the chain moves on to the size word.
                s.block = L::kSystemRamBlocks;
                op_.NewRequest(68).WriteMemory(L::kWriteTailAddress, Slice(img, L::kWriteTailOffset, L::kWriteTailBytes),
                                               1);
            } else {
                s.block = 0;
                op_.NewRequest(69).WriteMemory(L::kSizeWordAddress, Slice(img, L::kSizeWordOffset, 2), 1);
            }
        } else if (tag == 69) {
            s.block = 0;
            SendProgramBlock();
        } else if (tag == 70) {
            host.ProgressStep(2, s.block + 1, static_cast<int>(s.size));
            // With lastBlock 2, the replies for blocks 0 and 1 send the next block and the reply
            // for block 2 sends the commit.
            if (s.block < s.lastBlock)
                NextProgramBlock();
            else
                op_.NewRequest(71).CommitWrite();
        } else { // 71
            if (s.runChange)
                op_.NewRequest(89).EndRunChange();
            else
                op_.FinishOnline(kFinishDone, kOnlineLadder);
        }
        return true;
    }
    case 89:
        if (result != 0)
            return fail(kOnlineLadder);
        // A refusal ends the operation as paused and leaves runChange set; it is cleared only once
        // the controller has accepted the end of the change.
        if (Refused(reply)) {
            op_.FinishOnline(kFinishPaused, kOnlineLadder);
        } else {
            s.runChange = false;
            op_.FinishOnline(kFinishDone, kOnlineLadder);
        }
        return true;

    // Link table.
    case 54:
        if (result != 0)
            return fail(kOnlineLink);
        if (!IsRunning(reply)) {
            // The first chunk waits for the clear to be accepted, whether the controller was
            // already stopped or is stopped through tag 55.
            op_.NewRequest(94).ClearArea(5);
        } else if (AskStop()) {
            op_.NewRequest(55).SetRunStop(3);
        } else {
            op_.FinishOnline(kFinishStoppedQuiet, kOnlineLink);
        }
        return true;
    case 55:
        if (result != 0)
            return fail(kOnlineLink);
        if (Refused(reply))
            op_.FinishOnline(kFinishRunStopFailed, kOnlineLink);
        else
            op_.NewRequest(94).ClearArea(5);
        return true;
    case 94:
        if (result != 0)
            return fail(kOnlineLink);
        if (Refused(reply))
            op_.FinishOnline(kFinishWriteFailed, kOnlineLink);
        else
            SendLinkChunk(true);
        return true;
    case 56:
    case 27: {
        if (result != 0)
            return fail(kOnlineLink);
        if (Refused(reply)) {
            op_.FinishOnline(kFinishWriteFailed, kOnlineLink);
            return true;
        }
        if (tag == 56) {
            host.ProgressStep(15, s.block + 1, static_cast<int>(s.linkTotal));
            // The minimum keeps the unsigned remainder from wrapping below zero.
            s.linkRemaining -= std::min<std::size_t>(s.linkChunk, s.linkRemaining);
            if (s.linkRemaining > 0) {
                SendLinkChunk(false);
                return true;
            }
            // Kind 7 closes the area with one more request, and its reply (tag 27) comes back
            // through this case to the common ending below. Other kinds pause and finish directly.
            if (host.PlcKind() == 7) {
                op_.NewRequest(27).FinishAreaWrite(6);
                return true;
            }
            host.Pause(500);
        }
        const bool fromFile = !s.linkTableFileName.empty();
        s.reportAtProgressEnd = fromFile;
        op_.FinishOnline(kFinishDone, kOnlineLink);
        if (fromFile)
            op_.PassCompareLatch(); // the second of data and window ends the file-side state
        return true;
    }

    // Extended I/O table set.
    case 95:
        if (result != 0) {
            // The name makes Start take the file as its source, so it is dropped before this
            // failure ends the chain.
            s.extendedIoFileName.clear();
            return fail(kOnlineExtendedIo);
        }
        if (!IsRunning(reply)) {
            op_.NewRequest(97).WriteExtendedIo(s.extendedIoImage);
        } else if (AskStop()) {
            op_.NewRequest(96).SetRunStop(3);
        } else {
            op_.FinishOnline(kFinishStoppedQuiet, kOnlineExtendedIo);
        }
        return true;
    case 96:
        if (result != 0) {
            s.extendedIoFileName.clear();
            return fail(kOnlineExtendedIo);
        }
        if (Refused(reply)) {
            s.extendedIoFileName.clear();
            op_.FinishOnline(kFinishRunStopFailed, kOnlineExtendedIo);
        } else {
            op_.NewRequest(97).WriteExtendedIo(s.extendedIoImage);
        }
        return true;
    case 97:
        if (result != 0) {
            s.extendedIoFileName.clear();
            return fail(kOnlineExtendedIo);
        }
        host.ProgressStep(17, 0, 16);
        if (Refused(reply)) {
            op_.FinishOnline(kFinishWriteFailed, kOnlineExtendedIo);
        } else {
            // Data from a file says nothing about the open window, so the window's modified mark
            // is cleared only when its own entries were sent.
            if (!s.extendedIoFileName.empty())
                s.reportAtProgressEnd = true;
            else
                host.ClearActiveModified(); // the window's entries are the controller's now
            op_.FinishOnline(kFinishDone, kOnlineExtendedIo);
        }
        // Cleared last, because the branch above still needs the name to tell the two sources
        // apart.
        s.extendedIoFileName.clear();
        return true;
    // False leaves the reply to the caller; this includes the page selections 99 and 100.
    default: return false;
    }
}

} // namespace korveld::app
