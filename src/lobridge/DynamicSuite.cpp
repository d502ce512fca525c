// OfficeSuite over the bridge module: loaded once, on first use, from the program's own
// folders only (never a search path that outside input could change). Without the module, or
// without the suite's libraries it needs, the suite is simply missing.

#include "lobridge/OfficeSuite.h"
#include "lobridge/SuiteBackend.h"
#include "platform/FileInfo.h"
#include "platform/ProgramFolders.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace vrx::lobridge {

namespace {

MakeSuiteBackendFn loadBackend();

}  // namespace

// The module and the suite's libraries behind it are loaded when a document first needs them,
// not with the object: every run that meets no such document would pay for them at start-up.
class OfficeSuite::Impl {
public:
    explicit Impl(SuiteOptions options) : options_(std::move(options)) {}
    SuiteBackend* backend()
    {
        std::call_once(once_, [this] {
            if (MakeSuiteBackendFn make = loadBackend()) backend_.reset(make(&options_));
            loaded_.store(true, std::memory_order_release);
        });
        return backend_.get();
    }
    // The backend if it was loaded already; never loads it.
    SuiteBackend* loaded() const { return loaded_.load(std::memory_order_acquire) ? backend_.get() : nullptr; }

private:
    SuiteOptions options_;
    std::once_flag once_;
    std::atomic<bool> loaded_{false};
    std::unique_ptr<SuiteBackend> backend_;
};

namespace {

MakeSuiteBackendFn loadBackend()
{
    static const MakeSuiteBackendFn make = []() -> MakeSuiteBackendFn {
        for (const std::string& folder : {os::programFolder(), os::moduleFolder()}) {
            void* module = dlopen(os::joinPath(folder, kSuiteModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) continue;
            // The module stays loaded for the rest of the run.
            if (auto* fn = reinterpret_cast<MakeSuiteBackendFn>(dlsym(module, kSuiteBackendSymbol))) return fn;
        }
        return nullptr;
    }();
    return make;
}

}  // namespace

bool BridgeCompiled() { return loadBackend() != nullptr; }

OfficeSuite::OfficeSuite() : OfficeSuite(SuiteOptions{}) {}
OfficeSuite::OfficeSuite(SuiteOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
OfficeSuite::~OfficeSuite() = default;
bool OfficeSuite::Available() const
{
    SuiteBackend* backend = impl_->backend();
    return backend && backend->available();
}
bool OfficeSuite::Ensure(std::string* error)
{
    if (SuiteBackend* backend = impl_->backend()) return backend->ensure(error);
    if (error) *error = "the office suite's bridge is not installed";
    return false;
}
std::unique_ptr<SuiteDocument> OfficeSuite::Load(const std::string& path, std::string& error, LoadView view)
{
    if (SuiteBackend* backend = impl_->backend()) return backend->load(path, error, view);
    Ensure(&error);
    return nullptr;
}
void OfficeSuite::Shutdown()
{
    if (SuiteBackend* backend = impl_->loaded()) backend->shutdown();
}
pid_t OfficeSuite::ProcessId() const
{
    const SuiteBackend* backend = impl_->loaded();
    return backend ? backend->pid() : 0;
}
std::chrono::microseconds OfficeSuite::LastStartTime() const
{
    const SuiteBackend* backend = impl_->loaded();
    return backend ? backend->lastStart() : std::chrono::microseconds(0);
}
int OfficeSuite::Starts() const
{
    const SuiteBackend* backend = impl_->loaded();
    return backend ? backend->starts() : 0;
}
std::string OfficeSuite::ProfileFolder() const
{
    const SuiteBackend* backend = impl_->loaded();
    return backend ? backend->profile() : std::string();
}

}  // namespace vrx::lobridge
