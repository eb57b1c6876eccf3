/*
 * Performs the reads from the controller as a sequence of steps keyed by request tag. Start opens
 * the progress window and sends the first request; OnReply then checks each reply, stores its
 * bytes and sends the next request or finishes. A ladder read passes through the size word, set
 * values, system memory, information block and program blocks, and FinishLadder gives the image to
 * a comparison, the hold monitor or a ladder window. Position and buffers live in the operation's
 * OnlineState, so two reads cannot overlap.
 */
#include "app/online/OnlineReadChain.h"

#include "app/online/COnlineOperation.h"
#include "app/online/OnlineLadderTitle.h"
#include "app/online/OnlineStrings.h"
#include "comm/CommState.h"
#include "comm/ControllerImageLayout.h"
#include "comm/FrameCodec.h"
#include "platform/Prompt.h"
#include "platform/SafeFileWrite.h"
#include "plcdef/NumberText.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace korveld::app {

namespace {

using L = comm::ControllerImageLayout;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

bool Refused(const comm::CPlcRequest& reply)
{
    // An empty reply counts as a refusal, and the length test comes first so that its first byte
    // is not taken for an answer.
    return reply.GetReplyLength() < 1 || reply.GetReplyData()[0] != 0;
}

constexpr std::size_t kReplyRoom = comm::kFrameBufferSize - comm::kFrameHeaderSize;

// What the bytes of a reply may fill: never more than the reply buffer holds.
void CopyOut(const comm::CPlcRequest& reply, std::uint8_t* out, std::size_t room, std::size_t n)
{
    // room is the space left at the destination, so the smallest of the three limits keeps both
    // the read and the write inside their buffers.
    n = std::min({n, room, kReplyRoom});
    std::memcpy(out, reply.GetReplyData(), n);
}

std::uint16_t BlockCount(const OnlineState& s, int block)
{
    // lastBytes is 0 when the size is a multiple of 128, and the last block is then a full one.
    if (block == s.lastBlock && s.lastBytes != 0)
        return s.lastBytes;
    return 128;
}

} // namespace

void OnlineReadChain::Start(int kind)
{
    auto& s = op_.Mutable();
    s.kind = kind;
    s.direction = 0;
    s.block = 0;
    switch (kind) {
    case kOnlineRio:
        op_.StartProgress(kIdsPlcToWin, Text(kIdsNormalArea), Text(kIdsRioOnline));
        op_.Host().SetProgressRange(1);
        op_.NewRequest(45).ReadRemoteIoTable();
        return;
    case kOnlineLadder: StartLadder(false); return;
    case kOnlineHold: StartLadder(true); return;
    case kOnlineLink: {
        const std::size_t capacity = comm::GetLinkTableBufferSize(op_.Host().PlcKind());
        s.linkBuffer.assign(capacity, 0);
        s.linkTotal = s.linkRemaining = capacity;
        // The first chunk is the whole table if it has 128 bytes or fewer; the reply handler works
        // out the later ones.
        s.linkChunk = static_cast<std::uint16_t>(std::min<std::size_t>(capacity, 128));
        std::string file = Text(kIdsLinkOnline);
        if (!s.linkTableFileName.empty()) {
            file = ProgressFileText(s.linkTableFileName);
            // A read to a file opens no window. The flag also keeps ReportByCode silent, and the
            // result goes out through ReportTransferResult.
            s.fileSidePending = true;
        }
        op_.StartProgress(kIdsPlcToWin, Text(kIdsNormalArea), file);
        // A table smaller than 128 bytes would otherwise give a range of 0.
        op_.Host().SetProgressRange(static_cast<int>(std::max<std::size_t>(capacity / 128, 1)));
        op_.NewRequest(53).ReadMemory(0, s.linkChunk, 6);
        return;
    }
    case kOnlineExtendedIo: {
        const std::string file =
            s.extendedIoFileName.empty() ? Text(kIdsExtendedIoOnline) : ProgressFileText(s.extendedIoFileName);
        op_.StartProgress(kIdsPlcToWin, Text(kIdsNormalArea), file);
        op_.Host().SetProgressRange(1);
        op_.NewRequest(98).ReadExtendedIo();
        return;
    }
    default: return;
    }
}

