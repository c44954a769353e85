#include "tests/sim/recording_firmware.h"

#include <algorithm>
#include <cstdio>

#include "compiler/code/firmware_routines.h"
#include "simulator/s51/s51_session.h"
#include "simulator/stand_in/stand_in.h"
#include "simulator/trace/trace.h"

namespace sim {
namespace {

constexpr int kStubSize = 3;  // LCALL record

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

uint16_t AddressIn(const FirmwareRoutine& r, RoutineForm form) {
  return form == RoutineForm::kEntryTable && r.Entry >= 0 ? r.EntryAddress : r.DirectAddress;
}

std::vector<uint16_t> WatchedBytes(const std::vector<Region>& watch) {
  std::vector<uint16_t> bytes;
  for (const Region& r : watch) {
    for (uint32_t i = 0; i < r.Length; ++i) bytes.push_back(static_cast<uint16_t>(r.Address + i));
  }
  return bytes;
}

// Scan k writes trial k: the watched bytes cleared, then the trial's own.
standin::Stream TrialStream(const std::vector<uint16_t>& watched, const std::vector<Trial>& trials) {
  standin::Stream stream;
  for (size_t k = 0; k < trials.size(); ++k) {
    standin::Group group{static_cast<uint32_t>(k), {}};
    for (uint16_t b : watched) group.Writes.push_back({b, 0, 0});
    for (const Bytes& b : trials[k].Set) {
      for (size_t i = 0; i < b.Values.size(); ++i)
        group.Writes.push_back({static_cast<uint16_t>(b.Address + i), 0, b.Values[i]});
    }
    stream.Groups.push_back(std::move(group));
  }
  return stream;
}

s51::Request RequestFor(const standin::Plan& plan, const standin::Image& image, const Program& program) {
  s51::Request request;
  request.Program = TAVRO_S51;
  request.Images = {{0, image.Code}, {kProgramStart, program.Code}, {plan.TableAddress, image.Table}};
  request.Fills = {{"xram", 0x8000, 0xFFFF, 0}, {"iram", 0x00, 0x7F, 0}};
  request.Interface = standin::kSifAddress;
  request.Input.assign(image.Input.begin(), image.Input.end());
  request.TimeLimitSeconds = 30;
  return request;
}

// The calls and watched bytes of each trial, from the record stream.
RecordedRun Decoded(const Trace& trace, const std::vector<uint16_t>& watched, size_t trials) {
  RecordedRun run;
  run.Calls.resize(trials);
  for (const Trace::Call& c : trace.Calls) {
    RoutineCall call{c.Routine, c.Dptr, {}, {}};
    std::copy(c.Work1, c.Work1 + 4, call.Work1);
    std::copy(c.Work2, c.Work2 + 4, call.Work2);
    if (c.Scan < trials) run.Calls[c.Scan].push_back(call);
  }
  ValueCursor cursor(trace);
  for (uint32_t k = 0; k < trials; ++k) {
    cursor.After(k);
    std::vector<uint8_t> after;
    for (uint16_t b : watched) after.push_back(cursor.Byte(b));
    run.After.push_back(std::move(after));
  }
  return run;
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
  return addresses;
}

RecordedRun RunRecorded(RoutineForm form, const Program& program, const std::vector<Region>& watch,
                        const std::vector<Trial>& trials) {
  standin::Plan plan;
  plan.Scans = static_cast<uint32_t>(trials.size());
  plan.ProgramStart = kProgramStart;
  plan.Watched = WatchedBytes(watch);
  plan.Once = TrialStream(plan.Watched, trials);
  std::string error;
  plan.Stubs = StubAddresses(form, &error);
  if (plan.Stubs.empty()) return RecordedRun{error, {}, {}};
  plan.TableAddress = static_cast<uint16_t>(kProgramStart + program.Code.size());
  const standin::Image image = standin::Build(plan);
  if (!image.Error.empty()) return RecordedRun{"stand-in: " + image.Error, {}, {}};
  s51::ProgramRun batch;
  batch.Checked.Halts = image.Halts;
  s51::Request request = RequestFor(plan, image, program);
  request.Commands = s51::ProgramRunCommands(batch, request.TimeLimitSeconds);
  const s51::Result result = s51::Run(request);
  if (!result.Error.empty()) return RecordedRun{result.Error, {}, {}};
  const Trace trace = DecodeTrace(result.InterfaceOutput, plan.Watched, 10, plan.Scans);
  if (trace.End != Trace::End::kComplete) return RecordedRun{"the run did not end after every trial", {}, {}};
  return Decoded(trace, plan.Watched, trials.size());
}

}  // namespace sim
