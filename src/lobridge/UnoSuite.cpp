// The suite reached over its UNO bridge.
#include "lobridge/FileUrl.h"
#include "lobridge/OfficeSuite.h"
#include "lobridge/SuiteBackend.h"
#include "lobridge/SuiteProcess.h"
#include "lobridge/UnoDocument.h"
#include "lobridge/UnoTools.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include "platform/FileHandle.h"
#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <signal.h>

#include <condition_variable>
#include <cstdlib>
#include <new>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace vrx::lobridge {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using uno_tools::toOU;
using uno_tools::toUtf8;

class UnoSuiteImpl;

namespace {

// The local end of the bridge: one per program, made on first use. It is deliberately never
// released: a suite still held while the program exits must be able to end it through the
// bridge, which needs this context alive.
Reference<css::uno::XComponentContext> localContext()
{
    static const Reference<css::uno::XComponentContext>* const context = [] {
        const std::string folder = VRX_OFFICE_PROGRAM_DIR;
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_TYPES"), toOU(FileUrl(folder + "/types/offapi.rdb")));
        return std::make_unique<Reference<css::uno::XComponentContext>>(
                   cppu::defaultBootstrap_InitialComponentContext(toOU(FileUrl(folder + "/unorc"))))
            .release();
    }();
    return *context;
}

// Kills the suite's process group when a document takes too long; the blocked bridge call
// then fails and the engine reports the file as failed.
class Watchdog {
public:
    Watchdog() : thread_([this] { run(); }) {}
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Arm(pid_t group, std::chrono::milliseconds limit)
    {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            group_ = group;
            deadline_ = std::chrono::steady_clock::now() + limit;
            fired_ = false;
        }
        wake_.notify_all();
    }
    void Disarm()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        deadline_.reset();
    }
    bool Fired()
    {
        const std::lock_guard<std::mutex> guard(lock_);
        return fired_;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(lock_);
        while (!quit_) {
            if (!deadline_) {
                wake_.wait(guard);
            } else if (wake_.wait_until(guard, *deadline_) == std::cv_status::timeout && deadline_ &&
                       std::chrono::steady_clock::now() >= *deadline_) {
                if (group_ > 0) ::kill(-group_, SIGKILL);
                fired_ = true;
                deadline_.reset();
            }
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    pid_t group_ = 0;
    bool fired_ = false;
    bool quit_ = false;
    std::thread thread_;
};

// The suites of this program, so that one still held when the program exits is ended without
// the bridge, whose runtime is already gone by then.
// (Both outlive every other object of the program: they are never freed.)
std::mutex& liveSuitesLock()
{
    static std::mutex* const lock = std::make_unique<std::mutex>().release();
    return *lock;
}
std::set<UnoSuiteImpl*>& liveSuites()
{
    static std::set<UnoSuiteImpl*>* const suites = std::make_unique<std::set<UnoSuiteImpl*>>().release();
    return *suites;
}

std::string describe(const css::uno::Exception& e)
{
    const std::string message = toUtf8(e.Message);
    return message.empty() ? "the suite reported an error" : message;
}

rtl::OUString valueOf(const css::uno::Sequence<css::beans::PropertyValue>& list, const char* name)
{
    rtl::OUString value;
    for (const css::beans::PropertyValue& p : list)
        if (p.Name.equalsAscii(name)) p.Value >>= value;
    return value;
}

// The import filter and the kind of document the suite reads a file as; empty when it does
// not know the file.
struct DocumentKind {
    rtl::OUString filter, service;
};
DocumentKind detectKind(const Reference<css::uno::XComponentContext>& context, const rtl::OUString& url)
{
    const Reference<css::lang::XMultiComponentFactory> factory = context->getServiceManager();
    const Reference<css::document::XTypeDetection> detection(
        factory->createInstanceWithContext("com.sun.star.document.TypeDetection", context), UNO_QUERY_THROW);
    css::uno::Sequence<css::beans::PropertyValue> descriptor = uno_tools::properties({uno_tools::property("URL", Any(url))});
    const rtl::OUString type = detection->queryTypeByDescriptor(descriptor, true);
    if (type.isEmpty()) return {};
    DocumentKind kind;
    kind.filter = valueOf(descriptor, "FilterName");
    if (kind.filter.isEmpty()) {
        css::uno::Sequence<css::beans::PropertyValue> typeProperties;
        Reference<css::container::XNameAccess>(detection, UNO_QUERY_THROW)->getByName(type) >>= typeProperties;
        kind.filter = valueOf(typeProperties, "PreferredFilter");
    }
    const Reference<css::container::XNameAccess> filters(
        factory->createInstanceWithContext("com.sun.star.document.FilterFactory", context), UNO_QUERY_THROW);
    if (kind.filter.isEmpty() || !filters->hasByName(kind.filter)) return {};
    css::uno::Sequence<css::beans::PropertyValue> filterProperties;
    filters->getByName(kind.filter) >>= filterProperties;
    kind.service = valueOf(filterProperties, "DocumentService");
    return kind;
}

// Writer searches only text it has laid out, which needs a view; every other kind is
// searched, changed and stored as a model alone.
bool needsView(const DocumentKind& kind) { return kind.service.startsWith("com.sun.star.text."); }

// The document as a model only, without a frame or a view (whose code is where the suite
// fails on documents it cannot show). Null when the kind has no model of its own.
Reference<css::lang::XComponent> loadModel(const Reference<css::uno::XComponentContext>& context,
                                           const rtl::OUString& url, const DocumentKind& kind,
                                           const css::uno::Sequence<css::beans::PropertyValue>& args)
{
    if (kind.service.isEmpty()) return {};
    const Reference<css::frame::XLoadable> loadable(
        context->getServiceManager()->createInstanceWithContext(kind.service, context), UNO_QUERY);
    if (!loadable.is()) return {};
    css::uno::Sequence<css::beans::PropertyValue> all(args.getLength() + 2);
    auto* out = all.getArray();
    for (sal_Int32 i = 0; i < args.getLength(); ++i) out[i] = args[i];
    out[args.getLength()] = uno_tools::property("URL", Any(url));
    out[args.getLength() + 1] = uno_tools::property("FilterName", Any(kind.filter));
    const Reference<css::lang::XComponent> component(loadable, UNO_QUERY_THROW);
    try {
        loadable->load(all);
    } catch (...) {
        try {
            component->dispose();
        } catch (const css::uno::Exception&) {
        }
        throw;
    }
    return component;
}

}  // namespace

