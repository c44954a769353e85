#include <windows.h>

#include "platform/serial_port.h"

namespace {

constexpr DWORD kQueueSize = 65536;

class Win32SerialPort : public SerialPort {
 public:
  explicit Win32SerialPort(HANDLE handle) : Handle(handle) {}
  ~Win32SerialPort() override { Close(); }

  PortResult Write(std::string_view bytes) override {
    if (Handle == INVALID_HANDLE_VALUE) return PortResult::kFailed;
    if (bytes.empty()) return PortResult::kDone;
    DWORD written = 0;
    bool ok = WriteFile(Handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size() ? PortResult::kDone : PortResult::kFailed;
  }

  int BytesWaiting() override {
    DWORD errors = 0;
    COMSTAT status{};
    if (Handle == INVALID_HANDLE_VALUE || !ClearCommError(Handle, &errors, &status)) return 0;
    return static_cast<int>(status.cbInQue);
  }

  void DiscardReceived() override {
    if (Handle != INVALID_HANDLE_VALUE) PurgeComm(Handle, PURGE_RXCLEAR);
  }

  PortResult Close() override {
    if (Handle == INVALID_HANDLE_VALUE) return PortResult::kDone;
    // Waits until the transmit queue is empty, so the last frame is not cut off.
    bool drained = FlushFileBuffers(Handle);
    CloseHandle(Handle);
    Handle = INVALID_HANDLE_VALUE;
    return drained ? PortResult::kDone : PortResult::kFailed;
  }

 private:
  HANDLE Handle;
};

}  // namespace

// The "\\.\" prefix is the device namespace; plain "COMn" only works up to COM9.
std::string SerialDeviceName(int port_number) { return "\\\\.\\COM" + std::to_string(port_number); }

std::unique_ptr<SerialPort> OpenSerialPort(int port_number, int baud_rate) {
  HANDLE handle = CreateFileA(SerialDeviceName(port_number).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // The line settings change, and software flow control goes off: an XOFF
  // byte from the logic would stop the output for good. Hardware flow
  // control, DTR, RTS and time-outs keep what the driver reports. A refused
  // setting is not an open failure.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (GetCommState(handle, &dcb)) {
    dcb.BaudRate = static_cast<DWORD>(baud_rate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.fParity = FALSE;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    SetCommState(handle, &dcb);
  }
  // Output that an XOFF stopped before this open stays stopped without this.
  EscapeCommFunction(handle, SETXON);
  SetupComm(handle, kQueueSize, kQueueSize);
  return std::make_unique<Win32SerialPort>(handle);
}
