#include "tools/serial/tool_services.h"

#include "platform/interrupt.h"
#include "platform/message_box.h"

ToolServices SystemToolServices() {
  ToolServices services;
  services.OpenPort = OpenSerialPort;
  services.ShowMessage = ShowMessageBox;
  services.NowMs = MonotonicMilliseconds;
  services.SleepMs = SleepMilliseconds;
  services.ReadLocalTime = ReadLocalTime;
  services.Interrupted = InterruptRequested;
  services.PauseMs = PauseUnlessInterrupted;
  services.EndInterrupted = EndAsInterrupted;
  return services;
}
