// A build without the suite's SDK: the suite is never there, so every document that needs it
// fails with the stage of a missing application.
#include "lobridge/OfficeSuite.h"

namespace vrx::lobridge {

class OfficeSuite::Impl {};

bool BridgeCompiled() { return false; }

OfficeSuite::OfficeSuite() : OfficeSuite(SuiteOptions{}) {}
OfficeSuite::OfficeSuite(SuiteOptions) : impl_(std::make_unique<Impl>()) {}
OfficeSuite::~OfficeSuite() = default;
bool OfficeSuite::Available() const { return false; }
bool OfficeSuite::Ensure(std::string* error)
{
    if (error) *error = "this program was built without the office suite's bridge";
    return false;
}
std::unique_ptr<SuiteDocument> OfficeSuite::Load(const std::string& path, std::string& error)
{
    (void)path;
    Ensure(&error);
    return nullptr;
}
void OfficeSuite::Shutdown() {}
pid_t OfficeSuite::ProcessId() const { return 0; }
std::chrono::microseconds OfficeSuite::LastStartTime() const { return std::chrono::microseconds(0); }
int OfficeSuite::Starts() const { return 0; }
std::string OfficeSuite::ProfileFolder() const { return {}; }

}  // namespace vrx::lobridge
