#include "lsp/language_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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
            disk, [this](const std::string& framed) { Replies.Feed(framed); }, [this] { return Time; },
            [&disk](const std::string& folder) {
              std::vector<std::string> programs;
              for (const auto& [path, text] : disk.Files())
                if (path.starts_with(folder) && path.ends_with(".PRG")) programs.push_back(path);
              return programs;
            }) {}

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
    Request("initialize", {{"rootUri", "file:///w"},
                           {"capabilities", json::object()},
                           {"initializationOptions", std::move(init_options)}});
    Notify("initialized", json::object());
  }
  void Open(const std::string& uri, const std::string& text) {
    Notify("textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "tavro"}, {"version", 1}, {"text", text}}}});
  }
  json At(const std::string& method, const std::string& uri, int line, int character,
          json extra = json::object()) {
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

// Notes of a diagnostic are its related information: the double coil's
// first write.
TEST(LanguageServerDiagnostics, NotesBecomeRelatedInformation) {
  MemoryFileSystem disk;
  Client c(disk);
  c.Start();
  c.Open(kMain,
         "         LD      M.0.0\r\n         OUT     M.0.2\r\n         LD      M.0.1\r\n"
         "         OUT     M.0.2\r\n         END\r\n");
  std::vector<json> published = c.Diagnostics(kMain);
  ASSERT_EQ(published.size(), 1u);
  ASSERT_EQ(published[0].size(), 1u);
  const json& d = published[0][0];
  EXPECT_EQ(d["code"], "double-coil");
  EXPECT_EQ(d["severity"], 2);
  EXPECT_EQ(d["range"]["start"], json({{"line", 3}, {"character", 17}}));
  ASSERT_EQ(d["relatedInformation"].size(), 1u);
  EXPECT_EQ(d["relatedInformation"][0]["location"]["uri"], kMain);
  EXPECT_EQ(d["relatedInformation"][0]["location"]["range"]["start"]["line"], 1);
}

// A failure of the whole run is shown on the program's first line.
TEST(LanguageServerDiagnostics, AFatalFailureStandsOnTheFirstLine) {
  MemoryFileSystem disk;
  disk.Put("/w/INNER.PRG", "         INCLUDE DEEPER\r\n");
  disk.Put("/w/DEEPER.PRG", "         NOP\r\n");
  Client c(disk);
  c.Start();
  c.Open(kMain, "         LD      M.0.0\r\n         INCLUDE INNER\r\n         END\r\n");
  std::vector<json> published = c.Diagnostics(kMain);
  ASSERT_EQ(published.size(), 1u);
  ASSERT_EQ(published[0].size(), 1u) << published[0].dump();
  EXPECT_EQ(published[0][0]["severity"], 1);
  EXPECT_EQ(published[0][0]["range"]["start"]["line"], 0);
}

// A write through a pointer writes the byte it points at, not the pointer:
// the pointer counts one read there and one write by MOVADD.
TEST(LanguageServerHover, CountsAPointersReadsAndWrites) {
  MemoryFileSystem disk;
  Client c(disk);
  c.Start();
  c.Open(kMain,
         "PTR = M.200 ' points at the table\r\n         LD      M.0.0\r\n         MOVADD  PTR M.10\r\n"
         "         INC2    @PTR\r\n         END\r\n");
  const std::string declared = c.At("textDocument/hover", kMain, 0, 1)["result"]["contents"]["value"];
  EXPECT_NE(declared.find("reads 1, writes 1"), std::string::npos) << declared;
  EXPECT_NE(declared.find("points at the table"), std::string::npos) << declared;
  const std::string through = c.At("textDocument/hover", kMain, 3, 18)["result"]["contents"]["value"];
  EXPECT_NE(through.find("a pointer: the 2-byte operand"), std::string::npos) << through;
}

TEST_F(ServerTest, NavigatesFromAUseToItsDeclarationAndIncludedFile) {
  json definition = C.At("textDocument/definition", kMain, 9, 18)["result"];
  EXPECT_EQ(definition["uri"], kMain);
  EXPECT_EQ(definition["range"]["start"], json({{"line", 0}, {"character", 0}}));
  json include = C.At("textDocument/definition", kMain, 5, 18)["result"];
  EXPECT_EQ(include["uri"], kPart);
  // An INCLUDE after remarks and blank lines is found on its own line.
  C.Open("file:///w/LATE.PRG",
         "         LD      M.0.0\r\n' a remark\r\n\r\n         INCLUDE PART\r\n         END\r\n");
  EXPECT_EQ(C.At("textDocument/definition", "file:///w/LATE.PRG", 3, 18)["result"]["uri"], kPart);
  // A user instruction leads to the file of its code.
  Disk.Put("/w/BEEP.IOF", "\x01\x02\x03");
  C.Open("file:///w/USER.PRG", "         LD      M.0.0\r\n         BEEP\r\n         END\r\n");
  EXPECT_EQ(C.At("textDocument/definition", "file:///w/USER.PRG", 1, 10)["result"]["uri"],
            "file:///w/BEEP.IOF");
}

// Bad input gets an answer within the protocol and the server goes on.
TEST_F(ServerTest, AnswersBadInputAndGoesOn) {
  struct Case {
    const char* What;
    std::string Bytes;
    int Code;  // of the error response; 0: a log message only
  };
  const std::string binary("\x00\xff\xfe{\x01", 5);
  const Case cases[] = {
      {"body that is not JSON", FrameMessage("{\"jsonrpc\":"), -32700},
      {"binary body", FrameMessage(binary), -32700},
      {"body that is no object", FrameMessage("[1,2]"), -32600},
      {"header without length", "Content-Type: x\r\n\r\n", 0},
      {"length that is no number", "Content-Length: ten\r\n\r\n", 0},
      {"length over the limit", "Content-Length: 999999999999\r\n\r\n", 0},
      {"unknown method", FrameMessage(R"({"jsonrpc":"2.0","id":7,"method":"tavro/none"})"), -32601},
      {"parameter of the wrong type",
       FrameMessage(R"({"jsonrpc":"2.0","id":8,"method":"textDocument/hover","params":{"textDocument":5}})"),
       -32602},
      {"unknown document",
       FrameMessage(R"({"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":)"
                    R"({"uri":"file:///w/NONE.PRG"},"position":{"line":0,"character":0}}})"),
       -32602},
  };
  for (const Case& c : cases) {
    C.Take();
    C.Server.Receive(c.Bytes);
    std::vector<json> replies = C.Take();
    ASSERT_EQ(replies.size(), 1u) << c.What;
    if (c.Code) EXPECT_EQ(replies[0]["error"]["code"], c.Code) << c.What;
    else EXPECT_EQ(replies[0]["method"], "window/logMessage") << c.What;
    // The next request is still answered.
    EXPECT_TRUE(C.At("textDocument/hover", kMain, 2, 18).contains("result")) << c.What;
  }
}

TEST_F(ServerTest, TakesAMegabyteLineAndMessagesInPieces) {
  std::string text = kMainText;
  text += "' " + std::string(1 << 20, 'x') + "\r\n";
  json open = {
      {"jsonrpc", "2.0"},
      {"method", "textDocument/didOpen"},
      {"params", {{"textDocument", {{"uri", "file:///w/BIG.PRG"}, {"version", 1}, {"text", text}}}}}};
  const std::string framed = FrameMessage(open.dump());
  for (std::size_t at = 0; at < framed.size(); at += 4096) C.Server.Receive(framed.substr(at, 4096));
  std::vector<json> published = C.Diagnostics("file:///w/BIG.PRG");
  ASSERT_EQ(published.size(), 1u);
  EXPECT_TRUE(C.At("textDocument/hover", "file:///w/BIG.PRG", 12, 100).contains("result"));
}

TEST_F(ServerTest, DebouncesChangesAndDiagnosesTheIncluders) {
  C.Open(kPart, kPartText);
  C.Take();
  auto change = [&](const std::string& uri, int line, const std::string& text) {
    C.Notify("textDocument/didChange",
             {{"textDocument", {{"uri", uri}, {"version", 2}}},
              {"contentChanges", json::array({{{"range",
                                                {{"start", {{"line", line}, {"character", 0}}},
                                                 {"end", {{"line", line}, {"character", 0}}}}},
                                               {"text", text}}})}});
  };
  change(kPart, 0, "         LD      NOWHERE\r\n");
  C.Time += kDefaultDebounceMs - 1;
  C.Server.RunDue();
  change(kPart, 0, "' another key\r\n");
  C.Time += kDefaultDebounceMs - 1;
  C.Server.RunDue();
  EXPECT_TRUE(C.Diagnostics(kPart).empty()) << "published before the debounce after the last change";
  EXPECT_EQ(C.Server.MsUntilDue(), 1);
  C.Time += 1;
  C.Server.RunDue();
  std::map<std::string, std::vector<json>> published;
  for (const json& m : C.Take())
    if (m.value("method", "") == "textDocument/publishDiagnostics")
      published[m["params"]["uri"]].push_back(m["params"]["diagnostics"]);
  ASSERT_EQ(published[kPart].size(), 1u);
  ASSERT_EQ(published[kPart][0].size(), 1u);
  EXPECT_EQ(published[kPart][0][0]["range"]["start"]["line"],
            1);  // the unknown label, in the part's own lines
  // The program that includes the part is diagnosed again: its own warnings stay.
  ASSERT_EQ(published[kMain].size(), 1u);
  EXPECT_FALSE(published[kMain][0].empty());
  EXPECT_EQ(C.Server.MsUntilDue(), -1);
}

TEST_F(ServerTest, RefusesRenamesTheLanguageRefuses) {
  for (const char* name :
       {"A", "L", "O", "S", "R", "C", "=", "LDNOT", "SPARE", "SUB1", "9LIVES", "TWO WORDS"}) {
    json reply = C.At("textDocument/rename", kMain, 0, 1, {{"newName", name}});
    EXPECT_TRUE(reply.contains("error")) << name;
  }
  EXPECT_TRUE(C.At("textDocument/prepareRename", kMain, 3, 10).contains("error")) << "an instruction";
  json reply = C.At("textDocument/rename", kMain, 8, 1, {{"newName", "Done"}});
  json edit = reply["result"]["changes"][kMain];
  ASSERT_EQ(edit.size(), 2u) << reply.dump();  // SUB1: and GOSUB SUB1
  EXPECT_EQ(edit[0]["newText"], "Done");
}

TEST_F(ServerTest, HighlightsReadsAndWrites) {
  json marks = C.At("textDocument/documentHighlight", kMain, 3, 18)["result"];
  ASSERT_EQ(marks.size(), 2u);  // OUT M.0.2 twice
  EXPECT_EQ(marks[0]["kind"], 3);
  marks = C.At("textDocument/documentHighlight", kMain, 2, 18)["result"];
  ASSERT_EQ(marks.size(), 3u);  // the declaration and two reads in this file
  EXPECT_EQ(marks[0]["kind"], 1);
  EXPECT_EQ(marks[1]["kind"], 2);
}

TEST(LanguageServerLifecycle, RefusesRequestsBeforeInitializeAndAfterShutdown) {
  MemoryFileSystem disk;
  Client c(disk);
  EXPECT_EQ(c.Request("textDocument/hover", json::object())["error"]["code"], -32002);
  c.Start();
  EXPECT_TRUE(c.Request("shutdown", nullptr).contains("result"));
  EXPECT_EQ(c.Request("textDocument/hover", json::object())["error"]["code"], -32600);
  c.Notify("exit", nullptr);
  EXPECT_TRUE(c.Server.Exited());
  EXPECT_EQ(c.Server.ExitCode(), 0);
}

TEST(LanguageServerLifecycle, EndOfInputWithoutShutdownFails) {
  MemoryFileSystem disk;
  Client c(disk);
  c.Start();
  c.Server.EndOfInput();
  EXPECT_TRUE(c.Server.Exited());
  EXPECT_EQ(c.Server.ExitCode(), 1);
}

// Options: the client's settings first, then the IDE's files naming the
// program; an INI naming another program leaves compile's defaults.
TEST(LanguageServerOptions, TakesSettingsThenTheIdeFiles) {
  MemoryFileSystem disk;
  disk.Put("/w/MAIN.PRG", "         MOV1    M.10 K.5\r\n         END\r\n");
  disk.Put("/w/TAVROW32.INI", "SETUP=C:\\T\\DEFAULT.SET\r\nT64_OPTIONS=/B38400 /K64 /E /T20\r\n");
  disk.Put("/w/DEFAULT.SET", "PROGRAM=C:\\T\\MAIN.PRG\r\nLOGIC=T64\r\n");
  struct Case {
    json Settings;
    const char* SetupProgram;
    const char* Routine;
  };
  const Case cases[] = {
      {json::object(), "C:\\T\\MAIN.PRG", "MOV1 at 1015H (entry 7)"},
      {json::object(), "C:\\T\\OTHER.PRG", "MOV1 at 1037H"},
      {{{"model", 64}}, "C:\\T\\MAIN.PRG", "MOV1 at 1037H"},
      {{{"options", "/K64 /E"}}, "C:\\T\\OTHER.PRG", "MOV1 at 1015H"},
  };
  // A setup file that is not beside the INI is logged, and compile's defaults hold.
  disk.Put("/w/TAVROW32.INI", "SETUP=C:\\T\\NOWHERE.SET\r\nT64_OPTIONS=/K64 /E\r\n");
  {
    Client c(disk);
    c.Start();
    c.Open(kMain, *disk.Contents("/w/MAIN.PRG"));
    bool logged = false;
    for (const json& m : c.Take())
      logged = logged || (m.value("method", "") == "window/logMessage" &&
                          m["params"]["message"].get<std::string>().find("NOWHERE.SET") != std::string::npos);
    EXPECT_TRUE(logged);
    const std::string hover = c.At("textDocument/hover", kMain, 0, 10)["result"]["contents"]["value"];
    EXPECT_NE(hover.find("MOV1 at 1037H"), std::string::npos) << hover;
  }
  disk.Put("/w/TAVROW32.INI", "SETUP=C:\\T\\DEFAULT.SET\r\nT64_OPTIONS=/B38400 /K64 /E /T20\r\n");
  for (const Case& k : cases) {
    disk.Put("/w/DEFAULT.SET", std::string("PROGRAM=") + k.SetupProgram + "\r\nLOGIC=T64\r\n");
    Client c(disk);
    c.Start(k.Settings);
    c.Open(kMain, *disk.Contents("/w/MAIN.PRG"));
    const std::string hover = c.At("textDocument/hover", kMain, 0, 10)["result"]["contents"]["value"];
    EXPECT_NE(hover.find(k.Routine), std::string::npos) << k.Settings.dump() << " " << k.SetupProgram << "\n"
                                                        << hover;
  }
}

// Settings the server asks for (workspace/configuration) or is sent
// (didChangeConfiguration) compile the program again with their options.
TEST(LanguageServerOptions, AsksTheClientForItsSettings) {
  MemoryFileSystem disk;
  Client c(disk);
  c.Request("initialize", {{"capabilities", {{"workspace", {{"configuration", true}}}}}});
  c.Notify("initialized", json::object());
  json ask;
  for (const json& m : c.Take())
    if (m.value("method", "") == "workspace/configuration") ask = m;
  ASSERT_TRUE(ask.is_object());
  EXPECT_EQ(ask["params"]["items"][0]["section"], "tavro");
  const std::string program = "         MOV1    M.10 K.5\r\n         END\r\n";
  c.Open(kMain, program);
  c.Send({{"jsonrpc", "2.0"}, {"id", ask["id"]}, {"result", json::array({{{"options", "/K64 /E"}}})}});
  auto routine = [&] {
    return c.At("textDocument/hover", kMain, 0, 10)["result"]["contents"]["value"].get<std::string>();
  };
  EXPECT_NE(routine().find("MOV1 at 1015H"), std::string::npos);
  c.Notify("workspace/didChangeConfiguration", {{"settings", {{"tavro", {{"model", 64}}}}}});
  EXPECT_NE(routine().find("MOV1 at 1037H"), std::string::npos);
}

// The workspace scan finds program files in any letter case, a few
// folders deep, and passes over hidden and build folders.
TEST(LanguageServerWorkspace, FindsTheProgramFilesOfAFolderTree) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tavro-lsp-scan-" + std::to_string(::getpid()));
  for (const char* file :
       {"A.PRG", "b.prg", "sub/C.PRG", "sub/NOTES.TXT", ".git/D.PRG", "build/E.PRG", "1/2/3/4/5/F.PRG"}) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << "END\r\n";
  }
  std::vector<std::string> found = ProgramFilesUnder(root.string() + "/");
  for (std::string& path : found) path = fs::relative(path, root).string();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"A.PRG", "b.prg", "sub/C.PRG"}));
  fs::remove_all(root);
}

}  // namespace
