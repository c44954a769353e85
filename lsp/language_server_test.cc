#include "lsp/language_server.h"

#include <gtest/gtest.h>

#include "lsp/message_reader.h"
#include "platform/memory_file_system.h"

using nlohmann::json;

namespace {

// A client in the test: frames what it sends, parses what the server sends
// back, and moves the server's clock by hand.
class Client {
 public:
  explicit Client(MemoryFileSystem& disk)
      : Server(
            disk, [this](const std::string& framed) { Replies.Feed(framed); }, [this] { return Time; }) {}

  void Send(const json& message) { Server.Receive(FrameMessage(message.dump())); }
  void Notify(const std::string& method, json params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }
  json Request(const std::string& method, json params) {
    const int id = NextId++;
    Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    for (const json& m : Take())
      if (m.contains("id") && m["id"] == id) return m;
    return nullptr;
  }
  // Every message the server sent since the last call.
  std::vector<json> Take() {
    while (std::optional<FramedMessage> m = Replies.Next()) Seen.push_back(json::parse(m->Text));
    return std::exchange(Seen, {});
  }
  std::vector<json> Diagnostics(const std::string& uri) {
    std::vector<json> found;
    for (const json& m : Take())
      if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri)
        found.push_back(m["params"]["diagnostics"]);
    return found;
  }
  void Start(json init_options = json::object()) {
    Request("initialize", {{"rootUri", "file:///w"}, {"capabilities", json::object()},
                           {"initializationOptions", std::move(init_options)}});
    Notify("initialized", json::object());
  }
  void Open(const std::string& uri, const std::string& text) {
    Notify("textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "tavro"}, {"version", 1}, {"text", text}}}});
  }
  json At(const std::string& method, const std::string& uri, int line, int character, json extra = json::object()) {
    extra["textDocument"] = {{"uri", uri}};
    extra["position"] = {{"line", line}, {"character", character}};
    return Request(method, extra);
  }

  int64_t Time = 1000;
  LanguageServer Server;

 private:
  MessageReader Replies;
  std::vector<json> Seen;
  int NextId = 1;
};

const std::string kMain = "file:///w/MAIN.PRG";
const std::string kPart = "file:///w/PART.PRG";
const char kMainText[] =
    "START = M.0.0 ' the Start key\r\n"
    "SPARE = M.0.1\r\n"
    "         LD      START\r\n"
    "         OUT     M.0.2\r\n"
    "         MOV1    M.10 @K.5\r\n"
    "         INCLUDE PART\r\n"
    "         GOSUB   SUB1\r\n"
    "         END\r\n"
    "SUB1:\r\n"
    "         LD      START\r\n"
    "         OUT     M.0.2\r\n"
    "         RET\r\n";
const char kPartText[] = "         LD      START\r\n         OUT     M.0.4\r\n";

class ServerTest : public testing::Test {
 protected:
  void SetUp() override {
    Disk.Put("/w/MAIN.PRG", kMainText);
    Disk.Put("/w/PART.PRG", kPartText);
    C.Start();
    C.Open(kMain, kMainText);
  }
  MemoryFileSystem Disk;
  Client C{Disk};
};

TEST_F(ServerTest, NavigatesFromAUseToItsDeclarationAndIncludedFile) {
  json definition = C.At("textDocument/definition", kMain, 9, 18)["result"];
  EXPECT_EQ(definition["uri"], kMain);
  EXPECT_EQ(definition["range"]["start"], json({{"line", 0}, {"character", 0}}));
  json include = C.At("textDocument/definition", kMain, 5, 18)["result"];
  EXPECT_EQ(include["uri"], kPart);
}
}  // namespace
