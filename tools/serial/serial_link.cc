#include "tools/serial/serial_link.h"

bool LogicLink::OpenLogicPort(const LinkSettings& settings) {
  if (Port) return true;
  Port = Services.OpenPort(settings.PortNumber, settings.BaudRate);
  return Port != nullptr;
}

bool LogicLink::ConnectWithRetry(const LinkSettings& settings) {
  for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
    if (OpenLogicPort(settings)) return true;
    if (attempt < kConnectAttempts && !Services.PauseMs(kConnectPauseMs)) return false;
  }
  Services.ShowMessage(kErrorCaption, kPortNotAvailable);
  return false;
}

PortResult LogicLink::SendToLogic(std::string_view bytes) {
  return Port ? Port->Write(bytes) : PortResult::kFailed;
}

int LogicLink::AnswerWaiting() { return Port ? Port->BytesWaiting() : 0; }

void LogicLink::DiscardAnswers() {
  if (Port) Port->DiscardReceived();
}

PortResult LogicLink::CloseLogicPort() {
  if (!Port) return PortResult::kDone;
  PortResult result = Port->Close();
  Port.reset();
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
    case PortResult::kFailed: services.ShowMessage(kErrorCaption, kTransferFailed); return 1;
    case PortResult::kInterrupted: return 1;
  }
  return 1;
}
