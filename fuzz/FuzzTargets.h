#pragma once
// The fuzz targets' bodies. Each takes one input of any bytes and returns normally when the code under
// test held; a broken promise (a throw past the reader, a refusal without a reason, a value out of
// range let through) ends the process through fail(), so libFuzzer keeps the input. The same bodies
// run the saved crash inputs in the normal test suite (tests/fuzz/FuzzRegressionTest.cpp).

#include <string_view>

#include "host/core/Log.h"

namespace gm::fuzz {

// Prints the broken promise and aborts.
[[noreturn]] void fail(std::string_view what);

// Error and log lines are read line by line: no line feed or carriage return inside one.
bool oneLine(std::string_view text);

// Drops every log line, failing on one that holds a line break.
class OneLineSink final : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
};

// The level reader: the input read as a scene file and as a template file.
void levelParse(std::string_view input);
// The input read as a scene file, or else as a template, copied into a host of the game's systems
// (no window, silent audio, in-memory settings) that then runs a few frames and shuts down.
void levelBuild(std::string_view input);
// The input is the stored "input.bindings" value and an input script, split at the first line "%%";
// without one the whole input is tried as both. The script plays for a few frames.
void inputScript(std::string_view input);
// Escaping a text for a web address: only allowed bytes come out, and unescaping gives the text back.
void urlEscape(std::string_view input);

}  // namespace gm::fuzz
