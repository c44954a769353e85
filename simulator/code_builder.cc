#include "simulator/code_builder.h"

void CodeBuilder::Label(const std::string& name) { labels_[name] = Here(); }

void CodeBuilder::Org(uint16_t address) {
  while (Here() < address) code_.Nop();
}

CodeBuilder& CodeBuilder::Relative(std::initializer_list<uint8_t> head, const std::string& label) {
  code_.Bytes(head);
  fixups_.push_back({code_.size(), code_.size() + 1, true, label});
  code_.Byte(0);
  return *this;
}

CodeBuilder& CodeBuilder::Absolute(uint8_t opcode, const std::string& label) {
  code_.Byte(opcode);
  fixups_.push_back({code_.size(), code_.size() + 2, false, label});
  code_.Bytes({0, 0});
  return *this;
}

uint16_t CodeBuilder::AddressOf(const std::string& label) const {
  auto it = labels_.find(label);
  return it == labels_.end() ? 0 : it->second;
}

bool CodeBuilder::Finish(std::string* error) {
  for (const Fixup& f : fixups_) {
    auto it = labels_.find(f.label);
    if (it == labels_.end()) {
      *error = "stand-in label missing: " + f.label;
      return false;
    }
    if (!f.relative) {
      code_[f.at] = StatementCode::Hi(it->second);
      code_[f.at + 1] = StatementCode::Lo(it->second);
      continue;
    }
    const int distance = static_cast<int>(it->second) - static_cast<int>(origin_ + f.next);
    if (distance < -128 || distance > 127) {
      *error = "stand-in jump out of reach: " + f.label;
      return false;
    }
    code_[f.at] = static_cast<uint8_t>(distance);
  }
  return true;
}
