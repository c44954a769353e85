#include "tools/timesync/timesync_tool.h"

#include "tools/serial/serial_link.h"
#include "tools/serial/tool_command_line.h"
#include "tools/timesync/clock_frames.h"

namespace {

enum class Answer { kArrived, kTimedOut, kWindowClosed };

// Any received byte is the answer; its value is never read. No sleeping
// between checks: the window's pump waits a little for its events instead.
Answer WaitForAnswer(LogicLink& link, uint64_t probe_sent_ms, const ToolServices& services,
                     ClockWindow& window) {
  for (;;) {
    if (link.AnswerWaiting() > 0) return Answer::kArrived;
    if (services.NowMs() - probe_sent_ms > static_cast<uint64_t>(kAnswerTimeoutMs)) return Answer::kTimedOut;
    window.Pump();
    if (window.StopConfirmed()) return Answer::kWindowClosed;
  }
}

int Transfer(const LinkSettings& settings, const ToolServices& services, ClockWindow& window) {
  LogicLink link(services);
  if (!link.ConnectWithRetry(settings)) return 1;
  // A byte already waiting (left from an earlier run, line noise) is no answer.
  link.DiscardAnswers();
  uint64_t probe_sent_ms = services.NowMs();
  if (PortResult sent = link.SendToLogic(kClockProbe); sent != PortResult::kDone)
    return TransferExitCode(Worse(sent, link.CloseLogicPort()), services);
  switch (WaitForAnswer(link, probe_sent_ms, services, window)) {
    case Answer::kArrived: break;
    case Answer::kTimedOut: services.ShowMessage(kErrorCaption, kLogicNotResponding); return 1;
    case Answer::kWindowClosed: return 1;
  }
  // One reading for all frames, so that a minute or day boundary cannot tear them.
  auto frames = ClockFrames(TakeClockReading(services.ReadLocalTime()));
  PortResult sent = PortResult::kDone;
  for (int i = 0; i < kClockFrameCount && sent == PortResult::kDone; ++i) {
    sent = link.SendToLogic(frames[i]);
    if (sent == PortResult::kDone && i + 1 < kClockFrameCount) services.SleepMs(kFramePauseMs);
  }
  return TransferExitCode(Worse(sent, link.CloseLogicPort()), services);
}

}  // namespace

int TimesyncTool(std::string_view command_tail, const ToolServices& services,
                 const ClockWindowFactory& show_window) {
  std::optional<LinkSettings> settings = ParseOrShowUsage(command_tail, kTimesyncTool, services);
  if (!settings) return 1;
  std::unique_ptr<ClockWindow> window = show_window();
  for (;;) {
    LocalTime now = services.ReadLocalTime();
    window->ShowClock(DateText(now), TimeText(now));
    if (window->LastCommand() == kOkCommand) return Transfer(*settings, services, *window);
    window->Pump();
    if (window->StopConfirmed()) return 1;
  }
}
