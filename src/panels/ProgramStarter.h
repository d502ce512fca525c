#pragma once
// Starting the viewer and the editor: always an argument vector, never a shell, so a file
// name can never become part of a command. Tests install their own starter to see the argv.

#include <string>
#include <vector>

namespace vrx::panels {

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts argv[0] (looked up on PATH when it has no "/") with the given arguments in
    // workingFolder, without waiting; false when it could not be started.
    virtual bool Start(const std::vector<std::string>& argv, const std::string& workingFolder);
};

ProgramStarter& CurrentProgramStarter();

// Installs a replacement for its lifetime.
class ScopedProgramStarter {
public:
    explicit ScopedProgramStarter(ProgramStarter& replacement);
    ~ScopedProgramStarter();
    ScopedProgramStarter(const ScopedProgramStarter&) = delete;
    ScopedProgramStarter& operator=(const ScopedProgramStarter&) = delete;

private:
    ProgramStarter* previous_;
};

// Splits a program setting into an argument vector: blanks separate words, double quotes
// group them ("/opt/My Editor/ed" --new). No other shell syntax means anything.
std::vector<std::string> SplitProgramSetting(const std::string& setting);

}  // namespace vrx::panels
