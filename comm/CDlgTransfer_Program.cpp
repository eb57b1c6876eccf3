// The program leg of the Transfer dialog: a sequence program read from the
// controller into a .ksq file, and a .ksq file written to it (with STOP or a
// change during RUN first when the controller runs).
#include "comm/CDlgTransfer.h"

#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/ControllerImageLayout.h"
#include "comm/TransferStrings.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"

#include <algorithm>
#include <fstream>

namespace korveld::comm {

namespace {

using L = ControllerImageLayout;

// Two pages of program on the paged kind; one page is all a 16-bit address reaches elsewhere.
constexpr std::size_t kMaxProgramBytes = 2 * L::kPageBytes;
// A word is two bytes, so 65536 words are 131072 bytes: two pages of 512 blocks of 128 bytes.
// PrepareProgramFile passes the limit that fits the controller kind to the program check.
constexpr std::uint32_t kLimitWordsPaged = 65536;
constexpr std::uint32_t kLimitWords = 32768;
// The smallest file with a program: the header and one word.
constexpr std::size_t kMinProgramFile = L::kHeaderSize + 2;

// The whole file, at most limit + 1 bytes (so that a longer file shows); false
// when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit)
{
    // One byte over the limit is enough to tell "too long" from "exactly full": PrepareProgramFile
    // then sees a length above kMaxProgramBytes and refuses the file instead of sending a cut-off
    // program.
    auto bytes = platform::ReadRegularFile(path, limit + 1);
    if (!bytes)
        return false;
    out = std::move(*bytes);
    return true;
}

} // namespace

// Gate for replies whose first byte is a status, with zero meaning accepted. On a nonzero byte the
// transfer has already been finished here, so a caller that gets false must just return and send
// nothing more.
bool CDlgTransfer::Accepted(int result)
{
    if (!ReplyOk(result))
        return false;
    if (ReplyByte() != 0) {
        Finish(kFinishWriteRefused);
        return false;
    }
    return true;
}

// ---- Reading the program ----------------------------------------------------

void CDlgTransfer::StartProgramRead()
{
    running_ = true;
    StartProgressThread();
    twoPages_ = false;
    pageOffset_ = 0;
    const int kind = frame_.GetPlcKind();
    if (kind == 2) {
        NewRequest(kTagSelectAreaRead)->SelectArea(area_ != kAreaNormal ? 1 : 0);
    } else if (kind == 7) {
        // OnSelectPage0 serves both directions; 0 sends it on to the size word, while 1, set by
        // StartProgramWrite, sends it on to clearing the program.
        pageSelectDirection_ = 0;
        NewRequest(kTagSelectPage0)->SelectProgramPage(0, 2);
    } else {
        ReadSizeWord();
    }
}

void CDlgTransfer::ReadSizeWord() { NewRequest(kTagSizeWordRead)->ReadMemory(L::kSizeWordAddress, 2, 1); }

void CDlgTransfer::OnSelectArea(int result, bool write)
{
    if (!ReplyOk(result))
        return;
    if (ReplyByte() != 0) {
        Finish(kFinishAreaRefused);
        return;
    }
    // The write path clears the program before sending anything; the read path must not, so the
    // flag decides which request follows the same reply.
    if (write)
        NewRequest(kTagClearProgram)->ClearArea(2);
    else
        ReadSizeWord();
}

void CDlgTransfer::OnSelectPage0(int result)
{
    if (!Accepted(result))
        return;
    pageOffset_ = 0;
    if (pageSelectDirection_ == 0)
        ReadSizeWord();
    else
        NewRequest(kTagClearProgram)->ClearArea(2);
}

void CDlgTransfer::OnSizeWordRead(int result)
{
    if (!ReplyOk(result))
        return;
    // Both bytes are needed below; a shorter reply ends the transfer before anything is read past
    // its end.
    if (pending_->GetReplyLength() < 2) {
        Finish(kFinishCommFailed);
        return;
    }
    const std::uint8_t* d = pending_->GetReplyData();
    sizeWord_[0] = d[0];
    sizeWord_[1] = d[1];
    // High byte first: 0x01 0x00 gives 256. The raw bytes are kept in sizeWord_ as well, because
    // programLength_ is changed by the later steps and can't be turned back into them.
    programLength_ = static_cast<std::uint32_t>(d[0]) * 256 + d[1];
    if (frame_.GetPlcKind() == 7) {
        // The paged kind may count words: program bytes at the size word's own
        // address mean the program runs on beyond it.
        NewRequest(kTagEndProbe)->ReadProgram(static_cast<std::uint16_t>(programLength_), 8);
        return;
    }
    ProgramLengthStep();
}

void CDlgTransfer::OnEndProbe(int result)
{
    if (!ReplyOk(result))
        return;
    const std::uint8_t* d = pending_->GetReplyData();
    // Bounded by the reply's real length. An empty reply leaves nothing to test, so the size stays
    // as a byte count.
    const std::size_t n = std::min<std::size_t>(8, pending_->GetReplyLength());
    // A single byte other than 0xFF among those probed counts as program, and the size word is
    // then taken as words: 40000 becomes 80000 bytes.
    if (std::any_of(d, d + n, [](std::uint8_t b) { return b != 0xFF; }))
        programLength_ *= 2;
    ProgramLengthStep();
}

// Turns the size into the block plan that the rest of the read follows. With a size word of 256
// the length becomes 258, lastBlock_ is 257 >> 7 = 2 and remainder_ is 2, so blocks 0 and 1 carry
// 128 bytes and block 2 carries two. A remainder of 0 means that the last block is full.
void CDlgTransfer::ProgramLengthStep()
{
    programLength_ += 2;
    lastBlock_ = static_cast<int>((programLength_ - 1) >> 7);
    remainder_ = programLength_ & 127;
    const bool paged = frame_.GetPlcKind() == 7;
    // Beyond one page the 16-bit program address would wrap onto the program's start.
    if (programLength_ > L::kPageBytes && !paged) {
        platform::ShowMessage(kIdsProgramTooLarge);
        Finish(kFinishWriteRefused);
        return;
    }
    twoPages_ = paged && programLength_ > L::kPageBytes;
    window_.StartProgress(lastBlock_ + 36);
    // Sized once for the header and the whole program and filled with zeros; the reply handlers
    // copy into fixed offsets of it and never grow it, so this must come before the first read
    // request.
    programImage_.assign(L::kHeaderSize + programLength_, 0);
    block_ = 0;
    NewRequest(kTagSetValueRead)->ReadMemory(L::kSetValueAddress, 128, 0);
}

void CDlgTransfer::OnSetValueRead(int result)
{
    if (!ReplyOk(result))
        return;
    CopyReply(programImage_.data() + L::kSetValueOffset + static_cast<std::size_t>(block_) * 128, 128);
    window_.SetProgress(0, static_cast<std::uint32_t>(block_ + 1), 0, 0);
    // block_ is the index of the block just received, so it moves on only after its data has been
    // stored at the matching offset. It starts again at 0 for the system RAM.
    if (block_ < L::kSetValueBlocks - 1) {
        ++block_;
        NewRequest(kTagSetValueRead)->ReadMemory(static_cast<std::uint16_t>(L::kSetValueAddress + block_ * 128), 128, 0);
        return;
    }
    block_ = 0;
    NewRequest(kTagSystemRamRead)->ReadMemory(0, 128, 1);
}

void CDlgTransfer::OnSystemRamRead(int result)
{
    if (!ReplyOk(result))
        return;
    // Blocks 0 to kSystemRamBlocks - 1 are full ones. The index kSystemRamBlocks stands for the
    // shorter tail, which has its own address, offset and length.
    if (block_ < L::kSystemRamBlocks)
        CopyReply(programImage_.data() + L::kSystemRamOffset + static_cast<std::size_t>(block_) * 128, 128);
    else
        CopyReply(programImage_.data() + L::kSystemTailOffset, L::kSystemTailBytes);
    window_.SetProgress(1, static_cast<std::uint32_t>(block_ + 1), 0, 0);
    if (block_ < L::kSystemRamBlocks - 1) {
        ++block_;
        NewRequest(kTagSystemRamRead)->ReadMemory(static_cast<std::uint16_t>(block_ * 128), 128, 1);
    } else if (block_ == L::kSystemRamBlocks - 1) {
        // Moving the index past the last full block is what lets the next reply be recognised as
        // the tail.
        ++block_;
        NewRequest(kTagSystemRamRead)->ReadMemory(L::kSystemTailAddress, L::kSystemTailBytes, 1);
    } else {
        NewRequest(kTagInfoBlockRead)->ReadInfoBlock(1);
    }
}

void CDlgTransfer::OnInfoBlockRead(int result)
{
    if (!ReplyOk(result))
        return;
    CopyReply(programImage_.data() + L::kInfoBlockOffset, 128);
    block_ = 0;
    SendProgramBlock();
}

// Shared by both directions: direction_ chooses between a read and a write of the same block. The
// offset in the file keeps counting across pages, while the address starts again on the second
// one: block 512 is at 65536, and less a pageOffset_ of 65536 it goes to address 0.
void CDlgTransfer::SendProgramBlock()
{
    const std::uint32_t at = static_cast<std::uint32_t>(block_) * 128;
    const auto address = static_cast<std::uint16_t>(at - pageOffset_);
    const std::uint32_t n = block_ == lastBlock_ && remainder_ != 0 ? remainder_ : 128;
    if (direction_ == kPlcToWin) {
        NewRequest(kTagProgramRead)->ReadProgram(address, static_cast<std::uint16_t>(n));
    } else {
        NewRequest(kTagProgramWrite)
            ->WriteProgram(address, std::span(fileBuffer_).subspan(L::kHeaderSize + at, n));
    }
}

void CDlgTransfer::NextProgramBlock()
{
    // Block 511 ends at byte 65536, the end of the first page. The controller must confirm page 1
    // before block 512 is sent, since its address would otherwise fall on the start of page 0.
    // block_ is left at 511 here and moved on by OnSelectPage1.
    if (block_ == 511 && twoPages_) {
        NewRequest(kTagSelectPage1)->SelectProgramPage(1, 2);
        return;
    }
    ++block_;
    SendProgramBlock();
}

void CDlgTransfer::OnSelectPage1(int result)
{
    if (!Accepted(result))
        return;
    pageOffset_ = static_cast<std::uint32_t>(L::kPageBytes);
    // The one page change is done, so the remaining blocks go on without another selection.
    twoPages_ = false;
    ++block_;
    SendProgramBlock();
}

void CDlgTransfer::OnProgramRead(int result)
{
    if (!ReplyOk(result))
        return;
    window_.SetProgress(2, static_cast<std::uint32_t>(block_ + 1), programLength_, 0);
    const std::size_t at = L::kHeaderSize + static_cast<std::size_t>(block_) * 128;
    // The last block may be short; the copy is cut to what is left of the image. For a 258-byte
    // program block 2 copies two bytes.
    CopyReply(programImage_.data() + at, std::min<std::size_t>(128, programImage_.size() - at));
    if (block_ < lastBlock_) {
        NextProgramBlock();
        return;
    }
    // The size word as the controller gave it; FinishReadImage turns it to the file's order.
    programImage_[L::kSizeWordOffset] = sizeWord_[0];
    programImage_[L::kSizeWordOffset + 1] = sizeWord_[1];
    WriteProgramTitle(programImage_, fileName_);
    FinishReadImage(programImage_);
    const bool written = WriteWholeFile({}, programImage_);
    programImage_.clear();
    if (!written) {
        Finish(kFinishFileError);
        return;
    }
    FinishAfterPause(kFinishDone);
}

// ---- Writing the program -------------------------------------------------------

bool CDlgTransfer::PrepareProgramFile()
{
    const int kind = frame_.GetPlcKind();
    if (!ReadWholeFile(path_, fileBuffer_, L::kHeaderSize + kMaxProgramBytes)) {
        Finish(kFinishFileError);
        return false;
    }
    // Too short to hold a program: nothing of it is sent.
    if (fileBuffer_.size() < kMinProgramFile) {
        fileBuffer_.clear();
        Finish(kFinishBadProgram);
        return false;
    }
    const std::size_t length = fileBuffer_.size() - L::kHeaderSize;
    // More than the controller can address, whatever its kind.
    if (length > (kind == 7 ? kMaxProgramBytes : L::kPageBytes)) {
        fileBuffer_.clear();
        platform::ShowMessage(kIdsProgramTooLarge);
        Finish(kFinishWriteRefused);
        return false;
    }
    // Must run before PreSwapForWrite, because the check works on the bytes as they stand in the
    // file.
    const ProgramCheck checked = frame_.LoadAndCheckProgram(fileBuffer_, kind == 7 ? kLimitWordsPaged : kLimitWords);
    if (checked.load != 1 || checked.check != 0) {
        fileBuffer_.clear();
        Finish(kFinishBadProgram);
        return false;
    }
    // From here on the buffer is in the form in which it is sent: the write handlers pass slices
    // of it straight to the port.
    PreSwapForWrite(fileBuffer_);
    programLength_ = static_cast<std::uint32_t>(length);
    lastBlock_ = static_cast<int>((fileBuffer_.size() - L::kHeaderSize - 1) >> 7);
    remainder_ = static_cast<std::uint32_t>(fileBuffer_.size() & 127);
    // No test of the kind is needed: a program longer than one page has been refused above for the
    // others.
    twoPages_ = programLength_ > L::kPageBytes;
    pageOffset_ = 0;
    return true;
}

void CDlgTransfer::OnRunChangeBegin(int result)
{
    // A refused change during RUN has its own finish code, so it is singled out before the general
    // reply check.
    if (result == kResultRefused) {
        Finish(kFinishRunChangeRefused);
        return;
    }
    if (!ReplyOk(result))
        return;
    if (ReplyByte() != 0) {
        Finish(kFinishCommFailed);
        return;
    }
    // Set only once the controller has accepted the change; OnCommit relies on it to know that the
    // change must also be ended.
    runChange_ = true;
    StartProgramWrite();
}

// Entry of the write chain, which relies on PrepareProgramFile having filled fileBuffer_ and the
// block plan. The order is selection where the kind needs it, clearing, set values, system RAM,
// size word, program blocks, commit. Every step waits for the reply to the one before.
void CDlgTransfer::StartProgramWrite()
{
    running_ = true;
    programSent_ = true;
    StartProgressThread();
    const int kind = frame_.GetPlcKind();
    if (kind == 2) {
        NewRequest(kTagSelectAreaWrite)->SelectArea(area_ != kAreaNormal ? 1 : 0);
    } else if (kind == 7) {
        pageSelectDirection_ = 1;
        NewRequest(kTagSelectPage0)->SelectProgramPage(0, 2);
    } else {
        NewRequest(kTagClearProgram)->ClearArea(2);
    }
}

void CDlgTransfer::OnClearProgram(int result)
{
    if (!Accepted(result))
        return;
    window_.StartProgress(lastBlock_ + 36);
    block_ = 0;
    NewRequest(kTagSetValueWrite)
        ->WriteMemory(L::kSetValueAddress, std::span(fileBuffer_).subspan(L::kSetValueOffset, 128), 0);
}

void CDlgTransfer::OnSetValueWrite(int result)
{
    if (!Accepted(result))
        return;
    window_.SetProgress(0, static_cast<std::uint32_t>(block_ + 1), 0, 0);
    if (block_ < L::kSetValueBlocks - 1) {
        ++block_;
        const std::size_t at = static_cast<std::size_t>(block_) * 128;
        NewRequest(kTagSetValueWrite)
            ->WriteMemory(static_cast<std::uint16_t>(L::kSetValueAddress + at),
                          std::span(fileBuffer_).subspan(L::kSetValueOffset + at, 128), 0);
        return;
    }
    block_ = 0;
    NewRequest(kTagSystemRamWrite)
        ->WriteMemory(L::kWriteSystemAddress, std::span(fileBuffer_).subspan(L::kWriteSystemOffset, 128), 1);
}

void CDlgTransfer::OnSystemRamWrite(int result)
{
    if (!Accepted(result))
        return;
    window_.SetProgress(1, static_cast<std::uint32_t>(block_ + 1), 0, 0);
    // Same three stages as in the read: full blocks, then the tail under index kSystemRamBlocks,
    // then the size word. The write uses its own addresses and offsets, so the two sets must not
    // be mixed.
    if (block_ < L::kSystemRamBlocks - 1) {
        ++block_;
        const std::size_t at = static_cast<std::size_t>(block_) * 128;
        NewRequest(kTagSystemRamWrite)
            ->WriteMemory(static_cast<std::uint16_t>(L::kWriteSystemAddress + at),
                          std::span(fileBuffer_).subspan(L::kWriteSystemOffset + at, 128), 1);
    } else if (block_ == L::kSystemRamBlocks - 1) {
        ++block_;
        NewRequest(kTagSystemRamWrite)
            ->WriteMemory(L::kWriteTailAddress, std::span(fileBuffer_).subspan(L::kWriteTailOffset, L::kWriteTailBytes),
                          1);
    } else {
        NewRequest(kTagSizeWordWrite)
            ->WriteMemory(L::kSizeWordAddress, std::span(fileBuffer_).subspan(L::kSizeWordOffset, 2), 1);
    }
}

void CDlgTransfer::OnSizeWordWrite(int result)
{
    if (!Accepted(result))
        return;
    // The index still stands at the system RAM tail; without the reset the program would start at
    // a later block.
    block_ = 0;
    SendProgramBlock();
}

void CDlgTransfer::OnProgramWrite(int result)
{
    if (!Accepted(result))
        return;
    window_.SetProgress(2, static_cast<std::uint32_t>(block_ + 1), programLength_, 0);
    if (block_ < lastBlock_) {
        NextProgramBlock();
        return;
    }
    // Sent only after the reply to the last block, so a transfer that stops halfway is never
    // committed.
    NewRequest(kTagCommit)->CommitWrite();
}

void CDlgTransfer::OnCommit(int result)
{
    if (!Accepted(result))
        return;
    // A change during RUN is not finished by the commit alone; the end request follows, and
    // OnRunChangeEnd then reports the result.
    if (runChange_) {
        NewRequest(kTagRunChangeEnd)->EndRunChange();
        return;
    }
    fileBuffer_.clear();
    Finish(kFinishDone);
}

void CDlgTransfer::OnRunChangeEnd(int result)
{
    if (!ReplyOk(result))
        return;
    if (ReplyByte() != 0) {
        Finish(kFinishRunChange);
        return;
    }
    // Cleared only when the controller has confirmed the end; on the failing paths above the flag
    // is still set when the transfer finishes.
    runChange_ = false;
    fileBuffer_.clear();
    Finish(kFinishDone);
}

} // namespace korveld::comm
