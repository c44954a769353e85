#pragma once
// RUN puts the logic in run: it sends the run byte 0A and ends. No window.
#include <string_view>

#include "tools/serial/tool_services.h"

constexpr char kRunByte = 0x0A;

// Exit code: 0 once the run byte was sent; 1 on a usage error, when the port
// is not available, or when the byte could not be written or drained (then
// with the box "Transfer to logic failed"). A Ctrl-C (natively also a hang-up,
// SIGTERM or SIGQUIT) while the port is open or being tried ends it as the
// uncaught signal does, after the port was closed.
int RunTool(std::string_view command_tail, const ToolServices& services);
