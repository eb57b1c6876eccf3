#pragma once
// The program's connection to a simulated controller over TCP/IP, made as a
// user makes it (the settings that name the controller, then Communication >
// Connect), and its end: the connection and its last exchange are over before
// the frame goes, and the controller stops after it.

#include "app/CommandEnabler.h"
#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Settings.h"
#include "support/ControllerSettings.h"
#include "support/HangGuard.h"
#include "support/LinkTimeout.h"
#include "support/QtPump.h"
#include "tools/fakeplc/FakePlc.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace korveld::testsupport {

class SimulatedController {
public:
    // Starts a controller of the model and stores the settings that reach it,
    // before the program starts and reads them.
    [[nodiscard]] bool Start(const char* model = "rqx42")
    {
        GiveTheTcpLinkTheHangGuard();
        fakeplc::PlcOptions options;
        options.identification = fakeplc::IdentificationForModel(model).value();
        plc_ = std::make_unique<fakeplc::FakePlc>(options);
        const std::uint16_t port = plc_->StartTcp();
        if (port == 0)
            return false;
        StoreLoopbackControllerSettings(port);
        app::PasswordState() = 3;
        return true;
    }
    // The started program connects; true once it has identified the controller.
    [[nodiscard]] ::testing::AssertionResult Connect(app::CMfrmKorveld& frame)
    {
        frame.Link().OnConnect();
        return PumpUntil(
            [&frame] {
                return frame.Link().IsConnected() && frame.GetPlcKind() != app::kPlcKindNone &&
                       frame.Link().StatusRepliesDone() >= 1;
            },
            "the controller identified");
    }
    [[nodiscard]] bool Started() const { return plc_ != nullptr; }
    // Before the frame goes.
    static void Disconnect(app::CMfrmKorveld* frame)
    {
        if (frame != nullptr && frame->GetPlcPort() != nullptr)
            (void)frame->GetPlcPort()->Disconnect();
    }
    // Once the frame has gone.
    void Stop()
    {
        if (!plc_)
            return;
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(kHangGuard));
        QCoreApplication::sendPostedEvents();
        plc_->Stop();
        plc_.reset();
        comm::State().Reset();
    }

private:
    std::unique_ptr<fakeplc::FakePlc> plc_;
};

} // namespace korveld::testsupport
