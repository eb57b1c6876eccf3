// The simulated controller's hold trace, frame in, frame out: arming, the
// polls before the trigger edge, the captured halves and what it refuses.
#include "tools/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

using namespace korveld::fakeplc;
using B = Bytes;

namespace {

// Trigger 0x0001, circuits 0 and 3, rising edge.
const B kArm = {0x1E, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x01};
// A poll's answer carries six bytes before the held words: the status and five that are not read.
// Status 1 means armed but no edge yet, 0 an error, 2 captured.
const B kNotYet = {0x1F, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
const B kError = {0x1F, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Blocks count from 1 in the order the circuits were armed, halves from 0. With kArm, block 2 is
// circuit 3.
B Read(std::uint8_t block, std::uint8_t half) { return {0x1F, 0x00, 0x02, block, half}; }

TEST(HoldCapture, ArmsPollsAndHandsOutTheCapturedHalves) {
    FakePlc plc;
    EXPECT_EQ(plc.HandleFrame(Read(1, 0)), kError) << "nothing armed";
    EXPECT_EQ(plc.HandleFrame(kArm), (B{0x1E, 0x00, 0x01, 0x00}));
    plc.WithModel([](PlcModel& m) {
        EXPECT_EQ(m.Hold().TriggerAddress(), 0x0001);
        EXPECT_EQ(m.Hold().Circuits(), (std::vector<std::uint16_t>{0, 3}));
        EXPECT_TRUE(m.Hold().RisingEdge());
        // The model counts the held circuits from 0, so index 1 here is block 2 on the wire.
        m.Hold().SetHeldWords(1, 0, {0x0001, 0x0000, 0xABCD});
    });
    EXPECT_EQ(plc.HandleFrame(Read(1, 0)), kNotYet);
    EXPECT_EQ(plc.HandleFrame(Read(1, 0)), kNotYet);
    plc.WithModel([](PlcModel& m) { m.Hold().Trigger(); });
    // Status 2, five bytes not read, then the held words high byte first.
    EXPECT_EQ(plc.HandleFrame(Read(2, 0)),
              (B{0x1F, 0x00, 0x0C, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xAB, 0xCD}));
    const B half = plc.HandleFrame(Read(1, 1));
    // Three header bytes, six status bytes, then two bytes a word; the first held byte is
    // therefore at index 9.
    ASSERT_EQ(half.size(), 3u + 6u + 2u * HoldCapture::kDefaultWords);
    EXPECT_EQ(half[3], 0x02);
    EXPECT_EQ(half[9], 0x01) << "the first value of circuit 1's second half";
    EXPECT_EQ(plc.HandleFrame(Read(3, 0)), kError) << "only two circuits are held";
    EXPECT_EQ(plc.HandleFrame(Read(1, 2)), kError);
    // Arming again waits for the next edge.
    EXPECT_EQ(plc.HandleFrame(kArm), (B{0x1E, 0x00, 0x01, 0x00}));
    EXPECT_EQ(plc.HandleFrame(Read(1, 0)), kNotYet);
}

TEST(HoldCapture, RefusesNoCircuitOrMoreThanEight) {
    FakePlc plc;
    EXPECT_EQ(plc.HandleFrame(B{0x1E, 0x00, 0x03, 0x00, 0x01, 0x01}), (B{0x1E, 0x00, 0x01, 0x01}));
    // Length 0x15 is 21: two bytes of trigger, nine circuits of two bytes, one of edge. Only the
    // number of circuits is wrong.
    B nine = {0x1E, 0x00, 0x15, 0x00, 0x01};
    for (int i = 0; i < 9; ++i)
        nine.insert(nine.end(), {0x00, static_cast<std::uint8_t>(i)});
    nine.push_back(0x00);
    EXPECT_EQ(plc.HandleFrame(nine), (B{0x1E, 0x00, 0x01, 0x01}));
    // Trigger and circuits take two bytes each and the edge one, so a well-formed length is odd. A
    // malformed frame gets an empty reply, not status 1.
    EXPECT_EQ(plc.HandleFrame(B{0x1E, 0x00, 0x02, 0x00, 0x01}), (B{0x1E, 0x00, 0x00})) << "even length";
    EXPECT_EQ(plc.HandleFrame(B{0x1F, 0x00, 0x01, 0x01}), (B{0x1F, 0x00, 0x00}));
}

TEST(HoldCapture, TheEdgeCanComeByItselfAfterSomePolls) {
    FakePlc plc;
    // The second poll still answers "not yet" although it brings the edge; the third is the first
    // to see status 2.
    plc.WithModel([](PlcModel& m) { m.Hold().SetTriggerAfterPolls(2); });
    ASSERT_EQ(plc.HandleFrame(kArm), (B{0x1E, 0x00, 0x01, 0x00}));
    EXPECT_EQ(plc.HandleFrame(Read(1, 0)), kNotYet);
    EXPECT_EQ(plc.HandleFrame(Read(1, 0)), kNotYet) << "the edge comes in the scan after this answer";
    EXPECT_EQ(plc.HandleFrame(Read(1, 0))[3], 0x02);
}

}  // namespace
