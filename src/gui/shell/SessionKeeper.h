#pragma once
// Keeps what a crash or a kill would lose small: the settings (when the user keeps them) and
// the Basket list are written now and then, and once more when SIGTERM, SIGINT or SIGHUP ends
// the program. The Basket list lives beside the settings file and is read back at start.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace vrx::gui {

class TMainForm;

class SessionKeeper : public QObject {
public:
    SessionKeeper(TMainForm& form, std::chrono::milliseconds interval);
    ~SessionKeeper() override;
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // Writes whatever changed since the last write.
    void saveNow();
    static std::string basketListPath(const std::string& settingsPath);

    // After the save on a signal; by default the signal ends the program as it would have.
    std::function<void(int signal)> onSignal;

private:
    void signalArrived();
    TMainForm& form_;
    QTimer timer_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string savedSettings_;
    std::string savedBasket_;
};

}  // namespace vrx::gui
