#include "platform/qt/QtSettingsStore.h"

#include <QSettings>
#include <QString>
#include <cstdlib>

namespace korveld::platform {

namespace {
QString Key(const std::string& name) { return QStringLiteral("Settings/") + QString::fromStdString(name); }
} // namespace

QtSettingsStore::QtSettingsStore(const std::string& iniPath)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat))
{
}

QtSettingsStore::~QtSettingsStore() = default;

std::string QtSettingsStore::DefaultPath()
{
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x == '/')
        base = x;
    else if (const char* h = std::getenv("HOME"); h != nullptr)
        base = std::string(h) + "/.config";
    else
        base = ".";
    return base + "/korveld/korveld.ini";
}

std::optional<std::int32_t> QtSettingsStore::ReadNumber(const std::string& name) const
{
    const QVariant v = settings_->value(Key(name));
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::optional<std::string> QtSettingsStore::ReadText(const std::string& name) const
{
    const QVariant v = settings_->value(Key(name));
    if (!v.isValid())
        return std::nullopt;
    return v.toString().toStdString();
}

void QtSettingsStore::WriteNumber(const std::string& name, std::int32_t value)
{
    settings_->setValue(Key(name), static_cast<int>(value));
}

void QtSettingsStore::WriteText(const std::string& name, const std::string& value)
{
    settings_->setValue(Key(name), QString::fromStdString(value));
}

bool QtSettingsStore::Flush()
{
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace korveld::platform
