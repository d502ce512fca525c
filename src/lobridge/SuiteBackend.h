#pragma once
// The bridge to the office suite lives in a module of its own (vornix-office.so) that the
// program loads on first use, so the programs start, and run, on machines without the suite's
// libraries, and only a run that needs the suite pays for loading them.

#include "lobridge/OfficeSuite.h"
#include "lobridge/SuiteDocument.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace vrx::lobridge {

class SuiteBackend {
public:
    virtual ~SuiteBackend() = default;
    virtual bool available() const = 0;
    virtual bool ensure(std::string* error) = 0;
    virtual std::unique_ptr<SuiteDocument> load(const std::string& path, std::string& error, LoadView view) = 0;
    virtual void shutdown() = 0;
    virtual pid_t pid() const = 0;
    virtual std::chrono::microseconds lastStart() const = 0;
    virtual int starts() const = 0;
    virtual std::string profile() const = 0;
};

// The module's one export: a new backend, owned by the caller.
using MakeSuiteBackendFn = SuiteBackend* (*)(const SuiteOptions* options);
inline constexpr const char* kSuiteBackendSymbol = "vrx_make_suite_backend";
inline constexpr const char* kSuiteModuleName = "vornix-office.so";

}  // namespace vrx::lobridge
