/*
 * Saves settings and Basket from three triggers: the timer, a terminating signal and the
 * destructor, all through saveNow(). The constructor loads the Basket list and remembers both
 * texts as they stand; saveNow() compares against these copies and writes what differs. A signal
 * travels as one byte through a pipe to a QSocketNotifier, so the saving itself runs in the event
 * loop and not in the handler.
 */
#include "gui/shell/SessionKeeper.h"

#include "core/Settings.h"
#include "gui/shell/MainForm.h"
#include "panels/BasketList.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <QSocketNotifier>

#include <cerrno>

namespace vrx::gui {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but a file-scope value: the pipe's writing end.
volatile sig_atomic_t signalPipe = -1;

void onTerminatingSignal(int signal)
{
    // write() may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (signalPipe >= 0) (void)os::write(signalPipe, &byte, 1);
    errno = saved;
}

}  // namespace

std::string SessionKeeper::basketListPath(const std::string& settingsPath)
{
    const auto slash = settingsPath.rfind('/');
    // "/home/u/app.ini" gives "/home/u/basket.lst"; a bare "app.ini" gives "./basket.lst".
    return (slash == std::string::npos ? std::string(".") : settingsPath.substr(0, slash)) + "/basket.lst";
}

SessionKeeper::SessionKeeper(TMainForm& form, std::chrono::milliseconds interval) : form_(form)
{
    ProgramContext& context = form_.context();
    const std::string basket = basketListPath(context.settingsPath);
    if (os::pathExists(basket)) {
        panels::LoadBasketList(context.basket, basket, context.settings.mainForm.GeneralCheckContainer);
        form_.RefreshPanels();
    }
    // Taken after the load, so a list just read back does not count as a change.
    savedBasket_ = panels::BasketListText(context.basket);
    savedSettings_ = context.ini.text();
    onSignal = [](int signal) {
        struct sigaction fallback {};
        // Restoring the default action before raising lets the parent process see an end by that
        // signal.
        fallback.sa_handler = SIG_DFL;
        os::sigaction(signal, &fallback, nullptr);
        os::raise(signal);
    };
    // O_NONBLOCK keeps the handler from hanging on a full pipe; O_CLOEXEC keeps the pipe out of
    // started programs. The handlers are installed last, when the writing end is known.
    if (os::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalPipe = pipe_[1];
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { signalArrived(); });
        struct sigaction action {};
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        for (int signal : kSignals) os::sigaction(signal, &action, nullptr);
    }
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, [this] { saveNow(); });
    timer_.start();
}

SessionKeeper::~SessionKeeper()
{
    saveNow();   // a normal end keeps the Basket too
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    // The handlers go before the pipe closes, or a late signal could write to a descriptor number
    // already reused.
    if (pipe_[1] >= 0)
        for (int signal : kSignals) os::sigaction(signal, &fallback, nullptr);
    signalPipe = -1;
    notifier_.reset();
    for (int fd : pipe_)
        if (fd >= 0) os::close(fd);
}

void SessionKeeper::saveNow()
{
    ProgramContext& context = form_.context();
    if ((context.settings.mainForm.GeneralCheckContainer & kGeneralSaveOnExit) != 0) {
        form_.StoreMainSettings();
        std::string text = context.ini.text();
        // The remembered text moves on only after a successful write, so a failed one is tried
        // again at the next save.
        if (text != savedSettings_ && context.save()) savedSettings_ = std::move(text);
    }
    std::string basket = panels::BasketListText(context.basket);
    if (basket != savedBasket_) {
        const std::string path = basketListPath(context.settingsPath);
        // An empty Basket leaves no file behind.
        const bool written = basket.empty() ? (os::unlink(path.c_str()) == 0 || errno == ENOENT)
                                            : panels::SaveBasketList(context.basket, path).ok;
        if (written) savedBasket_ = std::move(basket);
    }
}

void SessionKeeper::signalArrived()
{
    unsigned char byte = 0;
    if (os::read(pipe_[0], &byte, 1) != 1) return;
    saveNow();
    if (onSignal) onSignal(byte);
}

}  // namespace vrx::gui
