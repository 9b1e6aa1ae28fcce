#pragma once

#include <QString>
#include <QUrl>

namespace vellaro {

class ResourceBundle;
class UserDefaults;

// The outside addresses of the settings screen, read from the settings file. The privacy
// policy and the terms of use default to the documents that ship with the program.
class SettingAddresses {
public:
    SettingAddresses(UserDefaults& defaults, ResourceBundle& bundle);

    static const QString kPrivacyPolicyKey;
    static const QString kTermsOfUseKey;
    static const QString kSupportEmailKey;
    static const QString kStorePageKey;
    static const QString kStoreRatingKey;

    QUrl privacyPolicy() const;
    QUrl termsOfUse() const;
    QString supportEmail() const;
    QUrl storePage() const;
    QUrl storeRating() const;

    // A mail to the support address with the subject of support requests; empty when the
    // setting makes no address.
    QUrl supportMail() const;

private:
    QUrl address(const QString& key, const QString& fallback) const;
    QUrl document(const QString& key, const QString& name) const;

    UserDefaults& defaults_;
    ResourceBundle& bundle_;
};

}  // namespace vellaro
