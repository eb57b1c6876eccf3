/*
 * Keeps one counter per fault: a positive one counts down per use, a negative one lasts until
 * Clear(), zero is off. TakeSilence() settles whether a request goes unanswered; Apply() turns the
 * model's reply into a ReplyPlan, editing the frame bytes first and then setting how it is
 * delivered.
 */
#include "tools/fakeplc/FaultSet.h"

namespace korveld::fakeplc {

bool FaultTarget::Hits(std::span<const std::uint8_t> f) const {
    if (notCommand && !f.empty() && f[0] == *notCommand)
        return false;
    if (!command)
        return true;
    if (f.empty() || f[0] != *command)
        return false;
    if (!area)
        return true;
    // Read and write memory: address (2), count (2), area.
    const bool memory = *command == 0x01 || *command == 0x02;
    // The area byte is at offset 3 + 4 = 7, so a memory frame under 8 bytes is not hit.
    return !memory || (f.size() > kFrameHeader + 4 && f[kFrameHeader + 4] == *area);
}

void FaultSet::Arm(Fault fault, int count, std::uint8_t value) {
    remaining_[static_cast<std::size_t>(fault)] = count;
    if (fault == Fault::Refuse)
        refusal_ = value;
}

void FaultSet::Clear() {
    remaining_.fill(0);
    silenceEnd_.reset();
}

bool FaultSet::Take(Fault fault) {
    int& r = remaining_[static_cast<std::size_t>(fault)];
    if (r == 0)
        return false;
    if (r > 0)
        --r;
    return true;
}

bool FaultSet::TakeSilence(std::chrono::steady_clock::time_point now) {
    if (silenceEnd_) {
        // Timed silence spends none of the armed Silence count.
        if (now < *silenceEnd_)
            return true;
        silenceEnd_.reset();
    }
    return Take(Fault::Silence);
}

ReplyPlan FaultSet::Apply(std::uint8_t requestCommand, Bytes reply) {
    ReplyPlan plan;
    // Returning here leaves the counts of the other faults for later replies.
    if (Take(Fault::CardError)) {
        plan.cardError = true;
        return plan;
    }
    // Tested before Take() so that the count waits for a one-byte reply instead of being spent on
    // another.
    if (remaining_[static_cast<std::size_t>(Fault::Refuse)] != 0 && reply.size() == kFrameHeader + 1) {
        Take(Fault::Refuse);
        reply[3] = refusal_;
    }
    if (Take(Fault::EmptyReply))
        reply = {requestCommand, 0, 0};
    if (Take(Fault::WrongLength)) {
        reply.push_back(0);
        // The header counts the added byte too: one data byte becomes two, stated as 00 02.
        const std::size_t m = reply.size() - kFrameHeader;
        reply[1] = static_cast<std::uint8_t>(m >> 8);
        reply[2] = static_cast<std::uint8_t>(m);
    }
    if (Take(Fault::WrongEcho))
        reply[0] = static_cast<std::uint8_t>(reply[0] ^ 0xFF);
    if (Take(Fault::SplitSegments)) {
        plan.splitPiece = splitPiece_ ? splitPiece_ : 1;
        plan.splitGap = splitGap_;
    }
    if (Take(Fault::LateReply))
        plan.lateBy = lateBy_;
    if (Take(Fault::LongReply))
        plan.tail.assign(kLongReplyTail.begin(), kLongReplyTail.end());
    plan.cutMidReply = Take(Fault::CloseMidReply);
    // When CloseMidReply was taken, ShortReply keeps its count for a later reply.
    if (!plan.cutMidReply && Take(Fault::ShortReply))
        plan.cutMidReply = plan.keepLinkAfterCut = true;
    // Acted on, as the model's answer shows, and never answered.
    plan.silent = Take(Fault::DropReply);
    plan.frame = std::move(reply);
    return plan;
}

}  // namespace korveld::fakeplc
