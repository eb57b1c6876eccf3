/*
 * Names the string numbers that calls such as SetStatusText and ShowMessage take, so that callers
 * carry no text of their own. The values form two runs, 63200 to 63201 for the error report and
 * 63210 to 63229 for connecting. A number must stay unique and agree with its entry in the string
 * table, because nothing here checks it.
 */
#pragma once
// String-table ids of the communication texts (res/strings/comm.inc).

#include <cstdint>

namespace korveld::comm {

inline constexpr std::uint32_t kIdsCommErrorStatus = 63200;   // "Communication error"
// ShowCommError puts this text in the message box and the one before it in status pane 0.
inline constexpr std::uint32_t kIdsCommErrorBox = 63201;
inline constexpr std::uint32_t kIdsModemCommStart = 63210;    // status pane 0 while dialling
inline constexpr std::uint32_t kIdsConnecting = 63211;        // pane 3 "CONN'G"
inline constexpr std::uint32_t kIdsDisconnected = 63212;
inline constexpr std::uint32_t kIdsDisconnectPane = 63213;    // pane 3 "DISCONNECT"
inline constexpr std::uint32_t kIdsDashes = 63214;            // pane 4 "--"
inline constexpr std::uint32_t kIdsConnected = 63215;
inline constexpr std::uint32_t kIdsConnectPane = 63216;       // pane 3 "  CONNECT"
inline constexpr std::uint32_t kIdsCalling = 63217;
inline constexpr std::uint32_t kIdsConnectFailed = 63218;
inline constexpr std::uint32_t kIdsLongDashes = 63219;        // pane 5 " ---- "
inline constexpr std::uint32_t kIdsModemConnectFailed = 63220;
inline constexpr std::uint32_t kIdsLineDisconnected = 63221;
inline constexpr std::uint32_t kIdsNoModemHandle = 63222;
inline constexpr std::uint32_t kIdsStartModemComm = 63223;    // progress line at start
inline constexpr std::uint32_t kIdsCallingDots = 63224;
inline constexpr std::uint32_t kIdsConnectedLine = 63225;
inline constexpr std::uint32_t kIdsModemDialogTitle = 63226;
inline constexpr std::uint32_t kIdsBreakButton = 63227;
inline constexpr std::uint32_t kIdsModemLabel = 63228;
inline constexpr std::uint32_t kIdsPhoneLabel = 63229;

} // namespace korveld::comm
