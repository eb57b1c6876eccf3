/*
 * Fixes the numbers under which the transfer and verify code asks the string table for its texts.
 * Callers pass an id to res::LoadString, or return it as a message id for the dialog to show,
 * where 0 means no message. Some ids are the first of a run and are reached by adding an index, so
 * the order inside such a run is part of its meaning. Each number must agree with the string
 * table's entry.
 */
#pragma once
// String-table ids of the Transfer, progress and Verify texts (res/strings/comm.inc).

#include <cstdint>

namespace korveld::comm {

inline constexpr std::uint32_t kIdsTransferCaption = 63300;
// The two direction texts follow TransferDirection: 0 is PLC to Windows, 1 is Windows to PLC.
inline constexpr std::uint32_t kIdsDirPlcToWin = 63301;
inline constexpr std::uint32_t kIdsDirWinToPlc = 63302;
// The run takes 63303 to 63306 in TransferArea order, so the next free number after it is already
// the card text 63307.
inline constexpr std::uint32_t kIdsAreaNormal = 63303; // + area index 0-3
inline constexpr std::uint32_t kIdsCardToPlc = 63307;
inline constexpr std::uint32_t kIdsPlcToCard = 63308;
// Six types fill 63309 to 63314. A seventh would collide with kIdsProgramSize.
inline constexpr std::uint32_t kIdsCardTypeFirst = 63309; // + type 0-5
// The text needs a "%1", which SizeCaption replaces with the word count; without one the caption
// shows no number.
inline constexpr std::uint32_t kIdsProgramSize = 63315;
inline constexpr std::uint32_t kIdsSpecifyAddress = 63316;
inline constexpr std::uint32_t kIdsSpecifyBank = 63317;
inline constexpr std::uint32_t kIdsFrom = 63318;
inline constexpr std::uint32_t kIdsTo = 63319;
inline constexpr std::uint32_t kIdsRegisterOnline = 63320;
inline constexpr std::uint32_t kIdsFileRegisterOnline = 63321;
inline constexpr std::uint32_t kIdsCaptionRegisterVerify = 63322;
inline constexpr std::uint32_t kIdsCaptionRegisterPrint = 63323;
inline constexpr std::uint32_t kIdsCaptionFileRegisterPrint = 63324;
inline constexpr std::uint32_t kIdsCaptionFileRegisterCompare = 63325;
inline constexpr std::uint32_t kIdsCannotTransferFile = 63326;
inline constexpr std::uint32_t kIdsInputFileName = 63327;
// CheckRegisterRange picks this one instead of kIdsIllegalAddress when the rejected text begins
// with A.
inline constexpr std::uint32_t kIdsCannotSpecifyA = 63328;
inline constexpr std::uint32_t kIdsIllegalAddress = 63329;
// ParseBank uses this for an empty edit and the next id for anything that is not a whole number
// from 0 to 255. kIdsIllegalBank is for valid numbers whose ranges are reversed or differ in
// length.
inline constexpr std::uint32_t kIdsSpecifyBankEmpty = 63330;
inline constexpr std::uint32_t kIdsSpecifyBankInteger = 63331;
inline constexpr std::uint32_t kIdsIllegalBank = 63332;
inline constexpr std::uint32_t kIdsNotConnected = 63333;
inline constexpr std::uint32_t kIdsCannotUseNow = 63334;
inline constexpr std::uint32_t kIdsTransferError = 63335;
inline constexpr std::uint32_t kIdsNoLinkFunction = 63336;
inline constexpr std::uint32_t kIdsTransferDataError = 63337;
inline constexpr std::uint32_t kIdsForbiddenInstructions = 63338;
inline constexpr std::uint32_t kIdsCannotOpenFile = 63339;
inline constexpr std::uint32_t kIdsRioNotForPlc = 63340;
inline constexpr std::uint32_t kIdsPleaseStopPlc = 63341;
inline constexpr std::uint32_t kIdsTransferFinished = 63342;
inline constexpr std::uint32_t kIdsCardCountUp = 63343;
inline constexpr std::uint32_t kIdsTransferredFile = 63344;
inline constexpr std::uint32_t kIdsCannotRecognizeCard = 63345;
inline constexpr std::uint32_t kIdsCardWriteProgram = 63346;
inline constexpr std::uint32_t kIdsCardReadProgram = 63347;
inline constexpr std::uint32_t kIdsCardAccessDenied = 63348; // "deneyed", as users know it
inline constexpr std::uint32_t kIdsRetryAfterStop = 63349;
inline constexpr std::uint32_t kIdsNoUserFunction = 63350;
inline constexpr std::uint32_t kIdsCannotSendUserFunction = 63351;
inline constexpr std::uint32_t kIdsUserFunctionRefused = 63352;
inline constexpr std::uint32_t kIdsRunChangeQuestion = 63353;
inline constexpr std::uint32_t kIdsStopAndTranslate = 63354;
inline constexpr std::uint32_t kIdsProgramTooLarge = 63355;
// TransferFilter chooses among these four by kind: 3 and 4 share one, 5 and 7 have their own, and
// the rest use kIdsFilterNormal.
inline constexpr std::uint32_t kIdsFilterNormal34 = 63360;
inline constexpr std::uint32_t kIdsFilterNormal5 = 63361;
inline constexpr std::uint32_t kIdsFilterNormal7 = 63362;
inline constexpr std::uint32_t kIdsFilterNormal = 63363;
inline constexpr std::uint32_t kIdsFilterFileRegister = 63364;
inline constexpr std::uint32_t kIdsFilterExtend = 63365;
// Not a complete filter: TransferFilter splices it in before the closing bar of a normal-area
// filter.
inline constexpr std::uint32_t kIdsFilterUserFunction = 63366;
inline constexpr std::uint32_t kIdsVerifyFilter34 = 63370;
inline constexpr std::uint32_t kIdsVerifyFilter5 = 63371;
inline constexpr std::uint32_t kIdsVerifyFilter7 = 63372;
inline constexpr std::uint32_t kIdsVerifyFilter = 63373;
inline constexpr std::uint32_t kIdsProgressCaption = 63380;
inline constexpr std::uint32_t kIdsProgressDirection = 63381;
inline constexpr std::uint32_t kIdsProgressArea = 63382;
inline constexpr std::uint32_t kIdsProgressFile = 63383;
inline constexpr std::uint32_t kIdsTranslating = 63384;
inline constexpr std::uint32_t kIdsByte = 63385;
inline constexpr std::uint32_t kIdsStepSetValue = 63386;
inline constexpr std::uint32_t kIdsStepSystemRam = 63387;
inline constexpr std::uint32_t kIdsStepProgram = 63388;
// Kinds 3 to 8 take 63389 to 63394 and kinds 10 to 12 take 63395 to 63397. Kind 9 has no number,
// so the second part needs its own base: kind 11 is 63395 + 1.
inline constexpr std::uint32_t kIdsStepDRegister = 63389; // kinds 3-8 in order, then 10-12
inline constexpr std::uint32_t kIdsStepMRegister = 63395;
inline constexpr std::uint32_t kIdsStepFileRegister = 63398;
inline constexpr std::uint32_t kIdsStepRemoteIo = 63399;
inline constexpr std::uint32_t kIdsStepLinkTable = 63400;
inline constexpr std::uint32_t kIdsStepExtendedIo = 63401;
inline constexpr std::uint32_t kIdsStepPrintData = 63402;
inline constexpr std::uint32_t kIdsVerifyCaption = 63410;
inline constexpr std::uint32_t kIdsVerifyFileLabel = 63411;
inline constexpr std::uint32_t kIdsVerifyResultsCaption = 63412;
inline constexpr std::uint32_t kIdsVerifyAddress = 63413;
inline constexpr std::uint32_t kIdsVerifyOkNg = 63414;
// CompareRegisterBlocks puts this text or the next into its results, so the wording here is what
// its callers receive.
inline constexpr std::uint32_t kIdsOk = 63415;
inline constexpr std::uint32_t kIdsNg = 63416;
inline constexpr std::uint32_t kIdsReference = 63417;

} // namespace korveld::comm
