#include <windows.h>

#include "platform/serial_port.h"

namespace {

constexpr DWORD kQueueSize = 65536;

class Win32SerialPort : public SerialPort {
 public:
  explicit Win32SerialPort(HANDLE handle) : handle_(handle) {}
  ~Win32SerialPort() override { Close(); }

  void Write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE || bytes.empty()) return;
    DWORD written = 0;
    WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

  int BytesWaiting() override {
    DWORD errors = 0;
    COMSTAT status {};
    if (handle_ == INVALID_HANDLE_VALUE || !ClearCommError(handle_, &errors, &status)) return 0;
    return static_cast<int>(status.cbInQue);
  }

  void Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    // Waits until the transmit queue is empty, so the last frame is not cut off.
    FlushFileBuffers(handle_);
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

}  // namespace

// The "\\.\" prefix is the device namespace; plain "COMn" only works up to COM9.
std::string SerialDeviceName(int port_number) { return "\\\\.\\COM" + std::to_string(port_number); }

std::unique_ptr<SerialPort> OpenSerialPort(int port_number, int baud_rate) {
  HANDLE handle = CreateFileA(SerialDeviceName(port_number).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Only the line settings change; flow control, DTR, RTS and time-outs keep
  // what the driver reports. A refused setting is not an open failure.
  DCB dcb {};
  dcb.DCBlength = sizeof dcb;
  if (GetCommState(handle, &dcb)) {
    dcb.BaudRate = static_cast<DWORD>(baud_rate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.fParity = FALSE;
    dcb.StopBits = ONESTOPBIT;
    SetCommState(handle, &dcb);
  }
  SetupComm(handle, kQueueSize, kQueueSize);
  return std::make_unique<Win32SerialPort>(handle);
}
