#pragma once
// The write chains of the frame's online operation: remote I/O table, ladder
// program (also during RUN), link table, extended I/O table set.

#include <cstdint>

namespace korveld::comm {
class CPlcRequest;
}

namespace korveld::app {

class COnlineOperation;

class OnlineWriteChain {
public:
    explicit OnlineWriteChain(COnlineOperation& op) : op_(op) {}
    void Start(int kind);
    bool OnReply(int result, std::int32_t tag, const comm::CPlcRequest& reply);
    // Page 1 is selected (write direction): on with the next program block.
    void SendNextBlock();
    // Page 0 is selected.
    void AfterFirstPage();

private:
    // The active online window's table; false (told and finished) when the
    // connected controller cannot take it.
    bool TakeRioTable(std::uint8_t (&table)[256]);
    void WriteRioTable();
    void AreaStep();
    void BeginProgramWrite();
    void PrepareAndClear();
    void NextProgramBlock();
    void SendProgramBlock();
    // 0 built, 1 size over, 2 the file cannot be read, 3 bad data.
    int BuildLinkImage();
    void SendLinkChunk(bool first);

    COnlineOperation& op_;
};

} // namespace korveld::app
