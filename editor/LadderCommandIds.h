/*
 * Names the numbers by which the menu commands are told apart, in two blocks: 32799 to 33055 and
 * 57603 to 57644. The constants are not in numerical order, so a new value has to be checked
 * against the whole list. They all lie above 32767 and would turn negative in a signed 16-bit
 * variable: 32799 would become -32737.
 */
#pragma once
// Command ids of the ladder window's menus (the editor's own menu resource).

#include <cstdint>

namespace korveld::editor::cmd {

inline constexpr std::uint32_t kViewDecimal = 32799;
inline constexpr std::uint32_t kViewHexa = 32800;
inline constexpr std::uint32_t kViewMonitorMode = 32801;
inline constexpr std::uint32_t kViewEditMode = 32802;
inline constexpr std::uint32_t kEditJump = 32803;
inline constexpr std::uint32_t kViewToolBarUsual = 32839;
inline constexpr std::uint32_t kViewToolBarEdit = 32974;
// And and Or change places between the A and B contacts: 32859 is A with Or, but 32861 is B with
// And. No fixed offset leads from one contact to the other.
inline constexpr std::uint32_t kInsertAContactOr = 32859;
inline constexpr std::uint32_t kInsertAContactAnd = 32860;
inline constexpr std::uint32_t kInsertBContactAnd = 32861;
inline constexpr std::uint32_t kInsertBContactOr = 32862;
inline constexpr std::uint32_t kInsertLineAnd = 32863;
inline constexpr std::uint32_t kInsertLineOr = 32864;
inline constexpr std::uint32_t kInsertLineVertical = 32865;
inline constexpr std::uint32_t kInsertCoil = 32866;
// Cell, line and column follow in the same order in both groups, each insert id 3 above its delete
// id.
inline constexpr std::uint32_t kDeleteCell = 32867;
inline constexpr std::uint32_t kDeleteLine = 32868;
inline constexpr std::uint32_t kDeleteColumn = 32869;
inline constexpr std::uint32_t kInsertCell = 32870;
inline constexpr std::uint32_t kInsertLine = 32871;
inline constexpr std::uint32_t kInsertColumn = 32872;
// The numbers 32874 to 32876 are all taken: 32875 is kEditDeleteCircuit, declared further down.
inline constexpr std::uint32_t kEditLF = 32874;
inline constexpr std::uint32_t kEditInputAddress = 32876;
inline constexpr std::uint32_t kOperationReload = 32888;
inline constexpr std::uint32_t kFileSave = 57603;
inline constexpr std::uint32_t kFileSaveAs = 57604;
inline constexpr std::uint32_t kFileExportMemoryCard = 33041;
inline constexpr std::uint32_t kOperationWriteToPlc = 32887;
inline constexpr std::uint32_t kViewRenumber = 32891;
inline constexpr std::uint32_t kEditInsert = 32992;
inline constexpr std::uint32_t kEditUndo = 57643;       // Ctrl+Z
inline constexpr std::uint32_t kEditRedo = 57644;       // Ctrl+Y
inline constexpr std::uint32_t kEditEnableUndo = 33055; // Alt+F12
inline constexpr std::uint32_t kAbsoluteAddressMode = 33006;
inline constexpr std::uint32_t kLogicalAddressMode = 33007;
inline constexpr std::uint32_t kSpecifyAddressMap = 33008;
inline constexpr std::uint32_t kEditSearch = 32807;         // Ctrl+F
inline constexpr std::uint32_t kEditSearchPrevious = 32808; // Shift+F3
inline constexpr std::uint32_t kEditSearchNext = 32809;     // F3
inline constexpr std::uint32_t kEditReplace = 32858;        // Ctrl+H
inline constexpr std::uint32_t kToolCrossReference = 32845;
inline constexpr std::uint32_t kEditCopy = 57634;            // Ctrl+C
inline constexpr std::uint32_t kEditCut = 57635;             // Ctrl+X
inline constexpr std::uint32_t kEditPaste = 57637;           // Ctrl+V
inline constexpr std::uint32_t kEditDeleteCircuit = 32875;   // Ctrl+Shift+Delete
inline constexpr std::uint32_t kEditComment = 33011;         // Alt+Enter
inline constexpr std::uint32_t kEditCircuitComment = 33012;
inline constexpr std::uint32_t kViewComment = 32945;
// Only the ends of the run are named; 33017 between them belongs to it and is not free.
inline constexpr std::uint32_t kViewCommentLines1 = 33016;   // .. 33018
inline constexpr std::uint32_t kViewCommentLines3 = 33018;
// 33020 belongs to this run in the same way. The run starts right after the comment lines, so that
// one cannot be lengthened in place.
inline constexpr std::uint32_t kViewCharWidth4 = 33019;      // .. 33021
inline constexpr std::uint32_t kViewCharWidth8 = 33021;
inline constexpr std::uint32_t kFileTransferLadder = 32831;  // Ctrl+T
inline constexpr std::uint32_t kForceSet = 32805;
inline constexpr std::uint32_t kForceReset = 32806;
inline constexpr std::uint32_t kChangeData = 32810;
inline constexpr std::uint32_t kIndirectMonitorPopup = 32913;
inline constexpr std::uint32_t kFileSetPage = 32889;
// Not the same id as kFrameworkPrint, 57607: code that compares with one of them does not catch
// the other.
inline constexpr std::uint32_t kFilePrint = 32943;            // Ctrl+P
inline constexpr std::uint32_t kFilePrintPreview = 57609;
inline constexpr std::uint32_t kFrameworkPrint = 57607;

} // namespace korveld::editor::cmd