class UnoSuiteImpl {
public:
    explicit UnoSuiteImpl(SuiteOptions options) : options_(std::move(options))
    {
        program_ = options_.Program.empty() ? SuiteProgram() : options_.Program;
    }
    ~UnoSuiteImpl()
    {
        shutdown();
        const std::lock_guard<std::mutex> guard(liveSuitesLock());
        liveSuites().erase(this);
    }

    // At program exit: the suite is killed, and the bridge's objects are let go without a call.
    void abandon()
    {
        abandoned_ = true;
        if (process_.Pid() > 0) process_.Kill();
        process_.Finish();
        new (&desktop_) Reference<css::frame::XDesktop2>();
        new (&remote_) Reference<css::uno::XComponentContext>();
    }

    bool available() const { return !program_.empty(); }

    bool ensure(std::string* error)
    {
        if (abandoned_) return false;
        // After a failure of the bridge itself the next document gets a fresh suite.
        if (desktop_.is() && !broken_ && process_.Alive() && !watchdog_.Fired() && answers()) return true;
        dropSuite();
        broken_ = false;
        std::string reason;
        if (!start(reason)) {
            if (error) *error = reason;
            dropSuite();
            return false;
        }
        return true;
    }

    std::unique_ptr<SuiteDocument> load(const std::string& path, std::string& error, LoadView view)
    {
        if (!ensure(&error)) return nullptr;
        watchdog_.Arm(process_.Pid(), options_.DocumentLimit);
        // Noted before loading: a suite that dies from here on may leave the document's lock.
        openDocuments_.insert(path);
        const auto failed = [&](std::string reason) -> std::unique_ptr<SuiteDocument> {
            watchdog_.Disarm();
            error = watchdog_.Fired() ? "the suite took too long and was ended" : std::move(reason);
            return nullptr;
        };
        try {
            // Documents come from outside: their macros never run and their links stay as they are.
            const css::uno::Sequence<css::beans::PropertyValue> args = uno_tools::properties({
                uno_tools::property("Hidden", Any(true)),
                uno_tools::property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
                uno_tools::property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE))});
            const rtl::OUString url = toOU(FileUrl(path));
            const DocumentKind kind = detectKind(remote_, url);
            if (kind.filter.isEmpty()) {
                openDocuments_.erase(path);
                return failed("the office suite does not know this kind of file");
            }
            Reference<css::lang::XComponent> component;
            if (view == LoadView::None && !needsView(kind)) component = loadModel(remote_, url, kind, args);
            if (!component.is()) {
                const Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
                component = loader->loadComponentFromURL(url, rtl::OUString("_default"), 0, args);
            }
            if (!component.is()) {
                openDocuments_.erase(path);
                return failed("the suite could not load the document");
            }
            return std::make_unique<UnoDocument>(
                component, remote_, path,
                [this, path](bool closed) {
                    watchdog_.Disarm();
                    if (closed) openDocuments_.erase(path);
                },
                [this] { broken_ = true; });
        } catch (const css::lang::DisposedException&) {
            // The bridge went away under the call: the suite ended on this document.
            broken_ = true;
            return failed(kSuiteCrashed);
        } catch (const css::uno::RuntimeException& e) {
            broken_ = true;
            return failed(describe(e));
        } catch (const css::uno::Exception& e) {
            return failed(describe(e));
        } catch (const std::exception& e) {
            // Also the document's own first calls (SuiteFailure) and a failed allocation.
            broken_ = true;
            return failed(e.what());
        }
    }

    void shutdown()
    {
        if (abandoned_) return;
        if (desktop_.is() && process_.Alive() && !watchdog_.Fired()) {
            watchdog_.Arm(process_.Pid(), std::chrono::milliseconds(15000));
            try {
                desktop_->terminate();
            } catch (const css::uno::Exception&) {
            }
            watchdog_.Disarm();
        }
        desktop_.clear();
        remote_.clear();
        const std::string profile = process_.ProfileFolder();
        if (process_.Pid() > 0 && !process_.WaitForExit(std::chrono::milliseconds(10000))) process_.Kill();
        removeStaleLocks(profile);
        process_.Finish();
    }

    pid_t pid() const { return process_.Pid(); }
    std::string profile() const { return process_.ProfileFolder(); }
    std::chrono::microseconds lastStart() const { return lastStart_; }
    int starts() const { return starts_; }