void OnlineReadChain::StartLadder(bool hold)
{
    auto& s = op_.Mutable();
    s.holdRead = hold;
    // The latch may be left set by an earlier read; the first event of this one would then be
    // taken for the second.
    if (hold)
        s.holdLatch = false;
    const std::string file = Text(hold ? kIdsHoldMonitor : kIdsLadderOnline);
    const int plcKind = op_.Host().PlcKind();
    if (plcKind == 2) {
        // The normal area stands unless the user declines it in the question; a hold read takes it
        // without asking.
        s.programArea = 0;
        if (!hold && platform::ShowMessage(kIdsReadNormalArea, platform::PromptButtons::YesNo,
                                           platform::PromptIcon::Question) != platform::kIdYes)
            s.programArea = 1;
        op_.StartProgress(kIdsPlcToWin, Text(s.programArea == 1 ? kIdsExtendArea : kIdsNormalArea), file);
        op_.Host().SetProgressRange(1);
        op_.NewRequest(57).SelectArea(static_cast<std::uint8_t>(s.programArea));
        return;
    }
    // No area was chosen, which keeps the area text out of the window title.
    s.programArea = -1;
    op_.StartProgress(kIdsPlcToWin, Text(kIdsNormalArea), file);
    op_.Host().SetProgressRange(1);
    // Kind 7 has its first program page selected before anything is read; OnRequestDone calls
    // AfterFirstPage once the reply to tag 99 is accepted.
    if (plcKind == 7) {
        op_.NewRequest(99).SelectProgramPage(0, 2);
        return;
    }
    ReadSizeWord();
}

void OnlineReadChain::AfterFirstPage() { ReadSizeWord(); }

// The ladder paths meet here: directly, after the area choice of kind 2, or after the page
// selection of kind 7.
void OnlineReadChain::ReadSizeWord() { op_.NewRequest(58).ReadMemory(L::kSizeWordAddress, 2, 1); }

void OnlineReadChain::BeginImage()
{
    auto& s = op_.Mutable();
    const int plcKind = op_.Host().PlcKind();
    // From here on size is two bytes more than the size word gave, so it is at least 2 and the
    // size - 1 below cannot wrap.
    s.size += 2;
    // Program addresses are 16 bits: only the paged kind holds more than one page.
    if (s.size > L::kPageBytes && plcKind != 7) {
        op_.FinishOnline(kFinishDataError, kOnlineLadder);
        return;
    }
    // With a size of 300, lastBlock is 299 / 128 = 2 and lastBytes is 44: two full blocks and one
    // of 44 bytes. With 256 they are 1 and 0, two full blocks.
    s.lastBlock = static_cast<std::uint16_t>((s.size - 1) / 128);
    s.lastBytes = static_cast<std::uint16_t>(s.size % 128);
    s.image.assign(L::kHeaderSize + s.size, 0);
    // The image keeps the word as the controller sent it, high byte first, without the doubling or
    // the two added bytes.
    s.image[L::kSizeWordOffset] = static_cast<std::uint8_t>(s.sizeWord >> 8);
    s.image[L::kSizeWordOffset + 1] = static_cast<std::uint8_t>(s.sizeWord);
    s.twoPages = plcKind == 7 && s.size > L::kPageBytes;
    op_.Host().SetProgressRange(s.lastBlock + 36);
    s.block = 0;
    op_.NewRequest(59).ReadMemory(L::kSetValueAddress, 128, 0);
}

void OnlineReadChain::CopyReply(const comm::CPlcRequest& reply, std::size_t offset, std::size_t n)
{
    auto& img = op_.Mutable().image;
    // An offset past the end is ignored, and a copy that starts inside the image is cut at its
    // end.
    if (offset >= img.size())
        return;
    CopyOut(reply, img.data() + offset, img.size() - offset, n);
}

void OnlineReadChain::NextProgramBlock()
{
    auto& s = op_.Mutable();
    // Block 511 ends at 512 * 128 = 0x10000, the end of what 16 bits can address. The second page
    // has to be selected first, and the reply to tag 100 then calls SendNextBlock.
    if (s.block == 511 && s.twoPages) {
        op_.NewRequest(100).SelectProgramPage(1, 2);
        return;
    }
    SendNextBlock();
}

