#pragma once
// The logic's options of a program in the editor (model, /E, /X, /Tnn,
// /ZRV), from the first source that has them: the client's settings, the
// IDE's own files where they name the program, else what `compile` does
// without options.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "compiler/model/compile_options.h"

class FileSystem;

// The option words of the client's settings: either "options" as on the
// command line ("/K64 /E /T20"), or "model" (32, 64, 256), "entryPointTable",
// "xMemory", "zrv" (booleans) and "terminalLength" (1..80). The settings may
// sit under a "tavro" key. nullopt when they hold none; `problem` tells what
// was wrong with settings that cannot be used.
std::optional<std::string> OptionWordsOfSettings(const nlohmann::json& settings, std::string& problem);

// The option words the IDE would give `compile` for `program` (an absolute
// path): from `ini` (a TAVROW32.INI), when its setup file's PROGRAM is this
// program, the first /K, /E, /X, /T and /Z words of the logic type's
// options. A path with a drive letter is looked for beside the INI under its
// file name. nullopt when the INI does not name this program; `log` tells why
// a path was ignored.
std::optional<std::string> OptionWordsOfIde(FileSystem& fs, const std::string& ini,
                                            const std::string& program, std::string& log);

// The options of `words` read as `compile` reads its command line; nullopt
// and `problem` when `compile` would refuse them.
std::optional<CompileOptions> ParseOptionWords(const std::string& words, std::string& problem);
