#pragma once
// Test doubles for the serial tools: a port that records every write with the
// time it happened and fails the writes it is told to, a clock that moves
// only when the tool reads or sleeps, a Ctrl-C at a set time, and the message
// boxes collected as (caption, text).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/serial/tool_services.h"

struct SentFrame {
  uint64_t AtMs;
  std::string Bytes;
};

struct FakeSystem {
  uint64_t Now = 0;
  int FailingOpens = 0;  // attempts that fail before the port opens; -1: all
  std::vector<uint64_t> OpenAttemptsAt;
  int OpenedPort = 0;
  int OpenedBaud = 0;
  int64_t AnswerAt = -1;  // time from which the logic's answer waits; -1: never
  int AnswerBytes = 1;
  int StaleBytes = 0;  // waiting before the port opened, until discarded
  std::vector<uint64_t> DiscardedAt;
  // Results of the writes in turn (kDone once they run out); a write that
  // does not end kDone sends nothing.
  std::vector<PortResult> WriteResults;
  PortResult CloseResult = PortResult::kDone;
  int64_t InterruptAt = -1;  // time of a Ctrl-C; -1: never
  bool EndedInterrupted = false;
  std::vector<SentFrame> Sent;
  int Writes = 0;
  bool Closed = false;
  uint64_t ClosedAt = 0;
  std::vector<std::pair<std::string, std::string>> Messages;
  LocalTime LocalTime_{2025, 12, 31, 3, 9, 5, 7};

  bool Interrupted() const { return InterruptAt >= 0 && Now >= static_cast<uint64_t>(InterruptAt); }

  std::string AllSent() const {
    std::string all;
    for (const SentFrame& f : Sent) all += f.Bytes;
    return all;
  }

  ToolServices Services() {
    ToolServices s;
    s.OpenPort = [this](int port, int baud) -> std::unique_ptr<SerialPort> {
      OpenAttemptsAt.push_back(Now);
      if (FailingOpens < 0 || static_cast<int>(OpenAttemptsAt.size()) <= FailingOpens) return nullptr;
      OpenedPort = port;
      OpenedBaud = baud;
      return std::make_unique<Port>(*this);
    };
    s.ShowMessage = [this](const std::string& caption, const std::string& text) {
      Messages.emplace_back(caption, text);
    };
    // Every reading moves the clock a little, so that busy loops end.
    s.NowMs = [this] { return Now++; };
    s.SleepMs = [this](int ms) { Now += static_cast<uint64_t>(ms); };
    s.ReadLocalTime = [this] { return LocalTime_; };
    s.Interrupted = [this] { return Interrupted(); };
    s.PauseMs = [this](int ms) {
      Now += static_cast<uint64_t>(ms);
      if (!Interrupted()) return true;
      Now = std::min(Now, static_cast<uint64_t>(InterruptAt) + 1);
      return false;
    };
    s.EndInterrupted = [this] { EndedInterrupted = true; };
    return s;
  }

 private:
  class Port : public SerialPort {
   public:
    explicit Port(FakeSystem& system) : System(system) {}
    PortResult Write(std::string_view bytes) override {
      size_t turn = static_cast<size_t>(System.Writes++);
      PortResult result = turn < System.WriteResults.size() ? System.WriteResults[turn] : PortResult::kDone;
      if (result == PortResult::kDone) System.Sent.push_back({System.Now, std::string(bytes)});
      return result;
    }
    int BytesWaiting() override {
      bool arrived = System.AnswerAt >= 0 && System.Now >= static_cast<uint64_t>(System.AnswerAt);
      return System.StaleBytes + (arrived ? System.AnswerBytes : 0);
    }
    void DiscardReceived() override {
      System.StaleBytes = 0;
      System.DiscardedAt.push_back(System.Now);
    }
    PortResult Close() override {
      System.Closed = true;
      System.ClosedAt = System.Now;
      return System.CloseResult;
    }

   private:
    FakeSystem& System;
  };
};

// The boxes shown, "caption: text" each, joined by " | ", for one comparison.
inline std::string Messages(const FakeSystem& system) {
  std::string all;
  for (const auto& [caption, text] : system.Messages)
    all += (all.empty() ? "" : " | ") + caption + ": " + text;
  return all;
}

// Hex text of bytes, "0A" or "C8 F0 9F", for readable failure messages.
inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}
