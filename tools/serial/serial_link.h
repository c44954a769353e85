#pragma once
// The serial link to the logic shared by RUN, STOPPING and TIMESYNC: the port
// settings, opening with retries, sending frames, noticing an answer, closing.
// The link is write-mostly: received bytes are only counted, never read.
#include <cstdint>
#include <memory>
#include <string_view>

#include "tools/serial/tool_services.h"

struct LinkSettings {
  int16_t PortNumber = 1;  // 1..8: COM1..COM8
  int32_t BaudRate = 9600;  // 9600 or 38400
};

constexpr int kConnectAttempts = 10;
constexpr int kConnectPauseMs = 300;
constexpr const char* kErrorCaption = "Error";
constexpr const char* kPortNotAvailable = "COM port not available";

// Invariant: at most one port is open, from a successful open until
// CloseLogicPort or the end of the link; a link that ends while open leaves
// the closing to the system and sends nothing more.
class LogicLink {
 public:
  explicit LogicLink(const ToolServices& services) : services_(services) {}

  // One attempt; false only when the device cannot be opened.
  bool OpenLogicPort(const LinkSettings& settings);
  // Up to ten attempts, 300 ms apart; after the tenth failure the message box
  // "COM port not available" and false. Earlier failures show nothing.
  bool ConnectWithRetry(const LinkSettings& settings);
  // One write of one frame; returns once the driver has taken the bytes.
  void SendToLogic(std::string_view bytes);
  // Received bytes waiting in the driver; they stay unread.
  int AnswerWaiting();
  // Closes the port; bytes already sent still go out.
  void CloseLogicPort();
  bool IsOpen() const { return port_ != nullptr; }

 private:
  const ToolServices& services_;
  std::unique_ptr<SerialPort> port_;
};