void OnlineReadChain::SendNextBlock()
{
    auto& s = op_.Mutable();
    // Stepped before sending, so that the reply handler finds the number of the block it has just
    // received.
    ++s.block;
    // Block 3 is read at 384. Block 512 gives 65536 - 0x10000 = 0, the start of the second page.
    const auto address = static_cast<std::uint16_t>(128u * static_cast<unsigned>(s.block) - s.pageBase);
    op_.NewRequest(62).ReadProgram(address, BlockCount(s, s.block));
}

bool OnlineReadChain::OnReply(int result, std::int32_t tag, const comm::CPlcRequest& reply)
{
    auto& s = op_.Mutable();
    auto& host = op_.Host();
    // A known tag returns true even when its step failed, because the reply has been dealt with.
    // Each case tests the result before it touches the reply's data.
    switch (tag) {
    case 45: { // remote I/O table
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineRio);
            return true;
        }
        std::uint8_t table[256] = {};
        CopyOut(reply, table, sizeof table, 256);
        host.ProgressStep(14, 0, 0);
        plcdef::SwapWordBytes(table, sizeof table);
        if (s.fileSidePending) {
            host.Pause(500);
            host.CompareWithVerifyFile(kOnlineRio, table);
            op_.FinishOnline(kFinishDone, kOnlineRio);
            // This is the data side of the latch; OnProgressEnd passes the window side.
            op_.PassCompareLatch();
        } else {
            if (IRioTableDocument* doc = host.OpenRioOnline())
                doc->FillGridFromTable(table);
            host.Pause(500);
            op_.FinishOnline(kFinishDone, kOnlineRio);
        }
        return true;
    }
    case 57:
        if (result != 0)
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
        else if (Refused(reply))
            op_.FinishOnline(kFinishAreaChangeFailed, kOnlineLadder);
        else
            ReadSizeWord();
        return true;
    case 58:
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
            return true;
        }
        // The high byte comes first: 0x12 0x34 gives 0x1234.
        s.sizeWord = static_cast<std::uint16_t>((reply.GetReplyData()[0] << 8) | reply.GetReplyData()[1]);
        s.size = s.sizeWord;
        // For kind 7 the unit of the size word is not known yet, so eight bytes at the address it
        // names are read to find out.
        if (host.PlcKind() == 7)
            op_.NewRequest(103).ReadProgram(s.sizeWord, 8);
        else
            BeginImage();
        return true;
    case 103: {
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
            return true;
        }
        // A size word that counts words leaves program bytes at its own address.
        const std::uint8_t* d = reply.GetReplyData();
        // Eight bytes of 0xFF mean the program ends there and the word counts bytes. Any other
        // byte means it counts words, so 0x4000 becomes 0x8000 bytes.
        if (std::any_of(d, d + 8, [](std::uint8_t b) { return b < 0xFF; }))
            s.size *= 2;
        BeginImage();
        return true;
    }
    case 59:
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
            return true;
        }
        host.ProgressStep(0, s.block + 1, 0);
        CopyReply(reply, L::kSetValueOffset + 128u * static_cast<unsigned>(s.block), 128);
        // block counts within the current phase and goes back to 0 before the next one, so a
        // single counter serves all phases of the image.
        if (s.block < L::kSetValueBlocks - 1) {
            ++s.block;
            op_.NewRequest(59).ReadMemory(static_cast<std::uint16_t>(L::kSetValueAddress + 128 * s.block), 128, 0);
        } else {
            s.block = 0;
            op_.NewRequest(60).ReadMemory(0, 128, 1);
        }
        return true;
    case 60:
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
            return true;
        }
        host.ProgressStep(1, s.block + 1, 0);
        // The index one past the last full block stands for the short tail, which has an address,
        // offset and length of its own.
        if (s.block == L::kSystemRamBlocks)
            CopyReply(reply, L::kSystemTailOffset, L::kSystemTailBytes);
        else
            CopyReply(reply, L::kSystemRamOffset + 128u * static_cast<unsigned>(s.block), 128);
        if (s.block < L::kSystemRamBlocks - 1) {
            ++s.block;
            op_.NewRequest(60).ReadMemory(static_cast<std::uint16_t>(128 * s.block), 128, 1);
        } else if (s.block == L::kSystemRamBlocks - 1) {
            s.block = L::kSystemRamBlocks;
            op_.NewRequest(60).ReadMemory(L::kSystemTailAddress, L::kSystemTailBytes, 1);
        } else {
            s.block = 0;
            op_.NewRequest(61).ReadInfoBlock(1);
        }
        return true;
    case 61:
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
            return true;
        }
        CopyReply(reply, L::kInfoBlockOffset, 128);
        s.block = 0;
        // Block 0 is requested directly, since SendNextBlock steps the counter before it sends.
        op_.NewRequest(62).ReadProgram(0, BlockCount(s, 0));
        return true;
    case 62: {
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineLadder);
            return true;
        }
        host.ProgressStep(2, s.block + 1, static_cast<int>(s.size));
        // The offset uses the running block number, not the page address, so the second page lands
        // right behind the first in the image.
        const std::size_t offset = L::kHeaderSize + 128u * static_cast<unsigned>(s.block);
        CopyReply(reply, offset, BlockCount(s, s.block));
        if (s.block < s.lastBlock)
            NextProgramBlock();
        else
            FinishLadder();
        return true;
    }
    case 53: { // link table
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineLink);
            return true;
        }
        host.ProgressStep(15, s.block + 1, static_cast<int>(s.linkTotal));
        // Bytes received so far: with 300 in all and 172 remaining, this chunk goes to offset 128.
        const std::size_t at = s.linkTotal - s.linkRemaining;
        CopyOut(reply, s.linkBuffer.data() + at, s.linkBuffer.size() - at, s.linkChunk);
        // Limiting the step to what remains keeps the unsigned count from wrapping below 0.
        s.linkRemaining -= std::min<std::size_t>(s.linkChunk, s.linkRemaining);
        if (s.linkRemaining > 0) {
            ++s.block;
            // A table of 300 bytes is read in chunks of 128, 128 and 44.
            s.linkChunk = static_cast<std::uint16_t>(s.linkRemaining < 129 ? s.linkRemaining : 128);
            op_.NewRequest(53).ReadMemory(static_cast<std::uint16_t>(s.linkTotal - s.linkRemaining), s.linkChunk, 6);
            return true;
        }
        // Words arrive high byte first. After the swap 0x12 0x34 is stored as 0x34 0x12, which the
        // loop below joins to 0x1234. The swap waits for the last chunk, so no part is swapped
        // twice.
        plcdef::SwapWordBytes(s.linkBuffer.data(), s.linkBuffer.size());
        if (!s.linkTableFileName.empty()) {
            // The file is written before FinishOnline, which clears both the name and the buffer
            // when no window defers it.
            const bool written = platform::WriteFileReplacing(
                s.linkTableFileName,
                std::span<const std::uint8_t>(s.linkBuffer.data(), std::min(s.linkTotal, s.linkBuffer.size())));
            op_.FinishOnline(written ? kFinishDone : kFinishCannotOpenFile, kOnlineLink);
            host.ReportTransferResult(written ? 0 : kFinishCannotOpenFile);
            // Nothing else ends this file-side read: the second of data and window clears it.
            op_.PassCompareLatch();
        } else if (!s.fileSidePending) {
            std::vector<std::uint16_t> words(s.linkTotal / 2);
            for (std::size_t i = 0; i < words.size(); ++i)
                words[i] = static_cast<std::uint16_t>(s.linkBuffer[2 * i] | (s.linkBuffer[2 * i + 1] << 8));
            ILinkTableDocument* doc = host.OpenLinkOnline();
            // With no document there is nothing to load or to destroy, and the read ends as done.
            const bool loaded = doc == nullptr || doc->LoadWordImage(words.data(), s.linkTotal);
            host.Pause(500);
            // A controller's area that holds no link table is not shown as an
            // empty one, which Write to PLC would send back over it.
            if (!loaded)
                host.DestroyActiveChild();
            op_.FinishOnline(loaded ? kFinishDone : kFinishDataError, kOnlineLink);
        } else {
            // The comparison gets a copy held in the state, because the finish frees linkBuffer.
            s.linkCompareCopy.assign(s.linkBuffer.begin(), s.linkBuffer.begin() + static_cast<std::ptrdiff_t>(s.linkTotal));
            host.CompareWithVerifyFile(kOnlineLink, s.linkCompareCopy);
            op_.FinishOnline(kFinishDone, kOnlineLink);
            op_.PassCompareLatch();
        }
        return true;
    }
    case 98: { // extended I/O table set
        if (result != 0) {
            op_.FinishOnline(kFinishCommError, kOnlineExtendedIo);
            return true;
        }
        host.ProgressStep(17, 1, 16);
        std::uint8_t slots[16] = {};
        CopyOut(reply, slots, sizeof slots, 16);
        // A pending comparison takes precedence over a file name, and the file name over opening a
        // window.
        if (s.fileSidePending) {
            host.Pause(500);
            host.CompareWithVerifyFile(kOnlineExtendedIo, slots);
            op_.FinishOnline(kFinishDone, kOnlineExtendedIo);
            op_.PassCompareLatch();
        } else if (!s.extendedIoFileName.empty()) {
            auto doc = host.MakeExtendedIoDocument();
            const bool written = doc && doc->WriteTableFile(s.extendedIoFileName, slots);
            // Cleared whether or not the file was written, so that the next read opens a window
            // again.
            s.extendedIoFileName.clear();
            if (written) {
                // Set before FinishOnline closes the window, whose end reads it. A failed write is
                // reported at once instead.
                s.reportAtProgressEnd = true;
                op_.FinishOnline(kFinishDone, kOnlineExtendedIo);
            } else {
                op_.FinishOnline(kFinishCannotOpenFile, kOnlineExtendedIo);
                host.ReportTransferResult(kFinishCannotOpenFile);
            }
        } else {
            IExtendedIoDocument* doc = host.OpenExtendedIoOnline();
            host.Pause(500);
            if (doc)
                doc->SetOnlineData(slots);
            op_.FinishOnline(kFinishDone, kOnlineExtendedIo);
        }
        return true;
    }
    default: return false;
    }
}

