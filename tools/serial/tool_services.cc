#include "tools/serial/tool_services.h"

#include "platform/interrupt.h"
#include "platform/message_box.h"

ToolServices SystemToolServices() {
  ToolServices services;
  services.open_port = OpenSerialPort;
  services.show_message = ShowMessageBox;
  services.now_ms = MonotonicMilliseconds;
  services.sleep_ms = SleepMilliseconds;
  services.read_local_time = ReadLocalTime;
  services.interrupted = InterruptRequested;
  services.pause_ms = PauseUnlessInterrupted;
  services.end_interrupted = EndAsInterrupted;
  return services;
}
