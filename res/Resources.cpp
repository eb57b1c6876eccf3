/*
 * Holds the application's menus, tool bar layouts, status indicators and document strings as
 * constant tables and hands them out by function. The functions return spans and string views onto
 * these tables without copying, so what a caller gets stays valid for the whole run. Tables are
 * tied together by numbers alone: a command id stands for the same command in a menu and on a tool
 * bar, and a resource id links a tool bar to its buttons or a document type to its string. An
 * unknown resource id gives an empty result, not an error.
 */
#include "res/Resources.h"

#include <utility>

namespace korveld::res {

namespace {

using namespace cmd;

// A menu is a flat list read from top to bottom, and the first number of a row is its depth. A row
// belongs to the nearest earlier row of smaller depth: "9600 bps" at 2 lies under "Change
// &Baudrate" at 1, which lies under "&Communication" at 0. Moving a row can therefore move it to
// another menu. An id of 0 marks a row without a command: a separator when the text is empty,
// otherwise the heading of the deeper rows after it. In a text, & stands before the access letter,
// and the key follows the tab.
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

// The ladder window's menu: the main menu's frame commands with the ladder
// editor's own in between. Keys the view reads itself are shown, not bound.
constexpr MenuEntry kLadderMenu[] = {
    {0, "&File", 0},
    {1, "&New\tCtrl+N", kFileNew},
    {1, "&Open...\tCtrl+O", kFileOpen},
    {1, "&Save\tCtrl+S", 57603},
    {1, "Save &as...", 57604},
    {1, "", 0},
    {1, "&Transfer...\tCtrl+T", 32831},
    {1, "&Verify...", kFileVerify},
    {1, "", 0},
    {1, "Convert to &Intelhexa...", 32893},
    {1, "Output in te&xt...", 32892},
    {1, "Co&mment", 0},
    {2, "&Import...", 33009},
    {2, "&Export...", 33010},
    {1, "Specify address &map file...", 33008},
    {1, "", 0},
    {1, "Printer setup (&C)...", kFilePrintSetup},
    {1, "", 0},
    {1, "E&xit", kAppExit},
    {0, "&Edit", 0},
    {1, "&UNDO\tCtrl+Z", 57643},
    {1, "&REDO\tCtrl+Y", 57644},
    {1, "Enable UNDO\tAlt+F12", 33055},
    {1, "", 0},
    {1, "Cu&t\tCtrl+X", 57635},
    {1, "&Copy\tCtrl+C", 57634},
    {1, "&Paste\tCtrl+V", 57637},
    {1, "&Delete", 0},
    {2, "&Cell\tDelete", 32867, true},
    {2, "&Line\tCtrl+Delete", 32868, true},
    {2, "C&olumn\tShift+Delete", 32869, true},
    {2, "C&ircuit\tCtrl+Shift+Delete", 32875, true},
    {1, "", 0},
    {1, "&Search...\tCtrl+F", 32807},
    {1, "Search &next\tF3", 32809},
    {1, "Search pre&vious\tShift+F3", 32808},
    {1, "Rep&lace...\tCtrl+H", 32858},
    {1, "&Jump...\tCtrl+G", 32803},
    {1, "", 0},
    {1, "&Insert\tInsert", 32992, true},
    {1, "L&F\tEnter", 32874, true},
    {1, "Input &address...\tEnter", 32876, true},
    {1, "Co&mment...\tAlt+Enter", 33011},
    {1, "Circuit comm&ent...\tCtrl+Enter", 33012},
    {1, "", 0},
    {1, "A&bsolute address mode", 33006},
    {1, "L&ogical address mode", 33007},
    {0, "&Insert", 0},
    {1, "&A contact", 0},
    {2, "&AND\t1", 32860, true},
    {2, "&OR\t3", 32859, true},
    {1, "&B contact", 0},
    {2, "&AND\t2", 32861, true},
    {2, "&OR\t4", 32862, true},
    {1, "&Coil\t5", 32866, true},
    {1, "Connect &line", 0},
    {2, "&AND\t6", 32863, true},
    {2, "&OR\t7", 32864, true},
    {2, "&Vertical\t8", 32865, true},
    {1, "", 0},
    {1, "C&ell\t9", 32870, true},
    {1, "L&ine\tCtrl+Insert", 32871, true},
    {1, "Col&umn\tShift+Insert", 32872, true},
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
    {2, "Ladder editor [&Usual]", 32839},
    {2, "Ladder editor [&Edit]", 32974},
    {2, "&File register editor", kViewToolBarFileRegister},
    {1, "&Status bar", kViewStatusBar},
    {1, "&User message bar", kViewUserMessageBar},
    {1, "", 0},
    {1, "&Monitor mode", 32801},
    {1, "E&dit mode", 32802},
    {1, "", 0},
    {1, "De&cimal", 32799},
    {1, "&Hexa", 32800},
    {1, "", 0},
    {1, "C&omment", 32945},
    {1, "&Number of comment lines", 0},
    {2, "&1 line", 33016},
    {2, "&2 lines", 33017},
    {2, "&4 lines", 33018},
    {1, "Charactor &width", 0},
    {2, "&4 bytes", 33019},
    {2, "&6 bytes", 33020},
    {2, "&8 bytes", 33021},
    {1, "", 0},
    {1, "&Renumber", 32891},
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
    {1, "&Write to PLC", 32887},
    {1, "Re&load", 32888},
    {1, "", 0},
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
    {1, "&Cross-reference...", 32845},
    {1, "", 0},
    {1, "&Ladder editor", kToolLadder},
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

// All rows are at depth 1 with no heading, as a popup has no menu bar above it. The access letters
// stand in brackets and are used once each, so a new row needs a free one. Every row with a key
// text carries true; some texts, such as "5 or Ctrl+Shift+C", name two keys and cannot be read as
// one shortcut. Most ids come from kLadderMenu, but 32805, 32806, 32810 and 32913 have no row
// there.
constexpr MenuEntry kLadderContextMenu[] = {
    {1, "Cut (&X)\tCtrl+X", 57635, true},
    {1, "Copy (&C)\tCtrl+C", 57634, true},
    {1, "Paste (&P)\tCtrl+V", 57637, true},
    {1, "", 0},
    {1, "Insert Normal Open Contact AND(&1)\t1", 32860, true},
    {1, "Insert Normal Close Contact AND(&2)\t2", 32861, true},
    {1, "Insert Normal Open Contact OR(&3)\t3", 32859, true},
    {1, "Insert Normal Close Contact OR(&4)\t4", 32862, true},
    {1, "Insert Coil(&5)\t5 or Ctrl+Shift+C", 32866, true},
    {1, "Insert Connecting Line AND(&6)\t6 or Shift+Space", 32863, true},
    {1, "Insert Connecting Line OR(&7)\t7", 32864, true},
    {1, "Insert Connecting Line Perpendicular(&8)\t8", 32865, true},
    {1, "", 0},
    {1, "Insert cell (&I)\t9 or Space", 32870, true},
    {1, "Insert line (&L)\tCtrl+Insert", 32871, true},
    {1, "Insert column (&U)\tShift+Insert", 32872, true},
    {1, "", 0},
    {1, "CellDel (&E)\tDelete", 32867, true},
    {1, "LineDel (&G)\tCtrl+Delete", 32868, true},
    {1, "ClmDel (&N)\tShift+Delete", 32869, true},
    {1, "CirDel (&R)\tCtrl+Shift+Delete", 32875, true},
    {1, "", 0},
    {1, "Input address (&A)...\tEnter", 32876, true},
    {1, "", 0},
    {1, "Comment (&H)...", 33011},
    {1, "Circuit comment (&J)...", 33012},
    {1, "", 0},
    {1, "Force-set (&S)", 32805},
    {1, "Force-reset (&F)", 32806},
    {1, "", 0},
    {1, "Change data (&M)...\tEnter", 32810, true},
    {1, "", 0},
    {1, "Transfer (&T)...\tCtrl+T", 32831, true},
    {1, "", 0},
    {1, "Indirect register monitor (&O)...", 32913},
};

// Zeros part the groups, here and in the button lists below. The groups are save and transfer,
// undo and redo, cut, copy and paste, the searches and the jump, monitor and edit mode, and last
// write and reload. The ids are those of kLadderMenu, so a button and its menu item name the same
// command.
constexpr std::uint32_t kLadderBarUsual[] = {57603, 32831, 0, 57643, 57644, 0, 57635, 57634, 57637, 0,
                                             32807, 32809, 32803, 0, 32801, 32802, 0, 32887, 32888};
// The first eight follow the number keys 1 to 8 of the Insert menu, not the order of the ids:
// 32859 is third because its key is 3. After them come the inserts of cell, line and column, then
// the deletes of cell, line, column and circuit.
constexpr std::uint32_t kLadderBarEdit[] = {32860, 32861, 32859, 32862, 32866, 32863, 32864, 32865, 0,
                                            32870, 32871, 32872, 0, 32867, 32868, 32869, 32875};
// A subset of kLadderBarUsual with the two modes moved to the front. Saving, transfer, undo, the
// clipboard and writing to the PLC have no button here.
constexpr std::uint32_t kLadderBarDriven[] = {32801, 32802, 0, 32807, 32809, 32803};

// In every row the second number is the first plus 64000, as in 132 and 64132. The ids also stand
// in kDockOrder, and all but 132 and 138 in kOtherToolBars of the project commands. A bar added
// here has to be added there as well if an active project window is to hide it.
constexpr ToolBarInfo kEditorToolBars[] = {
    {132, 64132}, {133, 64133}, {136, 64136}, {137, 64137}, {138, 64138}, {139, 64139}, {141, 64141},
    {142, 64142}, {144, 64144}, {147, 64147}, {149, 64149}, {146, 64146}, {151, 64151}, {153, 64153},
    {152, 64152}, {154, 64154}, {157, 64157}, {155, 64155}, {156, 64156},
};

// Bar 130 followed by the 19 bars of kEditorToolBars, in nearly the same order: 144 comes before
// 139 here and after 142 there. The two lists cannot stand in for each other, and a new bar needs
// a place in both.
constexpr std::uint32_t kDockOrder[] = {130, 132, 133, 136, 137, 138, 144, 139, 141, 142,
                                        147, 149, 146, 151, 153, 152, 154, 157, 155, 156};

// Nine buttons in five groups, each with an id that kMainMenu also uses. The driven list below has
// the same length and differs in its last button only, so a change to the other groups has to be
// made in both.
constexpr std::uint32_t kMainButtons[] = {kFileNew, kFileOpen, 0, kFileTransfer, kFileVerify, 0,
                                          kCommConnect, kCommDisconnect, 0, kOpRun, kOpStop, 0, kHelpIndex};
// Bar 131 of the driven mode: the last button is About instead of Help.
constexpr std::uint32_t kMainButtonsDriven[] = {kFileNew, kFileOpen, 0, kFileTransfer, kFileVerify, 0,
                                                kCommConnect, kCommDisconnect, 0, kOpRun, kOpStop, 0, kAppAbout};

// Handed out in this order, so an entry put in the middle moves the index of those after it: 64113
// is now at index 4.
constexpr std::uint32_t kIndicators[] = {57345, 64110, 64111, 64112, 64113, 59158};

// The same 23 ids in the same order as the rows of kDocStrings. An id added here without a row
// there gets an empty string from DocumentStringOf. The first eleven have file types of the
// program's own, the next six are the DOS version files, five more have only empty fields, and 130
// comes last.
constexpr std::uint32_t kTemplateOrder[] = {135, 136, 155, 142, 144, 147, 149, 139, 146, 156, 132, 134,
                                            143, 145, 148, 150, 140, 151, 153, 152, 154, 157, 130};

// Each text is a list of fields parted by line feeds, and a field is known by its position alone.
// Row 135 splits into seven: an empty one, "Ladder program" twice, the filter text, ".ksq",
// "KSQ.Document" and "KSQ Document". An empty field must keep its line feed, or all later fields
// move up by one: row 136 starts with three line feeds so that its filter is still the fourth
// field. Rows 151 to 157 with six line feeds hold seven empty fields, while 130 has a single
// field. Row 146 is one string, as adjacent literals are joined.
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

// The span carries the length of the array, so rows can be added to the table without a change
// here or a count kept elsewhere.
std::span<const MenuEntry> MainMenu() { return kMainMenu; }
std::span<const MenuEntry> LadderMenu() { return kLadderMenu; }
std::span<const MenuEntry> LadderContextMenu() { return kLadderContextMenu; }
// Only the three ladder bars have a list here. A caller gets an empty span for the other ids,
// including those that kEditorToolBars does hold, such as 139.
std::span<const std::uint32_t> LadderToolBarButtons(std::uint32_t resourceId)
{
    switch (resourceId) {
    case 136: return kLadderBarUsual;
    case 137: return kLadderBarEdit;
    // The short list has a bar id of its own, so the driven mode is chosen by asking for 138 and
    // not by a flag as in MainToolBarButtons.
    case 138: return kLadderBarDriven;
    default: return {};
    }
}
std::span<const ToolBarInfo> EditorToolBars() { return kEditorToolBars; }
std::span<const std::uint32_t> ToolBarDockOrder() { return kDockOrder; }
// Both lists belong to one bar; the flag only decides whether its last button is Help or About.
std::span<const std::uint32_t> MainToolBarButtons(bool driven)
{
    if (driven)
        return kMainButtonsDriven;
    return kMainButtons;
}
std::span<const std::uint32_t> StatusIndicators() { return kIndicators; }
// A caller walks these ids and can fetch the string of each with DocumentStringOf.
std::span<const std::uint32_t> DocumentTemplateOrder() { return kTemplateOrder; }

std::string_view DocumentStringOf(std::uint32_t resourceId)
{
    // The rows are not sorted by id, so they are searched from the start and the first match wins;
    // with 23 rows this costs little. The returned view points at the literal in the table and
    // needs no copy to stay valid.
    for (const auto& [id, text] : kDocStrings)
        if (id == resourceId)
            return text;
    // An unknown id gives an empty view. This differs from a known id without texts: 151 returns
    // six line feeds, which is not empty.
    return {};
}

} // namespace korveld::res