private:
    bool start(std::string& error)
    {
        if (program_.empty()) {
            error = "the office suite is not installed";
            return false;
        }
        const auto begin = std::chrono::steady_clock::now();
        const std::string pipe = NewPipeName();
        if (!process_.Start(program_, pipe, error)) return false;
        ++starts_;
        {
            static const bool registered = [] { return std::atexit(abandonAll) == 0; }();
            (void)registered;
            const std::lock_guard<std::mutex> guard(liveSuitesLock());
            liveSuites().insert(this);
        }
        try {
            const Reference<css::bridge::XUnoUrlResolver> resolver =
                css::bridge::UnoUrlResolver::create(localContext());
            const rtl::OUString url = "uno:pipe,name=" + toOU(pipe) + ";urp;StarOffice.ComponentContext";
            const auto until = begin + options_.StartLimit;
            for (;;) {
                try {
                    remote_.set(resolver->resolve(url), UNO_QUERY_THROW);
                    break;
                } catch (const css::connection::NoConnectException&) {
                }
                if (!process_.Alive()) {
                    error = "the office suite ended while starting";
                    return false;
                }
                if (std::chrono::steady_clock::now() >= until) {
                    error = "the office suite could not be reached in time";
                    process_.Kill();
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            watchdog_.Arm(process_.Pid(), options_.StartLimit);
            desktop_ = css::frame::Desktop::create(remote_);
            watchdog_.Disarm();
        } catch (const css::uno::Exception& e) {
            watchdog_.Disarm();
            error = describe(e);
            return false;
        }
        lastStart_ = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
        return true;
    }

    // One call over the bridge: a suite that died a moment ago may not have been reaped yet,
    // but it no longer answers.
    bool answers()
    {
        watchdog_.Arm(process_.Pid(), std::chrono::milliseconds(10000));
        bool ok = false;
        try {
            const Reference<css::lang::XServiceInfo> info(desktop_, UNO_QUERY_THROW);
            ok = info->getImplementationName().getLength() > 0;
        } catch (const css::uno::Exception&) {
        }
        watchdog_.Disarm();
        return ok && !watchdog_.Fired();
    }

    // Forgets a suite that died, hung or never came up.
    void dropSuite()
    {
        desktop_.clear();
        remote_.clear();
        const std::string profile = process_.ProfileFolder();
        if (process_.Pid() > 0) process_.Kill();
        removeStaleLocks(profile);
        process_.Finish();
    }

    // A suite that was killed leaves the lock files of its open documents behind; those that
    // name its own profile are ours to remove, and so are those it had not finished writing
    // (no profile named at all). A complete lock of another program is never touched.
    void removeStaleLocks(const std::string& profile)
    {
        if (profile.empty()) return;
        const std::string mark = FileUrl(profile);
        for (const std::string& path : openDocuments_) {
            const size_t slash = path.rfind('/');
            const std::string lock = path.substr(0, slash + 1) + ".~lock." + path.substr(slash + 1) + "#";
            const os::FileHandle file(os::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (!file) continue;
            char buffer[4096];
            const ssize_t got = os::readFull(file.get(), buffer, sizeof buffer);
            const std::string_view content(buffer, got > 0 ? static_cast<size_t>(got) : 0);
            if (got >= 0 && (content.find(mark) != std::string_view::npos || content.find("file://") == std::string_view::npos))
                os::unlink(lock.c_str());
        }
        openDocuments_.clear();
    }

    static void abandonAll()
    {
        const std::lock_guard<std::mutex> guard(liveSuitesLock());
        for (UnoSuiteImpl* suite : liveSuites()) suite->abandon();
    }

    SuiteOptions options_;
    std::string program_;
    bool abandoned_ = false;
    bool broken_ = false;
    Reference<css::uno::XComponentContext> remote_;
    Reference<css::frame::XDesktop2> desktop_;
    SuiteProcess process_;
    std::set<std::string> openDocuments_;
    Watchdog watchdog_;
    std::chrono::microseconds lastStart_{0};
    int starts_ = 0;
};

class UnoBackend final : public SuiteBackend {
public:
    explicit UnoBackend(SuiteOptions options) : impl_(std::move(options)) {}
    bool available() const override { return impl_.available(); }
    bool ensure(std::string* error) override { return impl_.ensure(error); }
    std::unique_ptr<SuiteDocument> load(const std::string& path, std::string& error, LoadView view) override
    {
        return impl_.load(path, error, view);
    }
    void shutdown() override { impl_.shutdown(); }
    pid_t pid() const override { return impl_.pid(); }
    std::chrono::microseconds lastStart() const override { return impl_.lastStart(); }
    int starts() const override { return impl_.starts(); }
    std::string profile() const override { return impl_.profile(); }

private:
    mutable UnoSuiteImpl impl_;
};

}  // namespace vrx::lobridge

extern "C" __attribute__((visibility("default"))) vrx::lobridge::SuiteBackend* vrx_make_suite_backend(
    const vrx::lobridge::SuiteOptions* options)
{
    return std::make_unique<vrx::lobridge::UnoBackend>(*options).release();
}
