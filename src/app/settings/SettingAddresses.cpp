#include "app/settings/SettingAddresses.h"

#include "platform/bundle/ResourceBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace vellaro {

namespace {
// Product addresses until the settings file gives the real ones.
const QString kDefaultSupportEmail = QStringLiteral("support@vellaro.example");
const QString kDefaultStorePage = QStringLiteral("https://vellaro.example/app");
const QString kDefaultStoreRating = QStringLiteral("https://vellaro.example/app/reviews");
}  // namespace

const QString SettingAddresses::kPrivacyPolicyKey = QStringLiteral("PRIVACY_POLICY_URL");
const QString SettingAddresses::kTermsOfUseKey = QStringLiteral("TERMS_OF_USE_URL");
const QString SettingAddresses::kSupportEmailKey = QStringLiteral("SUPPORT_EMAIL");
const QString SettingAddresses::kStorePageKey = QStringLiteral("APP_STORE_URL");
const QString SettingAddresses::kStoreRatingKey = QStringLiteral("APP_STORE_RATING_URL");

SettingAddresses::SettingAddresses(UserDefaults& defaults, ResourceBundle& bundle)
    : defaults_(defaults), bundle_(bundle) {}

QUrl SettingAddresses::address(const QString& key, const QString& fallback) const {
    const QString text = defaults_.stringForKey(key).value_or(fallback).trimmed();
    return QUrl(text, QUrl::StrictMode);
}

QUrl SettingAddresses::document(const QString& key, const QString& name) const {
    if (const std::optional<QString> text = defaults_.stringForKey(key)) {
        return QUrl(text->trimmed(), QUrl::StrictMode);
    }
    const std::optional<QString> path = bundle_.pathForResource(name, QStringLiteral("html"));
    return path ? QUrl::fromLocalFile(*path) : QUrl();
}

QUrl SettingAddresses::privacyPolicy() const {
    return document(kPrivacyPolicyKey, QStringLiteral("privacy-policy"));
}

QUrl SettingAddresses::termsOfUse() const {
    return document(kTermsOfUseKey, QStringLiteral("terms-of-use"));
}

QString SettingAddresses::supportEmail() const {
    return defaults_.stringForKey(kSupportEmailKey).value_or(kDefaultSupportEmail).trimmed();
}

QUrl SettingAddresses::storePage() const {
    return address(kStorePageKey, kDefaultStorePage);
}

QUrl SettingAddresses::storeRating() const {
    return address(kStoreRatingKey, kDefaultStoreRating);
}

QUrl SettingAddresses::supportMail() const {
    static const QRegularExpression mailbox(QStringLiteral("^[^@\\s,;?&/:]+@[^@\\s,;?&/:]+$"));
    const QString to = supportEmail();
    if (!mailbox.match(to).hasMatch()) {
        return QUrl();
    }
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(to);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("VELLARO - Get Support"));
    url.setQuery(query);
    return url;
}

}  // namespace vellaro
