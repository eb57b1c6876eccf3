#include "res/Resources.h"

#include <utility>

namespace korveld::res {

namespace {

using namespace cmd;

constexpr MenuEntry kMainMenu[] = {
    {0, "&File", 0},
    {1, "&New\tCtrl+N", kFileNew},
    {1, "&Open...\tCtrl+O", kFileOpen},
    {1, "", 0},
    {1, "&Transfer...", kFileTransfer},
    {1, "&Verify...", kFileVerify},
    {1, "", 0},
    {1, "Printer setup (&C)...", kFilePrintSetup},
    {1, "", 0},
    {1, "E&xit", kAppExit},
    {0, "&Communication", 0},
    {1, "&Connect\tF7", kCommConnect},
    {1, "&Disconnect\tShift+F7", kCommDisconnect},
    {1, "", 0},
    {1, "&Option...", kCommOption},
    {1, "Change &Baudrate", 0},
    {2, "9600 bps", 33026},
    {2, "19200 bps", 33027},
    {2, "38400 bps", 33028},
    {2, "57600 bps", 33029},
    {2, "115200 bps", 33030},
    {0, "&View", 0},
    {1, "&Tool bar", 0},
    {2, "&Main", kViewToolBar},
    {2, "&File register editor", kViewToolBarFileRegister},
    {1, "&Status bar", kViewStatusBar},
    {1, "&User message bar", kViewUserMessageBar},
    {1, "", 0},
    {1, "System &composition", kViewSystemComposition},
    {1, "Update &latest info", kViewUpdateLatest},
    {1, "St&yle", 0},
    {2, "&1 column", kViewStyle1},
    {2, "&2 column", kViewStyle2},
    {2, "&4 column", kViewStyle4},
    {1, "", 0},
    {1, "PLC &link info...", kViewPlcLinkInfo},
    {1, "&Error info...", kViewErrorInfo},
    {0, "&Operation", 0},
    {1, "&RUN\tCtrl+Shift+R", kOpRun},
    {1, "&STOP\tCtrl+Shift+S", kOpStop},
    {1, "", 0},
    {1, "Clear &error", kOpClearError},
    {1, "Clear &user message", kOpClearUserMessage},
    {1, "Change &I/O", kOpChangeIo},
    {1, "&Area clear", 0},
    {2, "&All", kAreaClearAll},
    {2, "&Sequence program", kAreaClearSeq},
    {2, "&Data register", kAreaClearData},
    {2, "&File register", kAreaClearFileReg},
    {2, "&Link table", kAreaClearLink},
    {2, "&RIO table", kAreaClearRio},
    {2, "&EIO table", kAreaClearEio},
    {0, "&Tool", 0},
    {1, "&Ladder editor\tF8", kToolLadder},
    {1, "&Register editor\tF9", kToolRegister},
    {1, "Lin&k table editor\tF10", kToolLinkTable},
    {1, "Remote &I/O table editor", kToolRioTable},
    {1, "&File register editor\tF12", kToolFileRegister},
    {1, "Extend I/O table set &editor\tShift+F8", kToolExtendedIo},
    {1, "", 0},
    {1, "&Hold monitor", kToolHoldMonitor},
    {1, "&ON/OFF trace", kToolOnOffTrace},
    {1, "&Keep register", kToolKeepRegister},
    {1, "PLC &calendar", kToolPlcCalendar},
    {1, "I&ndirect register monitor", kToolIndirectMonitor},
    {1, "", 0},
    {1, "O&ption...", kToolOption},
    {0, "&Window", 0},
    {1, "&Cascade", kWindowCascade},
    {1, "&Tile", kWindowTile},
    {1, "&Arrange icons", kWindowArrange},
    {1, "C&lose all", kWindowCloseAll},
    {0, "&Help", 0},
    {1, "&View Help\tF1", kHelpIndex},
    {1, "", 0},
    {1, "&About application...", kAppAbout},
};

constexpr ToolBarInfo kEditorToolBars[] = {
    {132, 64132}, {133, 64133}, {136, 64136}, {137, 64137}, {138, 64138}, {139, 64139}, {141, 64141},
    {142, 64142}, {144, 64144}, {147, 64147}, {149, 64149}, {146, 64146}, {151, 64151}, {153, 64153},
    {152, 64152}, {154, 64154}, {157, 64157}, {155, 64155}, {156, 64156},
};

constexpr std::uint32_t kDockOrder[] = {130, 132, 133, 136, 137, 138, 144, 139, 141, 142,
                                        147, 149, 146, 151, 153, 152, 154, 157, 155, 156};

constexpr std::uint32_t kMainButtons[] = {kFileNew, kFileOpen, 0, kFileTransfer, kFileVerify, 0,
                                          kCommConnect, kCommDisconnect, 0, kOpRun, kOpStop, 0, kHelpIndex};
// Bar 131 of the driven mode: the last button is About instead of Help.
constexpr std::uint32_t kMainButtonsDriven[] = {kFileNew, kFileOpen, 0, kFileTransfer, kFileVerify, 0,
                                                kCommConnect, kCommDisconnect, 0, kOpRun, kOpStop, 0, kAppAbout};

constexpr std::uint32_t kIndicators[] = {57345, 64110, 64111, 64112, 64113, 59158};

constexpr std::uint32_t kTemplateOrder[] = {135, 136, 155, 142, 144, 147, 149, 139, 146, 156, 132, 134,
                                            143, 145, 148, 150, 140, 151, 153, 152, 154, 157, 130};

constexpr std::pair<std::uint32_t, std::string_view> kDocStrings[] = {
    {135, "\nLadder program\nLadder program\nLadder program (*.ksq)\n.ksq\nKSQ.Document\nKSQ Document"},
    {136, "\n\n\nEditor program (*.kld)\n.kld\nLadder.Document\nLadder Document"},
    {155, "\nAddress map\nAddress map\nAddress map (*.kam)\n.kam\nAddressmap.Document\nAddressmap Document"},
    {142, "\nComment\nComment\nComment (*.kcm)\n.kcm\nComment.Document\nComment Document"},
    {144, "\nLink table\nLink table\nLink table (*.klk)\n.klk\nLinkTable.Document\nLinkTable Document"},
    {147, "\nRemote io table\nRemote io table\nRemote io table (*.rio)\n.rio\nRioTable.Document\nRioTable Document"},
    {149, "\nTask table\nTask table\nTask table (*.ktk)\n.ktk\nTaskTable.Document\nTaskTable Document"},
    {139, "\nRegister data\nRegister data\nRegister data (*.kdt)\n.kdt\nRegister.Document\nRegister Document"},
    {146, "\nFile register data\nFile register data\nFile register data (*.kfr)\n.kfr\nFileRegister.Document\n"
          "FileRegister Document"},
    {156, "\nExtend io table\nExtend io table\nExtend io table (*.eio)\n.eio\nExtendedIO.Document\nExtendedIO Document"},
    {132, "\nProject\nProject\nProject (*.kpj)\n.kpj\nProject.Document\nProject Document"},
    {134, "\n\n\nDOS version ladder program (*.seq)\n.seq\nLadder.Document\nLadder Document"},
    {143, "\n\n\nDOS version comment (*.cmt)\n.cmt\nComment.Document\nComment Document"},
    {145, "\n\n\nDOS version link table (*.lnk)\n.lnk\nLinkTable.Document\nLinkTable Document"},
    {148, "\n\n\nDOS version distr. io table (*.sts)\n.sts\nRioTable.Document\nRioTable Document"},
    {150, "\n\n\nDOS version task table (*.tsk)\n.tsk\nTaskTable.Document\nTaskTable Document"},
    {140, "\n\n\nDOS version register data (*.dat)\n.dat\nRegister.Document\nRegister Document"},
    {151, "\n\n\n\n\n\n"},
    {153, "\n\n\n\n\n\n"},
    {152, "\n\n\n\n\n\n"},
    {154, "\n\n\n\n\n\n"},
    {157, "\n\n\n\n\n\n"},
    {130, "KORVELD-W(E)"},
};

} // namespace

std::span<const MenuEntry> MainMenu() { return kMainMenu; }
std::span<const ToolBarInfo> EditorToolBars() { return kEditorToolBars; }
std::span<const std::uint32_t> ToolBarDockOrder() { return kDockOrder; }
std::span<const std::uint32_t> MainToolBarButtons(bool driven)
{
    if (driven)
        return kMainButtonsDriven;
    return kMainButtons;
}
std::span<const std::uint32_t> StatusIndicators() { return kIndicators; }
std::span<const std::uint32_t> DocumentTemplateOrder() { return kTemplateOrder; }

std::string_view DocumentStringOf(std::uint32_t resourceId)
{
    for (const auto& [id, text] : kDocStrings)
        if (id == resourceId)
            return text;
    return {};
}

} // namespace korveld::res
