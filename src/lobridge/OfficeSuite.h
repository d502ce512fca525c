#pragma once
// One headless office suite for a run. It is started on first use with a user profile of its
// own in a private temporary folder (the user's own suite is never touched), reached over a
// pipe with a name of our own, and ended when the run ends or the object is freed: the desktop
// is asked to terminate, and the process group is killed when it does not. A watchdog kills a
// suite that spends longer than the time limit on one document; the document then fails and
// the next one starts a fresh suite.

#include "lobridge/SuiteDocument.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace vrx::lobridge {

struct SuiteOptions {
    // The soffice program; empty: the suite found at its usual places (SuiteProgram()).
    std::string Program;
    // Time to start the suite and reach it.
    std::chrono::milliseconds StartLimit{90000};
    // Time one document may take from loading to closing.
    std::chrono::milliseconds DocumentLimit{180000};
};

// A document is loaded as a model only unless its view is needed (a workbook's active sheet).
enum class LoadView { None, Hidden };

class OfficeSuite {
public:
    OfficeSuite();
    explicit OfficeSuite(SuiteOptions options);
    ~OfficeSuite();
    OfficeSuite(const OfficeSuite&) = delete;
    OfficeSuite& operator=(const OfficeSuite&) = delete;

    // True when this build carries the bridge and a suite program is there.
    bool Available() const;

    // Starts the suite and reaches its desktop, unless that is already done and the suite is
    // still alive; a suite that died or hung is replaced. False when it cannot be started or
    // reached (the reason in error).
    bool Ensure(std::string* error = nullptr);

    // Loads a document without running its macros or updating its links; the time limit runs
    // until the document is freed. Null when loading failed (reason in error); a failure of
    // the bridge itself also means a fresh suite for the next document. Calls Ensure first.
    std::unique_ptr<SuiteDocument> Load(const std::string& path, std::string& error, LoadView view = LoadView::None);

    // Ends the suite (the next Ensure starts a new one).
    void Shutdown();

    // The suite's process (0 when none runs) and how long its last start took.
    pid_t ProcessId() const;
    std::chrono::microseconds LastStartTime() const;
    // How many times a suite was started by this object.
    int Starts() const;
    // The private folder of the running suite's profile (empty when none runs).
    std::string ProfileFolder() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The soffice program at its usual places (the suite's program folder, then PATH); empty when
// the suite is not installed.
std::string SuiteProgram();

// True when this build carries the bridge to the suite.
bool BridgeCompiled();

}  // namespace vrx::lobridge
