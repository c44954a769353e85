#pragma once
// One serial port, opened exclusively, as the serial tools use it: a
// write-mostly byte stream whose received bytes are only counted, never read.
// The line is 8 data bits, no parity, 1 stop bit at the given baud rate; flow
// control, modem lines and time-outs stay as the driver reports them.
#include <memory>
#include <string>
#include <string_view>

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Writes all bytes in one write and returns once the driver has taken them.
  // Write errors are not reported: the link has no way to recover from them.
  virtual void Write(std::string_view bytes) = 0;
  // Received bytes waiting in the driver's queue; they stay there.
  virtual int BytesWaiting() = 0;
  // Closes the port. Bytes already written still go out first.
  virtual void Close() = 0;
};

// The device behind "COMn": "\\.\COMn" on Windows; on POSIX the path in the
// environment variable TAVRO_COMn when set, else /dev/ttyS(n-1).
std::string SerialDeviceName(int port_number);

// One attempt to open COM`port_number` and apply the line settings. Null only
// when the device cannot be opened (absent, or held by another program); a
// setting the driver refuses afterwards leaves the port open all the same.
std::unique_ptr<SerialPort> OpenSerialPort(int port_number, int baud_rate);
