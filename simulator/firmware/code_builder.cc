#include "simulator/firmware/code_builder.h"

void CodeBuilder::Label(const std::string& name) { Labels[name] = Here(); }

void CodeBuilder::Org(uint16_t address) {
  while (Here() < address) Code.Nop();
}

CodeBuilder& CodeBuilder::Relative(std::initializer_list<uint8_t> head, const std::string& label) {
  Code.Bytes(head);
  Fixups.push_back({Code.size(), Code.size() + 1, true, label});
  Code.Byte(0);
  return *this;
}

CodeBuilder& CodeBuilder::Absolute(uint8_t opcode, const std::string& label) {
  Code.Byte(opcode);
  Fixups.push_back({Code.size(), Code.size() + 2, false, label});
  Code.Bytes({0, 0});
  return *this;
}

uint16_t CodeBuilder::AddressOf(const std::string& label) const {
  auto it = Labels.find(label);
  return it == Labels.end() ? 0 : it->second;
}

bool CodeBuilder::Finish(std::string* error) {
  for (const Fixup& f : Fixups) {
    auto it = Labels.find(f.Label);
    if (it == Labels.end()) {
      *error = "stand-in label missing: " + f.Label;
      return false;
    }
    if (!f.Relative) {
      Code[f.At] = StatementCode::Hi(it->second);
      Code[f.At + 1] = StatementCode::Lo(it->second);
      continue;
    }
    const int distance = static_cast<int>(it->second) - static_cast<int>(Origin + f.Next);
    if (distance < -128 || distance > 127) {
      *error = "stand-in jump out of reach: " + f.Label;
      return false;
    }
    Code[f.At] = static_cast<uint8_t>(distance);
  }
  return true;
}
