#include "tests/sim/recording_firmware.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "compiler/code/firmware_routines.h"
#include "simulator/s51/child_process.h"

namespace sim {
namespace {

constexpr uint16_t kStart = 0x0070;
constexpr uint16_t kRecorder = 0x0100;
constexpr int kStubSize = 3;  // LCALL recorder
// The fixed code of the firmware, which no stub may touch.
constexpr struct {
  uint16_t From, To;
} kFixedCode[] = {{0x0000, 0x0003},
                  {kStopAddress, kStopAddress + 2},
                  {kStart, kStart + 0x20},
                  {kRecorder, kRecorder + 0x100}};

// The recorder keeps its state in internal RAM 0x30..0x37, above the bit
// stack and below its own stack: 0x30/0x31 the next record, 0x34/0x35 the
// program's DPTR, 0x36/0x37 the called address.
constexpr uint8_t kLogPointer = 0x30;
constexpr uint8_t kStackStart = 0x50;

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

uint16_t AddressIn(const FirmwareRoutine& r, RoutineForm form) {
  return form == RoutineForm::kEntryTable && r.Entry >= 0 ? r.EntryAddress : r.DirectAddress;
}

// The recorder, entered from a stub's LCALL: the stack holds the program's
// return address and above it the stub's, which names the stub.
const char kRecorderSource[] = R"(
record: mov 0x34,0x82       ; DPTR as the program left it
        mov 0x35,0x83
        push 0xD0           ; PSW: the program's next JNC tests C again
        push 0xE0
        push 0x00           ; R0
        mov a,0x81
        add a,#0xFD         ; SP-3: high byte of the stub's return address
        mov r0,a
        mov a,@r0
        mov 0x37,a
        dec r0
        mov a,@r0
        clr c
        subb a,#3           ; the stub's own address is 3 below
        mov 0x36,a
        mov a,0x37
        subb a,#0
        mov 0x37,a
        mov 0x82,0x30       ; DPTR := next record
        mov 0x83,0x31
        mov a,0x37
        movx @dptr,a
        inc dptr
        mov a,0x36
        movx @dptr,a
        inc dptr
        mov a,0x34
        movx @dptr,a
        inc dptr
        mov a,0x35
        movx @dptr,a
        inc dptr
        mov r0,#0x1C
work1:  mov a,@r0
        movx @dptr,a
        inc dptr
        inc r0
        cjne r0,#0x20,work1
        mov r0,#0x18
work2:  mov a,@r0
        movx @dptr,a
        inc dptr
        inc r0
        cjne r0,#0x1C,work2
        mov 0x30,0x82
        mov 0x31,0x83
        mov dptr,#LOG       ; count one more record
        movx a,@dptr
        add a,#1
        movx @dptr,a
        inc dptr
        movx a,@dptr
        addc a,#0
        movx @dptr,a
        pop 0x00
        pop 0xE0
        pop 0xD0
        mov 0x82,0x34
        mov 0x83,0x35
        dec 0x81            ; drop the stub's return address
        dec 0x81
        ret
)";

// One folder for the firmwares of a test run, removed when the run ends.
const std::filesystem::path& ScratchFolder() {
  static struct Folder {
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "tavro-stubs-XXXXXX").string();
      if (mkdtemp(pattern.data())) Path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
    }
    std::filesystem::path Path;
  } folder;
  return folder.Path;
}

}  // namespace

std::vector<uint16_t> StubAddresses(RoutineForm form, std::string* error) {
  std::vector<uint16_t> addresses{kMarkerAddress};
  for (const FirmwareRoutine& r : kFirmwareRoutines) addresses.push_back(AddressIn(r, form));
  std::sort(addresses.begin(), addresses.end());
  for (size_t i = 0; i + 1 < addresses.size(); ++i) {
    if (addresses[i + 1] - addresses[i] < kStubSize) {
      *error = "stubs at " + Hex(addresses[i]) + " and " + Hex(addresses[i + 1]) + " overlap";
      return {};
    }
  }
  for (uint16_t a : addresses) {
    for (const auto& fixed : kFixedCode) {
      if (a + kStubSize > fixed.From && a < fixed.To) {
        *error = "stub at " + Hex(a) + " overlaps the firmware's own code";
        return {};
      }
    }
  }
  return addresses;
}

