// OfficeSuite over the bridge module: loaded once, on first use, from the program's own
// folders only (never a search path that outside input could change). Without the module, or
// without the suite's libraries it needs, the suite is simply missing.

#include "lobridge/OfficeSuite.h"
#include "lobridge/SuiteBackend.h"
#include "platform/FileInfo.h"
#include "platform/ProgramFolders.h"

#include <dlfcn.h>

namespace vrx::lobridge {

class OfficeSuite::Impl {
public:
    std::unique_ptr<SuiteBackend> backend;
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
OfficeSuite::OfficeSuite(SuiteOptions options) : impl_(std::make_unique<Impl>())
{
    if (MakeSuiteBackendFn make = loadBackend()) impl_->backend.reset(make(&options));
}
OfficeSuite::~OfficeSuite() = default;
bool OfficeSuite::Available() const { return impl_->backend && impl_->backend->available(); }
bool OfficeSuite::Ensure(std::string* error)
{
    if (impl_->backend) return impl_->backend->ensure(error);
    if (error) *error = "the office suite's bridge is not installed";
    return false;
}
std::unique_ptr<SuiteDocument> OfficeSuite::Load(const std::string& path, std::string& error, LoadView view)
{
    if (impl_->backend) return impl_->backend->load(path, error, view);
    Ensure(&error);
    return nullptr;
}
void OfficeSuite::Shutdown()
{
    if (impl_->backend) impl_->backend->shutdown();
}
pid_t OfficeSuite::ProcessId() const { return impl_->backend ? impl_->backend->pid() : 0; }
std::chrono::microseconds OfficeSuite::LastStartTime() const
{
    return impl_->backend ? impl_->backend->lastStart() : std::chrono::microseconds(0);
}
int OfficeSuite::Starts() const { return impl_->backend ? impl_->backend->starts() : 0; }
std::string OfficeSuite::ProfileFolder() const { return impl_->backend ? impl_->backend->profile() : std::string(); }

}  // namespace vrx::lobridge
