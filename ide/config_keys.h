#pragma once
// Every key of TAVROW32.INI and of the setup files, written once.
#include <string_view>

namespace config_key {

// TAVROW32.INI
inline constexpr std::string_view kSetup = "SETUP";
inline constexpr std::string_view kMainPosX = "MAIN_DIALOG_POS_X";
inline constexpr std::string_view kMainPosY = "MAIN_DIALOG_POS_Y";
inline constexpr std::string_view kLogicTotal = "LOGIC_TOT";
inline constexpr std::string_view kLogicPrefix = "LOGIC_";      // + 1 .. LOGIC_TOT
inline constexpr std::string_view kOptionsSuffix = "_OPTIONS";  // logic type name + this

// Setup files (.SET)
inline constexpr std::string_view kProgram = "PROGRAM";
inline constexpr std::string_view kEditor = "EDITOR";
inline constexpr std::string_view kMonitor = "MONITOR";
inline constexpr std::string_view kUser1 = "USER_1";
inline constexpr std::string_view kUser2 = "USER_2";
inline constexpr std::string_view kLogic = "LOGIC";
inline constexpr std::string_view kPort = "PORT";
inline constexpr std::string_view kPassword = "PASSWORD";
inline constexpr std::string_view kStartH = "START_H";
inline constexpr std::string_view kEndH = "END_H";
inline constexpr std::string_view kStartX = "START_X";
inline constexpr std::string_view kEndX = "END_X";

}  // namespace config_key

// The files the IDE keeps in its own folder.
inline constexpr std::string_view kIniFileName = "TAVROW32.INI";
inline constexpr std::string_view kDefaultSetupName = "DEFAULT.SET";
inline constexpr std::string_view kWorkingCopyName = "TEMP.SET";
inline constexpr std::string_view kManualName = "TAVROW32.PDF";
