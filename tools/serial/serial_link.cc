#include "tools/serial/serial_link.h"

bool LogicLink::OpenLogicPort(const LinkSettings& settings) {
  if (port_) return true;
  port_ = services_.open_port(settings.PortNumber, settings.BaudRate);
  return port_ != nullptr;
}

bool LogicLink::ConnectWithRetry(const LinkSettings& settings) {
  for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
    if (OpenLogicPort(settings)) return true;
    if (attempt < kConnectAttempts && !services_.pause_ms(kConnectPauseMs)) return false;
  }
  services_.show_message(kErrorCaption, kPortNotAvailable);
  return false;
}

PortResult LogicLink::SendToLogic(std::string_view bytes) {
  return port_ ? port_->Write(bytes) : PortResult::kFailed;
}

int LogicLink::AnswerWaiting() { return port_ ? port_->BytesWaiting() : 0; }

void LogicLink::DiscardAnswers() {
  if (port_) port_->DiscardReceived();
}

PortResult LogicLink::CloseLogicPort() {
  if (!port_) return PortResult::kDone;
  PortResult result = port_->Close();
  port_.reset();
  return result;
}

PortResult Worse(PortResult first, PortResult second) {
  for (PortResult heavier : {PortResult::kInterrupted, PortResult::kFailed})
    if (first == heavier || second == heavier) return heavier;
  return PortResult::kDone;
}

int TransferExitCode(PortResult result, const ToolServices& services) {
  switch (result) {
    case PortResult::kDone: return 0;
    case PortResult::kFailed: services.show_message(kErrorCaption, kTransferFailed); return 1;
    case PortResult::kInterrupted: return 1;
  }
  return 1;
}