void OnlineReadChain::FinishLadder()
{
    auto& s = op_.Mutable();
    auto& host = op_.Host();
    // Done before the branches, so that the comparison, the hold monitor and the ladder window
    // work on the same finished image.
    comm::FinishReadImage(s.image);
    host.Pause(500);
    if (s.fileSidePending) {
        // Kept as a copy for ProgramFromController, since the finish frees the image.
        s.programFromController = s.image;
        // In a driven transfer the comparison itself takes the retry or the
        // exit latch; the end of the progress window is the other event.
        host.CompareWithVerifyFile(kOnlineLadder, s.image);
        op_.FinishOnline(kFinishDone, kOnlineLadder);
        op_.PassCompareLatch();
        return;
    }
    // An image that does not decode is no program read: its window goes at
    // once, so that no empty program stands for the controller's (nor can be
    // written over it), and the read ends as a data error.
    if (s.holdRead) {
        IHoldMonitorDocument* doc = host.OpenHoldMonitor();
        // No document counts as a circuit not found, which the second pass of the hold latch tells
        // the user.
        const int loaded = doc ? doc->LoadProgramImage(s.image) : kHoldLoadNotFound;
        const bool unreadable = loaded == kHoldLoadUnreadable;
        if (unreadable)
            host.CloseHoldMonitor();
        // The data error's box is the one box: the latch's check asks nothing more.
        s.holdLoadResult = unreadable ? kHoldLoadDone : loaded;
        op_.FinishOnline(unreadable ? kFinishDataError : kFinishDone, kOnlineLadder);
        op_.PassHoldLatch();
        return;
    }
    ILadderOnlineDocument* doc = host.OpenLadderOnline();
    if (doc) {
        const std::string name = comm::ProgramNameFromImage(s.image);
        doc->SetProgramPath(name.empty() ? Text(kIdsUntitled) : name);
        doc->SetTitle(OnlineLadderTitle(name, s.programArea));
        doc->SetOnline(true);
        const int loaded = doc->LoadProgramImage(s.image);
        if (loaded == 9) {
            // Set before FinishOnline, which may report at once. The window stays open until
            // ReportByCode destroys it and shows the message.
            s.taskNotFound = true;
        } else if (loaded != 1) {
            // Done while the window just opened is still the active child, ahead of the finish and
            // its message box.
            host.DestroyActiveChild();
            op_.FinishOnline(kFinishDataError, kOnlineLadder);
            return;
        }
    }
    op_.FinishOnline(kFinishDone, kOnlineLadder);
}

} // namespace korveld::app
