#include "playback/NetworkManager.h"

#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/ReachabilityTarget.h"
#include "platform/store/SerialQueue.h"
#include "platform/time/Clock.h"
#include "playback/NetworkError.h"

#include <mutex>

namespace vellaro {

struct NetworkManager::Token {
    std::mutex mutex;
    NetworkManager* manager;
};

NetworkManager::NetworkManager(std::shared_ptr<ReachabilityTarget> reachabilityRef)
    : NetworkManager(std::move(reachabilityRef), NotificationCenter::defaultCenter()) {}

NetworkManager::NetworkManager(std::shared_ptr<ReachabilityTarget> reachabilityRef,
                               NotificationCenter& notificationCenter)
    : notificationCenter_(notificationCenter),
      reachabilityRef_(std::move(reachabilityRef)),
      reachabilitySerialQueue_(std::make_shared<SerialQueue>()),
      token_(std::make_shared<Token>()) {
    token_->manager = this;
}

NetworkManager::~NetworkManager() {
    stopNotifier();
    {
        std::lock_guard lock(token_->mutex);
        token_->manager = nullptr;
    }
    // Waits for a check in progress on the queue.
    reachabilitySerialQueue_.reset();
}

void NetworkManager::stopNotifier() {
    if (reachabilityRef_) {
        reachabilityRef_->setCallback(nullptr);
        reachabilityRef_->setQueue(nullptr);
    }
    notifierRunning_ = false;
}

void NetworkManager::startWatching() {
    if (notifierRunning_) {
        return;
    }
    std::weak_ptr<Token> weak = token_;
    const bool callbackSet = reachabilityRef_ && reachabilityRef_->setCallback([weak] {
        if (auto token = weak.lock()) {
            std::lock_guard lock(token->mutex);
            if (token->manager != nullptr) {
                token->manager->reachabilityChanged();
            }
        }
    });
    if (!callbackSet) {
        stopNotifier();
        throw NetworkError(NetworkError::Kind::UnableToSetCallback);
    }
    if (!reachabilityRef_->setQueue(reachabilitySerialQueue_)) {
        stopNotifier();
        throw NetworkError(NetworkError::Kind::UnableToSetDispatchQueue);
    }
    reachabilitySerialQueue_->async([weak] {
        if (auto token = weak.lock()) {
            std::lock_guard lock(token->mutex);
            if (token->manager != nullptr) {
                token->manager->reachabilityChanged();
            }
        }
    });
    notifierRunning_ = true;
}

void NetworkManager::reachabilityChanged() {
    const std::optional<ReachabilityFlags> read = reachabilityRef_->flags();
    const ReachabilityFlags flags = read.value_or(0);
    if (previousFlags_ && *previousFlags_ == flags) {
        return;
    }
    const bool connected = connectionKind() != ConnectionKind::none;
    std::weak_ptr<Token> weak = token_;
    Clock::shared().postToMain([weak, connected] {
        auto token = weak.lock();
        if (!token || token->manager == nullptr) {
            return;
        }
        NetworkManager& manager = *token->manager;
        const auto& block = connected ? manager.whenReachable : manager.whenUnreachable;
        if (block) {
            block(manager);
        }
        manager.notificationCenter_.post(QString::fromLatin1(kReachabilityChanged), &manager);
    });
    previousFlags_ = reachabilityRef_->flags().value_or(0);
}

NetworkManager::ConnectionKind NetworkManager::connectionKind() const {
    return connectionKindForFlags(reachabilityRef_ ? reachabilityRef_->flags() : std::nullopt,
                                  isRunningOnDevice, allowsCellularConnection);
}

NetworkManager::ConnectionKind NetworkManager::connectionKindForFlags(
    std::optional<ReachabilityFlags> flags, bool isRunningOnDevice, bool allowsCellularConnection) {
    using namespace reachability;
    if (!flags || (*flags & kReachable) == 0) {
        return ConnectionKind::none;
    }
    if (!isRunningOnDevice) {
        return ConnectionKind::wifi;
    }
    ConnectionKind kind =
        (*flags & kConnectionRequired) == 0 ? ConnectionKind::wifi : ConnectionKind::none;
    if ((*flags & (kConnectionOnTraffic | kConnectionOnDemand)) != 0 &&
        (*flags & kInterventionRequired) == 0) {
        kind = ConnectionKind::wifi;
    }
    if ((*flags & kIsWWAN) != 0) {
        return allowsCellularConnection ? ConnectionKind::cellular : ConnectionKind::none;
    }
    return kind;
}

}  // namespace vellaro
