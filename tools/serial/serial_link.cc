#include "tools/serial/serial_link.h"

bool LogicLink::OpenLogicPort(const LinkSettings& settings) {
  if (port_) return true;
  port_ = services_.open_port(settings.PortNumber, settings.BaudRate);
  return port_ != nullptr;
}

bool LogicLink::ConnectWithRetry(const LinkSettings& settings) {
  for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
    if (OpenLogicPort(settings)) return true;
    if (attempt < kConnectAttempts) services_.sleep_ms(kConnectPauseMs);
  }
  services_.show_message(kErrorCaption, kPortNotAvailable);
  return false;
}

void LogicLink::SendToLogic(std::string_view bytes) {
  if (port_) port_->Write(bytes);
}

int LogicLink::AnswerWaiting() { return port_ ? port_->BytesWaiting() : 0; }

void LogicLink::CloseLogicPort() {
  if (!port_) return;
  port_->Close();
  port_.reset();
}
