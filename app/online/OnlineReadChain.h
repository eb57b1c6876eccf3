#pragma once
// The read chains of the frame's online operation: ladder program (also for
// the hold monitor), remote I/O table, link table, extended I/O table set.

#include <cstdint>

namespace korveld::comm {
class CPlcRequest;
}

namespace korveld::app {

class COnlineOperation;

class OnlineReadChain {
public:
    explicit OnlineReadChain(COnlineOperation& op) : op_(op) {}
    void Start(int kind);
    // A reply of a read tag; false when the tag is not a read step.
    bool OnReply(int result, std::int32_t tag, const comm::CPlcRequest& reply);
    // Page 1 is selected (read direction): on with the next program block.
    void SendNextBlock();
    // Page 0 is selected.
    void AfterFirstPage();

private:
    void StartLadder(bool hold);
    void ReadSizeWord();
    void BeginImage();
    void NextProgramBlock();
    void FinishLadder();
    void CopyReply(const comm::CPlcRequest& reply, std::size_t offset, std::size_t n);

    COnlineOperation& op_;
};

} // namespace korveld::app
