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
  uint64_t at_ms;
  std::string bytes;
};

struct FakeSystem {
  uint64_t now = 0;
  int failing_opens = 0;  // attempts that fail before the port opens; -1: all
  std::vector<uint64_t> open_attempts_at;
  int opened_port = 0;
  int opened_baud = 0;
  int64_t answer_at = -1;  // time from which the logic's answer waits; -1: never
  int answer_bytes = 1;
  int stale_bytes = 0;  // waiting before the port opened, until discarded
  std::vector<uint64_t> discarded_at;
  // Results of the writes in turn (kDone once they run out); a write that
  // does not end kDone sends nothing.
  std::vector<PortResult> write_results;
  PortResult close_result = PortResult::kDone;
  int64_t interrupt_at = -1;  // time of a Ctrl-C; -1: never
  bool ended_interrupted = false;
  std::vector<SentFrame> sent;
  int writes = 0;
  bool closed = false;
  uint64_t closed_at = 0;
  std::vector<std::pair<std::string, std::string>> messages;
  LocalTime local_time{2025, 12, 31, 3, 9, 5, 7};

  bool Interrupted() const { return interrupt_at >= 0 && now >= static_cast<uint64_t>(interrupt_at); }

  std::string AllSent() const {
    std::string all;
    for (const SentFrame& f : sent) all += f.bytes;
    return all;
  }

  ToolServices Services() {
    ToolServices s;
    s.open_port = [this](int port, int baud) -> std::unique_ptr<SerialPort> {
      open_attempts_at.push_back(now);
      if (failing_opens < 0 || static_cast<int>(open_attempts_at.size()) <= failing_opens)
        return nullptr;
      opened_port = port;
      opened_baud = baud;
      return std::make_unique<Port>(*this);
    };
    s.show_message = [this](const std::string& caption, const std::string& text) {
      messages.emplace_back(caption, text);
    };
    // Every reading moves the clock a little, so that busy loops end.
    s.now_ms = [this] { return now++; };
    s.sleep_ms = [this](int ms) { now += static_cast<uint64_t>(ms); };
    s.read_local_time = [this] { return local_time; };
    s.interrupted = [this] { return Interrupted(); };
    s.pause_ms = [this](int ms) {
      now += static_cast<uint64_t>(ms);
      if (!Interrupted()) return true;
      now = std::min(now, static_cast<uint64_t>(interrupt_at) + 1);
      return false;
    };
    s.end_interrupted = [this] { ended_interrupted = true; };
    return s;
  }

 private:
  class Port : public SerialPort {
   public:
    explicit Port(FakeSystem& system) : system_(system) {}
    PortResult Write(std::string_view bytes) override {
      size_t turn = static_cast<size_t>(system_.writes++);
      PortResult result = turn < system_.write_results.size() ? system_.write_results[turn] : PortResult::kDone;
      if (result == PortResult::kDone) system_.sent.push_back({system_.now, std::string(bytes)});
      return result;
    }
    int BytesWaiting() override {
      bool arrived = system_.answer_at >= 0 && system_.now >= static_cast<uint64_t>(system_.answer_at);
      return system_.stale_bytes + (arrived ? system_.answer_bytes : 0);
    }
    void DiscardReceived() override {
      system_.stale_bytes = 0;
      system_.discarded_at.push_back(system_.now);
    }
    PortResult Close() override {
      system_.closed = true;
      system_.closed_at = system_.now;
      return system_.close_result;
    }

   private:
    FakeSystem& system_;
  };
};

// The boxes shown, "caption: text" each, joined by " | ", for one comparison.
inline std::string Messages(const FakeSystem& system) {
  std::string all;
  for (const auto& [caption, text] : system.messages) all += (all.empty() ? "" : " | ") + caption + ": " + text;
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
