#pragma once
// The serial link to the logic shared by RUN, STOPPING and TIMESYNC: the port
// settings, opening with retries, sending frames, noticing an answer, closing.
// The link is write-mostly: received bytes are only counted, never read.
#include <cstdint>
#include <memory>
#include <string_view>

#include "tools/serial/tool_services.h"

struct LinkSettings {
  int16_t PortNumber = 1;   // 1..8: COM1..COM8
  int32_t BaudRate = 9600;  // 9600 or 38400
};

constexpr int kConnectAttempts = 10;
constexpr int kConnectPauseMs = 300;
constexpr const char* kErrorCaption = "Error";
constexpr const char* kPortNotAvailable = "COM port not available";
constexpr const char* kTransferFailed = "Transfer to logic failed";

// Invariant: at most one port is open, from a successful open until
// CloseLogicPort or the end of the link; a link that ends while open leaves
// the closing to the system and sends nothing more.
class LogicLink {
 public:
  explicit LogicLink(const ToolServices& services) : Services(services) {}

  // One attempt; false only when the device cannot be opened.
  bool OpenLogicPort(const LinkSettings& settings);
  // Up to ten attempts, 300 ms apart; after the tenth failure the message box
  // "COM port not available" and false. Earlier failures show nothing; a
  // Ctrl-C during the pauses ends the attempts at once, without the box.
  bool ConnectWithRetry(const LinkSettings& settings);
  // One write of one frame; returns once the driver has taken the bytes.
  // A closed link sends nothing and fails.
  PortResult SendToLogic(std::string_view bytes);
  // Received bytes waiting in the driver; they stay unread.
  int AnswerWaiting();
  // Drops the received bytes waiting in the driver, so that only a byte that
  // comes after the next frame can count as its answer.
  void DiscardAnswers();
  // Closes the port; bytes already sent still go out.
  PortResult CloseLogicPort();
  bool IsOpen() const { return Port != nullptr; }

 private:
  const ToolServices& Services;
  std::unique_ptr<SerialPort> Port;
};

// The outcome of two steps of one transfer: a Ctrl-C outweighs a failure,
// which outweighs success.
PortResult Worse(PortResult first, PortResult second);

// The exit code of a transfer that ended with `result`: 0 when it was done;
// after a failure the message box "Transfer to logic failed" and 1; after a
// Ctrl-C 1 without a box.
int TransferExitCode(PortResult result, const ToolServices& services);
