#pragma once
// One serial port, opened exclusively, as the serial tools use it: a
// write-mostly byte stream whose received bytes are only counted, never read.
// The line is 8 data bits, no parity, 1 stop bit at the given baud rate, with
// software flow control off: the protocol is binary, so 11 and 13 are data
// and must neither stop the output nor vanish from the receive queue.
// Hardware flow control, modem lines and time-outs stay as the driver reports
// them.
#include <memory>
#include <string>
#include <string_view>

// How a write or the drain of a close ended. kInterrupted: Ctrl-C cut short a
// wait for the line (natively only; see platform/interrupt.h).
enum class PortResult { kDone, kFailed, kInterrupted };

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Writes all bytes in one write and returns once the driver has taken them;
  // kFailed when the driver refused them (the port vanished).
  virtual PortResult Write(std::string_view bytes) = 0;
  // Received bytes waiting in the driver's queue; they stay there.
  virtual int BytesWaiting() = 0;
  // Drops the received bytes waiting in the driver's queue.
  virtual void DiscardReceived() = 0;
  // Closes the port and leaves it free for any other program. Bytes already
  // written still go out first; kFailed when they could not. After Ctrl-C
  // nothing more is waited for: bytes still queued are dropped. Closing a
  // closed port does nothing.
  virtual PortResult Close() = 0;
};

// The device behind "COMn": "\\.\COMn" on Windows; on POSIX the path in the
// environment variable TAVRO_COMn when set, else /dev/ttyS(n-1).
std::string SerialDeviceName(int port_number);

// One attempt to open COM`port_number` and apply the line settings. Null only
// when the device cannot be opened (absent, or held by another program); a
// setting the driver refuses afterwards leaves the port open all the same.
// Natively an open port catches Ctrl-C (platform/interrupt.h).
std::unique_ptr<SerialPort> OpenSerialPort(int port_number, int baud_rate);
