#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "platform/interrupt.h"
#include "platform/serial_port.h"

namespace {

// The tools ask for 9600 or 38400 baud only.
speed_t SpeedFor(int baud_rate) { return baud_rate == 38400 ? B38400 : B9600; }

// Raw 8N1 at the baud rate without software flow control. Hardware flow
// control (CRTSCTS), the modem lines (CLOCAL, HUPCL) and VMIN/VTIME are left
// as the driver has them.
void ApplyLineSettings(int fd, int baud_rate) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return;
  cfsetispeed(&tio, SpeedFor(baud_rate));
  cfsetospeed(&tio, SpeedFor(baud_rate));
  tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS8 | CREAD;
  tio.c_cflag &= ~(PARENB | CSTOPB);
  tio.c_iflag &= ~(INPCK | PARMRK | ISTRIP | IGNBRK | BRKINT | INLCR | IGNCR | ICRNL);
  // An XOFF byte from the logic would stop the output for good.
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // Output processing would turn the run byte 0A into 0D 0A.
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tcsetattr(fd, TCSANOW, &tio);
  // Output that an XOFF stopped before this open stays stopped without this.
  tcflow(fd, TCOON);
}

bool HasRoom(int fd) {
  pollfd out{fd, POLLOUT, 0};
  return poll(&out, 1, 0) > 0 && (out.revents & POLLOUT);
}

// A line that was hung up under the tool (the far end of a pty bridge, a
// carrier lost) refuses every request of the old descriptor, TIOCNXCL too; a
// fresh one can still clear the exclusive mode, but the kernel lets only a
// privileged user open a tty that is in it. Only the same device is touched.
void ClearExclusiveModeAfresh(const std::string& device, dev_t old_device) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat fresh {};
  if (fstat(fd, &fresh) == 0 && fresh.st_rdev == old_device) ioctl(fd, TIOCNXCL);
  close(fd);
}

class PosixSerialPort : public SerialPort {
 public:
  PosixSerialPort(int fd, std::string device) : Fd(fd), Device(std::move(device)) {}
  ~PosixSerialPort() override { Close(); }

  PortResult Write(std::string_view bytes) override {
    if (Fd < 0) return PortResult::kFailed;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      // After Ctrl-C the tool ends at once: a write that would wait is given up.
      if (InterruptRequested() && !HasRoom(Fd)) return PortResult::kInterrupted;
      ssize_t n = write(Fd, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return PortResult::kFailed;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    return PortResult::kDone;
  }

  int BytesWaiting() override {
    int count = 0;
    if (Fd < 0 || ioctl(Fd, FIONREAD, &count) != 0) return 0;
    return count;
  }

  void DiscardReceived() override {
    if (Fd >= 0) tcflush(Fd, TCIFLUSH);
  }

  PortResult Close() override {
    if (Fd < 0) return PortResult::kDone;
    PortResult result = Drain();
    // The exclusive mode belongs to the device, not to this descriptor: on a
    // pty it would outlast the tool and keep out every later normal user.
    struct stat old {};
    bool cleared = ioctl(Fd, TIOCNXCL) == 0 || fstat(Fd, &old) != 0;
    close(Fd);
    Fd = -1;
    if (!cleared) ClearExclusiveModeAfresh(Device, old.st_rdev);
    return result;
  }

 private:
  PortResult Drain() {
    for (;;) {
      if (InterruptRequested()) return DropQueued();
      if (tcdrain(Fd) == 0) return PortResult::kDone;
      if (errno != EINTR) return PortResult::kFailed;
    }
  }

  // Without this a close would wait for the queue to go out, on a stopped
  // line for as long as the driver's closing wait lasts.
  PortResult DropQueued() {
    int queued = 0;
    if (ioctl(Fd, TIOCOUTQ, &queued) == 0 && queued == 0) return PortResult::kDone;
    tcflush(Fd, TCOFLUSH);
    return PortResult::kInterrupted;
  }

  int Fd;
  std::string Device;
};

}  // namespace

std::string SerialDeviceName(int port_number) {
  std::string variable = "TAVRO_COM" + std::to_string(port_number);
  if (const char* mapped = std::getenv(variable.c_str()); mapped && *mapped) return mapped;
  return "/dev/ttyS" + std::to_string(port_number - 1);
}

std::unique_ptr<SerialPort> OpenSerialPort(int port_number, int baud_rate) {
  // O_NONBLOCK so that the open does not wait for carrier; writes block again below.
  std::string device = SerialDeviceName(port_number);
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  // From the exclusive mode on, Ctrl-C, a hang-up or SIGTERM must end the tool
  // through Close, which gives the mode up; an uncaught one would leave it set.
  CatchInterrupt();
  // Windows opens a COM port for one program only. The lock keeps out every
  // program that locks too (TIOCEXCL alone does not stop root); TIOCEXCL keeps
  // out the ones that do not.
  if (ioctl(fd, TIOCEXCL) != 0) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  ApplyLineSettings(fd, baud_rate);
  return std::make_unique<PosixSerialPort>(fd, std::move(device));
}
