#pragma once
// RUN puts the logic in run: it sends the run byte 0A and ends. No window.
#include <string_view>

#include "tools/serial/tool_services.h"

constexpr char kRunByte = 0x0A;

// Exit code: 0 once the run byte was sent; 1 on a usage error or when the
// port is not available.
int RunTool(std::string_view command_tail, const ToolServices& services);