std::string RecordingFirmwareSource(RoutineForm form) {
  std::string error;
  std::ostringstream out;
  out << "; Generated: records each routine call (see recording_firmware.h).\n";
  out << "        .area CODE (ABS)\n";
  out << "LOG = " << Hex(kLogAddress) << "\n";
  out << "        .org 0x0000\n        ljmp start\n";
  out << "        .org " << Hex(kStopAddress) << "\nstop:   sjmp stop\n";
  out << "        .org " << Hex(kStart) << "\n";
  out << "start:  mov sp,#" << Hex(kStackStart) << "\n";
  out << "        mov 0xD0,#0\n";
  out << "        mov " << Hex(kLogPointer) << ",#" << Hex((kLogAddress + 2) & 0xFF) << "\n";
  out << "        mov " << Hex(kLogPointer + 1) << ",#" << Hex((kLogAddress + 2) >> 8) << "\n";
  out << "        mov dptr,#LOG\n        clr a\n        movx @dptr,a\n        inc dptr\n        movx @dptr,a\n";
  out << "        clr c\n        lcall " << Hex(kProgramStart) << "\n        ljmp stop\n";
  out << "        .org " << Hex(kRecorder) << "\n";
  out << kRecorderSource;
  for (uint16_t a : StubAddresses(form, &error))
    out << "        .org " << Hex(a) << "\n        lcall record\n";
  return out.str();
}

Firmware RecordingFirmware(RoutineForm form, std::string* error) {
  static std::map<RoutineForm, std::string> built;
  if (auto it = built.find(form); it != built.end()) return Firmware{it->second};
  if (StubAddresses(form, error).empty()) return Firmware{};
  const std::filesystem::path& folder = ScratchFolder();
  if (folder.empty()) {
    *error = "no scratch folder";
    return Firmware{};
  }
  const std::string name = form == RoutineForm::kEntryTable ? "entry" : "direct";
  const std::filesystem::path source = folder / (name + ".asm");
  std::ofstream(source) << RecordingFirmwareSource(form);
  const std::string base = (folder / name).string();
  const ChildResult as =
      RunChild({TAVRO_SDAS8051, "-plosgff", base + ".rel", source.string()}, base + ".log", 60);
  const ChildResult ld =
      as.ExitCode == 0 ? RunChild({TAVRO_SDLD, "-i", base + ".ihx", base + ".rel"}, base + ".ld.log", 60)
                       : ChildResult{};
  if (ld.ExitCode != 0 || !std::filesystem::exists(base + ".ihx")) {
    std::ifstream log(base + ".log");
    std::ostringstream text;
    text << log.rdbuf();
    *error = "assembling the recording firmware failed: " + text.str();
    return Firmware{};
  }
  built[form] = base + ".ihx";
  return Firmware{base + ".ihx"};
}

Region LogRegion(int records) {
  return Region{Space::kXram, kLogAddress, static_cast<uint32_t>(2 + records * kRecordSize)};
}

bool ParseLog(const std::vector<uint8_t>& bytes, std::vector<RoutineCall>* calls) {
  calls->clear();
  if (bytes.size() < 2) return false;
  const size_t count = bytes[0] | bytes[1] << 8;
  if (2 + count * kRecordSize > bytes.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* r = &bytes[2 + i * kRecordSize];
    RoutineCall call;
    call.Called = static_cast<uint16_t>(r[0] << 8 | r[1]);
    call.Dptr = static_cast<uint16_t>(r[2] | r[3] << 8);
    std::copy(r + 4, r + 8, call.Work1);
    std::copy(r + 8, r + 12, call.Work2);
    calls->push_back(call);
  }
  return true;
}

}  // namespace sim
