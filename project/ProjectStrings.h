/*
 * Gives names to the numbers under which the project window, its dialogs and the printed list load
 * their texts with res::LoadString. Most are used singly, but some are the first of a run that
 * code reaches by adding an index. Inside such a run the order and the lack of gaps matter as much
 * as the first number. A number changed here has to change in the string table as well.
 */
#pragma once
// String-table ids of the project window's texts (res/strings/app.inc).

#include <cstdint>

namespace korveld::project::str {

inline constexpr std::uint32_t kAddToProjectTitle = 61994;
// One text with all the filters: names and patterns in turn, parted by |.
// CDlgAddToProject::Filters takes it apart in pairs.
inline constexpr std::uint32_t kAddFilter = 62148;
inline constexpr std::uint32_t kPrintFontHeight = 62381;
// The next message stands at 64910, so this run cannot grow past 64909.
inline constexpr std::uint32_t kKindLabelFirst = 64900; // kinds 1-9 follow in order
inline constexpr std::uint32_t kCannotRegister = 64910;
inline constexpr std::uint32_t kFileAlreadyExists = 64911;
inline constexpr std::uint32_t kCannotFindDelete = 64912;
inline constexpr std::uint32_t kFolderNotMade = 64913;
inline constexpr std::uint32_t kFolderExistsOverwrite = 64914;
inline constexpr std::uint32_t kFolderWord = 64915;
inline constexpr std::uint32_t kMakeNewFolder = 64916;
inline constexpr std::uint32_t kSaveBeforeEditor = 64917;
inline constexpr std::uint32_t kDeleteFromProjectOk = 64918;
inline constexpr std::uint32_t kByteSuffix = 64919;
inline constexpr std::uint32_t kCannotFindThisFile = 64920;
inline constexpr std::uint32_t kPathTooLong = 64921;
inline constexpr std::uint32_t kUnusableName = 64922;
inline constexpr std::uint32_t kCopyFailed = 64923;
inline constexpr std::uint32_t kSaveFailed = 64924;
inline constexpr std::uint32_t kReadFailed = 64925;
inline constexpr std::uint32_t kLinkOutOfProject = 64926;
inline constexpr std::uint32_t kPageTooSmall = 64927;
inline constexpr std::uint32_t kCommentStatus = 64928;
// The rows take 64930-64935, which is why the folder-name label has to stay at 64936.
inline constexpr std::uint32_t kPaneFileLabelFirst = 64930; // six file rows, then the folder-name label
inline constexpr std::uint32_t kPaneFolderName = 64936;
// PrintProjectPage adds the row number 0-5, so 64940-64945 are taken and row 3 loads 64943. The
// order has to match the cases of RowValue.
inline constexpr std::uint32_t kPrintLabelFirst = 64940;    // six printed row labels
inline constexpr std::uint32_t kEditCommentCaption = 64950;
inline constexpr std::uint32_t kFileNameColon = 64951;
inline constexpr std::uint32_t kSetPageCaption = 64952;
inline constexpr std::uint32_t kPrinterName = 64953;
inline constexpr std::uint32_t kPrinterSetup = 64954;
inline constexpr std::uint32_t kMargin = 64955;
inline constexpr std::uint32_t kLeft = 64956;
inline constexpr std::uint32_t kRight = 64957;
inline constexpr std::uint32_t kTop = 64958;
inline constexpr std::uint32_t kBottom = 64959;
inline constexpr std::uint32_t kMm = 64960;
inline constexpr std::uint32_t kDetail = 64961;
// From here to kRowComment: the check box texts of the Set page dialog. The printed rows take
// their labels from kPrintLabelFirst instead, so renaming a row means changing both.
inline constexpr std::uint32_t kRowPath = 64962;
inline constexpr std::uint32_t kRowSize = 64963;
inline constexpr std::uint32_t kRowNewTime = 64964;
inline constexpr std::uint32_t kRowWriteTime = 64965;
inline constexpr std::uint32_t kRowComment = 64966;
inline constexpr std::uint32_t kPrintFileName = 64967;
inline constexpr std::uint32_t kPrintPageNumber = 64968;
inline constexpr std::uint32_t kPrintPreview = 64969;
inline constexpr std::uint32_t kCancel = 64970;
inline constexpr std::uint32_t kMenuAdd = 64971;
inline constexpr std::uint32_t kMenuDelete = 64972;
inline constexpr std::uint32_t kMenuStartEditor = 64973;
inline constexpr std::uint32_t kMenuEditComment = 64974;
inline constexpr std::uint32_t kMenuExport = 64975;
inline constexpr std::uint32_t kMenuSetPage = 64976;
inline constexpr std::uint32_t kMenuPrint = 64977;
inline constexpr std::uint32_t kMenuToolBar = 64978;
// Shown when CDlgSetPageProject::Validate turns a margin down. The limits themselves stand in that
// method.
inline constexpr std::uint32_t kMarginRange = 64979;
// Button tips of the project manager tool bar, in the bar's order.
inline constexpr std::uint32_t kTipSave = 64980;
inline constexpr std::uint32_t kTipPrint = 64981;
inline constexpr std::uint32_t kTipPrintPreview = 64982;
inline constexpr std::uint32_t kTipAdd = 64983;
inline constexpr std::uint32_t kTipDelete = 64984;
inline constexpr std::uint32_t kTipEditComment = 64985;
inline constexpr std::uint32_t kTipStartEditor = 64986;

} // namespace korveld::project::str
